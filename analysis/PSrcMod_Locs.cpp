// Where a location lies: file paths and line numbers of expanded lines, the
// module list's queries and totals, and the comments around an element.

#include <cmath>

#include "analysis/PSourceTodo.h"
#include "analysis/PSrcMod.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"

namespace orl {

// --- One module ---

// Messages name the module for its own lines, the include file for its lines.
// A message names the file, the main file's full path too (Loc2Path names
// the module there, as the listings want it).
std::string TSourceModule::GetLoc2Path(int Line) const {
    std::string path = GetExpandedLinePath(Line);
    return path.empty() ? MainFilePath() : path;
}

std::string TSourceModule::Loc2Path(TExpandedLine Line) const {
    const int file = ReadLines().GetFileIndex(Line);
    if (file == 0) return ReadRare().FNamespace.empty() ? FName : ReadRare().FNamespace;
    if (file < 0 || file >= static_cast<int>(ReadFiles().FSourcePaths.size())) return "???";
    return ReadFiles().FSourcePaths[static_cast<size_t>(file)];
}

std::string TSourceModule::GetExpandedLinePath(TExpandedLine Line) const {
    const int file = ReadLines().GetFileIndex(Line);
    if (file < 0) return {};
    if (file >= static_cast<int>(ReadFiles().FSourcePaths.size())) return "???";
    return ReadFiles().FSourcePaths[static_cast<size_t>(file)];
}

// A line outside the expanded text gives an empty string, just as an empty source line does;
// TSourceModuleList::GetExpandedLine tells the two apart.
std::string TSourceModule::GetSourceLine(TExpandedLine Line) const {
    if (Line < 0 || Line >= ReadLines().Count()) return {};
    return ReadLines().GetSourceLine(Line);
}

// With include files in another encoding this names the mix settled on while loading: an ANSI main
// file with a UTF-16 include file counts as "UTF8".
std::string TSourceModule::EncodingName() const {
    switch (FModuleEncoding) {
    case TEncoding::Ansi: return "ANSI";
    case TEncoding::Utf8: return "UTF8";
    case TEncoding::Utf16LE: return "Little Endian UCS-2";
    case TEncoding::Utf16BE: return "Big Endian UCS-2";
    }
    return "ANSI";
}

void TSourceModule::GetTodosForModule(TStringList& SL) const {
    if (FCodeLoaded) GetTodosFromCodeLines(ReadLines(), SL, &ReadFiles().FSourcePaths);
}

void TSourceModule::AppendFilteredCommentLine(std::string& Out, std::string_view C, std::string_view TrimChars,
                                              std::string_view SkipWords) {
    if (!SkipWords.empty()) {
        const std::string_view trimmed = TrimView(C);
        const int n = CountDelimitedItems(SkipWords, ';');
        for (int k = 1; k <= n; ++k) {
            const std::string W = ExtractDelimitedItem(SkipWords, ';', k);
            if (trimmed.size() >= W.size() && SameTextAscii(trimmed.substr(0, W.size()), W)) return;
        }
    }
    // Leading runs of the trim characters go, in the order the characters are
    // given: each pass extends the marked prefix over its own character.
    std::size_t marked = 0;
    // The order of TrimChars matters, since each character gets one turn. For "** x", the
    // characters "* " mark three places and leave "x"; given as " *", the blank finds nothing at
    // the start, the star marks two, and " x" is left.
    for (char T : TrimChars)
        while (marked < C.size() && C[marked] == T) ++marked;
    // Every character of the comment is kept, U+00FF too: it is text, not a
    // marker.
    Out.append(C.substr(marked));
}

std::string TSourceModule::GetCommentsForElem(int Start, int Stop, bool AlsoFromIncludeFiles, bool AlsoOver,
                                              bool AlsoUnder, const std::string& TrimChars,
                                              const std::string& SkipWords) const {
    std::string res;
    AppendCommentsForElem(res, Start, Stop, AlsoFromIncludeFiles, AlsoOver, AlsoUnder, TrimChars, SkipWords);
    return res;
}

// Appends up to three parts in source order: the comment block over Start, the comments from Start
// to Stop, and the block under Stop. AlsoFromIncludeFiles limits only the two outer walks; comment
// lines between Start and Stop are taken whatever file they come from.
void TSourceModule::AppendCommentsForElem(std::string& Out, int Start, int Stop, bool AlsoFromIncludeFiles,
                                          bool AlsoOver, bool AlsoUnder, std::string_view TrimChars,
                                          std::string_view SkipWords, bool StartLine) const {
    const TCodeLines& L = ReadLines();
    // Out may already hold the text of other elements, so the size on entry is what shows whether
    // this call has added anything.
    const std::size_t from = Out.size();
    // A line's comment is read in place: the export reads every element's.
    auto AppendLine = [&](int line) {
        // A comment dropped by the skip words still gets its line break, so it leaves an empty
        // line in the output.
        AppendFilteredCommentLine(Out, L.CommentView(line), TrimChars, SkipWords);
        Out += "\r\n";
    };
    // For the ranges over and under the element, which may hold blank lines next to it: a line
    // without comment text adds nothing, not even a line break.
    auto AppendCommentLine = [&](int line) {
        if (!L.CommentView(line).empty()) AppendLine(line);
    };
    // Blank lines are passed over until the first comment line is seen; after that a blank line
    // ends the walk. So a comment may stand apart from the element, but only the nearest block of
    // comment lines is taken.
    auto walkable = [&](int line, bool seen) {
        if (!(L.IsBlankLine(line) || L.IsCommentLine(line))) return false;
        if (!AlsoFromIncludeFiles && L.GetFileIndex(line) != 0) return false;
        return !(seen && L.IsBlankLine(line));
    };
    if (AlsoOver) {
        bool seen = false;
        int first = -1;
        for (int line = Start - 1; line >= 0 && walkable(line, seen); --line)
            if (L.IsCommentLine(line)) {
                seen = true;
                first = line;
            }
        // The walk went upwards; the lines are appended downwards from the topmost one found, to
        // keep the order of the source.
        if (seen)
            for (int line = first; line < Start; ++line) AppendCommentLine(line);
    }
    // An empty line sets the block over the element apart from what follows, but only if that
    // block gave any output.
    if (Out.size() != from) Out += "\r\n";
    // The start line usually holds code as well, so it is asked for separately and tested for a
    // comment on part of the line; the lines after it count only as comment lines.
    if (StartLine && L.IsPartCommentLine(Start)) AppendLine(Start);
    for (int line = Start + 1; line <= Stop && line < L.Count(); ++line)
        if (L.IsCommentLine(line)) AppendLine(line);
    if (AlsoUnder) {
        bool seen = false;
        int last = -1;
        for (int line = Stop + 1; line < L.Count() && walkable(line, seen); ++line)
            if (L.IsCommentLine(line)) {
                seen = true;
                last = line;
            }
        if (seen)
            for (int line = Stop + 1; line <= last; ++line) AppendCommentLine(line);
    }
}

// --- The list's totals ---

int TSourceModuleList::NumTotSourceLines() const {
    int total = 0;
    for (const auto& m : FModules)
        if (m->Reported()) total += m->NumTotSourceLines();
    return total;
}

int TSourceModuleList::NumLoaded() const {
    int n = 0;
    for (const auto& m : FModules) n += m->CodeLoaded() ? 1 : 0;
    return n;
}

// Path 0 of a module is its main file, so counting starts at 1. A file included by several
// modules, or several times by one, counts once.
int TSourceModuleList::NumLoadedIncFiles() const {
    TStringList seen;
    for (const auto& m : FModules)
        for (size_t i = 1; i < m->SourcePaths().size(); ++i)
            if (seen.IndexOf(m->SourcePaths()[i]) < 0) seen.Add(m->SourcePaths()[i]);
    return seen.Count();
}

// Counts by whether the code was loaded, while NumTotSourceLines counts by whether the module is
// reported; the two totals can differ.
int TSourceModuleList::NumLoadedLines() const {
    int n = 0;
    for (const auto& m : FModules)
        if (m->CodeLoaded()) n += m->NumTotSourceLines();
    return n;
}

std::int64_t TSourceModuleList::GrandTotalChars() const {
    std::int64_t n = 0;
    for (const auto& m : FModules)
        if (m->Reported()) n += m->GetNumChars();
    return n;
}

std::int64_t TSourceModuleList::GrandTotalCommentChars() const {
    std::int64_t n = 0;
    for (const auto& m : FModules)
        if (m->Reported()) n += m->GetNumCommentCharsAll();
    return n;
}

std::int64_t TSourceModuleList::GrandTotalCommentLines() const {
    std::int64_t n = 0;
    for (const auto& m : FModules)
        if (m->Reported()) n += m->GetNumCommentLinesAll();
    return n;
}

std::int64_t TSourceModuleList::GrandTotalLOC() const {
    std::int64_t n = 0;
    for (const auto& m : FModules)
        if (m->Reported()) n += m->GetLOCAll();
    return n;
}

// Gives -1 when there are no lines of code, which also keeps the division from a zero divisor. In
// the default rounding mode halves go to the even number: 5 characters on 2 lines give 2, 7 on 2
// give 4.
int TSourceModuleList::GrandTotalCharsPerLOC() const {
    const std::int64_t loc = GrandTotalLOC();
    if (loc <= 0) return -1;
    return static_cast<int>(std::nearbyint(static_cast<double>(GrandTotalChars()) / static_cast<double>(loc)));
}

// --- What the model and the parser ask ---

std::string TSourceModuleList::ModuleName(TModIndex index) const { return GetModuleNameByIndex(index); }

// Entry i of the result belongs to name i of the uses list, so the order and any repeated names
// are kept. An index without a module gives an empty list.
std::vector<TModIndex> TSourceModuleList::UsedModules(TModIndex index, bool interfaceList) const {
    std::vector<TModIndex> Result;
    const TSourceModule* m = GetSrcModule(index);
    if (m == nullptr) return Result;
    const IAutoStringList& Names = interfaceList ? m->UsesIntf() : m->UsesImpl();
    Result.reserve(static_cast<size_t>(Names->Count()));
    for (int i = 0; i < Names->Count(); ++i) Result.push_back(ObjectToModIndex(Names->GetObject(i)));
    return Result;
}

std::string TSourceModuleList::LocPath(const TLoc& loc) const {
    const TSourceModule* m = GetSrcModule(loc.Module);
    return m != nullptr ? m->Loc2Path(loc.Line) : std::string("???");
}

int TSourceModuleList::RealLine(const TLoc& loc) const {
    const TSourceModule* m = GetSrcModule(loc.Module);
    return m != nullptr ? m->Line2RealLine(loc.Line) : 0;
}

TExpandedLine TSourceModuleList::ImplementationLine(TModIndex index) const {
    const TSourceModule* m = GetSrcModule(index);
    return m != nullptr ? m->ImplementationLine() : -1;
}

int TSourceModuleList::LinesOfCode(TModIndex index, TExpandedLine startLine, TExpandedLine stopLine) const {
    const TSourceModule* m = GetSrcModule(index);
    return m != nullptr ? m->GetLOC(startLine, stopLine) : 0;
}

// Module 1, the one named "System", is suppressed throughout, as are undefined places and modules
// not reported. With prNone only the line itself is asked about, and the answer is then the exact
// opposite of LocIsReported.
bool TSourceModuleList::LocIsSuppressed(const TLoc& loc, TZelReport report, TZelReportSection section) const {
    if (loc.IsUndefined() || loc.Module == 1) return true;
    const TSourceModule* m = GetSrcModule(loc.Module);
    if (m == nullptr || !m->Reported()) return true;
    if (m->IsTotallySuppressedLine(loc.Line)) return true;
    if (report == prNone) return false;
    return m->ReportSectionIsSuppressed(loc.Line, report, section);
}

TModIndex TSourceModuleList::FindModuleIndex(const std::string& Name) const {
    // A module that stands for another one (a second name of its file)
    // answers with the index of the module that holds the code.
    const int i = IndexOf(Name);
    // Without a module, or with one whose own index is negative, the result of IndexOf is handed
    // back unchanged.
    const TSourceModule* m = GetSrcModule(i);
    return m != nullptr && m->ModuleIndex() >= 0 ? m->ModuleIndex() : i;
}

std::string TSourceModuleList::GetModuleNameByIndex(TModIndex Index) const {
    if (Index == 1) return "System";
    const TSourceModule* m = GetSrcModule(Index);
    return m != nullptr ? m->Name() : std::string();
}

bool TSourceModuleList::LocIsReported(const TLoc& Loc) const {
    if (Loc.IsUndefined() || Loc.Module == 1) return false;
    const TSourceModule* m = GetSrcModule(Loc.Module);
    return m != nullptr && m->Reported() && !m->IsTotallySuppressedLine(Loc.Line);
}

std::string TSourceModuleList::Loc2Path(const TLoc& Loc) const {
    const TSourceModule* m = GetSrcModule(Loc.Module);
    return m != nullptr ? m->GetExpandedLinePath(Loc.Line) : std::string();
}

// Without a module the line comes back unchanged, where RealLine gives 0.
int TSourceModuleList::Loc2RealLine(const TLoc& Loc) const {
    const TSourceModule* m = GetSrcModule(Loc.Module);
    return m != nullptr ? m->GetFileLineIndex(Loc.Line) : Loc.Line;
}

std::string TSourceModuleList::Loc2EncodingName(const TLoc& Loc) const {
    const TSourceModule* m = GetSrcModule(Loc.Module);
    return m != nullptr ? m->EncodingName() : std::string("ANSI");
}

// Text is written only when the result is true; on false it keeps what the caller had in it.
bool TSourceModuleList::GetExpandedLine(const TLoc& Loc, std::string& Text) const {
    const TSourceModule* m = GetSrcModule(Loc.Module);
    if (m == nullptr || Loc.Line < 0 || Loc.Line >= m->CodeLines().Count()) return false;
    Text = m->GetSourceLine(Loc.Line);
    return true;
}

std::string TSourceModuleList::CommentsBetween(const TLoc& Start, const TLoc& Stop, bool AlsoFromIncludeFiles,
                                               bool AlsoOver, bool AlsoUnder, const std::string& TrimChars,
                                               const std::string& SkipWords) const {
    std::string res;
    AppendCommentsBetween(res, Start, Stop, AlsoFromIncludeFiles, AlsoOver, AlsoUnder, TrimChars, SkipWords);
    return res;
}

void TSourceModuleList::AppendCommentsBetween(std::string& Out, const TLoc& Start, const TLoc& Stop,
                                              bool AlsoFromIncludeFiles, bool AlsoOver, bool AlsoUnder,
                                              std::string_view TrimChars, std::string_view SkipWords,
                                              bool StartLine) const {
    // The module is taken from Start alone and Stop gives only its line, so both must lie in the
    // same module. Without a module, Out stays as it was.
    const TSourceModule* m = Start.Module != -1 ? GetSrcModule(Start.Module) : nullptr;
    if (m != nullptr)
        m->AppendCommentsForElem(Out, Start.Line, Stop.Line, AlsoFromIncludeFiles, AlsoOver, AlsoUnder, TrimChars,
                                 SkipWords, StartLine);
}

}  // namespace orl
