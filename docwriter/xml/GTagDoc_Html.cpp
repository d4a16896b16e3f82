// The result tree of an HTML transformation written straight into a string:
// the bytes libxml2's HTML writer gives for it (no indenting; a control
// character, which that writer drops, is U+FFFD as in every page), without the
// engine's buffer of a kilobyte made and freed for every text node and every
// attribute value, and without its copy of each value joined before quoting.
// A tree with parts this writer does not know (namespaced elements, a
// document type) is left to the engine's own writer.

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/dict.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docwriter/base/HtmlEscape.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "foundation/ProcessHeap.h"

namespace orl::tagdoc_engine {

namespace {

// Text as a page holds it, written by the one escaping of the writers
// (AppendPageText: control characters and bytes that are no UTF-8 become
// U+FFFD). In an attribute value a server-side include (<!-- ... -->) and an
// HTML 4 script macro (&{ ... }) pass as they are, as the engine writes them.
void AppendEncoded(std::string& Out, const unsigned char* Text, bool Attribute) {
    const std::string_view Value(reinterpret_cast<const char*>(Text));
    if (!Attribute) {
        AppendPageText(Out, Value);
        return;
    }
    std::size_t From = 0;
    for (std::size_t I = Value.find_first_of("<&"); I != std::string_view::npos; I = Value.find_first_of("<&", I + 1)) {
        std::size_t End = std::string_view::npos;
        if (Value.compare(I, 4, "<!--") == 0) {
            if (const std::size_t Close = Value.find("-->", I); Close != std::string_view::npos) End = Close + 3;
        } else if (Value.compare(I, 2, "&{") == 0) {
            if (const std::size_t Close = Value.find('}', I); Close != std::string_view::npos) End = Close + 1;
        }
        if (End == std::string_view::npos) continue;
        AppendPageText(Out, Value.substr(From, I - From));
        Out.append(Value.substr(I, End - I));
        From = End;
        I = End - 1;
    }
    AppendPageText(Out, Value.substr(From));
}

bool IsBlank(unsigned char C) { return C == 0x20 || C == 0x09 || C == 0x0A || C == 0x0D; }

// A byte of a link's value written as it is: letters, digits, the URI marks,
// and the separators the engine leaves unescaped.
struct TUriTable {
    bool Keep[256];
    constexpr TUriTable() : Keep() {
        for (int C = 0; C < 256; ++C)
            Keep[C] = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
        for (const char* P = "-_.!~*'()@/:=?;#%&,+<>"; *P != 0; ++P) Keep[static_cast<unsigned char>(*P)] = true;
    }
};
constexpr TUriTable UriTable;

void AppendUriEscaped(std::string& Out, std::string_view Value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::size_t Run = 0;
    for (std::size_t I = 0; I < Value.size(); ++I) {
        const auto C = static_cast<unsigned char>(Value[I]);
        if (UriTable.Keep[C]) continue;
        Out.append(Value.data() + Run, I - Run);
        const char Escaped[3] = {'%', Hex[C >> 4], Hex[C & 0xF]};
        Out.append(Escaped, 3);
        Run = I + 1;
    }
    Out.append(Value.data() + Run, Value.size() - Run);
}

// A value in the quotes the engine chooses: double, single when the value
// holds double quotes only, double with &quot; when it holds both.
void AppendQuoted(std::string& Out, std::string_view Value) {
    if (Value.find('"') == std::string_view::npos) {
        Out += '"';
        Out += Value;
        Out += '"';
    } else if (Value.find('\'') == std::string_view::npos) {
        Out += '\'';
        Out += Value;
        Out += '\'';
    } else {
        Out += '"';
        for (char C : Value) {
            if (C == '"') Out.append("&quot;", 6);
            else Out += C;
        }
        Out += '"';
    }
}

// Whether Name is one of Names, ignoring case; the first letter tested
// first, as most names match none.
bool IsOneOf(const xmlChar* Name, std::initializer_list<const char*> Names) {
    if (Name == nullptr) return false;
    const int First = Name[0] | 0x20;
    for (const char* N : Names)
        if (N[0] == First && xmlStrcasecmp(BAD_CAST N, Name) == 0) return true;
    return false;
}

bool IsBooleanAttribute(const xmlChar* Name) {
    return IsOneOf(Name, {"checked", "compact", "declare", "defer", "disabled", "ismap", "multiple", "nohref",
                          "noresize", "noshade", "nowrap", "readonly", "selected"});
}

bool IsLinkAttribute(const xmlAttr* A) {
    if (A->ns != nullptr || A->parent == nullptr || A->parent->ns != nullptr) return false;
    return IsOneOf(A->name, {"href", "action", "src"}) ||
           (IsOneOf(A->name, {"name"}) && IsOneOf(A->parent->name, {"a"}));
}

// Text in these is written as it is.
bool IsRawTextElement(const xmlNodePtr E) { return E != nullptr && IsOneOf(E->name, {"script", "style"}); }

// Whether N is an element htmlSetMetaEncoding looks into or changes at a
// result's top level.
bool IsMetaSearched(const xmlNode* N) {
    return N->type == XML_ELEMENT_NODE && IsOneOf(N->name, {"html", "head", "meta"});
}

class THtmlWriter {
public:
    // ReleaseTexts: the tree is freed once written, and its large texts
    // go as soon as they are (see Release). Stream: what of the tree was
    // written already, or nullptr.
    THtmlWriter(std::string& Out, bool ReleaseTexts, THtmlStream* Stream = nullptr)
        : FOut(Out), FReleaseTexts(ReleaseTexts), FStream(Stream) {}

