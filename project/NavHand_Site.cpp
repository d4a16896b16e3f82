// Writing the site of a run: the XML export, the documents and the HTML Help
// project.

#include <filesystem>
#include <system_error>

#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/Virelan.ChmProducer.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "project/NavHand.h"
#include "project/SiteSteps.h"

namespace orl {

namespace {

// "name;id" split at its first ";".
std::pair<std::string, std::string> SplitEntry(const std::string& Entry) {
    const size_t p = Entry.find(';');
    if (p == std::string::npos) return {Entry, std::string()};
    return {Entry.substr(0, p), Entry.substr(p + 1)};
}

}  // namespace

void TQsProjectHandler::WriteSite() {
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    const bool chm = po.CreateChmProjectFiles;
    std::vector<std::string> moduleEntries, typeEntries;
    std::string mainModuleEntry;

    FCodeHandler->SortElements();
    const std::string outputDir = ExcludeTrailingPathDelimiter(GetOutputDir());
    const std::string xmlFile = outputDir + "/" + RunName() + ".xml";
    TDocumentList documents;
    TElementIds ids;
    const TSiteRun run{*FCodeHandler,
                       *FOptionsHandler,
                       ProjectName(),
                       FProjectPath,
                       SourceName(),
                       FDirectSourcePath,
                       outputDir,
                       FUpdateCaptionProc,
                       FUpdateExtCounterProc,
                       ids,
                       FDocumentProcesses};
    ExportModelXml(run, xmlFile, documents, mainModuleEntry, chm ? &moduleEntries : nullptr,
                   chm ? &typeEntries : nullptr);
    FNumDocuments = 0;
    FBuildTimeMs = 0;
    BuildSiteDocuments(run, documents, FNumDocuments, FBuildTimeMs);

    if (chm) {
        std::vector<std::pair<std::string, std::string>> index;
        for (const TAbsElement* e : documents) index.emplace_back(e->Name(), ids.FindId(e));
        WriteHtmlHelp(outputDir, mainModuleEntry, moduleEntries, typeEntries, index);
    }
    if (!po.KeepXML) DeleteFileIfExists(xmlFile);
}

void TQsProjectHandler::WriteHtmlHelp(const std::string& OutputDir, const std::string& MainModuleEntry,
                                      const std::vector<std::string>& ModuleEntries,
                                      const std::vector<std::string>& TypeEntries,
                                      const std::vector<std::pair<std::string, std::string>>& Index) {
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    const std::string ext = "." + po.FileExtension;
    Caption("Creating CHM project files");
    const std::string name = RunName();
    IChmProducer producer = TChmProducer::Create(name, OutputDir);
    producer->AddTopicFiles(po.FileExtension);

    producer->AddTocHeader("General");
    producer->BeginIndentedTocItems();
    if (po.UseDefaultTemplates) {
        for (const auto& [caption, file] :
             {std::pair<const char*, const char*>{"Start Page", "Home"}, {"Overview", "Overview"},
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
    producer->ProduceProjectFiles("Home" + ext, true, logName);

    if (!po.CompileChmProject) return;
    try {
        Caption("Compiling CHM project");
        producer->CompileProject(FChmCompilerPath, OutputDir, OutputDir + "/" + logName);
        if (po.JustKeepChmFile) EraseOutputFolder(OutputDir, ".chm", ".log");
    } catch (const std::exception& e) {
        // The site stands without its compiled help: report and go on.
        Caption(e.what());
    }
}

}  // namespace orl
