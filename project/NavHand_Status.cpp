// The status report of a run, "_Status.txt" in the output folder.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "foundation/AsciiCase.h"
#include "foundation/ControlText.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/GString.h"
#include "foundation/GVcl.h"
#include "foundation/OutOfMemory.h"
#include "foundation/StopState.h"
#include "foundation/TextEncoding.h"
#include "foundation/Virelan.AppInfo.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "project/NavHand.h"
#include "project/SiteMark.h"
#include "project/StatusWrap.h"
#include "source/PredefinedSymbols.h"

namespace orl {

namespace {

constexpr size_t kLabelWidth = 26;

std::string L(const std::string& Label) {
    std::string s = Label;
    if (s.size() < kLabelWidth) s.resize(kLabelWidth, ' ');
    return s;
}

void FolderBlock(std::vector<std::string>& Lines, const std::string& Label, const std::string& Text) {
    // Empty items stay where they are (";;" in the middle shows as a blank
    // line); only a ";" at the very end starts no item.
    std::vector<std::string> items;
    const std::string t = Trim(Text);
    for (size_t start = 0; start < t.size();) {
        const size_t end = t.find(';', start);
        if (end == std::string::npos) {
            items.push_back(t.substr(start));
            break;
        }
        items.push_back(t.substr(start, end - start));
        start = end + 1;
    }
    if (t.empty()) {
        Lines.push_back(L(Label) + "(none)");
        return;
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return AsciiLowerCase(a) < AsciiLowerCase(b); });
    // A folder's name with a control character is shown escaped, as every
    // message shows names: one line each.
    Lines.push_back(L(Label) + ControlCharsAsHex(items[0]));
    for (size_t i = 1; i < items.size(); ++i) Lines.push_back(std::string(kLabelWidth, ' ') + ControlCharsAsHex(items[i]));
    Lines.push_back("");
}

void WrappedBlock(std::vector<std::string>& Lines, const std::string& Label, const std::vector<std::string>& Items) {
    if (Items.empty()) {
        Lines.push_back(L(Label) + "(none)");
        Lines.push_back("");
        return;
    }
    std::string line = L(Label);
    for (const std::string& item : Items) {
        if (line.size() + item.size() <= 76)
            line += item + ";";
        else {
            Lines.push_back(DropLastChar(line));
            line = std::string(kLabelWidth, ' ') + item + ";";
        }
    }
    Lines.push_back(DropLastChar(line));
    Lines.push_back("");
}

std::string JoinFolderList(const TStringList& List) {
    std::string text;
    for (int i = 0; i < List.Count(); ++i) {
        if (!text.empty()) text += ";";
        text += List.Get(i);
        if (List.GetObject(i) != nullptr) text += "<+>";
    }
    return text;
}

}  // namespace

std::string TQsProjectHandler::NamedAsGiven(const std::string& Message) const {
    std::string text = Message;
    const std::string root = ToNativePath(ExcludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()));
    const std::pair<int, std::string> folders[] = {
        {FStagingFolder.Fd(), FNativeOutputDir}, {FOutputFolder.Fd(), FNativeOutputDir}, {FRootFolder.Fd(), root}};
    for (const auto& [fd, shown] : folders) {
        if (fd < 0 || shown.empty()) continue;
        if (const std::string through = PathThroughFolder(fd); !through.empty())
            text = ReplaceText(text, through + "/", shown + "/");
    }
    if (!FOutputThrough.empty() && !FNativeOutputDir.empty())
        text = ReplaceText(text, FOutputThrough + "/", FNativeOutputDir + "/");
    return text;
}

void TQsProjectHandler::RethrowNamedAsGiven() const {
    const std::exception_ptr failure = std::current_exception();
    // The failure named anew, or none when its message stays as it is.
    const auto renamed = [&]() -> std::exception_ptr {
        try {
            throw;
        } catch (const EFileError& e) {
            const std::string shown = NamedAsGiven(e.what());
            if (shown == e.what()) return nullptr;
            return std::make_exception_ptr(EFileError(shown, NamedAsGiven(e.FileName()), e.Error()));
        } catch (const EOutOfMemory& e) {
            const std::string shown = NamedAsGiven(e.what());
            if (shown == e.what()) return nullptr;
            return std::make_exception_ptr(EOutOfMemory::Said(shown));
        } catch (const EOwnHandledError& e) {
            const std::string shown = NamedAsGiven(e.what());
            if (shown == e.what()) return nullptr;
            return std::make_exception_ptr(EOwnHandledError(shown));
        } catch (...) {
            return nullptr;
        }
    };
    std::exception_ptr shown;
    // Memory that ran out, and is still short while the message is named
    // anew, leaves the failure as it was: never the bare "ran out of
    // memory" in its place.
    try {
        shown = renamed();
    } catch (const std::bad_alloc&) {
    }
    std::rethrow_exception(shown ? shown : failure);
}