    // False, with nothing written, when the tree holds what is left to the
    // engine.
    bool Write(xmlDocPtr Doc) {
        std::size_t Room = 0;
        if (Doc->intSubset != nullptr || !Supported(reinterpret_cast<xmlNodePtr>(Doc), Room)) return false;
        // After what was written as the page was made, the rest of it.
        if (FStream == nullptr || !FStream->Flushed) FOut.clear();
        // Room for the whole page at once: grown by doubling, the text of
        // a large index was held twice while it was copied, and the last
        // doubling left half as much again unused.
        FOut.reserve(FOut.size() + Room);
        WriteTree(reinterpret_cast<xmlNodePtr>(Doc));
        return true;
    }

    // Writes what of Doc comes before Insert, the start tags of Insert and
    // of its ancestors not written yet, and Insert's children, and frees
    // every node written whole. False, nothing written, for a tree this
    // writer would not write, for an Insert in no element of Doc this
    // writer writes the children of, and where htmlSetMetaEncoding, which
    // the page's end calls, would find a part of the page already gone.
    bool Flush(xmlDocPtr Doc, xmlNodePtr Insert) {
        std::size_t Room = 0;
        if (Doc->intSubset != nullptr || !Supported(reinterpret_cast<xmlNodePtr>(Doc), Room)) return false;
        for (const xmlNode* N = Doc->children; N != nullptr; N = N->next)
            if (IsMetaSearched(N) || N->type == XML_DTD_NODE) return false;
        FPath.clear();
        xmlNodePtr N = Insert;
        for (; N != nullptr && N != reinterpret_cast<xmlNodePtr>(Doc); N = N->parent) {
            if (N->type != XML_ELEMENT_NODE) return false;
            const htmlElemDesc* Info = TagOf(N->name);
            if (Info != nullptr && Info->empty) return false;
            FPath.push_back(N);
        }
        if (N == nullptr) return false;
        FOut.reserve(FOut.size() + Room);
        xmlNodePtr Parent = reinterpret_cast<xmlNodePtr>(Doc);
        for (auto It = FPath.rbegin(); It != FPath.rend(); ++It) {
            WriteAndFreeBefore(Parent, *It);
            if (!IsOpened(*It)) {
                WriteStartTag(*It);
                FOut += '>';
                FStream->Opened.push_back(*It);
            }
            Parent = *It;
        }
        WriteAndFreeBefore(Insert, nullptr);
        FStream->Flushed = true;
        return true;
    }

private:
    // Whether this writer writes the tree, and about the bytes it is written
    // in: its texts as they are, a twentieth more for what their escapes
    // add, and each element's tags and attributes.
    static bool Supported(xmlNodePtr Root, std::size_t& Room) {
        const auto length = [](const xmlChar* Text) {
            return Text != nullptr ? std::strlen(reinterpret_cast<const char*>(Text)) : 0;
        };
        std::size_t Bytes = 64, Escaped = 0;
        for (xmlNodePtr N = Root->children; N != nullptr;) {
            if (N->type == XML_ELEMENT_NODE) {
                if (N->ns != nullptr || N->nsDef != nullptr) return false;
                Bytes += 2 * length(N->name) + 5;
                for (xmlAttrPtr A = N->properties; A != nullptr; A = A->next) {
                    Bytes += length(A->name) + 4;
                    for (xmlNodePtr C = A->children; C != nullptr; C = C->next) Escaped += length(C->content);
                }
                if (N->children != nullptr) {
                    N = N->children;
                    continue;
                }
            } else if (N->name == xmlStringTextNoenc) {
                Bytes += length(N->content);
            } else {
                Escaped += length(N->content) + (N->type == XML_TEXT_NODE ? 0 : 8);
            }
            while (N != Root && N->next == nullptr) N = N->parent;
            if (N == Root) break;
            N = N->next;
        }
        Room = Bytes + Escaped + Escaped / 20;
        return true;
    }

