#pragma once
// Runs the analysis driver over a fixture project and writes its XML export,
// as the project handler does: sort, export into a UTF-8 writer with prolog.

#include <libxml/tree.h>
#include <libxml/valid.h>

#include <regex>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/export/NXML.h"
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

// What a stylesheet and the documents can tell of a loaded export beyond its
// text: each node's kind, name and line, each element's place in document
// order (stamped on loading), each attribute's type and value, and whether
// the id table gives back the very attribute of each id. A line per node.
inline std::string TreeFacts(const TXmlExportDocument& Doc) {
    auto* D = static_cast<xmlDocPtr>(Doc.Handle());
    std::string Out;
    std::size_t Ids = 0;
    const auto Walk = [&](auto&& Self, xmlNodePtr Node, int Depth) -> void {
        for (; Node != nullptr; Node = Node->next) {
            Out.append(static_cast<std::size_t>(Depth), ' ');
            Out += std::to_string(Node->type) + " " + (Node->name ? reinterpret_cast<const char*>(Node->name) : "") +
                   " line " + std::to_string(xmlGetLineNo(Node));
            if (Node->type == XML_ELEMENT_NODE) {
                Out += " order " + std::to_string(-reinterpret_cast<std::ptrdiff_t>(Node->content));
                // A record's Name and id held apart from the tree.
                if (const TRecordApart* Apart = RecordApartOf(Node)) {
                    if (Apart->Name != nullptr) Out += std::string(" name apart ") + Apart->Name;
                    if (Apart->Id != nullptr) {
                        ++Ids;
                        Out += std::string(" id apart ") + Apart->Id +
                               (ElementOfId(FindExportId(D, BAD_CAST Apart->Id)) == Node ? " (its id)" : " (id of another)");
                    }
                }
                for (xmlAttrPtr A = Node->properties; A != nullptr; A = A->next) {
                    xmlChar* V = xmlNodeListGetString(D, A->children, 1);
                    const std::string Value = V ? reinterpret_cast<const char*>(V) : "";
                    xmlFree(V);
                    Out += std::string(" @") + reinterpret_cast<const char*>(A->name) + "=" + Value + " type " +
                           std::to_string(A->atype);
                    if (A->atype == XML_ATTRIBUTE_ID) {
                        ++Ids;
                        Out += FindExportId(D, BAD_CAST Value.c_str()) == A ? " (its id)" : " (id of another)";
                    }
                }
            } else if (Node->content != nullptr) {
                Out += " \"" + std::string(reinterpret_cast<const char*>(Node->content)) + "\"";
            }
            Out += "\n";
            if (Node->type == XML_ELEMENT_NODE) Self(Self, Node->children, Depth + 1);
        }
    };
    Walk(Walk, D->children, 0);
    return Out + std::to_string(Ids) + " ids, " + std::to_string(Doc.NumIds()) + " registered\n";
}

}  // namespace orl::testing_export
