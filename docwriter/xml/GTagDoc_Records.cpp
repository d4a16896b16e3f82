// The export's records read straight from the writer's text. Every rule here
// is one of libxml2's own parser and tree builder (with the export's
// options: dictionary names, compact texts, blanks left out), so that the
// tree is the one the parser builds; anything beyond those rules is left to
// the parser.

#include "docwriter/xml/GTagDoc_Export.h"

#include <libxml/globals.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextEncoding.h"

namespace orl::export_tree {

namespace {

// The parser's limit is higher; deeper records are left to it.
constexpr int MaxDepth = 200;

// Classes of bytes for the loops that pass over runs of them.
enum : unsigned char {
    // Tab and printable ASCII but "&", "<" and "]": what the parser's quick
    // loop over element text takes in one piece.
    kPlainText = 1,
    // A name character (see IsNameChar).
    kNameChar = 2,
    // Of an attribute value, what needs no look of its own: printable ASCII
    // but "&", "<" and the quotes.
    kPlainValue = 4,
    // An XML blank (see IsXmlBlank).
    kBlank = 8,
};

const auto ByteClasses = [] {
    std::array<unsigned char, 256> T{};
    for (int B = 0; B < 256; ++B) {
        const char C = static_cast<char>(B);
        unsigned char K = 0;
        if (B == 0x09 || (B >= 0x20 && B <= 0x7F && C != '&' && C != '<' && C != ']')) K |= kPlainText;
        if (IsNameChar(C)) K |= kNameChar;
        if (B >= 0x20 && B <= 0x7F && C != '&' && C != '<' && C != '"' && C != '\'') K |= kPlainValue;
        if (IsXmlBlank(C)) K |= kBlank;
        T[static_cast<std::size_t>(B)] = K;
    }
    return T;
}();

inline bool Is(char C, unsigned char Class) { return (ByteClasses[static_cast<unsigned char>(C)] & Class) != 0; }

bool IsXmlChar(char32_t C) {
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// The length of the UTF-8 sequence of an XML character at Text[I] (a byte
// from 0x80 up), 0 when there is none; -1 when the text ends inside it.
int MultiByteAt(std::string_view Text, std::size_t I) {
    const auto B0 = static_cast<unsigned char>(Text[I]);
    int Len;
    char32_t C, Min;
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Len = 2, C = B0 & 0x1F, Min = 0x80;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Len = 3, C = B0 & 0x0F, Min = 0x800;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Len = 4, C = B0 & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    for (int K = 1; K < Len; ++K) {
        if (I + K >= Text.size()) return -1;
        const auto B = static_cast<unsigned char>(Text[I + K]);
        if ((B & 0xC0) != 0x80) return 0;
        C = (C << 6) | (B & 0x3F);
    }
    return C >= Min && IsXmlChar(C) ? Len : 0;
}

enum class TRef { Done, NeedMore, Foreign, Broken };

// The reference at Text[I] == '&': a predefined entity or a character
// reference, decoded into Out (when given) with End after its ";".
TRef ReadReference(std::string_view Text, std::size_t I, std::size_t& End, std::string* Out) {
    std::size_t J = I + 1;
    if (J >= Text.size()) return TRef::NeedMore;
    if (Text[J] == '#') {
        ++J;
        if (J >= Text.size()) return TRef::NeedMore;
        const bool Hex = Text[J] == 'x';
        if (Hex) ++J;
        char32_t Value = 0;
        const std::size_t Digits = J;
        for (; J < Text.size() && Text[J] != ';'; ++J) {
            const char C = Text[J];
            int D;
            if (C >= '0' && C <= '9')
                D = C - '0';
            else if (Hex && C >= 'a' && C <= 'f')
                D = C - 'a' + 10;
            else if (Hex && C >= 'A' && C <= 'F')
                D = C - 'A' + 10;
            else
                return TRef::Broken;
            Value = Value * (Hex ? 16 : 10) + static_cast<char32_t>(D);
            if (Value > 0x10FFFF) return TRef::Broken;
        }
        if (J >= Text.size()) return TRef::NeedMore;
        if (J == Digits || !IsXmlChar(Value)) return TRef::Broken;
        if (Out != nullptr) AppendCodePoint(*Out, Value);
        End = J + 1;
        return TRef::Done;
    }
    std::size_t K = J;
    while (K < Text.size() && K - J < 8 && IsNameChar(Text[K])) ++K;
    if (K >= Text.size()) return TRef::NeedMore;
    if (Text[K] != ';') return K - J < 8 && K > J && IsNameStart(Text[J]) ? TRef::Foreign : TRef::Broken;
    const std::string_view Name = Text.substr(J, K - J);
    char C;
    if (Name == "lt")
        C = '<';
    else if (Name == "gt")
        C = '>';
    else if (Name == "amp")
        C = '&';
    else if (Name == "quot")
        C = '"';
    else if (Name == "apos")
        C = '\'';
    else
        return IsNameStart(Name.empty() ? '0' : Name[0]) ? TRef::Foreign : TRef::Broken;
    if (Out != nullptr) *Out += C;
    End = K + 1;
    return TRef::Done;
}

// What is wrong with a record so far: the worst of what was met.
struct TVerdict {
    TRecordScan Value = TRecordScan::Complete;
    void Foreign() {
        if (Value == TRecordScan::Complete) Value = TRecordScan::Foreign;
    }
};

// The character at Text[I] of element text or a comment, Len bytes long:
// Complete, or what it makes of the record. A carriage return not before a
// line feed takes the parser's slower path, which is the parser's.
TRecordScan ScanChar(std::string_view Text, std::size_t I, std::size_t& Len, TVerdict& V) {
    const char C = Text[I];
    const auto B = static_cast<unsigned char>(C);
    Len = 1;
    if (C == '\r') {
        if (I + 1 >= Text.size()) return TRecordScan::NeedMore;
        if (Text[I + 1] != '\n') V.Foreign();
    } else if (B >= 0x80) {
        const int L = MultiByteAt(Text, I);
        if (L < 0) return TRecordScan::NeedMore;
        if (L == 0) return TRecordScan::Broken;
        Len = static_cast<std::size_t>(L);
    } else if (B < 0x20 && C != '\t' && C != '\n') {
        return TRecordScan::Broken;
    }
    return TRecordScan::Complete;
}

// Scans a name at Text[I]; false when the text ends first. A name with a
// colon or a character beyond ASCII is the parser's; Broken when no name
// starts there or a byte of it is no character.
bool ScanName(std::string_view Text, std::size_t& I, TVerdict& V, bool& Broken) {
    for (const std::size_t Start = I; I < Text.size();) {
        if (I > Start)
            while (I < Text.size() && Is(Text[I], kNameChar)) ++I;
        if (I >= Text.size()) break;
        const char C = Text[I];
        if (I == Start ? IsNameStart(C) : IsNameChar(C)) {
            ++I;
            continue;
        }
        if (C == ':') {
            V.Foreign();
            ++I;
            continue;
        }
        if (static_cast<unsigned char>(C) >= 0x80) {
            const int Len = MultiByteAt(Text, I);
            if (Len < 0) return false;
            if (Len == 0) {
                Broken = true;
                return true;
            }
            V.Foreign();
            I += static_cast<std::size_t>(Len);
            continue;
        }
        if (I == Start) Broken = true;
        return true;
    }
    return false;
}

// ScanName for the usual name: ASCII name characters up to a byte that is
// neither a colon nor beyond ASCII, passed here; any other case is ScanName's.
inline bool ScanPlainName(std::string_view Text, std::size_t& I, TVerdict& V, bool& Broken) {
    const std::size_t Start = I;
    const std::size_t N = Text.size();
    if (I < N && IsNameStart(Text[I])) {
        ++I;
        while (I < N && Is(Text[I], kNameChar)) ++I;
        if (I < N && Text[I] != ':' && static_cast<unsigned char>(Text[I]) < 0x80) return true;
    }
    I = Start;
    return ScanName(Text, I, V, Broken);
}

}  // namespace

TRecordScan ScanRecord(std::string_view Text, std::size_t& Length, TRecordScratch& Scratch) {
    TVerdict V;
    std::vector<std::string_view>& Open = Scratch.Open;
    Open.clear();
    const std::size_t N = Text.size();
    std::size_t I = 0;
    const auto Done = [&](std::size_t End) {
        Length = End;
        return V.Value;
    };
    while (true) {
        if (I >= N) return TRecordScan::NeedMore;
        if (Text[I] != '<') {
            // Element text, up to the next markup: a run of bytes with no
            // rule of their own (line feeds among them) passed at once.
            if (Is(Text[I], kPlainText) || Text[I] == '\n') {
                ++I;
                while (I < N && (Is(Text[I], kPlainText) || Text[I] == '\n')) ++I;
                continue;
            }
            const char C = Text[I];
            if (C == '&') {
                std::size_t End = 0;
                switch (ReadReference(Text, I, End, nullptr)) {
                    case TRef::Done:
                        I = End;
                        continue;
                    case TRef::NeedMore:
                        return TRecordScan::NeedMore;
                    case TRef::Foreign:
                        V.Foreign();
                        ++I;
                        continue;
                    case TRef::Broken:
                        return TRecordScan::Broken;
                }
            }
            if (C == ']') {
                if (I + 2 >= N) return TRecordScan::NeedMore;
                if (Text[I + 1] == ']' && Text[I + 2] == '>') return TRecordScan::Broken;
            }
            std::size_t Len = 1;
            if (const TRecordScan R = ScanChar(Text, I, Len, V); R != TRecordScan::Complete) return R;
            I += Len;
            continue;
        }
        if (I + 1 >= N) return TRecordScan::NeedMore;
        const char Next = Text[I + 1];
        if (Next == '!') {
            if (I + 4 > N) return TRecordScan::NeedMore;
            if (Text.compare(I, 4, "<!--") != 0) return TRecordScan::Broken;
            // A comment: no "--" inside, checked characters.
            std::size_t J = I + 4;
            for (;; ++J) {
                if (J >= N) return TRecordScan::NeedMore;
                const char C = Text[J];
                if (C == '-') {
                    if (J + 2 >= N) return TRecordScan::NeedMore;
                    if (Text[J + 1] != '-') continue;
                    if (Text[J + 2] != '>') return TRecordScan::Broken;
                    break;
                }
                std::size_t Len = 1;
                if (const TRecordScan R = ScanChar(Text, J, Len, V); R != TRecordScan::Complete) return R;
                J += Len - 1;
            }
            I = J + 3;
            if (Open.empty()) return Done(I);
            continue;
        }
        if (Next == '?') return TRecordScan::Broken;
        if (Next == '/') {
            if (Open.empty()) return TRecordScan::Broken;
            std::size_t J = I + 2;
            bool Broken = false;
            if (!ScanPlainName(Text, J, V, Broken)) return TRecordScan::NeedMore;
            if (Broken || Text.substr(I + 2, J - I - 2) != Open.back()) return TRecordScan::Broken;
            while (J < N && Is(Text[J], kBlank)) ++J;
            if (J >= N) return TRecordScan::NeedMore;
            if (Text[J] != '>') return TRecordScan::Broken;
            Open.pop_back();
            I = J + 1;
            if (Open.empty()) return Done(I);
            continue;
        }
        // A start tag.
        std::size_t J = I + 1;
        bool Broken = false;
        if (!ScanPlainName(Text, J, V, Broken)) return TRecordScan::NeedMore;
        if (Broken) return TRecordScan::Broken;
        const std::string_view Name = Text.substr(I + 1, J - I - 1);
        std::vector<std::string_view>& Names = Scratch.Names;
        Names.clear();
        bool Empty = false;
        while (true) {
            const std::size_t Before = J;
            while (J < N && Is(Text[J], kBlank)) ++J;
            if (J >= N) return TRecordScan::NeedMore;
            if (Text[J] == '>') break;
            if (Text[J] == '/') {
                if (J + 1 >= N) return TRecordScan::NeedMore;
                if (Text[J + 1] != '>') return TRecordScan::Broken;
                Empty = true;
                ++J;
                break;
            }
            if (J == Before) return TRecordScan::Broken;  // attributes apart by blanks
            const std::size_t NameStart = J;
            if (!ScanPlainName(Text, J, V, Broken)) return TRecordScan::NeedMore;
            if (Broken) return TRecordScan::Broken;
            const std::string_view AttrName = Text.substr(NameStart, J - NameStart);
            if (AttrName.substr(0, 5) == "xmlns") V.Foreign();
            for (std::string_view Other : Names)
                if (Other == AttrName) return TRecordScan::Broken;
            Names.push_back(AttrName);
            while (J < N && Is(Text[J], kBlank)) ++J;
            if (J >= N) return TRecordScan::NeedMore;
            if (Text[J] != '=') return TRecordScan::Broken;
            ++J;
            while (J < N && Is(Text[J], kBlank)) ++J;
            if (J >= N) return TRecordScan::NeedMore;
            const char Quote = Text[J];
            if (Quote != '"' && Quote != '\'') return TRecordScan::Broken;
            for (++J;; ++J) {
                while (J < N && Is(Text[J], kPlainValue)) ++J;
                if (J >= N) return TRecordScan::NeedMore;
                const char C = Text[J];
                const auto B = static_cast<unsigned char>(C);
                if (C == Quote) break;
                if (C == '<') return TRecordScan::Broken;
                if (C == '&') {
                    std::size_t End = 0;
                    switch (ReadReference(Text, J, End, nullptr)) {
                        case TRef::Done:
                            J = End - 1;
                            continue;
                        case TRef::NeedMore:
                            return TRecordScan::NeedMore;
                        case TRef::Foreign:
                            V.Foreign();
                            continue;
                        case TRef::Broken:
                            return TRecordScan::Broken;
                    }
                }
                if (B >= 0x80) {
                    const int Len = MultiByteAt(Text, J);
                    if (Len < 0) return TRecordScan::NeedMore;
                    if (Len == 0) return TRecordScan::Broken;
                    J += static_cast<std::size_t>(Len) - 1;
                } else if (B < 0x20 && C != '\t' && C != '\n' && C != '\r') {
                    return TRecordScan::Broken;
                }
            }
            ++J;
        }
        I = J + 1;
        if (Empty) {
            if (Open.empty()) return Done(I);
            continue;
        }
        Open.push_back(Name);
        if (static_cast<int>(Open.size()) > MaxDepth) return TRecordScan::Broken;
    }
}

namespace {

class TRecordBuilder {
public:
    TRecordBuilder(xmlParserCtxtPtr Ctxt, TExportBuilder& Builder, std::string_view Text, int Line)
        : FCtxt(Ctxt),
          FBuilder(Builder),
          FText(Text),
          FLine(Line),
          FNames(Builder.Names()),
          FScratch(Builder.Scratch()) {}

