#include "docwriter/site/GSiteRows.h"


#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/valid.h>
#include <libxslt/extensions.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docwriter/base/HtmlEscape.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Cref.h"
#include "docwriter/xml/GTagDoc_Kept.h"
#include "docwriter/site/GSiteRows_Nodes.h"

namespace orl {

using namespace site_nodes;

namespace site_nodes {

// Whether the page is written as HTML, without indenting and in UTF-8, and
// is the document being made now (not a variable's tree).
bool WrittenAsPlainHtml(xsltTransformContextPtr T) {
    if (T == nullptr || T->style == nullptr || T->output == nullptr || T->output->type != XML_HTML_DOCUMENT_NODE)
        return false;
    const xmlChar* Method = nullptr;
    const xmlChar* MethodUri = nullptr;
    const xmlChar* Encoding = nullptr;
    int Indent = -1;
    XSLT_GET_IMPORT_PTR(Method, T->style, method)
    XSLT_GET_IMPORT_PTR(MethodUri, T->style, methodURI)
    XSLT_GET_IMPORT_PTR(Encoding, T->style, encoding)
    XSLT_GET_IMPORT_INT(Indent, T->style, indent)
    return Method != nullptr && MethodUri == nullptr && xmlStrEqual(Method, BAD_CAST "html") && Indent == 0 &&
           (Encoding == nullptr || xmlStrcasecmp(Encoding, BAD_CAST "UTF-8") == 0);
}

}  // namespace site_nodes

namespace {

// Whether a value reads the same written without quotes: no character
// HTML ends an unquoted value at or reads as a reference, and none the
// writer would escape in a link.
bool BareValue(const xmlChar* Value) {
    if (Value == nullptr || *Value == 0) return false;
    for (const xmlChar* C = Value; *C != 0; ++C)
        if (!((*C >= 'a' && *C <= 'z') || (*C >= 'A' && *C <= 'Z') || (*C >= '0' && *C <= '9') || *C == '.' ||
              *C == '-' || *C == '_' || *C == '~' || *C == '/' || *C == '#'))
            return false;
    return true;
}

// The elements a lean text holds: those whose end tag HTML lets it leave
// out (the next row, cell, item, term or description, or the end of the
// table or list, closes them), those of their content, which keep theirs,
// and the line break, which has none. Told by the name's bytes: a page's
// rows hold hundreds of thousands of elements, and comparing each name with
// every listed one was a tenth of the documents' time.
enum class TLeanTag { None, EndLeftOut, EndKept, Break };

TLeanTag LeanTagOf(const xmlChar* Name) {
    if (Name == nullptr) return TLeanTag::None;
    const auto Is = [Name](const char* Text) { return std::strcmp(reinterpret_cast<const char*>(Name), Text) == 0; };
    switch (Name[0]) {
        case 't': return Is("tr") || Is("td") || Is("th") ? TLeanTag::EndLeftOut : TLeanTag::None;
        case 'l': return Is("li") ? TLeanTag::EndLeftOut : TLeanTag::None;
        case 'd': return Is("dt") || Is("dd") ? TLeanTag::EndLeftOut : Is("dl") ? TLeanTag::EndKept : TLeanTag::None;
        case 'a':
        case 'i':
        case 'b': return Name[1] == 0 ? TLeanTag::EndKept : Is("br") ? TLeanTag::Break : TLeanTag::None;
        case 'w': return Is("wbr") ? TLeanTag::Break : TLeanTag::None;
        case 'c': return Is("code") ? TLeanTag::EndKept : TLeanTag::None;
        case 's': return Is("span") ? TLeanTag::EndKept : TLeanTag::None;
        default: return TLeanTag::None;
    }
}

bool BareAttributes(const xmlNode* N) {
    for (const xmlAttr* A = N->properties; A != nullptr; A = A->next) {
        if (A->ns != nullptr || A->children == nullptr || A->children->next != nullptr ||
            A->children->type != XML_TEXT_NODE || !BareValue(A->children->content))
            return false;
    }
    return true;
}

// Whether a node can be written lean: texts, and elements of those above
// holding such nodes (an element with a value that is not bare is written as
// ever, on its own).
bool LeanRow(const xmlNode* N) {
    if (N->type == XML_TEXT_NODE) return true;
    if (N->type != XML_ELEMENT_NODE || N->ns != nullptr) return false;
    const TLeanTag Tag = LeanTagOf(N->name);
    if (Tag == TLeanTag::None || (Tag == TLeanTag::Break && N->children != nullptr)) return false;
    for (const xmlNode* C = N->children; C != nullptr; C = C->next)
        if (!LeanRow(C)) return false;
    return true;
}

// The lean text of a fragment. What it does not write itself (a text not to
// be escaped, an element with a value that is not bare, a node that is not
// lean) goes through the page's own serializer, into one buffer whose
// new bytes are taken each time.
class TLeanWriter {
public:
    explicit TLeanWriter(xmlDocPtr Page) : FPage(Page) {}
    ~TLeanWriter() {
        if (FScratch != nullptr) xmlOutputBufferClose(FScratch);
    }
    TLeanWriter(const TLeanWriter&) = delete;
    TLeanWriter& operator=(const TLeanWriter&) = delete;

