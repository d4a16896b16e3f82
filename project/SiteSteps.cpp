#include "project/SiteSteps.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <unordered_set>

#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PProgress.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/site/NDocFiles.h"
#include "docwriter/site/NReadOnlyModel.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/export/NXML.h"
#include "project/ExportFeed.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"

namespace orl {

void ExportModelXml(const TSiteRun& Run, const std::string& XmlFile, TXmlExportResult& Result,
                    std::unique_ptr<TXmlExportLoader>& Loader) {
    const bool keep = Run.Options.ProjectOptions().KeepXML;
    // A large export takes a while to parse: a Stop ends the parsing.
    TRunStop& stop = Run.Code.Stop();
    Loader = std::make_unique<TXmlExportLoader>(XmlFile, [&stop] { return stop.Requested(); });
    // The built-in templates read a list's references through their own
    // functions alone, and only test that it has one or that a call list is
    // there: the export's tree keeps the references apart and drops the
    // calls, a fifth of a large library's peak.
    // Any other templates read the tree the file holds. (A first run gets
    // the built-in ones now, as the site builder would give them.)
    if (const std::string folder = DefaultTemplatesFolder();
        Run.Options.ProjectOptions().UseDefaultTemplates && !folder.empty()) {
        InstallDefaultTemplates(folder);
        if (HoldsDefaultXslTemplates(folder)) {
            Loader->KeepReferencesApart();
            // None of them names an id in a pattern, and they read a
            // record's Name and id through site:name() and site:id().
            Loader->KeepIdsApart();
            Loader->KeepNamesApart();
        }
    }
    TXmlExportLoader& loader = *Loader;
    TXmlStreamWriter writer(true, true, TTextEncoding::Utf8);
    // Each piece is parsed as soon as it is written, and a kept export goes
    // to a file of its own beside the last one: the whole text is never
    // held, and a failed export leaves the last one as it was.
    const std::string partFile = XmlFile + ".part";
    if (keep) {
        std::error_code ec;
        std::filesystem::remove(partFile, ec);  // a link of that name is not written through
        writer.AttachFile(partFile);
    }
    // Parsed on another thread while the next pieces are written.
    TExportFeedThread feed(loader);
    writer.AttachSink([&feed](std::string_view bytes) { feed.Feed(bytes); });
    TXmlExportSettings settings{Run.ProjectName, Run.ProjectPath,  Run.SourceName,
                                Run.SourcePath,  Run.OutputDir,    Run.Options.ProjectOptions(),
                                Run.CollectContents};
    settings.LibraryFolder = Run.LibraryFolder;
    if (Run.FilesAhead != nullptr) settings.RecordsWritten = [&Run] { Run.FilesAhead->StopTakingIds(); };
    try {
        WriteXmlExport(Run.Code, writer, settings, Result);
        writer.CloseFile();
        // While the last pieces are parsed: the names the documents read,
        // computed once here rather than in each worker process's copy of
        // the model (the writer reads the model no more).
        PrepareModelForConcurrentReads(Run.Code.Globals(), nullptr);
        feed.Finish();
        if (keep) {
            std::error_code ec;
            std::filesystem::rename(partFile, XmlFile, ec);
            if (ec) throw EFCreateError(XmlFile, ec.message());
        }
    } catch (...) {
        if (!keep) throw;
        std::error_code ec;
        std::filesystem::remove(partFile, ec);
        // The export is named as the user knows it, not by the name it is
        // written under until it is complete.
        try {
            throw;
        } catch (const EFileError& e) {
            const std::string shown = ReplaceText(e.what(), partFile, XmlFile);
            if (shown == e.what()) throw;
            throw EFileError(shown, XmlFile, e.Error());
        }
    }
}

void BuildSiteDocuments(const TSiteRun& Run, std::unique_ptr<TXmlExportLoader> Export, TDocumentList& Documents,
                        std::int32_t& NumDocuments, std::uint32_t& BuildTimeMs, std::unique_ptr<TSiteBuilder>* Keep) {
    // A first run (or an emptied folder) gets the built-in templates.
    if (Run.Options.ProjectOptions().UseDefaultTemplates) InstallDefaultTemplates(DefaultTemplatesFolder());
    auto owned = std::make_unique<TSiteBuilder>(TSiteBuilderSettings{.CodeHandler = Run.Code,
                                                                     .Ids = Run.Ids,
                                                                     .Documents = Documents,
                                                                     .Options = Run.Options,
                                                                     .ProjectName = Run.ProjectName,
                                                                     .DirectSourceName = Run.SourceName,
                                                                     .MainObj = Run.Code.Globals().MainFileReported
                                                                                    ? GetModuleElement(Run.Code.Globals(), 0)
                                                                                    : nullptr,
                                                                     .Export = std::move(Export),
                                                                     .UpdateCaption = Run.UpdateCaption,
                                                                     .UpdateCounter = Run.UpdateExtCounter});
    TSiteBuilder& builder = *owned;
    builder.SetOutputFolders(Run.BuildDir, ToNativePath(Run.OutputDir), Run.OutputFolderFd);
    builder.SetFilesAhead(Run.FilesAhead);
    // The documents are made on up to eight threads: every transformation
    // creates and frees dictionaries and result trees under one process-wide
    // lock of libxml2, so on a library of a million lines four to eight
    // threads wrote the documents faster than sixteen.
    // Processes do not share that lock. One process asked for is one worker:
    // the documents are then made on this thread alone.
    builder.SetNumThreads(Run.DocumentProcesses == 1
                              ? 1
                              : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    builder.SetNumProcesses(Run.DocumentProcesses);
    try {
        // The export's ids and record index are made on a thread while the
        // templates are read: the documents wait for the export, not for
        // the templates.
        builder.StartLoadXml();
        try {
            builder.LoadTemplates();
        } catch (...) {
            builder.EndXmlLoading();
            throw;
        }
        builder.BuildSite();
    } catch (...) {
        if (Keep != nullptr) *Keep = std::move(owned);
        throw;
    }
    NumDocuments = builder.NumProduced();
    BuildTimeMs = builder.BuildTimeMs();
    // The elements that got a document only because one links to them.
    std::unordered_set<const TAbsElement*> listed(Documents.begin(), Documents.end());
    for (const std::string_view path : builder.ProducedDocs()) {
        // (An id is short: its name takes no allocation.)
        TAbsElement* e = Run.Ids.ElementOf(ExtractFileNameWithoutExt(path));
        if (e != nullptr && listed.insert(e).second) Documents.push_back(e);
    }
    if (Keep != nullptr) *Keep = std::move(owned);
}

}  // namespace orl