    int Build() {
        // One open element per level, with what the parser keeps of it: no
        // blank is left out of an element once a text of it was taken.
        std::vector<std::pair<xmlNodePtr, bool>>& Open = FScratch.Elements;
        Open.clear();
        xmlNodePtr Parent = FCtxt->node;
        bool HadText = false;
        std::size_t I = 0;
        const std::size_t N = FText.size();
        while (I < N) {
            if (FText[I] != '<') {
                I = ReadText(I, Parent, HadText);
                continue;
            }
            const char Next = FText[I + 1];
            if (Next == '!') {
                I = ReadComment(I, Parent);
                continue;
            }
            if (Next == '/') {
                std::size_t J = I + 2;
                while (FText[J] != '>') CountLine(J++);
                I = J + 1;
                const xmlNodePtr Closed = Open.back().first;
                Parent = Closed->parent;
                Open.pop_back();
                HadText = Open.empty() ? false : Open.back().second;
                FBuilder.Closed(Closed);
                continue;
            }
            bool Empty = false;
            xmlNodePtr Element = ReadStartTag(I, Parent, Empty);
            if (Element == nullptr) return FLine;
            // An empty element is closed as it is read, as the parser's end
            // of it closes it (and may free it).
            if (Empty) FBuilder.Closed(Element);
            if (!Empty) {
                if (!Open.empty()) Open.back().second = HadText;
                Open.emplace_back(Element, false);
                Parent = Element;
                HadText = false;
            }
        }
        return FLine;
    }

private:
    void CountLine(std::size_t I) {
        if (FText[I] == '\n') ++FLine;
    }