    // A large text, once written, freed: a large index's page is mostly
    // texts of a block of rows each, and was held twice, in the tree and
    // in the output. Their pages go back to the system every megabyte.
    // (Not a text held in its node or in the document's dictionary.)
    // Written: the bytes it took in the output, at least its own.
    void Release(xmlNodePtr N, std::size_t Written) {
        if (!FReleaseTexts || Written < kReleasedText || N->content == reinterpret_cast<xmlChar*>(&N->properties))
            return;
        if (N->doc != nullptr && N->doc->dict != nullptr && xmlDictOwns(N->doc->dict, N->content)) return;
        xmlFree(N->content);
        N->content = nullptr;
        FReleased += Written;
        if (FReleased >= kGiveBackAfter) {
            GiveBackFreePages();
            FReleased = 0;
        }
    }

    const htmlElemDesc* TagOf(const xmlChar* Name) {
        // A page has a few element names, each interned once.
        for (const auto& [Known, Desc] : FTags)
            if (Known == Name) return Desc;
        const htmlElemDesc* Desc = htmlTagLookup(Name);
        if (FTags.size() < 64) FTags.emplace_back(Name, Desc);
        return Desc;
    }

    void WriteAttribute(xmlAttrPtr A) {
        FOut += ' ';
        if (A->ns != nullptr && A->ns->prefix != nullptr) {
            FOut += reinterpret_cast<const char*>(A->ns->prefix);
            FOut += ':';
        }
        FOut += reinterpret_cast<const char*>(A->name);
        if (A->children == nullptr || IsBooleanAttribute(A->name)) return;
        // The value as the engine joins it: each text encoded, entity
        // references kept as references.
        FValue.clear();
        bool Any = false;
        for (xmlNodePtr C = A->children; C != nullptr; C = C->next) {
            if (C->type == XML_TEXT_NODE || C->type == XML_CDATA_SECTION_NODE) {
                if (C->content == nullptr) continue;
                AppendEncoded(FValue, C->content, true);
                Any = true;
            } else if (C->type == XML_ENTITY_REF_NODE) {
                FValue += '&';
                FValue += reinterpret_cast<const char*>(C->name);
                FValue += ';';
                Any = true;
            }
        }
        if (!Any) {
            FOut.append("=\"\"", 3);
            return;
        }
        FOut += '=';
        if (IsLinkAttribute(A)) {
            std::size_t Start = 0;
            while (Start < FValue.size() && IsBlank(static_cast<unsigned char>(FValue[Start]))) ++Start;
            FOut += '"';
            AppendUriEscaped(FOut, std::string_view(FValue).substr(Start));
            FOut += '"';
        } else {
            AppendQuoted(FOut, FValue);
        }
    }

    bool IsOpened(const xmlNode* N) const {
        return FStream != nullptr && !FStream->Opened.empty() &&
               std::find(FStream->Opened.begin(), FStream->Opened.end(), N) != FStream->Opened.end();
    }

    void WriteStartTag(xmlNodePtr N) {
        FOut += '<';
        FOut += reinterpret_cast<const char*>(N->name);
        for (xmlAttrPtr A = N->properties; A != nullptr; A = A->next) WriteAttribute(A);
    }

    // The children of Parent before Stop (all with Stop nullptr), each
    // written whole, then freed; the written elements among them go from
    // the opened ones.
    void WriteAndFreeBefore(xmlNodePtr Parent, xmlNodePtr Stop) {
        while (Parent->children != nullptr && Parent->children != Stop) {
            const xmlNodePtr X = Parent->children;
            WriteWhole(X, Parent);
            std::vector<xmlNodePtr>& Opened = FStream->Opened;
            Opened.erase(std::remove_if(Opened.begin(), Opened.end(),
                                        [X](const xmlNode* O) {
                                            for (; O != nullptr; O = O->parent)
                                                if (O == X) return true;
                                            return false;
                                        }),
                         Opened.end());
            xmlUnlinkNode(X);
            xmlFreeNode(X);
        }
    }