    bool Ok() const { return !FFailed; }
    std::string& Text() { return FText; }

    // As the page's serializer writes the node.
    void Dump(xmlNodePtr N) {
        if (FScratch == nullptr && (FScratch = xmlAllocOutputBuffer(nullptr)) == nullptr) {
            FFailed = true;
            return;
        }
        htmlNodeDumpFormatOutput(FScratch, FPage, N, nullptr, 0);
        xmlOutputBufferFlush(FScratch);
        const xmlChar* Bytes = xmlOutputBufferGetContent(FScratch);
        const std::size_t Size = xmlOutputBufferGetSize(FScratch);
        if (FScratch->error != 0 || (Bytes == nullptr && Size > 0)) {
            FFailed = true;
            return;
        }
        FText.append(reinterpret_cast<const char*>(Bytes) + FTaken, Size - FTaken);
        FTaken = Size;
    }

    // A node as LeanRow allows: without the end tags HTML lets rows, cells,
    // items, terms and descriptions leave out, the values bare; its texts,
    // and an element with a value that is not bare, as the page's writer
    // writes them.
    void Lean(xmlNodePtr N) {
        if (N->type == XML_TEXT_NODE) {
            if (N->content == nullptr) return;
            // Escaped as every text of a page is; a text not to be escaped
            // goes through the page's serializer.
            if (N->name != xmlStringTextNoenc)
                AppendPageText(FText, reinterpret_cast<const char*>(N->content));
            else
                Dump(N);
            return;
        }
        if (N->type != XML_ELEMENT_NODE || !BareAttributes(N)) {
            Dump(N);
            return;
        }
        const std::string_view Name(reinterpret_cast<const char*>(N->name));
        FText += '<';
        FText += Name;
        for (const xmlAttr* A = N->properties; A != nullptr; A = A->next) {
            FText += ' ';
            FText += reinterpret_cast<const char*>(A->name);
            FText += '=';
            FText += reinterpret_cast<const char*>(A->children->content);
        }
        FText += '>';
        for (xmlNodePtr C = N->children; C != nullptr; C = C->next) Lean(C);
        if (LeanTagOf(N->name) == TLeanTag::EndKept) {
            FText += "</";
            FText += Name;
            FText += '>';
        }
    }

private:
    xmlDocPtr FPage;
    xmlOutputBufferPtr FScratch = nullptr;
    std::size_t FTaken = 0;
    std::string FText;
    bool FFailed = false;
};

// Writes First and the nodes after it, those LeanRow allows lean, until
// the writer fails.
void WriteNodes(TLeanWriter& Out, xmlNodePtr First) {
    for (xmlNodePtr N = First; N != nullptr && Out.Ok(); N = N->next)
        if (LeanRow(N))
            Out.Lean(N);
        else
            Out.Dump(N);
}

// A text node of Doc holding the first Size bytes of Bytes as they are
// (written unescaped); nil without memory for it or past a text's size.
xmlNodePtr WrittenText(xmlDocPtr Doc, const std::string& Bytes, std::size_t Size) {
    xmlNodePtr Text =
        Size < INT32_MAX ? xmlNewDocTextLen(Doc, BAD_CAST Bytes.data(), static_cast<int>(Size)) : nullptr;
    if (Text != nullptr) Text->name = xmlStringTextNoenc;
    return Text;
}

}  // namespace

namespace site_nodes {

// The fragment's nodes replaced by their text as the page's writer writes
// them (its own serializer, for the page's document), in one text node it
// writes as it is. The page's tree then holds a block as a few tens of
// kilobytes of text, not as thousands of nodes, about fifteen bytes of tree
// for every byte of the page. Without indenting, how a node is written does
// not depend on what is around it. Left as nodes if the text cannot be made.
// The nodes LeanRow allows (the rows of a table, the items of a list) are
// written lean; on a large library's index the end tags and quotes alone
// were a fifth of the page.
void AsPageText(TFragment& F, xsltTransformContextPtr T) {
    xmlNodePtr Root = F.Root();
    if (Root->children == nullptr) return;
    xmlNodePtr Text = PageText(F, T, Root->children);
    if (Text == nullptr) return;
    F.Clear();
    xmlAddChild(Root, Text);
}

xmlNodePtr PageText(TFragment& F, xsltTransformContextPtr T, xmlNodePtr First) {
    TLeanWriter Out(T->output);
    WriteNodes(Out, First);
    const std::string& Bytes = Out.Text();
    return Out.Ok() && !Bytes.empty() ? WrittenText(F.Document(), Bytes, Bytes.size()) : nullptr;
}

struct TPageTextRows::TState {
    explicit TState(xsltTransformContextPtr T) : Out(T->output) {}
    TLeanWriter Out;
    // The text of the rows written whole; a row the writer failed in is not.
    std::size_t Written = 0;
};

TPageTextRows::TPageTextRows(TFragment& F, xsltTransformContextPtr T) : FFragment(F) {
    if (T != nullptr && F.Ok() && F.Root()->children == nullptr) FState = std::make_unique<TState>(T);
}

TPageTextRows::~TPageTextRows() = default;

void TPageTextRows::RowDone() {
    if (!FState) return;
    TLeanWriter& Out = FState->Out;
    WriteNodes(Out, FFragment.Root()->children);
    if (!Out.Ok()) {
        // This row and those after it stay nodes.
        Finish();
        return;
    }
    FState->Written = Out.Text().size();
    FFragment.Clear();
}

void TPageTextRows::Finish() {
    if (!FState) return;
    if (const std::size_t Size = FState->Written; Size > 0) {
        // Without memory for the text the engine fails the page (a block
        // refused is counted).
        if (xmlNodePtr Text = WrittenText(FFragment.Document(), FState->Out.Text(), Size)) {
            xmlNodePtr Root = FFragment.Root();
            if (Root->children != nullptr)
                xmlAddPrevSibling(Root->children, Text);
            else
                xmlAddChild(Root, Text);
        }
    }
    FState.reset();
}

}  // namespace site_nodes

void LeanFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    xmlXPathObjectPtr Arg = PopSoleArgument(Ctxt, NArgs);
    if (Arg == nullptr) return;
    TFragment F(Ctxt);
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const bool AsText = WrittenAsPlainHtml(T);
    // A tree alone (a variable's, a block's) is written as its text straight
    // from its nodes: a copy first held the rows of a page's table twice
    // (Overview's thousands of tasks, some megabytes each time). Its nodes'
    // parent is a document as a copy's is, so that they are written alike.
    if (F.Ok() && AsText && (Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) &&
        Arg->nodesetval != nullptr && Arg->nodesetval->nodeNr == 1) {
        xmlNodePtr Tree = Arg->nodesetval->nodeTab[0];
        if (Tree->type == XML_DOCUMENT_NODE || Tree->type == XML_HTML_DOCUMENT_NODE) {
            if (Tree->children == nullptr) {
                xmlXPathFreeObject(Arg);
                F.Push(Ctxt);
                return;
            }
            if (xmlNodePtr Text = PageText(F, T, Tree->children)) {
                xmlAddChild(F.Root(), Text);
                xmlXPathFreeObject(Arg);
                F.Push(Ctxt);
                return;
            }
        }
    }
    if (F.Ok() && (Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) && Arg->nodesetval != nullptr) {
        // A tree given (a variable's) stands for what it holds.
        const auto Add = [&](const xmlNode* N) {
            if (xmlNodePtr Copy = xmlDocCopyNode(const_cast<xmlNode*>(N), F.Document(), 1)) xmlAddChild(F.Root(), Copy);
        };
        for (int I = 0; I < Arg->nodesetval->nodeNr; ++I) {
            const xmlNode* N = Arg->nodesetval->nodeTab[I];
            if (N->type == XML_DOCUMENT_NODE || N->type == XML_HTML_DOCUMENT_NODE) {
                for (const xmlNode* C = N->children; C != nullptr; C = C->next) Add(C);
            } else if (N->type != XML_ATTRIBUTE_NODE && N->type != XML_NAMESPACE_DECL) {
                Add(N);
            }
        }
        if (AsText) AsPageText(F, T);
    }
    xmlXPathFreeObject(Arg);
    F.Push(Ctxt);
}