    void SetLine(xmlNodePtr Node) const {
        if (!FCtxt->linenumbers) return;
        if (FLine < USHRT_MAX) {
            Node->line = static_cast<unsigned short>(FLine);
        } else {
            Node->line = USHRT_MAX;
            if (FCtxt->options & XML_PARSE_BIG_LINES)
                Node->psvi = reinterpret_cast<void*>(static_cast<std::ptrdiff_t>(FLine));
        }
    }

    static void Link(xmlNodePtr Parent, xmlNodePtr Node) {
        Node->parent = Parent;
        Node->doc = Parent->doc;
        if (Parent->children == nullptr) {
            Parent->children = Parent->last = Node;
        } else {
            Node->prev = Parent->last;
            Parent->last->next = Node;
            Parent->last = Node;
        }
    }

    // The start tag at FText[I], made into an element under Parent with its
    // attributes; I goes past it.
    xmlNodePtr ReadStartTag(std::size_t& I, xmlNodePtr Parent, bool& Empty) {
        std::size_t J = I + 1;
        while (Is(FText[J], kNameChar)) ++J;
        const xmlChar* Name = FNames.Of(FText.substr(I + 1, J - I - 1));
        if (Name == nullptr) return OutOfMemory();
        std::vector<TRecordScratch::TAttr>& Attrs = FScratch.Attrs;
        Attrs.clear();
        FScratch.Values.clear();
        // Whether the parser would take every value as written: it decodes
        // one holding a reference or a blank other than a space, and copies
        // one holding a byte beyond ASCII too (then its attributes are the
        // record's own, see Stamp).
        bool AsWritten = true;
        while (true) {
            while (Is(FText[J], kBlank)) CountLine(J++);
            if (FText[J] == '>') break;
            if (FText[J] == '/') {
                Empty = true;
                ++J;
                break;
            }
            const std::size_t NameStart = J;
            while (Is(FText[J], kNameChar)) ++J;
            const xmlChar* AttrName = FNames.Of(FText.substr(NameStart, J - NameStart));
            if (AttrName == nullptr) return OutOfMemory();
            while (Is(FText[J], kBlank)) CountLine(J++);
            ++J;  // "="
            while (Is(FText[J], kBlank)) CountLine(J++);
            const char Quote = FText[J++];
            const std::size_t ValueStart = J;
            bool Plain = true;
            while (true) {
                while (Is(FText[J], kPlainValue)) ++J;
                if (FText[J] == Quote) break;
                const auto B = static_cast<unsigned char>(FText[J]);
                if (B < 0x20 || FText[J] == '&') Plain = false;
                if (B < 0x20 || B >= 0x80 || FText[J] == '&') AsWritten = false;
                ++J;
            }
            if (Plain) {
                Attrs.push_back({AttrName, ValueStart, J - ValueStart, false});
            } else {
                const std::size_t From = FScratch.Values.size();
                Normalise(ValueStart, J, FScratch.Values);
                Attrs.push_back({AttrName, From, FScratch.Values.size() - From, true});
            }
            ++J;
        }
        I = J + 1;
        xmlNodePtr Node = xmlNewDocNodeEatName(FCtxt->myDoc, nullptr, const_cast<xmlChar*>(Name), nullptr);
        if (Node == nullptr) return OutOfMemory();
        SetLine(Node);
        Link(Parent, Node);
        const bool TakesId = FBuilder.TakesIdOf(Node);
        for (const TRecordScratch::TAttr& A : Attrs) {
            const std::string_view Value =
                A.Normalised ? std::string_view(FScratch.Values).substr(A.From, A.Size) : FText.substr(A.From, A.Size);
            if (TakesId && xmlStrEqual(A.Name, BAD_CAST "id") && FBuilder.TakeId(Node, Value)) continue;
            xmlAttrPtr Attr = FBuilder.Attrs().New(Node, A.Name);
            if (Attr == nullptr) return OutOfMemory();
            const int Saved = FCtxt->input->line;
            FCtxt->input->line = FLine;
            xmlNodePtr Text = FBuilder.ValueNode(FCtxt, Attr, Value);
            FCtxt->input->line = Saved;
            if (Text == nullptr) return OutOfMemory();
            Attr->children = Attr->last = Text;
        }
        FBuilder.Stamp(Node, Parent, AsWritten);
        return Node;
    }