void TQsProjectHandler::WriteStatusReport(const std::string& ErrorText) {
    // The report of a run that ended before it took its folder (in another
    // process, which the window's report is written for) takes the folder's
    // lock for itself, and lets it go with the report: held on, it stopped
    // every later run of the project as another run writing there.
    const bool ownLock = !FLock;
    try {
        WriteStatusReportFile(ErrorText);
    } catch (...) {
        if (ownLock) FLock.reset();
        RethrowNamedAsGiven();
    }
    if (ownLock) FLock.reset();
}

void TQsProjectHandler::WriteStatusReportFile(const std::string& ErrorText) {
    std::optional<TStepScope> step(std::in_place, *this, TRunStep::StatusReport);
    // A folder the run refused, or another run's: the message says why, and
    // nothing is written there.
    if (FOutputForbidden) return;
    // A run that failed after its site was complete (stopped while its help
    // compiler ran) puts nothing in place: its report goes where a failure's goes.
    if (!ErrorText.empty()) DiscardStaging();
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    const TParserOptions& parser = FOptionsHandler->ParserOptions();
    std::vector<std::string> lines{"", "Status Report", std::string(46, '-'), ""};
    lines.push_back(L("Processed by:") + GetExeName() + " version " + GetFileVersionText());
    if (ErrorText.empty()) {
        lines.push_back(GetParseSpeedInfo(true));
        lines.push_back(GetBuildSpeedInfo(true));
    }
    lines.push_back("");
    if (!FProjectPath.empty())
        lines.push_back(L("Project:") + ControlCharsAsHex(FProjectPath));
    else
        lines.push_back(L("Source path:") + ControlCharsAsHex(FDirectSourcePath));
    if (!po.Description.empty()) lines.push_back(L("Description:") + po.Description);
    lines.push_back(L("Main source file:") + ControlCharsAsHex(parser.MainSourcePath));
    lines.push_back(L("Default templates:") + BoolToYesNo(po.UseDefaultTemplates));
    lines.push_back(L("Templates folder:") +
                    ControlCharsAsHex(po.UseDefaultTemplates
                                          ? GetDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\")
                                          : po.TemplatesDir));
    if (!po.UseDefaultTemplates)
        for (size_t i = 0; i < po.PrimaryTemplates.size(); ++i)
            lines.push_back(L("Primary template " + std::to_string(i + 1) + ":") + po.PrimaryTemplates[i]);
    lines.push_back(L("Output folder:") + GetOutputDir());
    if (po.CommentsAsWritten)
        lines.push_back(L("Comment type:") + "each unit as it is written: XML tags where it holds XML documentation "
                                             "comments (/// <summary>), Normal elsewhere");
    else
        lines.push_back(L("Comment type:") + (po.CommentsCollectMode == TCommentCollectMode::cmTags ? "XML tags" : "Normal"));
    lines.push_back("");
    lines.push_back(L("Create CHM project files:") + BoolToYesNo(po.CreateChmProjectFiles));
    lines.push_back(L("Compile CHM project:") + BoolToYesNo(po.CompileChmProject));
    lines.push_back("");

    const TCompilerVersion target = FCodeHandler ? FCodeHandler->Globals().Compiler : parser.Compiler;
    lines.push_back(L("Compiler:") + GetCompilerVersionName(target));
    lines.push_back(L("File types parsed:") + GetSourceDfmModeName(parser.FilesParsedMode));
    lines.push_back(L("Files parsed:") + GetFilesParsedName(parser.FilesParsed));
    lines.push_back("");

    FEnvVarsFromBat->Clear();
    GetIdeEnvironmentVariables(parser.Compiler, FEnvVarsFromBat);
    auto expand = [this](const std::string& text, TCompilerVersion version) {
        return ExpandEnvironmentMacros(text, version, FEnvVarsFromBat, nullptr);
    };
    std::string defines;
    if (FCodeHandler) {
        TAnalysisGlobals& G = FCodeHandler->Globals();
        FolderBlock(lines, "Searched folders:", expand(SearchFoldersText(G.SearchDirs), target));
        FolderBlock(lines, "Excluded search folders:",
                    expand(SearchFoldersText(JoinFolderList(G.ExcludedSearchDirs->SL())), target));
        FolderBlock(lines, "Excluded files:", expand(G.ExcludedFiles, target));
        if (Ordinal(target) >= 2) FolderBlock(lines, "Unit aliases:", FCodeHandler->GlobUnitAliases());
        defines = FCodeHandler->GlobDefines();
    }
    std::vector<std::string> symbols;
    AddPredefinedSymbols(target, symbols);
    if (!defines.empty()) {
        std::vector<std::string> items;
        size_t start = 0;
        while (start <= defines.size()) {
            size_t end = defines.find(';', start);
            if (end == std::string::npos) end = defines.size();
            const std::string item = Trim(defines.substr(start, end - start));
            if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
            start = end + 1;
        }
        if (NeedsMsdosSymbol(target, items)) symbols.push_back("MSDOS");
    }
    WrappedBlock(lines, "Predefined:", symbols);
    FolderBlock(lines, "Conditional defines:", defines);
    FolderBlock(lines, "Excluded for reporting:", expand(SearchFoldersText(parser.ExcludedReportDirs), parser.Compiler));
    const TCompilerVersion projectCompiler = parser.Compiler;
    const bool dotNet = projectCompiler == TCompilerVersion::D8NET || projectCompiler == TCompilerVersion::D2005NET ||
                        projectCompiler == TCompilerVersion::D2006NET || projectCompiler == TCompilerVersion::D2007NET;
    if (dotNet || Ordinal(projectCompiler) >= Ordinal(TCompilerVersion::DXE2Win32)) {
        FolderBlock(lines, dotNet ? "Namespaces:" : "Unit scopes:", parser.Namespaces);
        lines.push_back(L("Default namespace:") + parser.DefaultNamespace);
    }
    // What the run passed over (search folders that do not exist, include
    // files not found, files including themselves), each with where it was met.
    if (FCodeHandler) {
        std::vector<std::string> warnings = SettingWarnings();
        for (std::string& w : FCodeHandler->Warnings()) warnings.push_back(std::move(w));
        for (size_t i = 0; i < warnings.size(); ++i)
            lines.push_back((i == 0 ? L("Warnings:") : std::string(kLabelWidth, ' ')) + warnings[i]);
        if (!warnings.empty()) lines.push_back("");
        // The files not found, all in one block.
        const std::vector<std::string> missing = MissingFilesLines(!ErrorText.empty());
        for (size_t i = 0; i < missing.size(); ++i)
            lines.push_back((i == 0 ? L("Missing:") : std::string(kLabelWidth, ' ')) + missing[i]);
        if (!missing.empty()) lines.push_back("");
        // The units of a library folder left out, which the site lacks.
        const std::vector<std::string> leftOut = LeftOutLines();
        for (size_t i = 0; i < leftOut.size(); ++i)
            lines.push_back((i == 0 ? L("Left out:") : std::string(kLabelWidth, ' ')) + leftOut[i]);
        if (!leftOut.empty()) lines.push_back("");
    }
    if (!ErrorText.empty()) {
        lines.push_back("");
        lines.push_back(std::string(60, '='));
        lines.push_back("Error:");
        WrapReportText(lines, ErrorText, 60);
        lines.push_back(std::string(60, '='));
        lines.push_back("");
    }
    // Into the new site while it is still beside the old one, which it then
    // replaces: a site in place always has its report.
    const bool staged = FSiteComplete && !FStagingDir.empty();
    // A run that failed before it took its folder (a missing main file) is
    // reported there all the same, taking it now: the folder passed the
    // run's checks, and its mark lists the report, so that no later run
    // takes the folder for someone else's.
    if (!staged && FNativeOutputDir.empty() && !RunName().empty()) TakeOutputFolder();
    const std::string folder = staged ? FBuildDir : ToNativePath(ExcludeTrailingPathDelimiter(GetOutputDir()));
    if (!staged) CheckOutputFolderKept();
    if (!FSiteComplete && FNativeOutputDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    // UTF-8, so that a description or a path in any script is kept as it is;
    // under its own name (a "_status.txt" of the user's is another file),
    // into the folder the run took.
    // Text of sources and file names in it shows its control characters
    // escaped, as the console shows them: `cat _Status.txt` gives the
    // terminal no command. A line with line breaks in it (a description)
    // becomes as many lines, each ended alike.
    std::vector<std::string> shown;
    shown.reserve(lines.size());
    for (const std::string& line : lines) {
        const std::string escaped = EscapeControlCharacters(line);
        for (size_t start = 0;;) {
            const size_t end = escaped.find('\n', start);
            shown.push_back(escaped.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    const std::string report = EncodeText(JoinLinesCrLf(shown), TTextEncoding::Utf8, false);
    const std::string path = folder + "/_Status.txt";
    // Rewritten in the site in place, the report changes under the size and
    // time its mark holds (the documents recorded them): listed by name
    // until the files are recorded again below, a run killed between the two
    // leaves the report the program's, not a file of the user's.
    // A stopped run that wrote nothing else into the old site (it built
    // beside it) changes only the report's line of the mark: a look at each
    // of a large site's files took longer than a stop may.
    const bool inSite = !staged && !RunName().empty() && folder == FNativeOutputDir;
    const bool reportOnly = inSite && StopNoted() != 0 && FWritten.empty() &&
                            ListFileByNameWhileRewritten(OutputFolderPath(), "_Status.txt", RunName());
    if (inSite && !reportOnly) ListByNameWhileRewritten(OutputFolderPath(), RunName());
    if (folder == FNativeOutputDir && FOutputFolder.Fd() >= 0)
        ReplaceFileBytesAt(FOutputFolder.Fd(), "_Status.txt", report, path);
    else
        ReplaceFileBytesExact(path, report);
    NoteWritten(path);
    if (!FSiteComplete) {
        if (!reportOnly || !RestampSiteFile(OutputFolderPath(), "_Status.txt", RunName())) RecordOutputFiles(false);
        return;
    }
    step.reset();
    PublishSite();
}

}  // namespace orl