namespace {

// id(@modid) of a reference of Doc, from its text.
std::vector<const xmlNode*> ModuleOfText(const xmlDoc* Doc, bool HasModId, std::string_view ModId) {
    if (!HasModId) return {};
    const std::string Text(ModId);
    return ElementsByIdTexts(const_cast<xmlDocPtr>(Doc), {&Text, 1});
}

struct TLocFacts;

// The references past the table's rows, per module in the order met.
class TMoreReferences {
public:
    // A reference of the document Doc (its module and line as Facts has them).
    void Add(const xmlDoc* Doc, const TLocFacts& Facts, long Line);

    // A row a module, up to MaxReferenceModuleRows, then one for the rest:
    // the module's link, the range of the lines, and how many rows are left.
    void AddRows(TFragment& F, xmlXPathParserContextPtr Ctxt, const std::string& Extension) const {
        std::size_t RestRows = 0;
        for (std::size_t I = 0; I < FModules.size(); ++I) {
            const TModule& M = FModules[I];
            if (I >= MaxReferenceModuleRows) {
                RestRows += M.Rows;
                continue;
            }
            xmlNodePtr Tr = F.Element(nullptr, "tr", "more");
            AddLink(F, F.Element(Tr, "td"), Ctxt, ModuleOfText(M.Doc, M.HasModId, M.ModId), Extension, false);
            F.Text(F.Element(Tr, "td"), M.FirstLine == M.LastLine || M.FirstLine < 0
                                                    ? M.LineText
                                                    : std::to_string(M.FirstLine) + "-" + std::to_string(M.LastLine));
            F.Text(F.Element(Tr, "td"), More(M.Rows) + " in the module's listing");
        }
        if (FModules.size() <= MaxReferenceModuleRows) return;
        xmlNodePtr Tr = F.Element(nullptr, "tr", "more");
        const std::size_t RestModules = FModules.size() - MaxReferenceModuleRows;
        F.Text(F.Element(Tr, "td"), std::to_string(RestModules) + (RestModules == 1 ? " more module" : " more modules"));
        F.Element(Tr, "td");
        F.Text(F.Element(Tr, "td"), More(RestRows) + " in their listings");
    }

private:
    struct TModule {
        // Of the first: the module's link, and its line.
        const xmlDoc* Doc;
        bool HasModId;
        std::string ModId, LineText;
        std::size_t Rows;
        long FirstLine, LastLine;  // -1 for no line
    };
    static std::string More(std::size_t Rows) {
        return std::to_string(Rows) + (Rows == 1 ? " more reference" : " more references");
    }

