#pragma once
// Runs the analysis driver over a fixture project and writes its XML export,
// as the project handler does: sort, export into a UTF-8 writer with prolog.

#include <libxml/tree.h>

#include <regex>
#include <string>
#include <vector>

#include "docwriter/GTagDoc.h"
#include "docwriter/GXmlStrm.h"
#include "docwriter/NXML.h"
#include "tests/analysis/DriverTestSupport.h"

namespace orl::testing_export {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

struct TExportRun {
    TDriverRun Driver;
    TQsProjectOptions Options;
    TXmlExportResult Result;
    TDocumentList& Documents = Result.Documents;
    TElementIds& Ids = Result.Ids;
    std::string& MainEntry = Result.MainModuleEntry;
    std::vector<std::string>& ModuleContents = Result.ModuleContents;
    std::vector<std::string>& TypeContents = Result.TypeContents;
    std::string Xml;

    explicit TExportRun(const std::string& mainPath) : Driver(mainPath) {
        // Fixed facts instead of the user's documents folder.
        Options.UseDefaultTemplates = false;
        Options.TemplatesDir = "Templates";
    }

    // Parses and exports; false with Driver.Error when parsing failed.
    bool Run() {
        if (!Driver.Run()) return false;
        Export();
        return true;
    }

    void Export() {
        TCodeHandler& handler = *Driver.Handler;
        handler.SortElements();
        TXmlStreamWriter writer(true, true);
        Documents.clear();
        Ids.Clear();
        ModuleContents.clear();
        TypeContents.clear();
        WriteXmlExport(handler, writer,
                       TXmlExportSettings{"Sample", "/projects/Sample.orp", "", "", "/projects/out", Options, true},
                       Result);
        Xml = writer.Bytes();
    }
};

// The export with what changes from machine to machine or run to run made
// fixed: the date, the files' modification times, the program version and
// the fixture folder.
inline std::string Masked(std::string xml) {
    xml = std::regex_replace(xml, std::regex("<DateTime>[^<]*</DateTime>"), "<DateTime>(date)</DateTime>");
    xml = std::regex_replace(xml, std::regex("<Modified>[^<]*</Modified>"), "<Modified>(date)</Modified>");
    xml = std::regex_replace(xml, std::regex("<AppVersion>[^<]*</AppVersion>"), "<AppVersion>(version)</AppVersion>");
    const std::string folder = kAnalysisFixtures;
    for (std::size_t p = xml.find(folder); p != std::string::npos; p = xml.find(folder, p))
        xml.replace(p, folder.size(), "(fixtures)/");
    return xml;
}

// A loaded export written back as text: two loadings compare by it.
inline std::string Serialised(const TXmlExportDocument& Doc) {
    xmlChar* Bytes = nullptr;
    int Size = 0;
    xmlDocDumpMemory(static_cast<xmlDocPtr>(Doc.Handle()), &Bytes, &Size);
    std::string Text(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(Size));
    xmlFree(Bytes);
    return Text;
}

}  // namespace orl::testing_export
