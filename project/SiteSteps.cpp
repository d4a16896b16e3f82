#include "project/SiteSteps.h"

#include "docwriter/GXmlStrm.h"
#include "docwriter/NXML.h"
#include "foundation/Exceptions.h"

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

// Placeholder until the site builder is joined in: no documents.
void BuildSiteDocuments(const TSiteRun&, TDocumentList&, std::int32_t& NumDocuments, std::uint32_t& BuildTimeMs) {
    NumDocuments = 0;
    BuildTimeMs = 0;
}

}  // namespace orl
