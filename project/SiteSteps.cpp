#include "project/SiteSteps.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <unordered_set>

#include "analysis/PModuleQueries.h"
#include "docwriter/GXmlStrm.h"
#include "docwriter/NDefaultTemplates.h"
#include "docwriter/NSiteBui.h"
#include "docwriter/NXML.h"
#include "foundation/Exceptions.h"
#include "foundation/WindowsPath.h"

namespace orl {

void ExportModelXml(const TSiteRun& Run, const std::string& XmlFile, TDocumentList& Documents,
                    std::string& MainModuleEntry, std::vector<std::string>* ModuleEntries,
                    std::vector<std::string>* TypeEntries) {
    TXmlStreamWriter writer(true, true, TTextEncoding::Utf8);
    WriteXmlExport(Run.Code, writer, Documents, Run.Ids, Run.ProjectName, Run.ProjectPath, Run.SourceName,
                   Run.SourcePath, Run.OutputDir, Run.Options.ProjectOptions(), MainModuleEntry, ModuleEntries,
                   TypeEntries);
    writer.SaveToFile(XmlFile);
}

void BuildSiteDocuments(const TSiteRun& Run, TDocumentList& Documents, std::int32_t& NumDocuments,
                        std::uint32_t& BuildTimeMs, std::unique_ptr<TSiteBuilder>* Keep) {
    // A first run (or an emptied folder) gets the built-in templates.
    if (Run.Options.ProjectOptions().UseDefaultTemplates) InstallDefaultTemplates(DefaultTemplatesFolder());
    auto owned = std::make_unique<TSiteBuilder>(Run.Code, Run.Ids, Documents, Run.Options, Run.ProjectName,
                                                Run.SourceName, GetModuleElement(0), Run.UpdateCaption,
                                                Run.UpdateExtCounter);
    TSiteBuilder& builder = *owned;
    builder.SetOutputFolders(Run.BuildDir, ToNativePath(Run.OutputDir));
    // The documents are made on up to eight threads: every transformation
    // creates and frees dictionaries and result trees under one process-wide
    // lock of libxml2, so on a library of a million lines four to eight
    // threads wrote the documents faster than sixteen.
    builder.SetNumThreads(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    // Processes do not share that lock.
    builder.SetNumProcesses(Run.DocumentProcesses);
    try {
        builder.LoadTemplates();
        builder.BuildSite();
    } catch (...) {
        if (Keep != nullptr) *Keep = std::move(owned);
        throw;
    }
    NumDocuments = builder.NumProduced();
    BuildTimeMs = builder.BuildTimeMs();
    // The elements that got a document only because one links to them.
    std::unordered_set<const TAbsElement*> listed(Documents.begin(), Documents.end());
    for (const std::string& path : builder.ProducedDocs()) {
        TAbsElement* e = Run.Ids.ElementOf(std::filesystem::path(path).stem().string());
        if (e != nullptr && listed.insert(e).second) Documents.push_back(e);
    }
    if (Keep != nullptr) *Keep = std::move(owned);
}

}  // namespace orl
