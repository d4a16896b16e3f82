// Loading a module's source file with its include files expanded in place,
// its form file, and the ages and sizes of all its files.

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "analysis/FormFileText.h"
#include "analysis/PModuleText.h"
#include "analysis/PSrcMod.h"
#include "foundation/Exceptions.h"
#include "foundation/FileLookup.h"
#include "foundation/GString.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "source/PGlobals.h"
#include "source/PIncludeFileCache.h"
#include "source/PReadAhead.h"
#include "source/PSourceTexts.h"

namespace orl {

namespace {

// Records which searched strings occur in the lines of one file (LineAt(i)
// gives line i of N).
template <class LineAt>
void SearchStrings(TAnalysisGlobals& Run, int N, LineAt&& Line, const std::string& Path) {
    if (!Run.SearchedStringsRef) return;
    const TStringList& searched = Run.SearchedStringsRef->SL();
    const std::string fileName = ExtractFileName(Path);
    for (int s = 0; s < searched.Count(); ++s) {
        const std::string& T = searched.Get(s);
        if (T.empty()) continue;
        bool any = false;
        for (int i = 0; i < N; ++i) {
            if (Line(i).find(T) == std::string::npos) continue;
            any = true;
            char index[16];
            std::snprintf(index, sizeof index, "%10d", static_cast<int>(i));
            Run.StringsFound->Add(T + ";" + fileName + ";" + index);
        }
        if (!any) Run.StringsNotFound->Add(T + ";" + fileName + ";-1");
    }
}

// An include directive's text starts with "$I" (letter case aside): a line
// without one needs no closer look (most directive lines are $DEFINE, $ELSE,
// $ENDIF and the like).
bool MayHoldIncludeDirective(std::string_view Line) {
    for (std::size_t at = Line.find('$'); at != std::string_view::npos; at = Line.find('$', at + 1))
        if (at + 1 < Line.size() && (Line[at + 1] == 'I' || Line[at + 1] == 'i')) return true;
    return false;
}

// Leading blanks of a line; 0 for a line of blanks only.
int IndentOf(std::string_view S) {
    std::size_t indent = 0;
    while (indent < S.size() && S[indent] == ' ') ++indent;
    return indent == S.size() ? 0 : static_cast<int>(indent);
}

// Each line's indent and characters, and whether it is plain (IsPlain).
template <class TIsPlain>
void DescribeEachLine(TLoadedText& Text, TIsPlain IsPlain) {
    Text.Facts.resize(Text.Lines.size());
    for (std::size_t i = 0; i < Text.Lines.size(); ++i) {
        const std::string_view S = Text.Lines[i];
        TLoadedText::TLineFacts& f = Text.Facts[i];
        f.Indent = IndentOf(S);
        f.Chars = Utf8CharCount(S);
        f.Plain = IsPlain(S);
    }
}

// The facts of every line of an include file, found once for the run (of
// target Compiler).
void DescribeLines(TLoadedText& Text, TCompilerVersion Compiler) {
    DescribeEachLine(Text, [Compiler](std::string_view S) {
        if (S.find('\t') != std::string_view::npos) return false;
        if (!MayHoldIncludeDirective(S)) return true;
        // Most such lines are $IF, $IFDEF or $IFNDEF: whether a line holds an
        // include directive does not depend on the module that reads it.
        std::string fileName, before, after, directive;
        try {
            return !SplitIncludeDirective(Compiler, std::string_view(), S, fileName, before, after, directive);
        } catch (const EIncludeBroken&) {
            return false;  // each module reports it
        }
    });
}

// The facts of the lines of a module's own file, which no other module
// reads: a line with a tab or with what may be an include directive is left
// to the loader's closer look.
void DescribeOwnLines(TLoadedText& Text) {
    DescribeEachLine(Text, [](std::string_view S) {
        return S.find('\t') == std::string_view::npos && !MayHoldIncludeDirective(S);
    });
}

// Age (seconds since the epoch) and size of a file, each -1 when it is
// missing; one lookup of the spelling on disk and one stat for both.
void FileAgeSize(const std::string& Path, std::int64_t& Age, std::int64_t& Size) {
    struct stat st {};
    if (::stat(ResolveExistingPath(Path).c_str(), &st) != 0) {
        Age = Size = -1;
        return;
    }
    Age = static_cast<std::int64_t>(st.st_mtime);
    Size = static_cast<std::int64_t>(st.st_size);
}

}  // namespace

std::shared_ptr<TLoadedText> ReadModuleText(const std::string& Path) {
    auto Text = std::make_shared<TLoadedText>();
    Text->SetText(LoadTextFromFileRetrying(Path, &Text->Encoding));
    DescribeOwnLines(*Text);  // for the plain lines to be added in one go
    return Text;
}

TSharedText TSourceModule::FormerText(const std::string& Path) const {
    if (FModuleIndex <= 0 || !FRun.FormerTexts) return {};
    TSharedText text = FRun.FormerTexts->Text(Path);
    // One whose line index went (the parse data of a model kept) is read again.
    if (text && text->Lines.empty() && text->LineCount() > 0) return {};
    return text;
}

void TSourceModule::ReadUsedFilesAhead(const IAutoStringList& Names) {
    TSourceReadAhead* ahead = FRun.SourceReadAhead.Get();
    if (ahead == nullptr || !Names) return;
    // Found as LocateFile finds a unit by its own name; a unit found otherwise
    // (by a namespace, or a path of its own) is read by its module.
    std::vector<std::string> paths;
    for (int i = 0; i < Names->Count(); ++i) {
        const std::string& name = Names->Get(i);
        if (IsSystemUnit(name) || FModules.IndexOf(name) >= 0 || !FModules.UsesInPath(name).empty()) continue;
        std::string path;
        bool excluded = false;
        if (FindUnitFile(name, *FMainFileDir, path, false, true, excluded) &&
            !(FRun.FormerTexts && FRun.FormerTexts->Holds(path)))
            paths.push_back(std::move(path));
    }
    ahead->Queue(paths);
}

void TSourceModule::LoadSourceFile(const std::string& Path, bool IsInclude) {
    if (!IsInclude) {
        Parse().FIncludeChain = TIncludeChain();
        Parse().FIncludeChain.Enter(Path);  // an include file is entered where its directive is read
    }
    TIncludeFileCache* cache = FRun.IncludeFileCache.Get();
    // The file's text is read once and shared: the module's lines point into
    // it, and a cached include file's text is the same for every module.
    TSharedText text = IsInclude && cache != nullptr ? cache->GetText(Path) : TSharedText();
    std::shared_ptr<TLoadedText> ownText;
    if (!text) {
        // The first text read under a path is kept for the documents: they
        // show the text parsed, whatever the file holds by then.
        TSourceTexts* kept = FRun.SourceTexts.get();
        const bool keep = kept != nullptr && !kept->Holds(Path);
        if (IsInclude) {
            ownText = std::make_shared<TLoadedText>();
            ownText->SetText(LoadTextFromFileRetrying(Path, &ownText->Encoding));
            // A file past the cache's slots, read again, that reads as it did
            // is the text held for it: each reading would otherwise stay with
            // the module that made it.
            if (TSharedText same = cache != nullptr ? cache->HeldAlike(Path, *ownText) : TSharedText()) {
                ownText.reset();
                text = std::move(same);
            } else {
                DescribeLines(*ownText, FRun.Compiler);
            }
        } else if (TSharedText former = FormerText(Path)) {
            // The parse that read it is gone: the text is this one's alone,
            // and gets the facts of its lines back (dropped once loaded).
            ownText = std::const_pointer_cast<TLoadedText>(former);
            if (ownText->Facts.empty()) DescribeOwnLines(*ownText);
        } else {
            TSourceReadAhead* ahead = FRun.SourceReadAhead.Get();
            if (ahead != nullptr) ownText = ahead->Take(Path);
            if (!ownText) ownText = ReadModuleText(Path);
        }
        if (ownText) {
            text = ownText;
            if (IsInclude && cache != nullptr) {
                cache->AddText(Path, text);
                cache->HoldReread(Path, text);
            }
        }
        if (keep) kept->Keep(Path, text);
    }
    const bool shared = IsInclude;
    Lines().KeepLoadedText(text);
    const std::vector<std::string_view>& lines = text->Lines;
    const TEncoding E = text->Encoding;
    const int N = static_cast<int>(lines.size());
    Lines().ReserveLines(N);
    Files().FSourceEncodings.push_back(E);
    Caption("Loading ", ExtractFileName(Path));
    const int F = FNumFiles - 1;
    std::vector<int>& counts = Files().FSourceLineCounts;
    if (F >= 0 && F < static_cast<int>(counts.size())) counts[static_cast<size_t>(F)] = N;

    // Lines arrive as UTF-8 whatever the file's encoding; the module's
    // format is the first file's, UTF-8 as soon as any file is not ANSI.
    if (ReadFiles().FSourceEncodings.size() == 1)
        FModuleEncoding = E;
    else if (FModuleEncoding == TEncoding::Ansi && E != TEncoding::Ansi)
        FModuleEncoding = TEncoding::Utf8;
    Lines().SetEncoding(TEncoding::Utf8);

    if (FReported)
        SearchStrings(FRun, N, [&](int i) { return lines[static_cast<size_t>(i)]; }, Path);

    const std::string moduleName = ReadRare().FNamespace.empty() ? FName : ReadRare().FNamespace;
    const std::string baseFolder = ExtractFileDir(Path);
    // Stretches of a cached include file's lines between the lines that may
    // include other files, each line taken in one piece: the line pass over
    // such a stretch depends only on the state it starts from. A stretch
    // starts at a line taken as it is.
    const bool runs = shared && !text->Facts.empty();
    int runFirst = -1, runFileLine = 0;
    auto endRun = [&] {
        if (runFirst >= 0) Lines().AddIncludeRun(runFirst, Lines().Count() - runFirst, text, runFileLine);
        runFirst = -1;
    };
    for (int i = 0; i < N; ++i) {
        ++CurrLine;
        // The line stays a view into the text unless it must change: a tab
        // is expanded, or an include directive splits it.
        std::string_view S = lines[static_cast<size_t>(i)];
        if (!text->Facts.empty() && text->Facts[static_cast<size_t>(i)].Plain) {
            // The plain lines from here on are added in one go.
            int end = i + 1;
            while (end < N && text->Facts[static_cast<size_t>(end)].Plain) ++end;
            if (runs && runFirst < 0) {
                runFirst = Lines().Count();
                runFileLine = i;
            }
            Lines().AddSharedLines(*text, i, end - i, F);
            CurrLine += end - 1 - i;
            i = end - 1;
            continue;
        }
        // A line with tabs gets them expanded alike in every module; one that
        // may include a file ends the stretch.
        if (runs && MayHoldIncludeDirective(S)) endRun();
        std::string own;
        bool owned = false;
        const int indent = IndentOf(S);
        if (S.find('\t') != std::string_view::npos) {
            own.reserve(S.size() + 8);
            for (char c : S) {
                if (c == '\t')
                    own += "  ";
                else
                    own += c;
            }
            S = own;
            owned = true;
        }
        for (;;) {
            std::string fileName, before, after, directive;
            bool hasDirective = false;
            if (MayHoldIncludeDirective(S)) {
                try {
                    hasDirective =
                        SplitIncludeDirective(FRun.Compiler, moduleName, S, fileName, before, after, directive);
                } catch (const EIncludeBroken&) {
                    throw EOwnHandledError("$I-directive broken at line " + std::to_string(i + 1) + " in " + Path);
                }
            }
            if (!hasDirective) {
                if (owned)
                    Lines().AddLine(std::move(own), F, i, indent);
                else
                    Lines().AddSharedLine(S, F, i, indent);
                break;
            }
            // What the user wrote is what a message names.
            const std::string written = fileName;
            for (char& c : fileName)
                if (c == '/') c = '\\';
            if (!before.empty()) Lines().AddLine(before, F, i, indent);
            std::string found;
            bool excluded = false;
            const bool addPas = ExtractFileExt(fileName).empty();
            bool have = FindIncludeFile(fileName, baseFolder, found, addPas, excluded);
            if (!have && addPas) {
                // A name without extension is a ".pas" file. One that is a
                // device or a pipe as given (/dev/zero) is refused as the file
                // would be when read, not taken for a missing "zero.pas".
                std::string asGiven;
                bool asGivenExcluded = false;
                if (FindIncludeFile(fileName, baseFolder, asGiven, false, asGivenExcluded))
                    CheckNotASpecialFile(ToNativePath(asGiven));
            }
            if (!have) {
                Rare().FFilesNotFound.push_back({written, Lines().Count(), Path, i + 1, excluded, TMissingKind::Include,
                                          IncludedFolder(fileName, baseFolder)});
                if (!excluded) Lines().AddLine(directive, F, i, indent);
            } else if (found == Path || SameFileOnDisk(found, Path)) {
                // A file that includes itself (by its name or through a link
                // to it) would never end: nothing is inserted, and the run
                // says so.
                Files().Rare().FSelfIncludes.push_back({written, Lines().Count(), Path, i + 1, false});
            } else {
                // A file including itself through others would recurse: an
                // error like too deep a nesting, each naming the files.
                Parse().FIncludeChain.Enter(found,
                                            "$I-directive broken at line " + std::to_string(i + 1) + " in " + Path);
                Files().FSourcePaths.push_back(found);
                Files().FSourceLineCounts.push_back(0);
                Files().FSourceAges.push_back(0);
                Files().FSourceSizes.push_back(0);
                ++FNumFiles;
                LoadSourceFile(found, true);
                Parse().FIncludeChain.Leave();
                Caption("Loading ", ExtractFileName(Path));
            }
            own = Trim(after);
            S = own;
            owned = true;
            if (i % 100 == 0) Counter(CurrLine, 0);
        }
    }
    if (runs) endRun();
    if (!IsInclude) std::vector<TLoadedText::TLineFacts>().swap(ownText->Facts);  // wanted by no other module
    FCodeLoaded = true;
    if (!IsInclude) Parse().FIncludeChain.Leave();
}

void TSourceModule::LoadFormFile(const std::string& FormPath) {
    const TFormFileText r = LoadFormFileText(FormPath);
    std::unique_ptr<TCodeLines>& form = Files().Rare().FFormLines;
    if (!form) form = std::make_unique<TCodeLines>(this, nullptr, FRun);
    form->LoadFromText(r.Text);
    form->SetEncoding(r.Encoding == TTextEncoding::Ansi ? TEncoding::Ansi : TEncoding::Utf8);
    FFormBinary = r.Binary;
    FDfmEncoding = r.Encoding;
    form->FixLineInfo(0);
}

void TSourceModule::LoadAgeSize() {
    if (!FFiles) return;  // a module never found has no files
    TSourceModuleFiles& f = *FFiles;
    for (size_t i = 0; i < f.FSourcePaths.size(); ++i) {
        FileAgeSize(f.FSourcePaths[i], f.FSourceAges[i], f.FSourceSizes[i]);
    }
    if (!f.FRare) return;
    TSourceModuleFilesRare& r = *f.FRare;
    for (size_t i = 0; i < r.FExtraPaths.size(); ++i) {
        FileAgeSize(r.FExtraPaths[i], r.FExtraAges[i], r.FExtraSizes[i]);
    }
    if (!r.FFormPath.empty() && FFormLoaded) {
        FileAgeSize(r.FFormPath, r.FFormAge, r.FFormSize);
    }
}

}  // namespace orl
