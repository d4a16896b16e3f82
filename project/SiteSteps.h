#pragma once
// The two writer steps of a project run, the XML export and the documents,
// as the project run calls them: everything they need of the run in one
// record, so that the run does not depend on how the writer is put together.

#include <cstdint>
#include <string>
#include <vector>

#include "docwriter/NElementIds.h"
#include "model/PAnalysisGlobals.h"
#include "project/NavHand.h"

namespace orl {

class TCodeHandler;
class TQsProjectOptionsHandler;

struct TSiteRun {
    TCodeHandler& Code;
    TQsProjectOptionsHandler& Options;
    std::string ProjectName;
    std::string ProjectPath;
    std::string SourceName;
    std::string SourcePath;
    std::string OutputDir;  // without trailing delimiter
    TUpdateCaptionProc UpdateCaption;
    TUpdateExtCounterProc UpdateExtCounter;
    TElementIds& Ids;
    // Worker processes for the documents; 0: threads.
    int DocumentProcesses = 0;
};

// Writes the XML export to XmlFile, appends the documented elements to
// Documents, fills the contents entries ("name;id") when the lists are given
// and sets MainModuleEntry.
void ExportModelXml(const TSiteRun& Run, const std::string& XmlFile, TDocumentList& Documents,
                    std::string& MainModuleEntry, std::vector<std::string>* ModuleEntries,
                    std::vector<std::string>* TypeEntries);

// Loads the templates and writes the documents: one per primary template and
// per element of Documents, and one per element the documents link to; those
// are appended to Documents. Returns the documents written and the
// milliseconds spent.
void BuildSiteDocuments(const TSiteRun& Run, TDocumentList& Documents, std::int32_t& NumDocuments,
                        std::uint32_t& BuildTimeMs);

}  // namespace orl
