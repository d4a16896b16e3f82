#pragma once
// The two writer steps of a project run, the XML export and the documents,
// as the project run calls them: everything they need of the run in one
// record, so that the run does not depend on how the writer is put together.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "docwriter/export/NXML.h"
#include "model/PAnalysisGlobals.h"
#include "project/NavHand.h"

namespace orl {

class TCodeHandler;
class TQsProjectOptionsHandler;
class TSiteBuilder;
class TXmlExportLoader;

class TDocumentFilesAhead;

struct TSiteRun {
    TCodeHandler& Code;
    TQsProjectOptionsHandler& Options;
    std::string ProjectName;
    std::string ProjectPath;
    std::string SourceName;
    std::string SourcePath;
    std::string OutputDir;  // without trailing delimiter
    // The folder the files are written into: the output folder, or the
    // folder beside it in which the new site is built (native, no trailing
    // delimiter).
    std::string BuildDir;
    TUpdateCaptionProc UpdateCaption;
    TUpdateExtCounterProc UpdateExtCounter;
    TElementIds& Ids;
    // Worker processes for the documents; 0: threads.
    int DocumentProcesses = 0;
    // The export collects the contents entries of the HTML Help project.
    bool CollectContents = false;
    // The output folder opened (not owned), for the error files; -1: none.
    int OutputFolderFd = -1;
    // The documents' files made ahead in BuildDir as the export gives ids
    // (not owned); nullptr: none.
    TDocumentFilesAhead* FilesAhead = nullptr;
    // The folder of a library's run, whose main file is no part of the site;
    // empty for any other run.
    std::string LibraryFolder{};
};

// Writes the XML export, filling Result, and parses it on the way into
// Loader (made here), which then holds the document for the site builder.
// The file XmlFile is written only when the option KeepXML asks for it (and
// only once the export is complete); without it the export's text is never
// held whole. Loader is the caller's: when the export fails, the part
// already parsed is freed when the caller frees the rest.
void ExportModelXml(const TSiteRun& Run, const std::string& XmlFile, TXmlExportResult& Result,
                    std::unique_ptr<TXmlExportLoader>& Loader);

// Loads the templates and writes the documents from the export: one per primary template and
// per element of Documents, and one per element the documents link to; those
// are appended to Documents. Returns the documents written and the
// milliseconds spent. When Keep is given, the builder, with the loaded export
// and all else it holds, goes there instead of being freed on the way out,
// also when the writing fails (a Stop among others): the run's end or its
// failure is then known at once, and the memory freed later (or never, by a
// program that ends right after the run).
void BuildSiteDocuments(const TSiteRun& Run, std::unique_ptr<TXmlExportLoader> Export, TDocumentList& Documents,
                        std::int32_t& NumDocuments, std::uint32_t& BuildTimeMs,
                        std::unique_ptr<TSiteBuilder>* Keep = nullptr);

}  // namespace orl