    void WriteEndTag(xmlNodePtr N) {
        FOut.append("</", 2);
        FOut += reinterpret_cast<const char*>(N->name);
        FOut += '>';
    }

    void WriteNode(xmlNodePtr N, xmlNodePtr Parent) {
        switch (N->type) {
        case XML_TEXT_NODE: {
            if (N->content == nullptr) break;
            const std::size_t Before = FOut.size();
            if (N->name != xmlStringTextNoenc && !IsRawTextElement(Parent))
                AppendEncoded(FOut, N->content, false);
            else
                FOut += reinterpret_cast<const char*>(N->content);
            Release(N, FOut.size() - Before);
            break;
        }
        case XML_COMMENT_NODE:
            if (N->content == nullptr) break;
            FOut.append("<!--", 4);
            FOut += reinterpret_cast<const char*>(N->content);
            FOut.append("-->", 3);
            break;
        case XML_PI_NODE:
            if (N->name == nullptr) break;
            FOut.append("<?", 2);
            FOut += reinterpret_cast<const char*>(N->name);
            if (N->content != nullptr) {
                FOut += ' ';
                FOut += reinterpret_cast<const char*>(N->content);
            }
            FOut += '>';
            break;
        case XML_ENTITY_REF_NODE:
            FOut += '&';
            FOut += reinterpret_cast<const char*>(N->name);
            FOut += ';';
            break;
        case XML_CDATA_SECTION_NODE:
            if (N->content != nullptr) FOut += reinterpret_cast<const char*>(N->content);
            break;
        default:
            break;
        }
    }

    // The element N's start tag, or all of it when it has no children;
    // whether its children follow. An element whose start was written as
    // the page was made has had children: its end is written.
    bool WriteElementStart(xmlNodePtr N) {
        const bool Opened = IsOpened(N);
        const htmlElemDesc* Info = TagOf(N->name);
        if (!Opened) WriteStartTag(N);
        if (Info != nullptr && Info->empty) {
            if (!Opened) FOut += '>';
            return false;
        }
        if (N->children == nullptr) {
            if (Opened) {
                WriteEndTag(N);
            } else if (Info != nullptr && Info->saveEndTag != 0 && std::strcmp(Info->name, "html") != 0 &&
                       std::strcmp(Info->name, "body") != 0) {
                FOut += '>';
            } else {
                FOut += '>';
                WriteEndTag(N);
            }
            return false;
        }
        if (!Opened) FOut += '>';
        return true;
    }

    // Writes X, a child of XParent, and all below it, without recursion,
    // as deep as the result is.
    void WriteWhole(xmlNodePtr X, xmlNodePtr XParent) {
        xmlNodePtr Parent = XParent;
        xmlNodePtr N = X;
        for (;;) {
            if (N->type == XML_ELEMENT_NODE) {
                if (WriteElementStart(N)) {
                    Parent = N;
                    N = N->children;
                    continue;
                }
            } else {
                WriteNode(N, Parent);
            }
            for (;;) {
                if (N == X) return;
                if (N->next != nullptr) {
                    N = N->next;
                    break;
                }
                N = Parent;
                Parent = N->parent;
                WriteEndTag(N);
            }
        }
    }

    void WriteTree(xmlNodePtr Root) {
        for (xmlNodePtr N = Root->children; N != nullptr; N = N->next) WriteWhole(N, Root);
        FOut += '\n';
    }

    std::string& FOut;
    std::string FValue;
    std::vector<xmlNodePtr> FPath;
    std::vector<std::pair<const xmlChar*, const htmlElemDesc*>> FTags;
    static constexpr std::size_t kReleasedText = 4096, kGiveBackAfter = 1 << 20;
    bool FReleaseTexts;
    THtmlStream* FStream;
    std::size_t FReleased = 0;
};

}  // namespace

bool WriteHtmlResult(std::string& Output, xmlDocPtr Result, bool ReleaseTexts, THtmlStream* Stream) {
    THtmlWriter Writer(Output, ReleaseTexts, Stream);
    return Writer.Write(Result);
}

bool FlushHtmlResult(std::string& Output, xmlDocPtr Result, xmlNodePtr Insert, THtmlStream& Stream) {
    THtmlWriter Writer(Output, true, &Stream);
    return Writer.Flush(Result, Insert);
}

}  // namespace orl::tagdoc_engine
