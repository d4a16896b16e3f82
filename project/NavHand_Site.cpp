// Writing the site of a run: the XML export, the documents and the HTML Help
// project.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/help/Virelan.ChmProducer.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/GString.h"
#include "foundation/OutOfMemory.h"
#include "foundation/ProcessHeap.h"
#include "foundation/StopState.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/RunFolder.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "project/FolderAt.h"
#include "project/NavHand.h"
#include "project/SiteMark.h"
#include "docwriter/site/NDocFiles.h"
#include "project/SiteSteps.h"

namespace orl {

namespace {

// "name;id" split at its first ";".
std::pair<std::string, std::string> SplitEntry(const std::string& Entry) {
    const size_t p = Entry.find(';');
    if (p == std::string::npos) return {Entry, std::string()};
    return {Entry.substr(0, p), Entry.substr(p + 1)};
}

// The parts of the site writing that live until PostAnalysis, after a failure
// too.
struct TSiteParts {
    TXmlExportResult Export;
    // The export parsed as it is written, until the builder takes it.
    std::unique_ptr<TXmlExportLoader> ParsedExport;
    std::unique_ptr<TSiteBuilder> Builder;
};

}  // namespace

void TQsProjectHandler::NoteBuilderFiles(const TSiteBuilder* Builder) {
    if (Builder == nullptr) return;
    for (const std::string_view path : Builder->ProducedDocs()) NoteWritten(std::string(path));
    for (const std::string& path : Builder->CopiedFiles()) NoteWritten(path);
}

void TQsProjectHandler::MakeStaging() {
    if (!FStagingDir.empty()) return;
    // The new site is made beside the old one; a failure removes it and
    // leaves the old site as it was.
    // Beside it means on its file system: in the output root, or inside the
    // output folder when that is a mount point (the new site is never
    // copied over the old one).
    const std::string root = ToNativePath(ExcludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()));
    const bool mounted = IsMountPoint(FNativeOutputDir);
    FStagingDir = MakeStagingFolder(mounted ? FNativeOutputDir : root, RunName(), &FStagingFolder,
                                    mounted ? FOutputFolder.Fd() : FRootFolder.Fd());
    const std::string through = PathThroughFolder(FStagingFolder.Fd());
    FBuildDir = through.empty() ? FStagingDir : through;
}

void TQsProjectHandler::StartFilesAhead() {
    // A staging folder inside the output folder (a mount point) would be
    // made while the parse lists that folder as it was.
    if (!FBuildBeside || !FStagingDir.empty() || FNativeOutputDir.empty() || IsMountPoint(FNativeOutputDir)) return;
    MakeStaging();
    FFilesAhead = std::make_unique<TDocumentFilesAhead>(FBuildDir, FOptionsHandler->ProjectOptions().FileExtension,
                                                        FOutputFolder.Fd());
}

void TQsProjectHandler::WriteSite() {
    try {
        // Memory that runs out while the pages are made is said so, as while
        // the sources are read.
        SayingOutOfMemory([this] { WriteSiteSteps(); }, [] { return std::string("making the site"); });
    } catch (...) {
        // A file of the output folder (its mark, rewritten as the run
        // starts writing in place) is named where the user looks for it,
        // not through the folder the run opened.
        RethrowNamedAsGiven();
    }
}