    // An attribute value with its references decoded and each blank (a
    // carriage return and line feed as one) a space, appended to Out.
    void Normalise(std::size_t From, std::size_t To, std::string& Out) {
        for (std::size_t I = From; I < To;) {
            const char C = FText[I];
            if (C == '&') {
                std::size_t End = I;
                ReadReference(FText, I, End, &Out);
                I = End;
                continue;
            }
            if (C == '\r' || C == '\n' || C == '\t') {
                Out += ' ';
                if (C == '\r' && FText[I + 1] == '\n') ++I;
                CountLine(I);
                ++I;
                continue;
            }
            Out += C;
            ++I;
        }
    }

    void ReadCommentText(std::size_t From, std::size_t To, std::string& Out) {
        for (std::size_t I = From; I < To; ++I) {
            if (FText[I] == '\r' && FText[I + 1] == '\n') continue;
            CountLine(I);
            Out += FText[I];
        }
    }

    std::size_t ReadComment(std::size_t I, xmlNodePtr Parent) {
        const std::size_t End = FText.find("--", I + 4);
        std::string& Content = FScratch.Comment;
        Content.clear();
        ReadCommentText(I + 4, End, Content);
        xmlNodePtr Node = xmlNewDocComment(FCtxt->myDoc, reinterpret_cast<const xmlChar*>(Content.c_str()));
        if (Node == nullptr) {
            OutOfMemory();
            return FText.size();
        }
        SetLine(Node);
        Link(Parent, Node);
        return End + 3;
    }