    std::vector<TModule> FModules;
    std::unordered_map<std::string, std::size_t> FIndex;
};

long LineNumberOf(std::string_view Text) {
    if (Text.empty() || Text.size() > 9 ||
        !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
        return -1;
    return std::stol(std::string(Text));
}

// The attributes of a reference's Loc that its row reads, each read once and
// in place: a reference list has thousands of them.
struct TLocFacts {
    bool HasModId = false, HasLine = false, Included = false;
    std::string_view ModId, Line;

    // Of one kept apart: the writer's, with a module and a line.
    explicit TLocFacts(const TKeptReferenceText& Ref)
        : HasModId(true), HasLine(true), Included(Ref.HasInc()), ModId(Ref.ModId()), Line(Ref.Line()) {}

    explicit TLocFacts(const xmlNode* Loc) {
        for (const xmlAttr* A = Loc->properties; A != nullptr; A = A->next) {
            if (A->ns != nullptr || A->name == nullptr) continue;
            const char* Name = reinterpret_cast<const char*>(A->name);
            if (!HasModId && std::strcmp(Name, "modid") == 0) {
                HasModId = true;
                ModId = ValueOf(A, FModIdStore);
            } else if (!HasLine && std::strcmp(Name, "line") == 0) {
                HasLine = true;
                Line = ValueOf(A, FLineStore);
            } else if (std::strcmp(Name, "inc") == 0) {
                Included = true;
            }
        }
    }
    TLocFacts(const TLocFacts&) = delete;
    TLocFacts& operator=(const TLocFacts&) = delete;

private:
    // As StringOf reads it: the one text in place, else a copy kept here.
    static std::string_view ValueOf(const xmlAttr* A, std::string& Store) {
        const xmlNode* Only = A->children;
        if (Only == nullptr) return {};
        if (Only->next == nullptr && Only->type == XML_TEXT_NODE)
            return Only->content != nullptr ? reinterpret_cast<const char*>(Only->content) : "";
        Store = StringOf(reinterpret_cast<const xmlNode*>(A));
        return Store;
    }
    std::string FModIdStore, FLineStore;
};

void TMoreReferences::Add(const xmlDoc* Doc, const TLocFacts& Facts, long Line) {
    auto [It, New] = FIndex.emplace(std::string(Facts.ModId), FModules.size());
    if (New)
        FModules.push_back({Doc, Facts.HasModId, std::string(Facts.ModId), std::string(Facts.Line), 0, Line, Line});
    TModule& M = FModules[It->second];
    ++M.Rows;
    M.FirstLine = std::min(M.FirstLine, Line);
    M.LastLine = std::max(M.LastLine, Line);
}

// id(@modid) of the rows of one list, the module met last kept: the rows of
// a module follow one another.
class TRowModule {
public:
    // For a reference of Doc.
    void For(const xmlDoc* Doc, const TLocFacts& Facts) {
        if (FKnown && Doc == FDoc && Facts.HasModId == FHasModId && Facts.ModId == FModId) return;
        FKnown = true;
        FDoc = Doc;
        FHasModId = Facts.HasModId;
        FModId.assign(Facts.ModId);
        Module = ModuleOfText(Doc, Facts.HasModId, Facts.ModId);
        Linked = std::any_of(Module.begin(), Module.end(), LinkIsOne);
        FirstId = Module.empty() ? std::string() : AttributeOr(Module.front(), "id");
    }

    std::vector<const xmlNode*> Module;
    bool Linked = false;
    std::string FirstId;

private:
    bool FKnown = false, FHasModId = false;
    const xmlDoc* FDoc = nullptr;
    std::string FModId;
};

// The reference rows written straight as the lean text AsPageText would make
// of their nodes: a table of thousands of references made no tree first. The
// rows of a module are kept until its last is known, for the rowspan of its
// cell. A piece that is not plain (a text to escape, a link with a title)
// goes through the lean writer as a node of its own, made and freed at once.
class TLeanReferenceRows {
public:
    TLeanReferenceRows(TFragment& F, xsltTransformContextPtr T) : FF(F), FOut(T->output) {}

    bool Ok() const { return FOut.Ok(); }

    // A row of a new module: its cell holds what Cell writes.
    template <class TCell> void NewModule(TCell&& Cell) {
        Flush();
        FCell.clear();
        Cell(*this, FCell);
        NewRow();
    }
    // Another row of the module.
    void NewRow() { FRows.emplace_back(); }
    std::string& Lines() { return FRows.back().Lines; }
    std::string& In() { return FRows.back().In; }

    // What AddLink writes into a cell.
    void Link(std::string& Out, xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set,
              const std::string& Extension, bool Qualified, bool Titled) {
        xmlNodePtr Holder = FF.Element(nullptr, "td");
        AddLink(FF, Holder, Ctxt, Set, Extension, Qualified, Titled);
        Children(Out, Holder);
    }
    // The "In" cell's link to the records of those ids (Item/@id nodes), as
    // Link writes it qualified and titled; kept in the scope's memo, by the
    // ids and the extension, where the ids are those of the document
    // transformed.
    void InLink(std::string& Out, xmlXPathParserContextPtr Ctxt, xsltTransformContextPtr T,
                const std::vector<std::string>& Ids, const std::string& Extension) {
        xmlDocPtr Doc = DocumentOf(Ctxt);
        TLinkTextMemo* Memo = T != nullptr && T->document != nullptr && T->document->doc == Doc
                                  ? CurrentLinkTextMemo
                                  : nullptr;
        if (Memo == nullptr) {
            Link(Out, Ctxt, ElementsByIdTexts(Doc, Ids), Extension, true, true);
            return;
        }
        std::string Key = Extension;
        for (const std::string& Id : Ids) {
            Key += '\n';
            Key += Id;
        }
        if (const std::string* Kept = Memo->Find(Key)) {
            Out += *Kept;
            return;
        }
        std::string Made;
        Link(Made, Ctxt, ElementsByIdTexts(Doc, Ids), Extension, true, true);
        if (FOut.Ok()) Memo->Keep(Key, Made);
        Out += Made;
    }
    // <a href="{id}.{extension}">text</a>, as TFragment::Link makes it.
    void Anchor(std::string& Out, const std::string& Id, const std::string& Extension, const std::string& Text) {
        const std::string Href = Id + "." + Extension;
        if (!BareValue(BAD_CAST Href.c_str())) {
            xmlNodePtr Holder = FF.Element(nullptr, "td");
            FF.Link(Holder, Id, Extension, Text);
            Children(Out, Holder);
            return;
        }
        Out += "<a href=";
        Out += Href;
        Out += '>';
        this->Text(Out, Text);
        Out += "</a>";
    }
    void Text(std::string& Out, const std::string& Value) { AppendPageText(Out, Value); }

    // The rows so far, and the module's cell before them.
    void Flush() {
        for (std::size_t I = 0; I < FRows.size(); ++I) {
            FText += "<tr>";
            if (I == 0) {
                FText += "<td";
                if (FRows.size() > 1) FText += " rowspan=" + std::to_string(FRows.size());
                FText += '>';
                FText += FCell;
            }
            FText += "<td>";
            FText += FRows[I].Lines;
            FText += "<td>";
            FText += FRows[I].In;
        }
        FRows.clear();
    }

    // The text made, for the fragment's first node.
    const std::string& Made() {
        Flush();
        return FText;
    }

private:
    struct TRow {
        std::string Lines, In;
    };

    // The lean text of the holder's children, the holder freed.
    void Children(std::string& Out, xmlNodePtr Holder) {
        const std::size_t From = FOut.Text().size();
        for (xmlNodePtr C = Holder->children; C != nullptr && FOut.Ok(); C = C->next) FOut.Lean(C);
        Out.append(FOut.Text(), From, std::string::npos);
        FOut.Text().resize(From);
        xmlUnlinkNode(Holder);
        xmlFreeNode(Holder);
    }

    TFragment& FF;
    TLeanWriter FOut;
    std::string FCell, FText;
    std::vector<TRow> FRows;
};

}  // namespace

void HasRefByFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlNodeSetPtr Records = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    bool Has = false;
    for (int I = 0; !Has && Records != nullptr && I < Records->nodeNr; ++I) {
        const xmlNode* Record = Records->nodeTab[I];
        Has = !ChildrenOf({&Record, 1}, "RefBy").empty() || !KeptReferencesOf(Record).empty();
    }
    xmlXPathFreeNodeSet(Records);
    valuePush(Ctxt, xmlXPathNewBoolean(Has ? 1 : 0));
}

void RefByRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    xmlNodeSetPtr Records = nullptr;
    std::string Extension;
    bool Lean = false;
    if (NArgs == 3) {
        Lean = xmlXPathPopBoolean(Ctxt) != 0;
        if (Ctxt->error != XPATH_EXPRESSION_OK) return;
        --NArgs;
    }
    if (!PopArguments(Ctxt, NArgs, 2, Records, Extension, nullptr)) return;
    if (Records != nullptr) xmlXPathNodeSetSort(Records);
    // Whether module pages list their source (the export's general record).
    bool Listings = false;
    if (Records != nullptr && Records->nodeNr > 0 && Records->nodeTab[0]->doc != nullptr)
        if (const xmlNode* Root = xmlDocGetRootElement(Records->nodeTab[0]->doc))
            for (const xmlNode* G = Root->children; G != nullptr; G = G->next)
                if (G->type == XML_ELEMENT_NODE) {
                    Listings = StringOf(Child(G, "IncludeSourceCode")) == "1";
                    break;
                }
    TFragment F(Ctxt);
    // As the page's text, lean: an element's most referenced fields and
    // routines list thousands of lines. Written so straight away, else (and
    // should the text fail) made as nodes.
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const bool Straight = F.Ok() && Lean && WrittenAsPlainHtml(T);
    for (const bool AsText : {true, false}) {
        if (AsText && !Straight) continue;
        std::size_t Rows = 0;
        TMoreReferences More;
        std::optional<TLeanReferenceRows> Text;
        if (AsText) Text.emplace(F, T);
        bool HaveModule = false;
        // References in a row of one module and one referring element share a
        // row, their lines one after the other; the rows of one module share
        // its cell. Each reference is still its line's link.
        xmlNodePtr ModuleCell = nullptr, Lines = nullptr;
        std::size_t ModuleRows = 0;
        std::string RowModule, RowItemId;
        bool RowHasItem = false;
        TRowModule Module;
        std::vector<std::string> Ids;
        for (int I = 0; F.Ok() && Records != nullptr && I < Records->nodeNr; ++I) {
            // The record's list that left the tree, all its references kept
            // apart (the record stands for it), then the lists it holds.
            const xmlNode* Record = Records->nodeTab[I];
            std::vector<const xmlNode*> Lists = ChildrenOf({&Record, 1}, "RefBy");
            Lists.insert(Lists.begin(), Record);
            for (const xmlNode* RefBy : Lists) {
                // preceding-sibling::Loc[1]: whether there is one, its @modid and
                // @line (when it has them) and its item's id.
                bool HasPrevious = false, PreviousHasBoth = false;
                std::string PreviousModId, PreviousLine, PreviousItemId;
                // A reference of Doc, a Loc of the tree or one kept apart:
                // its facts, whether it names an item, and the ids in Ids.
                const auto Reference = [&](const xmlDoc* Doc, const TLocFacts& Facts, bool HasItem) {
                    const std::string ItemId = Ids.empty() ? std::string() : Ids.front();
                    // A read and a write on one line are two references that
                    // read the same: one line.
                    const bool HasBoth = Facts.HasModId && Facts.HasLine;
                    const bool Same = HasPrevious && HasBoth && PreviousHasBoth && Facts.ModId == PreviousModId &&
                                      Facts.Line == PreviousLine && ItemId == PreviousItemId;
                    HasPrevious = true;
                    PreviousHasBoth = HasBoth;
                    PreviousModId.assign(Facts.ModId);
                    PreviousLine.assign(Facts.Line);
                    PreviousItemId = ItemId;
                    if (Same) return;
                    if (++Rows > MaxReferenceRows) {
                        More.Add(Doc, Facts, Facts.HasLine ? LineNumberOf(Facts.Line) : -1);
                        return;
                    }
                    Module.For(Doc, Facts);
                    const std::string_view ModuleId = Facts.ModId;
                    const bool SameModule = HaveModule && ModuleId == RowModule;
                    const bool SameRow = SameModule && ItemId == RowItemId && HasItem == RowHasItem;
                    if (SameRow) {
                        if (Text)
                            Text->Lines() += ", ";
                        else
                            F.Text(Lines, ", ");
                    } else if (Text) {
                        if (SameModule)
                            Text->NewRow();
                        else
                            Text->NewModule([&](TLeanReferenceRows& W, std::string& Cell) {
                                W.Link(Cell, Ctxt, Module.Module, Extension, false, false);
                            });
                        if (HasItem) Text->InLink(Text->In(), Ctxt, T, Ids, Extension);
                    } else {
                        xmlNodePtr Tr = F.Element(nullptr, "tr");
                        if (SameModule) {
                            xmlSetProp(ModuleCell, BAD_CAST "rowspan", BAD_CAST std::to_string(++ModuleRows).c_str());
                        } else {
                            ModuleCell = F.Element(Tr, "td");
                            ModuleRows = 1;
                            AddLink(F, ModuleCell, Ctxt, Module.Module, Extension, false);
                        }
                        Lines = F.Element(Tr, "td");
                        xmlNodePtr In = F.Element(Tr, "td");
                        if (HasItem)
                            AddLink(F, In, Ctxt, ElementsByIdTexts(DocumentOf(Ctxt), Ids), Extension, true, true);
                    }
                    if (!SameRow) {
                        HaveModule = true;
                        RowModule.assign(ModuleId);
                        RowItemId = ItemId;
                        RowHasItem = HasItem;
                    }
                    // The line, linked to it in the module's listing when the
                    // module's page lists its source and the line is its own.
                    const std::string Line(Facts.Line);
                    const bool Linked = Listings && !Line.empty() && !Facts.Included && Module.Linked;
                    if (Text && Linked)
                        Text->Anchor(Text->Lines(), Module.FirstId, Extension + "#L" + Line, Line);
                    else if (Text)
                        Text->Text(Text->Lines(), Line);
                    else if (Linked)
                        F.Link(Lines, Module.FirstId, Extension + "#L" + Line, Line);
                    else
                        F.Text(Lines, Line);
                };
                // Those kept apart from the tree were the list's first; an
                // empty Loc first stands for them before a text.
                const TKeptList KeptRefs = KeptReferencesOf(RefBy);
                for (const TKeptReferenceText& Kept : KeptRefs) {
                    Ids.clear();
                    if (Kept.HasItem()) Ids.emplace_back(Kept.ItemId());
                    Reference(RefBy->doc, TLocFacts(Kept), Kept.HasItem());
                }
                for (const xmlNode* Loc : RefBy != Record ? ChildrenOf({&RefBy, 1}, "Loc") : std::vector<const xmlNode*>()) {
                    if (Loc == RefBy->children && Loc->properties == nullptr && Loc->children == nullptr &&
                        !KeptRefs.empty())
                        continue;
                    // Item/@id, and its text: the first Item's that has one.
                    Ids.clear();
                    bool HasItem = false;
                    for (const xmlNode* Item = Loc->children; Item != nullptr; Item = Item->next)
                        if (IsChildElement(Item, "Item")) {
                            HasItem = true;
                            if (const xmlNode* A = AttributeNode(Item, "id")) Ids.push_back(StringOf(A));
                        }
                    Reference(Loc->doc, TLocFacts(Loc), HasItem);
                }
            }
        }
        if (F.Ok() && Text) {
            // The rows' text first, then the rows past the bound, made as nodes
            // and written after it.
            const std::string& Made = Text->Made();
            const auto Length = static_cast<int>(std::min<std::size_t>(Made.size(), INT32_MAX));
            xmlNodePtr Node = nullptr;
            if (Text->Ok() && Made.size() < INT32_MAX &&
                (Made.empty() || (Node = xmlNewDocTextLen(F.Document(), BAD_CAST Made.data(), Length)) != nullptr)) {
                if (Node != nullptr) {
                    Node->name = xmlStringTextNoenc;
                    xmlAddChild(F.Root(), Node);
                }
                const xmlNode* Before = F.Root()->last;
                More.AddRows(F, Ctxt, Extension);
                if (F.Root()->last != Before) AsPageText(F, T);
                break;
            }
            // The text could not be made: what was made goes, and the rows are
            // made as nodes.
            F.Clear();
        } else if (F.Ok()) {
            More.AddRows(F, Ctxt, Extension);
            if (Straight) AsPageText(F, T);
        }
    }
    xmlXPathFreeNodeSet(Records);
    F.Push(Ctxt);
}

}  // namespace orl