void TQsProjectHandler::WriteSiteSteps() {
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    const bool chm = po.CreateChmProjectFiles;

    std::optional<TStepScope> exportStep(std::in_place, *this, TRunStep::Export);
    // The export's tree is the run's largest growth of the heap after the
    // model; the documents' worker processes are forked without the thread.
    std::optional<THeapPrefaulter> exportPrefault(std::in_place);
    FCodeHandler->SortElements();
    const std::string outputDir = ExcludeTrailingPathDelimiter(GetOutputDir());
    if (FNativeOutputDir.empty()) FNativeOutputDir = FBuildDir = ToNativePath(outputDir);
    if (FBuildBeside) MakeStaging();
    // Written in place, the site's files change under their mark while the
    // run lasts.
    if (FStagingDir.empty() && !RunName().empty()) ListByNameWhileRewritten(FBuildDir, RunName());
    FSiteParts.reset();
    auto parts = std::make_shared<TSiteParts>();
    try {
        // The export is kept as a file only when asked for; the documents
        // are made from the copy parsed while it was written.
        const std::string xmlFile = FBuildDir + "/" + RunName() + ".xml";
        if (po.KeepXML) {
            // Never written through a link of that name.
            std::error_code ec;
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(xmlFile, ec)))
                std::filesystem::remove(xmlFile, ec);
        }
        TXmlExportResult& result = parts->Export;
        TDocumentList& documents = result.Documents;
        TElementIds& ids = result.Ids;
        // The documents' files are made as the export gives their ids only
        // in a folder of the run's own, which a killed run leaves whole to
        // the next run's erasing: in the output folder, a file made for an
        // id that gets no document would be left as the user's. Gone (its
        // thread ended, the files no document took removed) before a
        // failure's staging folder is. A rerun's were started with its parse.
        std::unique_ptr<TDocumentFilesAhead> filesAhead = std::move(FFilesAhead);
        if (filesAhead) filesAhead->TakeIds(ids);
        else if (!FStagingDir.empty())
            filesAhead = std::make_unique<TDocumentFilesAhead>(FBuildDir, po.FileExtension, ids);
        const TSiteRun run{*FCodeHandler,
                           *FOptionsHandler,
                           ProjectName(),
                           FProjectPath,
                           SourceName(),
                           FDirectSourcePath,
                           outputDir,
                           FBuildDir,
                           FUpdateCaptionProc,
                           FUpdateExtCounterProc,
                           ids,
                           FDocumentProcesses,
                           chm,
                           FOutputFolder.Fd(),
                           filesAhead.get(),
                           FLibraryFolder};
        ExportModelXml(run, xmlFile, result, parts->ParsedExport);
        // The documents read the comments from the export.
        FCodeHandler->ReleaseComments();
        exportPrefault.reset();
        exportStep.reset();
        FNumDocuments = 0;
        FBuildTimeMs = 0;
        {
            const TStepScope step(*this, TRunStep::Documents);
            BuildSiteDocuments(run, std::move(parts->ParsedExport), documents, FNumDocuments, FBuildTimeMs,
                               &parts->Builder);
        }
        NoteBuilderFiles(parts->Builder.get());

        if (chm) {
            std::vector<std::pair<std::string, std::string>> index;
            for (const TAbsElement* e : documents) index.emplace_back(e->Name(), ids.FindId(e));
            WriteHtmlHelp(FBuildDir, result.MainModuleEntry, result.ModuleContents, result.TypeContents, index);
        }
        // An export an earlier run kept would not describe this site. A
        // site made beside the old one starts in a folder of its own, which
        // holds no such file.
        if (!po.KeepXML && FStagingDir.empty()) DeleteFileExact(xmlFile);
        else if (po.KeepXML) NoteWritten(xmlFile);
        // A site built beside the old one takes its place once its status
        // report is in it (WriteStatusReport, or PostAnalysis without one).
        if (!FStagingDir.empty()) FSiteComplete = true;
        else RecordOutputFiles(false);
        FSiteParts = parts;
    } catch (...) {
        const std::string through = FBuildDir;
        const bool staged = !FStagingDir.empty();
        FSiteParts = parts;
        NoteBuilderFiles(parts->Builder.get());
        DiscardStaging();
        // The error files of the failure are the run's too. A stopped run
        // that built beside the old site wrote nothing into it: its mark
        // stays as it is, not made again from a look at each of its files.
        if (!(staged && StopNoted() != 0)) RecordOutputFiles(true);
        // A file that could not be written is named where it was to be,
        // not through the folder it was written through.
        try {
            throw;
        } catch (const EFileError& e) {
            if (through == FNativeOutputDir) throw;
            throw EFileError(ReplaceText(e.what(), through + "/", FNativeOutputDir + "/"),
                             ReplaceText(e.FileName(), through + "/", FNativeOutputDir + "/"), e.Error());
        } catch (const EXsltError& e) {
            // The export, or a document, named as the loader or the engine
            // was given it.
            if (through == FNativeOutputDir) throw;
            throw EXsltError(ReplaceText(e.what(), through + "/", FNativeOutputDir + "/"));
        }
    }
}

void TQsProjectHandler::PublishSite() {
    if (!FSiteComplete || FStagingDir.empty()) {
        FSiteComplete = false;
        return;
    }
    FSiteComplete = false;
    const TStepScope step(*this, TRunStep::SiteInPlace);
    CheckOutputFolderKept();
    // Everything in the staging folder is the run's; the mark goes in with
    // the site, so the folder is never without one.
    RecordSiteFiles(FBuildDir, TFolderState(), nullptr, RunName());
    // A stop that came until now ends the run with the old site in place; one
    // that comes from now on changes nothing: the new site goes in, and the
    // run says it finished.
    HoldForTestAt("before");
    if (!PassPointOfNoReturn()) throw ECancelled();
    HoldForTestAt("after");
    // From here a kill leaves a folder its mark lists whole, erased as such.
    if (::unlinkat(FStagingFolder.Fd(), kBuildingMarkName, 0) != 0 && errno != ENOENT)
        throw EOwnHandledError("Cannot put the new site in place of " + FNativeOutputDir + ": " +
                               std::error_code(errno, std::generic_category()).message());
    TakeOverFolderMode(FStagingDir, FNativeOutputDir, FStagingFolder.Fd());
    const bool inside = std::filesystem::path(FStagingDir).parent_path() == std::filesystem::path(FNativeOutputDir);
    TFolderId moved;
    const std::string old = SwapStagedSiteIntoPlace(FStagingDir, FNativeOutputDir, FStagingFolder.Fd(),
                                                    inside ? FOutputFolder.Fd() : FRootFolder.Fd(), &moved);
    FStagingDir.clear();
    // The new site is the output folder now (unless its entries went into
    // the output folder, a mount point).
    if (!inside) HoldOutputFolder(std::move(FStagingFolder));
    FStagingFolder.Reset();
    FBuildDir = OutputFolderPath();
    FOutputErased = true;
    WaitForOldSiteErased();
    if (old.empty() || (FOldSiteHandOver && FOldSiteHandOver(old, FNativeOutputDir, moved))) return;
    const std::string outputDir = FNativeOutputDir;
    try {
        FOldSiteEraser = std::thread([this, old, outputDir, moved] {
            try {
                FOldSiteReport = RetireOldSite(old, outputDir, moved);
            } catch (const std::exception& e) {
                FOldSiteReport = e.what();  // left as a leftover: the next run tries again
            }
        });
    } catch (const std::system_error&) {
        ReportOldSiteErase(RetireOldSite(old, outputDir, moved));  // no thread to be had: erased here
    }
}