    // Whether the parser leaves out a piece of blanks followed by the byte
    // Next (and After) in the element Parent.
    static bool LeftOut(xmlNodePtr Parent, bool HadText, std::string_view Piece, char Next, char After) {
        if (HadText) return false;
        for (char C : Piece)
            if (!Is(C, kBlank)) return false;
        if (Next != '<' && Next != '\r') return false;
        if (Parent->children == nullptr && Next == '<' && After == '/') return false;
        const xmlNodePtr Last = Parent->last;
        if (Last != nullptr && Last->type == XML_TEXT_NODE) return false;
        if (Parent->children != nullptr && Parent->children->type == XML_TEXT_NODE) return false;
        return true;
    }

    // A piece of the text handed on as the parser's tree builder takes it:
    // the text node is made at the first, dated with the line then.
    void Take(std::string_view Piece, xmlNodePtr Parent) {
        if (FTextNode == nullptr) {
            FTextNode = static_cast<xmlNodePtr>(xmlMalloc(sizeof(xmlNode)));
            if (FTextNode == nullptr) {
                OutOfMemory();
                return;
            }
            std::memset(FTextNode, 0, sizeof(xmlNode));
            FTextNode->type = XML_TEXT_NODE;
            FTextNode->name = xmlStringText;
            SetLine(FTextNode);
            Link(Parent, FTextNode);
            FScratch.Content.clear();
        }
        FScratch.Content += Piece;
    }

