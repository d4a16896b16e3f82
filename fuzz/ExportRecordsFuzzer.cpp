// Fuzz target: arbitrary records inside the export writer's frame, loaded by
// the export loader with its own record reader and by the parser alone. Both
// get the whole text: the trees (text, lines, stamps, ids) must be the same,
// or both loads fail at the same line (the parser's message may change with
// the pieces it is handed). Fed in two pieces, the loader must load or fail
// cleanly. Loaded keeping references apart, the two trees must be the same
// as well, and so must their ids, held apart from the engine's table or
// not; and so must the records' Names and ids taken out of the trees.
// Failures must never be crashes, hangs or sanitizer reports.

#include <libxml/tree.h>
#include <libxml/valid.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Exceptions.h"

namespace {

using namespace orl;

const std::string Prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n";

// What a stylesheet can tell of the tree: its text, and each node's kind,
// name, line and stamp.
std::string Facts(const TXmlExportDocument& Doc) {
    auto* D = static_cast<xmlDocPtr>(Doc.Handle());
    xmlChar* Bytes = nullptr;
    int Size = 0;
    xmlDocDumpMemory(D, &Bytes, &Size);
    std::string Out(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(Size));
    xmlFree(Bytes);
    const auto Walk = [&](auto&& Self, xmlNodePtr Node) -> void {
        for (; Node != nullptr; Node = Node->next) {
            Out += std::to_string(Node->type) + " " + std::to_string(xmlGetLineNo(Node));
            if (Node->type == XML_ELEMENT_NODE) {
                Out += " " + std::to_string(-reinterpret_cast<std::ptrdiff_t>(Node->content));
                // A record's Name and id held apart, and whether its id finds it.
                if (const TRecordApart* A = RecordApartOf(Node)) {
                    if (A->Name != nullptr) Out += std::string(" N:") + A->Name;
                    if (A->Id != nullptr)
                        Out += std::string(" I:") + A->Id + (ElementOfId(FindExportId(D, BAD_CAST A->Id)) == Node ? "=" : "~");
                }
                for (xmlAttrPtr A = Node->properties; A != nullptr; A = A->next) {
                    Out += " " + std::to_string(A->atype);
                    // Whether the attribute is the one its value finds.
                    xmlChar* V = A->atype == XML_ATTRIBUTE_ID ? xmlNodeListGetString(D, A->children, 1) : nullptr;
                    if (V != nullptr) Out += FindExportId(D, V) == A ? "=" : "~";
                    xmlFree(V);
                }
                Self(Self, Node->children);
            }
            Out += "\n";
        }
    };
    Walk(Walk, D->children);
    return Out + std::to_string(Doc.NumIds());
}

std::string Load(const std::string& Text, std::size_t Split, bool ReadRecords, bool KeepApart = false,
                 bool IdsApart = false, bool NamesApart = false) {
    TXmlExportLoader Loader("/out/Fuzz.xml", {}, ReadRecords);
    if (KeepApart) Loader.KeepReferencesApart();
    if (IdsApart) Loader.KeepIdsApart();
    if (NamesApart) Loader.KeepNamesApart();
    Loader.Feed(std::string_view(Text).substr(0, Split));
    Loader.Feed(std::string_view(Text).substr(Split));
    try {
        return Facts(*Loader.Finish());
    } catch (const EXsltError& E) {
        return E.what();
    }
}

// An error up to its line: "Cannot load <name>: line <n>:".
std::string Where(const std::string& Error) {
    const std::size_t Line = Error.find(": line ");
    return Line == std::string::npos ? Error : Error.substr(0, Error.find(':', Line + 2) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Records(reinterpret_cast<const char*>(Data), Size);
    const std::string Text = Prolog + Records + "\r\n</Items>\r\n";
    for (const bool KeepApart : {false, true}) {
        const std::string Read = Load(Text, Text.size(), true, KeepApart);
        const std::string Parsed = Load(Text, Text.size(), false, KeepApart);
        const bool Failed = Read.rfind("Cannot load ", 0) == 0, ParserFailed = Parsed.rfind("Cannot load ", 0) == 0;
        if (Failed != ParserFailed || (Failed ? Where(Read) != Where(Parsed) : Read != Parsed)) std::abort();
        if (KeepApart && !Failed && Load(Text, Text.size(), true, true, true) != Read) std::abort();
    }
    // The records' Names and ids apart too: both ways take the same ones.
    const std::string Read = Load(Text, Text.size(), true, true, true, true);
    const std::string Parsed = Load(Text, Text.size(), false, true, true, true);
    const bool Failed = Read.rfind("Cannot load ", 0) == 0, ParserFailed = Parsed.rfind("Cannot load ", 0) == 0;
    if (Failed != ParserFailed || (Failed ? Where(Read) != Where(Parsed) : Read != Parsed)) std::abort();
    const std::size_t Split = Prolog.size() + (Size == 0 ? 0 : Data[0] % (Size + 1));
    Load(Text, Split, true);
    return 0;
}