void TQsProjectHandler::WriteHtmlHelp(const std::string& OutputDir, const std::string& MainModuleEntry,
                                      const std::vector<std::string>& ModuleEntries,
                                      const std::vector<std::string>& TypeEntries,
                                      const std::vector<std::pair<std::string, std::string>>& Index) {
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    const std::string ext = "." + po.FileExtension;
    std::optional<TStepScope> step(std::in_place, *this, TRunStep::HtmlHelpProject);
    Caption("Creating CHM project files");
    const std::string name = RunName();
    IChmProducer producer = TChmProducer::Create(name, OutputDir);
    if (FCodeHandler) producer->SetStop(FCodeHandler->Stop());
    producer->AddTopicFiles(po.FileExtension);

    producer->AddTocHeader("General");
    producer->BeginIndentedTocItems();
    // The start page of the default templates is the one every page's
    // "Home" link leads to (Index; their Home is the A-Z list); a project's
    // own templates start on their Home page: they need make no Index.
    const std::string startPage = po.UseDefaultTemplates ? "Index" : "Home";
    if (po.UseDefaultTemplates) {
        for (const auto& [caption, file] :
             {std::pair<const char*, const char*>{"Start Page", startPage.c_str()}, {"Overview", "Overview"},
              {"Settings", "Settings"}, {"Module Index", "ModuleIndex"}, {"Class Index", "ClassIndex"},
              {"Subprogram Index", "SubprogIndex"}, {"Identifier Index", "IdentifierIndex"}})
            producer->AddTocItem(caption, std::string(file) + ext);
    } else {
        for (const std::string& t : po.PrimaryTemplates) {
            const std::string base = ExtractFileNameWithoutExt(t);
            producer->AddTocItem(base, base + ext);
        }
    }
    producer->EndIndentedTocItems();
    if (!MainModuleEntry.empty()) {
        const auto [caption, id] = SplitEntry(MainModuleEntry);
        producer->AddTocItem("Main Module: " + caption, id + ext);
    }
    auto block = [&](const char* header, const std::vector<std::string>& entries) {
        producer->AddTocHeader(header);
        producer->BeginIndentedTocItems();
        for (const std::string& entry : entries) {
            const auto [caption, id] = SplitEntry(entry);
            producer->AddTocItem(caption, id + ext);
        }
        producer->EndIndentedTocItems();
    };
    block("All Modules", ModuleEntries);
    if (!TypeEntries.empty()) block("All Classes", TypeEntries);
    // A keyword without text finds nothing (and makes the help compiler fail).
    for (const auto& [caption, id] : Index)
        if (!caption.empty()) producer->AddIndexItem(caption, id + ext);
    const std::string logName = name + ".log";
    for (const char* made : {".hhp", ".hhc", ".hhk", ".chm", ".log"}) NoteWritten(OutputDir + "/" + name + made);
    producer->ProduceProjectFiles(startPage + ext, true, logName);

    step.reset();
    if (!po.CompileChmProject) return;
    step.emplace(*this, TRunStep::HtmlHelpCompile);
    try {
        Caption("Compiling CHM project");
        long long limit = FChmTimeLimitMs;
        if (limit <= 0) {
            std::uintmax_t bytes = 0;
            std::error_code ec;
            for (std::filesystem::recursive_directory_iterator it(OutputDir, ec), end; !ec && it != end;
                 it.increment(ec))
                if (it->is_regular_file(ec)) bytes += it->file_size(ec);
            limit = ChmCompileTimeLimitMs(bytes);
        }
        // The log is named where it ends up: the folder the site is built in
        // is put in place of the output folder when the run is done.
        producer->CompileProject(FChmCompilerPath, OutputDir, OutputDir + "/" + logName, limit,
                                 ToNativePath(ExcludeTrailingPathDelimiter(GetOutputDir())) + "/" + logName);
        // The folder of the new site is the run's own: no question.
        if (po.JustKeepChmFile) {
            if (!FStagingDir.empty()) {
                DeleteFolderFiles(FBuildDir, ".chm", ".log");
                (void)MarkAsBuilding(FBuildDir, RunName());  // the folder is still being built
            }
            else EraseOutputFolder(ExcludeTrailingPathDelimiter(GetOutputDir()), ".chm", ".log");
        }
    } catch (const std::exception& e) {
        // The site stands without its compiled help: report and go on.
        Caption(e.what());
    }
}

}  // namespace orl