    // A piece the parser's quick loop hands on: left out when blank where
    // the parser leaves blanks out.
    void Offer(std::size_t From, std::size_t To, xmlNodePtr Parent, bool& HadText, bool CheckBlank) {
        if (To <= From) return;
        std::string_view Piece = FText.substr(From, To - From);
        if (CheckBlank) {
            if (LeftOut(Parent, HadText, Piece, FText[To], FText[To + 1])) return;
            HadText = true;
        }
        Take(Piece, Parent);
    }

    // The text at FText[I] up to the next markup, in the pieces the parser
    // reads it in; returns where the markup starts.
    std::size_t ReadText(std::size_t I, xmlNodePtr Parent, bool& HadText) {
        FTextNode = nullptr;
        std::size_t Cur = I, In = I;
        while (true) {
            // Blanks up to markup: one piece, judged as blanks.
            while (FText[In] == ' ') ++In;
            if (FText[In] == '\n') {
                while (FText[In] == '\n') CountLine(In++);
                continue;
            }
            if (FText[In] == '<') {
                Offer(Cur, In, Parent, HadText, true);
                break;
            }
            while (true) {
                while (Is(FText[In], kPlainText)) ++In;
                if (FText[In] == '\n') {
                    while (FText[In] == '\n') CountLine(In++);
                    continue;
                }
                if (FText[In] == ']') {
                    ++In;
                    continue;
                }
                break;
            }
            Offer(Cur, In, Parent, HadText, Is(FText[Cur], kBlank));
            Cur = In;
            if (FText[In] == '\r' && FText[In + 1] == '\n') {
                // The carriage return is left out: the next piece starts
                // at the line feed.
                Cur = In + 1;
                In += 2;
                const auto B = static_cast<unsigned char>(FText[In]);
                if ((B >= 0x20 && B <= 0x7F) || B == 0x09 || B == 0x0A) {
                    ++FLine;
                    continue;
                }
                // The slower path reads that line feed again, and counts it.
                In = ReadComplex(Cur, Parent, HadText);
                Cur = In;
            } else if (static_cast<unsigned char>(FText[In]) >= 0x80 || FText[In] == '\r') {
                In = ReadComplex(Cur, Parent, HadText);
                Cur = In;
            }
            if (FText[In] == '<') break;
            if (FText[In] == '&') {
                std::string& Decoded = FScratch.Decoded;
                Decoded.clear();
                std::size_t End = In;
                ReadReference(FText, In, End, &Decoded);
                Take(Decoded, Parent);
                Cur = In = End;
                continue;
            }
        }
        if (FTextNode != nullptr && !SetTextContent(FTextNode, FScratch.Content)) OutOfMemory();
        FTextNode = nullptr;
        return In;
    }

    // The parser's slower path, from a character beyond ASCII (or a line
    // feed just before one) up to the next markup or reference: pieces of
    // 300 bytes, a carriage return and line feed read as one line feed, the
    // line counted after each character is taken.
    std::size_t ReadComplex(std::size_t I, xmlNodePtr Parent, bool& HadText) {
        constexpr std::size_t PieceSize = 300;
        std::string& Piece = FScratch.Piece;
        Piece.clear();
        while (FText[I] != '<' && FText[I] != '&') {
            std::size_t Len = 1;
            if (FText[I] == '\r') {
                if (FText[I + 1] == '\n') ++I;
                Piece += '\n';
            } else if (static_cast<unsigned char>(FText[I]) >= 0x80) {
                Len = static_cast<std::size_t>(MultiByteAt(FText, I));
                Piece.append(FText.data() + I, Len);
            } else {
                Piece += FText[I];
            }
            if (Piece.size() >= PieceSize) {
                OfferComplex(Piece, Parent, HadText, FText[I], FText[I + 1]);
                Piece.clear();
            }
            // The parser counts a line at a line feed it steps over, not at
            // a carriage return read as one.
            if (FText[I] == '\n') ++FLine;
            I += Len;
        }
        if (!Piece.empty()) OfferComplex(Piece, Parent, HadText, FText[I], FText[I + 1]);
        return I;
    }

    void OfferComplex(const std::string& Piece, xmlNodePtr Parent, bool& HadText, char Next, char After) {
        if (LeftOut(Parent, HadText, Piece, Next, After)) return;
        HadText = true;
        Take(Piece, Parent);
    }

    xmlNodePtr OutOfMemory() {
        // Said as the parser says its own, so that the loader reports it
        // (the stop sets a code of its own).
        xmlStopParser(FCtxt);
        FCtxt->errNo = XML_ERR_NO_MEMORY;
        FCtxt->wellFormed = 0;
        return nullptr;
    }

    xmlParserCtxtPtr FCtxt;
    TExportBuilder& FBuilder;
    std::string_view FText;
    int FLine;
    TNames& FNames;
    TRecordScratch& FScratch;
    xmlNodePtr FTextNode = nullptr;
};

}  // namespace

namespace {

bool SameValue(const xmlAttr* A, const xmlAttr* B) {
    if (!xmlStrEqual(A->name, B->name)) return false;
    const xmlNode* X = A->children;
    const xmlNode* Y = B->children;
    if (X == nullptr || Y == nullptr) return X == Y;
    return X->next == nullptr && Y->next == nullptr && X->type == XML_TEXT_NODE && Y->type == XML_TEXT_NODE &&
           xmlStrEqual(X->content, Y->content);
}
bool SameTree(const xmlNode* A, const xmlNode* B) {
    if (A->type != B->type) return false;
    if (A->type == XML_TEXT_NODE) return xmlStrEqual(A->content, B->content);
    if (A->type != XML_ELEMENT_NODE || !xmlStrEqual(A->name, B->name) || A->ns != B->ns) return false;
    const xmlAttr* X = A->properties;
    const xmlAttr* Y = B->properties;
    for (; X != nullptr && Y != nullptr; X = X->next, Y = Y->next)
        if (!SameValue(X, Y)) return false;
    if (X != nullptr || Y != nullptr) return false;
    const xmlNode* C = A->children;
    const xmlNode* D = B->children;
    for (; C != nullptr && D != nullptr; C = C->next, D = D->next)
        if (!SameTree(C, D)) return false;
    return C == nullptr && D == nullptr;
}
// Lets go of the shared attribute values of Node's subtree and frees the
// others, which attributes of blocks, given back without their values,
// would not free.
void ReleaseValues(xmlNodePtr Node) {
    if (Node->type != XML_ELEMENT_NODE) return;
    for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next) {
        if (Attr->children != nullptr && Attr->children->parent != SharedValueParent()) xmlFreeNodeList(Attr->children);
        Attr->children = Attr->last = nullptr;
    }
    for (xmlNodePtr Child = Node->children; Child != nullptr; Child = Child->next) ReleaseValues(Child);
}

}  // namespace

// A reference of a RefBy list that repeats the one before it in every
// attribute and child (the read and the write of "x := x + 1", each
// statement of a line that repeats one) shows as no row of its own on
// any page (site:refby-rows passes over a reference of the module, line
// and item of the one before it): kept once, a line of a million such
// statements holds one. Only references with a module and a line, the
// ones the rows pass over; the export's file keeps every one.
bool DropRepeatedReference(xmlNodePtr Loc, TAttrBlocks& Attrs) {
    const xmlNodePtr Before = Loc->prev;
    if (Before == nullptr || !xmlStrEqual(Loc->name, BAD_CAST "Loc") || Loc->parent == nullptr ||
        !xmlStrEqual(Loc->parent->name, BAD_CAST "RefBy") || !xmlHasProp(Loc, BAD_CAST "modid") ||
        !xmlHasProp(Loc, BAD_CAST "line") || !SameTree(Before, Loc))
        return false;
    FreeRecordPart(Loc, Attrs);
    return true;
}

void FreeRecordPart(xmlNodePtr Node, TAttrBlocks& Attrs) {
    xmlUnlinkNode(Node);
    // Shared attribute values are the document's, freed with it.
    ReleaseValues(Node);
    Attrs.Release(Node, true, true);
    xmlFreeNode(Node);
}

void BuildRecord(xmlParserCtxtPtr Ctxt, TExportBuilder& Builder, std::string_view Text, int& Line) {
    TRecordBuilder B(Ctxt, Builder, Text, Line);
    Line = B.Build();
}

}  // namespace orl::export_tree
