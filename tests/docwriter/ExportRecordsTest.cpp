// The export's records read straight from the writer's text give the tree
// libxml2's parser gives the same text: nodes, texts, blanks kept or left
// out, lines, stamps, ids; text the reader leaves to the parser loads as the
// parser alone loads it, errors included.

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Kept.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Exceptions.h"
#include "tests/docwriter/ExportTestSupport.h"

using namespace orl;
using testing_export::Serialised;
using testing_export::TreeFacts;

namespace {

const std::string Prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n";
const std::string Name = "/out/Sample.xml";

struct TLoaded {
    std::string Tree;      // the text and facts of the tree, or the error
    std::size_t Read = 0;  // records built without the parser
};

TLoaded ByParser(const std::string& Text) {
    try {
        const auto Doc = TXmlExportDocument::LoadFromMemory(Text, Name);
        return {Serialised(*Doc) + TreeFacts(*Doc)};
    } catch (const EXsltError& E) {
        return {E.what()};
    }
}

TLoaded ByLoader(const std::string& Text, std::size_t Piece, bool ReadRecords = true,
                 std::size_t HoldAtMost = TXmlExportLoader::MaxHeldRecord) {
    TXmlExportLoader Loader(Name, {}, ReadRecords);
    Loader.HoldAtMost(HoldAtMost);
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    try {
        const auto Doc = Loader.Finish();
        return {Serialised(*Doc) + TreeFacts(*Doc), Loader.NumRecordsRead()};
    } catch (const EXsltError& E) {
        return {E.what(), Loader.NumRecordsRead()};
    }
}

// The export of these records, in the writer's frame.
std::string Export(const std::string& Records) { return Prolog + Records + "</Items>\r\n"; }

void ExpectAsParsed(const std::string& Text, std::size_t MinRead) {
    const TLoaded Expected = ByParser(Text);
    for (std::size_t Piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, Text.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(Piece));
        const TLoaded Got = ByLoader(Text, Piece);
        EXPECT_EQ(Got.Tree, Expected.Tree);
        EXPECT_GE(Got.Read, MinRead);
        // Every record and element of more than a few bytes opened by the
        // parser, its elements read as records.
        EXPECT_EQ(ByLoader(Text, Piece, true, 4).Tree, Expected.Tree);
    }
}

}  // namespace

// Each case is one or more records, and how many of them the reader builds
// itself (the rest go to the parser).
TEST(ExportRecords, RecordsBuildAsTheParserBuildsThem) {
    struct Case {
        const char* What;
        std::string Records;
        std::size_t Read;
    };
    const std::string LongText(310, 'x');
    const std::string LongUmlauts = [] {
        std::string S;
        for (int I = 0; I < 200; ++I) S += I % 37 == 0 ? "\r\n  " : "\xC3\xBC";
        return S;
    }();
    const Case Cases[] = {
        {"the writer's lines",
         "  <Item kind=\"Class\" id=\"2\" modid=\"1\" link=\"1\">\r\n    <Name>TAlpha</Name>\r\n"
         "    <Directives>\r\n    </Directives>\r\n    <Loc line=\"3\"/>\r\n  </Item>\r\n",
         1},
        {"blank value kept", "<Item><Name>   </Name><Empty>\r\n</Empty></Item>", 1},
        {"blank before a line end left out", "<Item><Comments>  \r\nText</Comments></Item>", 1},
        {"blank lines in text", "<Item><C>a\r\n\r\n  b\r\n\r\n</C><D>\r\n\r\n</D><E>\r\n\r\n<F/></E></Item>", 1},
        {"mixed content", "<Item><Info>text <b>bold</b> <i>it</i>\r\n  </Info><J><b>x</b> <i>y</i>\r\n</J></Item>", 1},
        {"blank after a reference", "<Item><C>&amp;  </C><D>  &amp;</D><E><b/>  &#32;  <c/></E></Item>", 1},
        {"references", "<Item><C>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;&#10;&#13;</C></Item>", 1},
        {"text beyond ASCII",
         "<Item><C>\xC3\x9C"
         "ber</C><D>ab\r\n\xC3\xA9t\xC3\xA9\r\n</D><E>\r\n\xE2\x82\xAC</E></Item>",
         1},
        {"long texts",
         "<Item><C>" + LongText + "</C><D>" + LongUmlauts + "</D><E>" + LongUmlauts + "\r\n  <F/>  </E></Item>", 1},
        {"brackets and greater-than", "<Item><C>a ] b ]] c > d</C></Item>", 1},
        {"attributes",
         "<Item a=\"x\ty\" b='p\r\nq' c=\"&lt;&amp;&#38;&#10;\" d=\"\" e = \"\xC3\xBC\" f=\"a\nb\">"
         "<X g=\"x\ty\"/></Item>",
         1},
        {"many lines of attributes", "<Item\r\n  a=\"1\"\r\n  b=\"2\"\r\n><X/></Item>", 1},
        {"comments", "<!-- top -->\r\n<Item><!-- in\r\nside \xC3\xA4 --><C>a<!--x-->b</C>\r\n  <!-- after --></Item>",
         2},
        {"empty records", "<Item/><Item id=\"1\"/>\r\n<Item></Item>", 3},
        {"deep",
         [] {
             std::string S;
             for (int I = 0; I < 60; ++I) S += "<E" + std::to_string(I) + ">\r\n ";
             for (int I = 59; I >= 0; --I) S += "</E" + std::to_string(I) + ">t";
             return "<Item>" + S + "</Item>";
         }(),
         1},
        {"a prefix", "<Item><a:b>x</a:b></Item><Item><C>y</C></Item>", 1},
        {"a namespace", "<Item xmlns=\"urn:x\"><C>x</C></Item><Item><C>y</C></Item>", 1},
        {"xml:space", "<Item><C xml:space=\"preserve\"> <D/> </C></Item><Item><C> <D/> </C></Item>", 1},
        {"a lone carriage return", "<Item><C>a\rb</C><D> \r </D></Item><Item/>", 1},
        {"text in the root", "<Item/>text<Item/>", 1},
        {"a CDATA section", "<Item><C><![CDATA[<x>]]></C></Item><Item/>", 0},
        {"an instruction", "<Item><?pi x?></Item><Item/>", 0},
        {"too deep for the reader",
         [] {
             std::string S;
             for (int I = 0; I < 230; ++I) S += "<E>";
             for (int I = 0; I < 230; ++I) S += "</E>";
             return "<Item>" + S + "</Item><Item/>";
         }(),
         0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        ExpectAsParsed(Export(C.Records), C.Read);
    }
}

// Text that is not well-formed fails as the parser fails on it when it is
// given the text as it is written, at the same line and with the same message.
TEST(ExportRecords, BrokenRecordsFailAsTheParserFails) {
    for (const std::string& Records : std::vector<std::string>{
             "<Item><C></Item>", "<Item><C>&nbsp;</C></Item>", "<Item><C>a ]]> b</C></Item>", "<Item a=\"1\" a=\"2\"/>",
             "<Item a=\"1\"b=\"2\"/>", "<Item a=\"<\"/>", "<Item><C>\x01</C></Item>", "<Item><C>\xC3</C></Item>",
             "<Item><!-- a -- b --></Item>", "<Item><C>&#0;</C></Item>", "<Item><C>& x</C></Item>", "\r\n\r\n<Item>",
             "<Item/></Other>", "<Item\xF5/>><a:b>x</a:b>", "<Item/>\r\n\r\n<1/>"}) {
        SCOPED_TRACE(Records);
        const std::string Text = Export(Records);
        // The parser's message may change with the pieces it is given, its
        // line does not.
        const std::string Expected = ByLoader(Text, Text.size(), false).Tree;
        ASSERT_EQ(Expected.rfind("Cannot load " + Name + ": line ", 0), 0u) << Expected;
        const std::string Where = Expected.substr(0, Expected.find(':', Expected.find(": line ") + 2) + 1);
        EXPECT_EQ(ByLoader(Text, Text.size()).Tree, Expected);
        for (std::size_t Piece : {std::size_t{1}, std::size_t{5}}) {
            const std::string Got = ByLoader(Text, Piece).Tree;
            EXPECT_EQ(Got.substr(0, Where.size()), Where) << Got;
            const std::string Opened = ByLoader(Text, Piece, true, 4).Tree;
            EXPECT_EQ(Opened.substr(0, Where.size()), Where) << Opened;
        }
    }
    // Not the writer's start: the parser reads it all.
    for (const std::string& Text :
         std::vector<std::string>{"<Items><Item/></Items>", "<?xml version=\"1.0\"?><Items a=\"1\"><Item/></Items>",
                                  "<?xml version=\"1.0\"?><!DOCTYPE Items><Items><Item/></Items>", ""}) {
        SCOPED_TRACE(Text);
        const TLoaded Got = ByLoader(Text, 3);
        EXPECT_EQ(Got.Tree, ByLoader(Text, 3, false).Tree);
        EXPECT_EQ(Got.Read, 0u);
    }
}

// Records made at random of the pieces that decide what the parser keeps:
// blanks, line ends of both kinds, references, text beyond ASCII, comments,
// empty and nested elements, attributes with blanks and references.
TEST(ExportRecords, RandomRecordsBuildAsTheParserBuildsThem) {
    std::mt19937 Random(20261219), Sizes(20261231);
    const auto Pick = [&Random](const std::vector<std::string>& From) {
        return From[std::uniform_int_distribution<std::size_t>(0, From.size() - 1)(Random)];
    };
    const std::vector<std::string> Texts = {" ",    "  ",    "\t",       "\r\n",  "\n",       "\r\n  ",       "a",
                                            "word", "&amp;", "&#32;",    "&#10;", "\xC3\xBC", "\xE2\x82\xAC", "]",
                                            ">",    "x y",   "&lt;b&gt;"};
    const std::vector<std::string> Values = {"1",     "Class", "a b",      "\t", "\r\n",   "&amp;",
                                             "&#38;", "&#9;",  "\xC3\xA4", "",   "  lead", "trail  "};
    // The other quote inside a value.
    std::vector<std::string> DoubleQuoted = Values, SingleQuoted = Values;
    DoubleQuoted.push_back("it's");
    SingleQuoted.push_back("say \"x\"");
    const std::vector<std::string> Names = {"Item", "Name", "C", "Info", "b", "Loc", "x:y", "\xC3\xA9t", "Item2"};
    const auto Content = [&](auto&& Self, int Depth) -> std::string {
        std::string S;
        const int Parts = std::uniform_int_distribution<int>(0, 5)(Random);
        for (int P = 0; P < Parts; ++P) {
            const int Kind = std::uniform_int_distribution<int>(0, 9)(Random);
            if (Kind < 5) {
                S += Pick(Texts);
            } else if (Kind == 5) {
                S += "<!--" + Pick({"c", " \r\n ", "\xC3\xBC"}) + "-->";
            } else if (Depth < 4) {
                const std::string E = Pick(Names);
                std::string Attrs;
                if (Kind == 6)
                    Attrs = " a=\"" + Pick(DoubleQuoted) + "\"" + Pick({"", " b='" + Pick(SingleQuoted) + "'"});
                if (Kind == 7)
                    S += "<" + E + Attrs + Pick({"/>", " />"});
                else
                    S += "<" + E + Attrs + ">" + Self(Self, Depth + 1) + "</" + E + Pick({">", " >", "\r\n>"});
            }
        }
        return S;
    };
    for (int Case = 0; Case < 3000; ++Case) {
        std::string Records;
        const int Count = std::uniform_int_distribution<int>(1, 3)(Random);
        for (int R = 0; R < Count; ++R)
            Records += Pick({"", "  ", "\r\n  "}) + "<Item>" + Content(Content, 1) + "</Item>";
        const std::string Text = Export(Records + "\r\n");
        const TLoaded Expected = ByParser(Text);
        const std::size_t Piece = std::uniform_int_distribution<std::size_t>(1, Text.size())(Random);
        const TLoaded Got = ByLoader(Text, Piece);
        ASSERT_EQ(Got.Tree, Expected.Tree) << "case " << Case << ", pieces of " << Piece << ":\n" << Text;
        // A name with a colon or beyond ASCII leaves its record to the parser.
        const bool Foreign = Text.find("<x:y") != std::string::npos || Text.find("<\xC3\xA9t") != std::string::npos;
        if (Foreign) {
            ASSERT_LT(Got.Read, static_cast<std::size_t>(Count)) << Text;
        } else {
            ASSERT_EQ(Got.Read, static_cast<std::size_t>(Count)) << Text;
        }
        // Holding no more than a few bytes, in small pieces: a record (and
        // an element inside it) longer is opened by the parser and its
        // elements are read as records, at every depth.
        const std::size_t Small = std::uniform_int_distribution<std::size_t>(1, 16)(Sizes);
        const std::size_t Held = std::uniform_int_distribution<std::size_t>(0, 24)(Sizes);
        ASSERT_EQ(ByLoader(Text, Small, true, Held).Tree, Expected.Tree)
            << "case " << Case << ", pieces of " << Small << ", held " << Held << ":\n" << Text;
    }
}

// A large export's texts are marked in parts on several threads: every text
// and attribute value is marked once, the values many records share (one
// node for all) as well as each record's own, in the first record and the
// last, as the parser's tree and the tree read in pieces have them.
TEST(ExportRecords, EveryTextOfALargeExportIsMarkedOnce) {
    const auto Marked = [](const std::string& Text) {
        std::string Out;
        return MarkTextBraces(Text, Out) ? Out : Text;
    };
    const int Count = 40000;
    const auto Own = [](int N) { return "n" + std::to_string(N) + "{#own}{#b}"; };
    std::string Records;
    for (int N = 0; N < Count; ++N)
        Records += "<Item id=\"I" + std::to_string(N) + "\" kind=\"a{#shared}\" note=\"" + Own(N) + "\"><Text>" +
                   Own(N) + "</Text></Item>\r\n";
    const std::string Text = Export(Records);
    ASSERT_NE(Marked("a{#shared}"), "a{#shared}");
    const auto Check = [&](const TXmlExportDocument& Doc) {
        int N = 0;
        for (xmlNodePtr R = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()))->children; R; R = R->next) {
            if (R->type != XML_ELEMENT_NODE) continue;
            xmlChar* Kind = xmlGetProp(R, BAD_CAST "kind");
            xmlChar* Note = xmlGetProp(R, BAD_CAST "note");
            xmlChar* Content = xmlNodeGetContent(R);
            const std::string K = reinterpret_cast<const char*>(Kind), O = reinterpret_cast<const char*>(Note),
                              C = reinterpret_cast<const char*>(Content);
            xmlFree(Kind);
            xmlFree(Note);
            xmlFree(Content);
            ASSERT_EQ(K, Marked("a{#shared}")) << "record " << N;
            ASSERT_EQ(O, Marked(Own(N))) << "record " << N;
            ASSERT_EQ(C, Marked(Own(N))) << "record " << N;
            ++N;
        }
        EXPECT_EQ(N, Count);
    };
    {
        SCOPED_TRACE("parsed");
        Check(*TXmlExportDocument::LoadFromMemory(Text, Name));
    }
    TXmlExportLoader Loader(Name, {});
    for (std::size_t At = 0; At < Text.size(); At += 1 << 16) Loader.Feed(std::string_view(Text).substr(At, 1 << 16));
    {
        SCOPED_TRACE("read in pieces");
        Check(*Loader.Finish());
    }
}

// A reference repeating the one before it in a RefBy list (the read and the
// write of "x := x + 1") is kept once in the loaded tree, whichever way the
// record is read; one without a line, or differing in anything, stays.
TEST(ExportRecords, RepeatedReferencesAreKeptOnce) {
    const auto Loc = [](const std::string& Attrs, const std::string& Id) {
        return "<Loc " + Attrs + "><Item id=\"" + Id + "\"/></Loc>";
    };
    const std::string Line4 = Loc("type=\"\" modid=\"1\" line=\"4\"", "2");
    std::string Refs;
    for (int I = 0; I < 1000; ++I) Refs += Line4;                  // one statement repeated on a line: one
    Refs += Loc("type=\"w\" modid=\"1\" line=\"4\"", "2");          // another type: kept
    Refs += Loc("type=\"\" modid=\"1\" line=\"4\"", "3") + Line4;  // another item, then the first again: both
    Refs += Loc("type=\"\" modid=\"1\"", "2") + Loc("type=\"\" modid=\"1\"", "2");  // no line: both
    Refs += Loc("type=\"\" modid=\"1\" line=\"5\"", "2") + Loc("type=\"\" modid=\"1\" line=\"5\"", "2");
    const std::string Text = Export("<Item kind=\"Variable\" id=\"1\"><Name>x</Name><RefBy>" + Refs +
                                    "</RefBy></Item>\r\n<Item kind=\"Other\" id=\"2\"><Calls>" + Line4 + Line4 +
                                    "</Calls></Item>\r\n");
    const auto Count = [](const std::string& Tree, const std::string& What) {
        std::size_t N = 0;
        for (std::size_t At = Tree.find(What); At != std::string::npos; At = Tree.find(What, At + 1)) ++N;
        return N;
    };
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{13}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const TLoaded Got = ByLoader(Text, Piece, ReadRecords);
            // 1 + 1 + 2 + 2 + 1 in the list; both outside a RefBy list.
            EXPECT_EQ(Count(Got.Tree, "<Loc"), 9u) << Got.Tree.substr(0, 2000);
            EXPECT_EQ(Count(Got.Tree, "line=\"4\""), 6u);
            EXPECT_EQ(Count(Got.Tree, "line=\"5\""), 1u);
        }
    EXPECT_EQ(ByLoader(Text, 13, true).Tree, ByLoader(Text, Text.size(), false).Tree);
    // The list opened by the parser, its references read one by one.
    EXPECT_EQ(ByLoader(Text, 13, true, 4).Tree, ByLoader(Text, Text.size(), false).Tree);
}

// A repeated reference written as an empty element (one outside every
// routine and type) is dropped as one written with its item is, whichever
// way its record is read.
TEST(ExportRecords, RepeatedEmptyReferencesAreKeptOnceEitherWay) {
    const std::string Line4 = R"(<Loc type="" modid="1" line="4"/>)";
    const std::string Text =
        Export("<Item kind=\"Variable\" id=\"1\"><Name>x</Name><RefBy>" + Line4 + Line4 + Line4 +
               R"(<Loc type="" modid="1" line="5"/>)" + Line4 + "</RefBy></Item>\r\n");
    const auto Count = [](const std::string& Tree, const std::string& What) {
        std::size_t N = 0;
        for (std::size_t At = Tree.find(What); At != std::string::npos; At = Tree.find(What, At + 1)) ++N;
        return N;
    };
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{6}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const std::string Tree = ByLoader(Text, Piece, ReadRecords).Tree;
            // The three in a row once, the one after line 5 again.
            EXPECT_EQ(Count(Tree, "line=\"4\"/>"), 2u) << Tree;
            EXPECT_EQ(Count(Tree, "line=\"5\"/>"), 1u);
        }
    EXPECT_EQ(ByLoader(Text, Text.size(), true).Tree, ByLoader(Text, Text.size(), false).Tree);
    EXPECT_EQ(ByLoader(Text, 6, true, 4).Tree, ByLoader(Text, Text.size(), false).Tree);
}

// The attributes of a large export come from blocks of their own, and those
// of a dropped reference serve the attributes made after it: thousands of
// records, each dropping repeated references in its list (several blocks'
// worth of attributes taken back and given out again), load as the same
// text without the repeats does, whichever way the records are read, and
// the documents are freed with their blocks.
TEST(ExportRecords, AttributesOfDroppedReferencesServeTheRecordsAfterThem) {
    const auto Loc = [](int Line, int Id) {
        return "<Loc type=\"\" modid=\"1\" line=\"" + std::to_string(Line) + "\" col=\"" + std::to_string(Line % 7) +
               "\"><Item id=\"" + std::to_string(Id) + "\" interface=\"1\"/></Loc>";
    };
    std::string WithRepeats, Once;
    for (int I = 1; I <= 3000; ++I) {
        const std::string Head = "<Item kind=\"Variable\" id=\"" + std::to_string(I) + "\" modid=\"" +
                                 std::to_string(I % 11) + "\" link=\"" + std::to_string(I * 3) + "\"><Name>v" +
                                 std::to_string(I) + "</Name><RefBy>";
        const std::string Kept = Loc(I, I + 1) + Loc(I + 1, I);
        WithRepeats += Head + Loc(I, I + 1) + Loc(I, I + 1) + Loc(I, I + 1) + Loc(I + 1, I) + "</RefBy></Item>\r\n";
        Once += Head + Kept + "</RefBy></Item>\r\n";
    }
    // The places in document order count the dropped elements too.
    const auto WithoutOrder = [](const std::string& Tree) {
        return std::regex_replace(Tree, std::regex(" order [0-9]+"), "");
    };
    const std::string Expected = WithoutOrder(ByParser(Export(Once)).Tree);
    const std::string Text = Export(WithRepeats);
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{4096}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            TXmlExportLoader Loader(Name, {}, ReadRecords);
            for (std::size_t At = 0; At < Text.size(); At += Piece)
                Loader.Feed(std::string_view(Text).substr(At, Piece));
            const auto Doc = Loader.Finish();
            ASSERT_NE(Doc, nullptr);
            const std::string Got = WithoutOrder(Serialised(*Doc) + TreeFacts(*Doc));
            const auto Differ = std::mismatch(Got.begin(), Got.end(), Expected.begin(), Expected.end());
            EXPECT_TRUE(Got == Expected) << Got.substr(static_cast<std::size_t>(Differ.first - Got.begin()), 200)
                                         << "\n--\n"
                                         << Expected.substr(static_cast<std::size_t>(Differ.second - Expected.begin()), 200);
        }
}

namespace {

// A loader keeping references apart, fed in pieces; ReadRecords false leaves
// every record to the parser; Held, when given, is the most it holds of a
// record (the parser opens one longer, and its elements are read as records).
std::unique_ptr<TXmlExportDocument> KeptApart(const std::string& Text, std::size_t Piece, bool ReadRecords,
                                              std::size_t Held = 0) {
    TXmlExportLoader Loader(Name, {}, ReadRecords);
    if (Held != 0) Loader.HoldAtMost(Held);
    Loader.KeepReferencesApart();
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    return Loader.Finish();
}

// Each RefBy list of the document: its Loc nodes' lines ("-" for none), then
// "|" and the lines kept apart (a list that left the tree, all its
// references kept, first of its record's); each Calls or CalledBy list: its
// Items' ids.
std::string ListsOf(const TXmlExportDocument& Doc) {
    std::string Out;
    const auto Value = [](const xmlNode* N, const char* Attr) {
        xmlChar* V = xmlGetProp(N, BAD_CAST Attr);
        std::string S = V != nullptr ? reinterpret_cast<const char*>(V) : "-";
        xmlFree(V);
        return S;
    };
    const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
    const auto Kept = [&Out](const xmlNode* List) {
        Out += " |";
        for (const TKeptReferenceText& K : KeptReferencesOf(List)) {
            Out += " ";
            Out += K.Line();
            if (K.HasInc()) Out += "i";
            if (K.HasItem()) Out += "@" + std::string(K.ItemId());
        }
    };
    for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
        if (!KeptReferencesOf(R).empty()) {
            Out += "RefBy:";
            Kept(R);
            Out += "\n";
        }
        for (const xmlNode* L = R->children; L != nullptr; L = L->next) {
            if (L->type != XML_ELEMENT_NODE) continue;
            const std::string List = reinterpret_cast<const char*>(L->name);
            if (List != "RefBy" && List != "Calls" && List != "CalledBy") continue;
            Out += List + ":";
            for (const xmlNode* C = L->children; C != nullptr; C = C->next)
                Out += " " + (C->type == XML_ELEMENT_NODE ? Value(C, List == "RefBy" ? "line" : "id") : std::string("#"));
            if (List == "RefBy") Kept(L);
            Out += "\n";
        }
    }
    return Out;
}

// The references of one element, each on a line of its own as the writer
// writes them: Count of them, a line for every two (the second repeats the
// first, the read and the write of "x := x + 1").
std::string References(int Count) {
    std::string S;
    for (int I = 0; I < Count; ++I)
        S += "\r\n      <Loc type=\"\" modid=\"1\" line=\"" + std::to_string(I / 2 + 3) + "\"><Item id=\"1\"/></Loc>";
    return S;
}

// Text loaded with references kept apart, both ways (records read, or
// all left to the parser) and in pieces of two sizes: each tree the same;
// Check is given each document and its tree.
template <class F>
void ForEachWayKeptApart(const std::string& Text, F Check) {
    std::string First;
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{5}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = KeptApart(Text, Piece, ReadRecords);
            ASSERT_NE(Doc, nullptr);
            const std::string Tree = Serialised(*Doc) + TreeFacts(*Doc);
            if (First.empty()) First = Tree;
            EXPECT_EQ(Tree, First);
            Check(*Doc, Tree);
        }
}

struct TReadInPieces {
    TLoaded Loaded;
    std::size_t MostHeld = 0, Scans = 0;
};

TReadInPieces ReadInPieces(const std::string& Text, std::size_t Piece) {
    TXmlExportLoader Loader(Name, {});
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    TReadInPieces Got;
    try {
        const auto Doc = Loader.Finish();
        Got.Loaded = {Serialised(*Doc) + TreeFacts(*Doc), Loader.NumRecordsRead()};
    } catch (const EXsltError& E) {
        Got.Loaded = {E.what(), Loader.NumRecordsRead()};
    }
    Got.MostHeld = Loader.MostHeld();
    Got.Scans = Loader.NumRecordScans();
    return Got;
}

}  // namespace

// Kept apart, a RefBy list of the writer's shape keeps its references, repeats
// dropped as in the tree, in their order beside it, and none in the tree (the
// list stays, empty, without the blanks the writer indents it with); from a
// reference of another shape on, the list stays nodes, an empty Loc first. A Calls or CalledBy list keeps none of its Items of the
// writer's shape, nor the blanks it is indented with; a routine's so emptied goes. Both ways of loading
// give the same tree and the same references kept.
TEST(ExportRecords, ReferencesKeptApartLeaveTheTreeTheSameEitherWay) {
    const auto Loc = [](int Line, const std::string& Item, const std::string& More = {}) {
        const std::string Head = "<Loc type=\"\" modid=\"1\" line=\"" + std::to_string(Line) + "\"" + More;
        return Item.empty() ? Head + "/>" : Head + "><Item id=\"" + Item + "\"/></Loc>";
    };
    const std::string Records =
        // The writer's shapes, indented as it writes them: with an item,
        // without, in an include file; a repeat of the one before is
        // dropped, one further back is not. The list is left empty.
        "<Item kind=\"Variable\" id=\"1\"><Name>x</Name><RefBy>\r\n      " + Loc(3, "7") + "\r\n      " + Loc(4, "7") +
        Loc(4, "7") + Loc(5, "") + "\r\n      " + Loc(6, "8", " inc=\"1\"") + Loc(4, "7") + "\r\n    </RefBy></Item>\r\n" +
        // Another shape in the middle (a column): it and all after it stay.
        "<Item kind=\"Variable\" id=\"2\"><Name>y</Name><RefBy>" + Loc(3, "7") + Loc(4, "7") +
        Loc(5, "7", " col=\"2\"") + Loc(6, "7") + Loc(6, "7") + Loc(7, "7") + "</RefBy></Item>\r\n" +
        // A first of another shape: the whole list stays.
        "<Item kind=\"Variable\" id=\"3\"><Name>z</Name><RefBy>" + Loc(3, "7", " col=\"1\"") + Loc(4, "7") +
        Loc(5, "7") + "</RefBy></Item>\r\n" +
        // A text marked later ("{#") stays in the tree.
        "<Item kind=\"Variable\" id=\"4\"><Name>w</Name><RefBy>" + Loc(3, "7") + Loc(4, "{#x}") + Loc(5, "7") +
        "</RefBy></Item>\r\n" +
        "<Item kind=\"Procedure\" id=\"7\"><Name>P</Name><Calls><Item id=\"8\"/><Item id=\"9\"/><Item id=\"1\"/>"
        "</Calls><CalledBy><Item id=\"8\"/></CalledBy></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"8\"><Name>Q</Name><CalledBy><Item id=\"7\" x=\"1\"/><Item id=\"9\"/>"
        "</CalledBy></Item>\r\n"
        // Indented as the writer writes them, of a block (a routine's
        // emptied list leaves the tree).
        "<Item kind=\"Main Block\" id=\"9\"><Name>R</Name><Calls>\r\n      <Item id=\"7\"/>\r\n    </Calls><CalledBy>"
        "\r\n      <Item id=\"7\"/>\r\n      <Item id=\"8\"/>\r\n    </CalledBy></Item>\r\n";
    const std::string Text = Export(Records);
    const std::string Expected =
        "RefBy: | 3@7 4@7 5 6i@8 4@7\n"
        "RefBy: - 5 6 7 | 3@7 4@7\n"
        "RefBy: 3 4 5 |\n"
        "RefBy: - 4 5 | 3@7\n"
        "CalledBy: 7\n"
        "Calls:\nCalledBy:\n";
    ForEachWayKeptApart(Text, [&](const TXmlExportDocument& Doc, const std::string& Tree) {
        EXPECT_TRUE(Doc.KeepsReferencesApart());
        EXPECT_EQ(ListsOf(Doc), Expected);
        // The list emptied left the tree; the three that kept a node stayed.
        std::size_t Lists = 0;
        for (std::size_t At = Tree.find("<RefBy"); At != std::string::npos; At = Tree.find("<RefBy", At + 1)) ++Lists;
        EXPECT_EQ(Lists, 3u) << Tree;
    });
    // Loaded whole, every reference but the repeats is a node.
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto Doc = Whole.Finish();
    EXPECT_FALSE(Doc->KeepsReferencesApart());
    EXPECT_EQ(ListsOf(*Doc), "RefBy: 3 4 5 6 4 |\nRefBy: 3 4 5 6 7 |\nRefBy: 3 4 5 |\nRefBy: 3 4 5 |\n"
                             "Calls: 8 9 1\nCalledBy: 8\nCalledBy: 7 9\nCalls: 7\nCalledBy: 7 8\n");
}

// Kept apart, the Items of an OverriddenBy list of the writer's shape keep
// their ids in their order beside the tree, and the list emptied leaves it;
// from an Item of another shape on, the Items stay nodes and so does the
// list; a list after a text stays whole. Both ways of loading give the same
// tree and the same ids kept, and site:overrider-links reads the kept ones
// before those the tree holds.
TEST(ExportRecords, OverridersKeptApartLeaveTheTreeTheSameEitherWay) {
    const std::string Records =
        "<Item kind=\"Procedure\" id=\"1\"><Name>A</Name><OverriddenBy>\r\n      <Item id=\"2\"/>\r\n      "
        "<Item id=\"1F\"/>\r\n      <Item id=\"3\"/>\r\n    </OverriddenBy></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"2\"><Name>B</Name><OverriddenBy><Item id=\"3\"/><Item id=\"4\" x=\"1\"/>"
        "<Item id=\"5\"/></OverriddenBy></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"3\"><Name>C</Name>text<OverriddenBy><Item id=\"6\"/></OverriddenBy></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"4\"><Name>D</Name><OverriddenBy>\r\n    </OverriddenBy></Item>\r\n";
    const std::string Text = Export(Records);
    const auto Overriders = [](const TXmlExportDocument& Doc) {
        std::string Out;
        const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
        for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
            if (R->type != XML_ELEMENT_NODE) continue;
            Out += "|";
            for (const std::string_view Id : KeptOverridersOf(R)) Out += " " + std::string(Id);
            Out += " /";
            for (const xmlNode* L = R->children; L != nullptr; L = L->next)
                if (L->type == XML_ELEMENT_NODE && xmlStrEqual(L->name, BAD_CAST "OverriddenBy"))
                    for (const xmlNode* I = L->children; I != nullptr; I = I->next)
                        if (I->type == XML_ELEMENT_NODE) {
                            xmlChar* Id = xmlGetProp(I, BAD_CAST "id");
                            Out += " " + std::string(Id != nullptr ? reinterpret_cast<const char*>(Id) : "-");
                            xmlFree(Id);
                        }
        }
        return Out;
    };
    ForEachWayKeptApart(Text, [&](const TXmlExportDocument& Doc, const std::string& Tree) {
        EXPECT_EQ(Overriders(Doc), "| 2 1F 3 /| 3 / 4 5| / 6| /");
        // The first record's list, all kept, left the tree.
        std::size_t Lists = 0;
        for (std::size_t At = Tree.find("<OverriddenBy"); At != std::string::npos; At = Tree.find("<OverriddenBy", At + 1))
            ++Lists;
        EXPECT_EQ(Lists, 3u) << Tree;
    });
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto Doc = Whole.Finish();
    EXPECT_EQ(Overriders(*Doc), "| / 2 1F 3| / 3 4 5| / 6| /");
}

// Kept apart, the call list of a record of a routine's kind leaves the tree
// once its Items went; any other keeps it empty: a block's, a module's, one
// of no kind, one holding an item of another shape, one after a text, one
// of another namespace. The routines read as the Index page counts them
// (by the list or the kind) are those of the whole tree, either way of
// loading.
TEST(ExportRecords, ARoutinesEmptiedCallListLeavesTheTreeAndItStaysARoutine) {
    struct TCase {
        std::string Record, Lists;  // the lean tree's call lists of the record
    };
    const TCase Cases[] = {
        {"<Item kind=\"Procedure\" id=\"1\"><Name>a</Name><Calls><Item id=\"2\"/></Calls>"
         "<CalledBy>\r\n      <Item id=\"3\"/>\r\n    </CalledBy></Item>",
         ""},
        {"<Item kind=\"Function\" id=\"2\"><Name>b</Name><CalledBy/></Item>", ""},
        {"<Item kind=\"Constructor\" id=\"3\"><Name>c</Name><Calls><Item id=\"1\"/></Calls></Item>", ""},
        {"<Item kind=\"Destructor\" id=\"4\"><Name>d</Name><Calls></Calls></Item>", ""},
        {"<Item kind=\"Main Block\" id=\"5\"><Name>e</Name><Calls><Item id=\"1\"/></Calls></Item>", "Calls:\n"},
        {"<Item kind=\"Module\" id=\"6\"><Name>f</Name><Calls/></Item>", "Calls:\n"},
        {"<Item id=\"7\"><Name>g</Name><CalledBy><Item id=\"1\"/></CalledBy></Item>", "CalledBy:\n"},
        {"<Item kind=\"\" id=\"8\"><Name>h</Name><Calls><Item id=\"1\"/></Calls></Item>", "Calls:\n"},
        {"<Item kind=\"Procedure\" id=\"9\"><Name>i</Name><Calls><Item id=\"1\" x=\"1\"/></Calls></Item>",
         "Calls: 1\n"},
        {"<Item kind=\"Procedure\" id=\"10\">j<Calls><Item id=\"1\"/></Calls></Item>", "Calls:\n"},
        {"<Item kind=\"Function\" id=\"11\" xmlns:o=\"urn:o\"><Name>k</Name><o:Calls/></Item>", "Calls:\n"},
    };
    std::string Records, Expected;
    for (const TCase& C : Cases) {
        Records += C.Record + "\r\n";
        Expected += C.Lists;
    }
    const std::string Text = Export(Records);
    const std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:for-each select=\"site:routines()[Calls or CalledBy or @kind = 'Procedure' or @kind = 'Function' or "
        "@kind = 'Constructor' or @kind = 'Destructor']\"><xsl:value-of select=\"@id\"/>,</xsl:for-each>|"
        "<xsl:for-each select=\"site:routines()\"><xsl:value-of select=\"@id\"/>,</xsl:for-each>"
        "</xsl:template></xsl:stylesheet>";
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto WholeDoc = Whole.Finish();
    ASSERT_NE(WholeDoc, nullptr);
    const std::string Routines = XsltTransform(*WholeDoc, Sheet, "/tmp/a.xsl");
    EXPECT_EQ(Routines, "1,2,3,4,5,6,7,8,9,10,11,|1,2,3,4,5,6,7,8,9,10,11,");
    std::string Tree;
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{5}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = KeptApart(Text, Piece, ReadRecords);
            ASSERT_NE(Doc, nullptr);
            EXPECT_EQ(ListsOf(*Doc), Expected);
            const std::string Got = Serialised(*Doc) + TreeFacts(*Doc);
            if (Tree.empty()) Tree = Got;
            EXPECT_EQ(Got, Tree);
            EXPECT_EQ(XsltTransform(*Doc, Sheet, "/tmp/a.xsl"), Routines);
        }
}

namespace {

// A list's references as site:refby-rows reads them, each as its attributes
// and its item: those kept apart, then the Loc nodes but an empty first one
// that stands for the kept ones.
std::vector<std::string> ReferencesRead(const xmlNode* RefBy) {
    std::vector<std::string> Out;
    const auto Text = [](const xmlChar* T) { return std::string(reinterpret_cast<const char*>(T)); };
    for (const TKeptReferenceText& K : KeptReferencesOf(RefBy))
        Out.push_back("type=" + std::string(K.Type()) + " modid=" + std::string(K.ModId()) + " line=" +
                      std::string(K.Line()) + " " + (K.HasInc() ? "inc=" + std::string(K.Inc()) + " " : std::string()) +
                      (K.HasItem() ? "@" + std::string(K.ItemId()) : std::string()));
    for (const xmlNode* C = RefBy->children; C != nullptr; C = C->next) {
        if (C->type != XML_ELEMENT_NODE || !xmlStrEqual(C->name, BAD_CAST "Loc")) continue;
        if (C == RefBy->children && C->properties == nullptr && C->children == nullptr && !KeptReferencesOf(RefBy).empty())
            continue;
        std::string R;
        for (const xmlAttr* A = C->properties; A != nullptr; A = A->next) {
            xmlChar* V = xmlNodeListGetString(C->doc, A->children, 1);
            R += Text(A->name) + "=" + (V != nullptr ? Text(V) : std::string()) + " ";
            xmlFree(V);
        }
        for (const xmlNode* I = C->children; I != nullptr; I = I->next) {
            xmlChar* V = xmlGetProp(I, BAD_CAST "id");
            R += "@" + (V != nullptr ? Text(V) : std::string());
            xmlFree(V);
        }
        Out.push_back(R);
    }
    return Out;
}

std::vector<std::vector<std::string>> ListsRead(const TXmlExportDocument& Doc) {
    std::vector<std::vector<std::string>> Lists;
    const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
    for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
        // A list that left the tree, its references all kept, stands first.
        if (!KeptReferencesOf(R).empty()) Lists.push_back(ReferencesRead(R));
        for (const xmlNode* L = R->children; L != nullptr; L = L->next)
            if (L->type == XML_ELEMENT_NODE && xmlStrEqual(L->name, BAD_CAST "RefBy")) Lists.push_back(ReferencesRead(L));
    }
    return Lists;
}

// A call list with a text in it (the writer writes none there) loads to
// the same tree either way, its texts whole: an item after a text stays in
// the tree, since once it went the parser would join the texts around it
// (and, before, wrote past the first one's room) where the records' reader
// keeps them apart.
TEST(ExportRecords, ATextBeforeAnItemTakenOutTakesTheNextTextSafely) {
    for (const std::string& Before : {std::string("m"), std::string(40, 'm')})
        for (const std::string& After : {std::string("n"), std::string(300, 'n')})
            for (const std::string& List : {"<Calls>" + Before + "<Item id=\"4\"/>" + After + "</Calls>",
                                            "<CalledBy>" + Before + "<Item id=\"4\"/><Item id=\"5\"/>" + After +
                                                "</CalledBy>"}) {
                SCOPED_TRACE(List);
                const std::string Text = Export("<Item kind=\"Procedure\" id=\"1\">" + List + "</Item>\r\n");
                const auto Facts = [](const TXmlExportDocument& Doc) { return Serialised(Doc) + TreeFacts(Doc); };
                const std::string Parsed = Facts(*KeptApart(Text, Text.size(), false));
                EXPECT_NE(Parsed.find(Before), std::string::npos) << Parsed;
                EXPECT_NE(Parsed.find(After), std::string::npos) << Parsed;
                EXPECT_EQ(Facts(*KeptApart(Text, Text.size(), true)), Parsed);
                EXPECT_EQ(Facts(*KeptApart(Text, 7, true, 4)), Parsed);
            }
}

}  // namespace

// Random lists of references as the writer writes them (with an item or
// without, in an include file, repeated), now and then with one of another
// shape, a comment or a text among them: kept apart, either way of loading
// gives the same tree (also with records longer than the loader holds, whose
// lists it reads as records), and the references read from it are those
// read from the whole tree, in order.
TEST(ExportRecords, RandomListsKeptApartReadAsTheWholeTree) {
    std::mt19937 Random(20261231);
    const auto Pick = [&Random](const std::vector<std::string>& From) {
        return From[std::uniform_int_distribution<std::size_t>(0, From.size() - 1)(Random)];
    };
    for (int Case = 0; Case < 300; ++Case) {
        std::string Records;
        for (int R = 0; R < 3; ++R) {
            Records += "\r\n  <Item kind=\"Variable\" id=\"" + std::to_string(R + 1) + "\"><Name>v</Name><RefBy>";
            const int Count = std::uniform_int_distribution<int>(1, 12)(Random);
            for (int L = 0; L < Count; ++L) {
                const std::string Head = "<Loc type=\"" + Pick({"", "", "", "w"}) + "\" modid=\"" + Pick({"1", "2"}) +
                                         "\" line=\"" + Pick({"3", "4"}) + "\"";
                const std::string Item = "<Item id=\"" + Pick({"7", "8"}) + "\"/>";
                switch (std::uniform_int_distribution<int>(0, 9)(Random)) {
                    case 0: Records += Head + "/>"; break;
                    case 1: Records += Head + " inc=\"1\">" + Item + "</Loc>"; break;
                    case 2: Records += Head + " col=\"2\">" + Item + "</Loc>"; break;
                    case 3: Records += Pick({"<!--c-->", "x", "<Loc/>", Head + ">" + Item + Item + "</Loc>"}); break;
                    default: Records += Head + ">" + Item + "</Loc>"; break;
                }
                Records += Pick({"", "\r\n      "});
            }
            Records += "</RefBy></Item>";
        }
        const std::string Text = Export(Records + "\r\n");
        const std::size_t Piece = std::uniform_int_distribution<std::size_t>(1, Text.size())(Random);
        const auto ByRecords = KeptApart(Text, Piece, true);
        const auto ByParserHooks = KeptApart(Text, Piece, false);
        const auto Opened = KeptApart(Text, Piece, true, std::uniform_int_distribution<std::size_t>(8, 200)(Random));
        TXmlExportLoader Whole(Name);
        Whole.Feed(Text);
        const auto WholeDoc = Whole.Finish();
        ASSERT_TRUE(ByRecords && ByParserHooks && Opened && WholeDoc);
        ASSERT_EQ(Serialised(*ByRecords) + TreeFacts(*ByRecords), Serialised(*ByParserHooks) + TreeFacts(*ByParserHooks))
            << Text;
        ASSERT_EQ(Serialised(*Opened) + TreeFacts(*Opened), Serialised(*ByParserHooks) + TreeFacts(*ByParserHooks))
            << Text;
        ASSERT_EQ(ListsRead(*Opened), ListsRead(*WholeDoc)) << Text;
        ASSERT_EQ(ListsRead(*ByRecords), ListsRead(*WholeDoc)) << Text;
        ASSERT_EQ(ListsRead(*ByParserHooks), ListsRead(*WholeDoc)) << Text;
    }
}

// A reference kept apart holds its module, line and item as numbers where
// their texts are the writer's: texts of any other form (leading zeros,
// lower case, signs, blanks, past 32 bits, empty) read back as they were
// written, so do repeats of them, and a list with more type texts than are
// kept reads the same as well.
TEST(ExportRecords, ReferencesKeptApartReadBackTheirTextsAsWritten) {
    const std::vector<std::string> Ids = {"0", "00", "01", "1", "A", "a", "0A", "FFFFFFFF", "100000000",
                                          "7FFFFFFF", "G", "-1", " 1", "", "i1", "1F2E3D4C"};
    const std::vector<std::string> Lines = {"0", "00", "07", "1", "999999999", "1000000000", "4294967296",
                                            "-3", "+3", "3 ", "", "x", "123456789"};
    std::string Records;
    int Record = 0;
    const auto List = [&](const std::string& Refs) {
        Records += "\r\n  <Item kind=\"Variable\" id=\"" + std::to_string(++Record) + "\"><Name>v</Name><RefBy>" + Refs +
                   "</RefBy></Item>";
    };
    for (std::size_t I = 0; I < std::max(Ids.size(), Lines.size()); ++I) {
        const std::string& Id = Ids[I % Ids.size()];
        const std::string& Line = Lines[I % Lines.size()];
        const std::string& Other = Ids[(I + 5) % Ids.size()];
        const std::string Ref = "<Loc type=\"\" modid=\"" + Id + "\" line=\"" + Line + "\"><Item id=\"" + Other + "\"/></Loc>";
        // Each text as a module, a line and an item, twice in a row (a
        // repeat), then with the others swapped.
        List(Ref + Ref + "<Loc type=\"\" modid=\"" + Other + "\" line=\"" + Line + "\" inc=\"" + Line +
             "\"><Item id=\"" + Id + "\"/></Loc><Loc type=\"" + Id + "\" modid=\"1\" line=\"" + Line + "\"/>");
    }
    std::string Types;
    for (int T = 0; T < 300; ++T)
        Types += "<Loc type=\"t" + std::to_string(T) + "\" modid=\"1\" line=\"" + std::to_string(T) + "\"/>";
    List(Types);
    const std::string Text = Export(Records + "\r\n");
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto WholeDoc = Whole.Finish();
    ASSERT_TRUE(WholeDoc);
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        const auto Doc = KeptApart(Text, 97, ReadRecords);
        ASSERT_TRUE(Doc);
        EXPECT_GT(Doc->NumKeptReferences(), Ids.size() * 3);
        EXPECT_EQ(ListsRead(*Doc), ListsRead(*WholeDoc));
    }
}

// Every value a loading kept apart shares a node with the tree's values, or
// is a node of its own (a reference's line): a document whose references
// were kept apart, loaded and freed again and again, leaves no more of the
// heap taken, also of the values that only references kept apart (or the
// Items let go of) had, and of the lines of the references left in the tree.
TEST(ExportRecords, ADocumentWithReferencesKeptApartIsFreedWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no such count (its leak checker tells)";
#endif
    std::string Refs, Calls, Left;
    for (int I = 1; I <= 20000; ++I) {
        Refs += "<Loc type=\"\" modid=\"1\" line=\"" + std::to_string(I) + "\"><Item id=\"i" + std::to_string(I) +
                "\"/></Loc>";
        Calls += "<Item id=\"c" + std::to_string(I) + "\"/>";
        // Of another shape (a column): left in the tree.
        Left += "<Loc type=\"\" modid=\"1\" line=\"" + std::to_string(I) + "\" col=\"1\"/>";
    }
    const std::string Text = Export("<Item kind=\"Variable\" id=\"1\"><Name>x</Name><RefBy>" + Refs +
                                    "</RefBy></Item>\r\n<Item kind=\"Procedure\" id=\"2\"><Name>P</Name><Calls>" +
                                    Calls + "</Calls></Item>\r\n<Item kind=\"Variable\" id=\"3\"><Name>y</Name><RefBy>" +
                                    Left + "</RefBy></Item>\r\n");
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        const auto Load = [&] {
            const auto Doc = KeptApart(Text, 1 << 16, ReadRecords);
            ASSERT_NE(Doc, nullptr);
            EXPECT_EQ(Doc->NumKeptReferences(), 20000u);
        };
        Load();
        const std::size_t Before = mallinfo2().uordblks;
        for (int I = 0; I < 3; ++I) Load();
        EXPECT_LT(static_cast<std::int64_t>(mallinfo2().uordblks) - static_cast<std::int64_t>(Before), 1 << 20);
    }
}

// A record far longer than what the loader holds at once (a variable read
// and written 300,000 times) is read as it arrives: what is held stays
// within the bound and a piece, its references are read by the loader as
// records are, and the tree is the one the parser alone gives, in pieces of
// any size. So is one with text, comments and markup of the parser's inside
// it, and a broken one fails at the parser's line.
TEST(ExportRecords, ARecordLongerThanWhatIsHeldLoadsAsTheParserLoadsIt) {
    const std::string Before = "  <Item kind=\"Module\" id=\"1\" link=\"1\">\r\n    <Name>U</Name>\r\n  </Item>\r\n";
    const std::string After = "\r\n  <Item kind=\"Type\" id=\"3\" modid=\"1\">\r\n    <Name>T</Name>\r\n  </Item>\r\n";
    const auto Hot = [](const std::string& Content) {
        return "  <Item kind=\"Variable\" id=\"2\" modid=\"1\">\r\n    <Name>Hot</Name>\r\n    <RefBy>" + Content +
               "\r\n    </RefBy>\r\n  </Item>";
    };
    struct Case {
        const char* What;
        std::string Text;
        std::size_t References;  // read by the loader, at least
    };
    const int Far = 300000;
    const int Over = 60000;  // over the bound and a piece
    const Case Cases[] = {
        {"the writer's references", Export(Before + Hot(References(Far)) + After), Far},
        {"text, comments and markup inside",
         Export(Before +
                Hot("<!-- first -->" + References(Over) + "\r\n      loose text <b>in</b> it\r\n      " +
                    "<a:Loc xmlns:a=\"urn:a\" line=\"1\"/><![CDATA[<x>]]>" + References(10) + "\r\n  <!-- c -->" +
                    References(Over / 2) + "<Long>" + References(Over) + "</Long >\r\n  ") +
                After + "<!-- last -->\r\n"),
         2 * Over},
        {"markup of the parser's between the references",
         Export(Before +
                Hot(References(Over) + "<a:Loc xmlns:a=\"urn:a\" line=\"1\"/><?pi x?>\r\n<![CDATA[<x>]]>" +
                    References(Over / 2) + "\r\n  <!-- c -->\r\n  <Long>" + References(Over) + "</Long\r\n>") +
                After),
         2 * Over},
        {"broken near its end", Export(Before + Hot(References(Over) + "<Loc></RefBy>") + After), Over},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        ASSERT_GT(C.Text.size(), TXmlExportLoader::MaxHeldRecord + (std::size_t{1} << 20));
        // The parser alone, with the loader's own rules (a repeated
        // reference kept once).
        const TLoaded Expected = ByLoader(C.Text, C.Text.size(), false);
        for (std::size_t Piece : {std::size_t{1}, std::size_t{4099}, std::size_t{1} << 20}) {
            SCOPED_TRACE("pieces of " + std::to_string(Piece));
            const TReadInPieces Got = ReadInPieces(C.Text, Piece);
            if (Got.Loaded.Tree.rfind("Cannot load", 0) == 0) {
                // The parser's message may change with the pieces, its line
                // does not.
                ASSERT_EQ(Expected.Tree.rfind("Cannot load " + Name + ": line ", 0), 0u) << Expected.Tree;
                const std::size_t Where = Expected.Tree.find(':', Expected.Tree.find(": line ") + 2);
                EXPECT_EQ(Got.Loaded.Tree.substr(0, Where), Expected.Tree.substr(0, Where));
            } else {
                const auto Differ = std::mismatch(Got.Loaded.Tree.begin(), Got.Loaded.Tree.end(),
                                                  Expected.Tree.begin(), Expected.Tree.end());
                EXPECT_TRUE(Got.Loaded.Tree == Expected.Tree)
                    << Got.Loaded.Tree.substr(static_cast<std::size_t>(Differ.first - Got.Loaded.Tree.begin()), 300)
                    << "\n--\n"
                    << Expected.Tree.substr(static_cast<std::size_t>(Differ.second - Expected.Tree.begin()), 300);
            }
            EXPECT_LE(Got.MostHeld, TXmlExportLoader::MaxHeldRecord + Piece);
            EXPECT_GE(Got.Scans, C.References);
        }
    }
}

// A stop asked for while such a record is read ends the loading: nothing
// more is read, and the loader gives no document.
TEST(ExportRecords, AStopDuringARecordLongerThanWhatIsHeldEndsTheLoading) {
    const std::string Text = Export("<Item kind=\"Variable\" id=\"2\"><RefBy>" + References(200000) +
                                    "</RefBy></Item>\r\n<Item id=\"3\"/>\r\n");
    const std::size_t Piece = 1 << 16;
    ASSERT_GT(Text.size(), 3 * TXmlExportLoader::MaxHeldRecord);
    // Asked before each piece: the stop comes past the bound, inside the record.
    const std::size_t StopAt = (TXmlExportLoader::MaxHeldRecord * 3 / 2) / Piece;
    std::size_t Asked = 0;
    TXmlExportLoader Loader(Name, [&Asked, StopAt] { return ++Asked > StopAt; });
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    EXPECT_EQ(Asked, StopAt + 1);
    EXPECT_EQ(Loader.Finish(), nullptr);
    EXPECT_LE(Loader.MostHeld(), TXmlExportLoader::MaxHeldRecord + Piece);
}

namespace {

// The facts of each record as the site's page parts read them: of each name
// kept apart, the texts kept (with references kept apart) and then those of
// the elements still in the tree (a list's: its Items'); of a name whose
// element is emptied, each element's text, an emptied one's the text kept.
std::string FactsRead(const TXmlExportDocument& Doc) {
    std::string Out;
    const auto Text = [](const xmlNode* N) {
        xmlChar* V = xmlNodeGetContent(N);
        std::string S = V != nullptr ? reinterpret_cast<const char*>(V) : "";
        xmlFree(V);
        return S;
    };
    const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
    for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
        if (R->type != XML_ELEMENT_NODE) continue;
        for (const TKeptFactName& Fact : KeptFactNames) {
            Out += Fact.Name;
            Out += ":";
            if (!Fact.Emptied)
                for (const std::string_view Kept : KeptFactsOf(R, Fact.Name)) Out += " [" + std::string(Kept) + "]";
            for (const xmlNode* E = R->children; E != nullptr; E = E->next) {
                if (E->type != XML_ELEMENT_NODE || !xmlStrEqual(E->name, BAD_CAST Fact.Name)) continue;
                const std::optional<std::string_view> Emptied = EmptiedFactText(E);
                if (!Fact.List) Out += " [" + (Emptied ? std::string(*Emptied) : Text(E)) + "]";
                for (const xmlNode* I = E->children; Fact.List && I != nullptr; I = I->next)
                    if (I->type == XML_ELEMENT_NODE && xmlStrEqual(I->name, BAD_CAST "Item")) Out += " [" + Text(I) + "]";
            }
            Out += "\n";
        }
    }
    return Out;
}

// What the built-in templates read of those elements through XPath: the
// ids of the records whose TypeName reads "Enumerated", each module's
// directives, the ids of the records without an owner, and each
// interface's owner.
std::string TemplatesRead(const TXmlExportDocument& Doc) {
    std::string Out;
    xmlXPathContextPtr Ctxt = xmlXPathNewContext(static_cast<xmlDocPtr>(Doc.Handle()));
    for (const char* Path : {"/Items/Item[TypeName = 'Enumerated']/@id", "/Items/Item[@kind = 'Module']/Directives/Item",
                             "/Items/Item[not(OwnerTypeID)]/@id", "/Items/Item[@kind = 'Interface']/OwnerTypeID"}) {
        xmlXPathObjectPtr Found = xmlXPathEvalExpression(BAD_CAST Path, Ctxt);
        for (int I = 0; Found != nullptr && Found->nodesetval != nullptr && I < Found->nodesetval->nodeNr; ++I) {
            xmlChar* V = xmlNodeGetContent(Found->nodesetval->nodeTab[I]);
            Out += std::string(reinterpret_cast<const char*>(V)) + " ";
            xmlFree(V);
        }
        xmlXPathFreeObject(Found);
        Out += "|";
    }
    xmlXPathFreeContext(Ctxt);
    return Out;
}

}  // namespace

// A record's scope, visibility, type and directives are kept apart with its
// references, and read back as the whole tree holds them, in order, for
// every shape the writer writes and those it does not (which stay in the
// tree): attributes, a text before, a tag mark, a second element of a name
// after one that stayed, a list with other content. What the templates
// read by XPath stays: an enumeration's TypeName, a module's directives.
TEST(ExportRecords, FactsKeptApartReadAsTheWholeTree) {
    const std::string I = "\r\n    ";
    const std::string Records =
        "<Item kind=\"Variable\" id=\"1\" modid=\"1\" link=\"0\">" + I + "<Name>x</Name>" + I +
        "<TypeName>Integer</TypeName>" + I + "<Scope>Global</Scope>\r\n  </Item>\r\n"
        "<Item kind=\"Field\" id=\"2\"><Name>F</Name><ClaScope>Public</ClaScope><TypeID>5</TypeID><TypeID>6</TypeID>"
        "<OwnerTypeID>5</OwnerTypeID></Item>\r\n"
        "<Item kind=\"Type\" id=\"5\"><Name>TE</Name><TypeName>Enumerated</TypeName><Scope/></Item>\r\n"
        "<Item kind=\"Type\" id=\"6\"><Name>TR</Name><TypeName>Record</TypeName><TypeName>Enumerated</TypeName></Item>\r\n"
        "<Item kind=\"Module\" id=\"7\"><Name>M</Name><Directives>" + I + "<Item>Platform</Item>" + I +
        "<Item>Deprecated</Item>\r\n  </Directives></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"8\"><Name>P</Name><Directives>" + I + "<Item>Overload</Item>" + I +
        "<Item>Inline</Item>\r\n  </Directives><Scope>Global</Scope></Item>\r\n"
        // Shapes that stay in the tree, and what follows them of their name.
        "<Item kind=\"Procedure\" id=\"9\"><Name>Q</Name><Scope x=\"1\">Global</Scope><Scope>Local</Scope>"
        "<Directives><Item id=\"1\">Overload</Item></Directives><Directives><Item>Inline</Item></Directives></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"A\"><Name>R</Name>t<Scope>Global</Scope><ClaScope>{#x}</ClaScope>"
        "<Directives><Item>Overload</Item>t</Directives><TypeID><b>5</b></TypeID></Item>\r\n"
        "<Item kind=\"Procedure\" id=\"B\"><Name>S</Name><Info><Scope>in a comment</Scope></Info>"
        "<Directives/><TypeName></TypeName></Item>\r\n"
        // An interface's owner (its ancestor) stays whole; a member's second
        // owner after its emptied first stays too.
        "<Item kind=\"Interface\" id=\"C\"><Name>I</Name><OwnerTypeID>6</OwnerTypeID></Item>\r\n"
        "<Item kind=\"Field\" id=\"D\"><Name>G</Name><OwnerTypeID>5</OwnerTypeID><OwnerTypeID>6</OwnerTypeID></Item>\r\n";
    const std::string Text = Export(Records);
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto WholeDoc = Whole.Finish();
    ASSERT_TRUE(WholeDoc);
    const std::string Facts = FactsRead(*WholeDoc), Templates = TemplatesRead(*WholeDoc);
    EXPECT_EQ(Templates, "5 6 |Platform Deprecated |1 5 6 7 8 9 A B |6 |");
    std::string Tree;
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{3}, std::size_t{64}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = KeptApart(Text, Piece, ReadRecords);
            ASSERT_TRUE(Doc);
            EXPECT_EQ(FactsRead(*Doc), Facts);
            EXPECT_EQ(TemplatesRead(*Doc), Templates);
            const std::string Got = Serialised(*Doc) + TreeFacts(*Doc);
            if (Tree.empty()) Tree = Got;
            EXPECT_EQ(Got, Tree);
            // The writer's shapes left the tree: the variable holds its name
            // alone, the procedure's directives went, the module's stayed.
            EXPECT_EQ(Got.find("<TypeName>Integer"), std::string::npos);
            EXPECT_EQ(Got.find("<Item>Overload</Item><Item>Inline"), std::string::npos);
            EXPECT_NE(Got.find("Platform"), std::string::npos);
            // A member's owner stays, emptied; an interface's stays whole.
            EXPECT_EQ(Got.find("<OwnerTypeID>5</OwnerTypeID></Item>"), std::string::npos);
            EXPECT_NE(Got.find("<OwnerTypeID>6</OwnerTypeID></Item>"), std::string::npos);
        }
}

namespace {

// Each record's attributes as a template's XPath reads them, with the record
// as the context: their number, each one's name and value in order (by name
// with ByName), the values of @kind, @modid and @link, and whether id(@id)
// finds the record again.
std::string RecordAttributesRead(const TXmlExportDocument& Doc, bool ByName = false) {
    std::string Out;
    auto* D = static_cast<xmlDocPtr>(Doc.Handle());
    xmlXPathContextPtr Ctxt = xmlXPathNewContext(D);
    const auto Eval = [&](const xmlNode* Context, const char* Path) {
        Ctxt->node = const_cast<xmlNodePtr>(Context);
        xmlXPathObjectPtr Found = xmlXPathEvalExpression(BAD_CAST Path, Ctxt);
        xmlChar* S = xmlXPathCastToString(Found);
        std::string Text = S != nullptr ? reinterpret_cast<const char*>(S) : "?";
        xmlFree(S);
        xmlXPathFreeObject(Found);
        return Text;
    };
    for (const xmlNode* R = xmlDocGetRootElement(D)->children; R != nullptr; R = R->next) {
        if (R->type != XML_ELEMENT_NODE) continue;
        const int Count = std::stoi(Eval(R, "count(@*)"));
        Out += std::to_string(Count) + ":";
        std::vector<std::string> Attributes;
        for (int I = 1; I <= Count; ++I) {
            const std::string At = "@*[" + std::to_string(I) + "]";
            Attributes.push_back(Eval(R, ("name(" + At + ")").c_str()) + "=" + Eval(R, ("string(" + At + ")").c_str()));
        }
        if (ByName) std::sort(Attributes.begin(), Attributes.end());
        for (const std::string& A : Attributes) Out += " " + A;
        Out += " |" + Eval(R, "string(@kind)") + "|" + Eval(R, "string(@modid)") + "|" +
               Eval(R, "string(@link = '1')") + "|" +
               Eval(R, "string(count(id(@id)) = 1 and count(id(@id) | .) = 1)") + "\n";
    }
    xmlXPathFreeContext(Ctxt);
    return Out;
}

// The distinct "modid" attributes of the records, and whether every
// attribute of an element below a record is that element's own.
std::size_t ModIdAttributes(const TXmlExportDocument& Doc, bool& NestedOwn) {
    std::vector<const xmlAttr*> Seen;
    NestedOwn = true;
    const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
    for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
        if (R->type != XML_ELEMENT_NODE) continue;
        if (const xmlAttr* A = xmlHasProp(R, BAD_CAST "modid"); A != nullptr &&
                                                                 std::find(Seen.begin(), Seen.end(), A) == Seen.end())
            Seen.push_back(A);
        for (const xmlNode* C = R->children; C != nullptr; C = C->next)
            for (const xmlNode* E = C->children; E != nullptr; E = E->next)
                for (const xmlAttr* A = E->type == XML_ELEMENT_NODE ? E->properties : nullptr; A != nullptr; A = A->next)
                    NestedOwn = NestedOwn && A->parent == E;
    }
    return Seen.size();
}

}  // namespace

// Kept apart with the references, the attributes the writer writes beside a
// record's id (its kind, its module's id and whether it links) are one set
// for all records that have the same ones, after the id: read by XPath,
// every record holds the attributes, with the values, of the whole tree. A
// record whose attributes but its id differ in a value or in a name has a
// set of its own, and so does every element below a record; a record
// without an id, or with a value the parser decodes, keeps its attributes
// as they are. The whole tree's records
// each hold their own, in the written order.
TEST(ExportRecords, RecordsOfOneKindAndModuleShareTheAttributesBesideTheirIds) {
    const std::string Records =
        "<Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>M</Name></Item>\r\n"
        "<Item kind=\"Variable\" id=\"2\" modid=\"1\" link=\"0\"><Name>x</Name></Item>\r\n"
        "<Item kind=\"Variable\" id=\"3\" modid=\"1\" link=\"0\"><Name>y</Name>"
        "<Info><Item kind=\"Variable\" id=\"9\" modid=\"1\" link=\"0\"/></Info></Item>\r\n"
        "<Item kind=\"Type\" id=\"4\" modid=\"1\" link=\"1\"><Name>T</Name></Item>\r\n"
        "<Item kind=\"Type\" id=\"5\" modid=\"2\" link=\"1\"><Name>U</Name></Item>\r\n"
        "<Item kind=\"Type\" id=\"6\" modid=\"2\" link=\"1\" x=\"y\"><Name>V</Name></Item>\r\n"
        "<Item kind=\"Variable\" modid=\"1\" link=\"0\"><Name>z</Name></Item>\r\n"
        "<Item kind=\"Variable\" id=\"7\" modid=\"1\" link=\"0\"><Name>w</Name></Item>\r\n"
        "<Item kind=\"Type\" id=\"8\"><Name>E</Name></Item>\r\n"
        "<Item id=\"A\" kind=\"Type\" modid=\"2\" link=\"1\"><Name>W</Name></Item>\r\n"
        "<Item kind=\"Variable\" id=\"B\" modid=\"&#49;\" link=\"0\"><Name>e</Name></Item>\r\n";
    const std::string Text = Export(Records);
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto WholeDoc = Whole.Finish();
    ASSERT_TRUE(WholeDoc);
    EXPECT_EQ(RecordAttributesRead(*WholeDoc),
              "4: kind=Module id=1 modid=1 link=1 |Module|1|true|true\n"
              "4: kind=Variable id=2 modid=1 link=0 |Variable|1|false|true\n"
              "4: kind=Variable id=3 modid=1 link=0 |Variable|1|false|true\n"
              "4: kind=Type id=4 modid=1 link=1 |Type|1|true|true\n"
              "4: kind=Type id=5 modid=2 link=1 |Type|2|true|true\n"
              "5: kind=Type id=6 modid=2 link=1 x=y |Type|2|true|true\n"
              "3: kind=Variable modid=1 link=0 |Variable|1|false|false\n"
              "4: kind=Variable id=7 modid=1 link=0 |Variable|1|false|true\n"
              "2: kind=Type id=8 |Type||false|true\n"
              "4: id=A kind=Type modid=2 link=1 |Type|2|true|true\n"
              "4: kind=Variable id=B modid=1 link=0 |Variable|1|false|true\n");
    const std::string ByName = RecordAttributesRead(*WholeDoc, true);
    bool NestedOwn = false;
    EXPECT_EQ(ModIdAttributes(*WholeDoc, NestedOwn), 10u);
    EXPECT_TRUE(NestedOwn);
    std::string Tree;
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{3}, Text.size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = KeptApart(Text, Piece, ReadRecords);
            ASSERT_TRUE(Doc);
            EXPECT_EQ(RecordAttributesRead(*Doc, true), ByName);
            // The id first where the others are shared.
            EXPECT_EQ(RecordAttributesRead(*Doc),
                      "4: id=1 modid=1 kind=Module link=1 |Module|1|true|true\n"
                      "4: id=2 modid=1 kind=Variable link=0 |Variable|1|false|true\n"
                      "4: id=3 modid=1 kind=Variable link=0 |Variable|1|false|true\n"
                      "4: id=4 modid=1 kind=Type link=1 |Type|1|true|true\n"
                      "4: id=5 modid=2 kind=Type link=1 |Type|2|true|true\n"
                      "5: id=6 kind=Type modid=2 link=1 x=y |Type|2|true|true\n"
                      "3: kind=Variable modid=1 link=0 |Variable|1|false|false\n"
                      "4: id=7 modid=1 kind=Variable link=0 |Variable|1|false|true\n"
                      "2: id=8 kind=Type |Type||false|true\n"
                      "4: id=A modid=2 kind=Type link=1 |Type|2|true|true\n"
                      "4: kind=Variable id=B modid=1 link=0 |Variable|1|false|true\n");
            // Sets of Module 1 1 (record 1), Variable 1 0 (2, 3, 7), Type 1 1
            // (4), Type 2 1 (5, A), Type 2 1 x (6), and the own ones of the
            // record without an id and of the one whose module's id the
            // parser decodes (which either way of loading leaves as written).
            EXPECT_EQ(ModIdAttributes(*Doc, NestedOwn), 7u);
            EXPECT_TRUE(NestedOwn);
            const std::string Got = Serialised(*Doc) + TreeFacts(*Doc);
            if (Tree.empty()) Tree = Got;
            EXPECT_EQ(Got, Tree);
        }
}

namespace {

// The distinct attributes named Name of the records (with Nested, of the
// elements of their lists, <Used><Item>) and whether each id there is its
// element's own.
std::size_t DistinctAttributes(const TXmlExportDocument& Doc, const char* Name, bool Nested, bool& IdsOwn) {
    std::vector<const xmlAttr*> Seen;
    IdsOwn = true;
    const auto See = [&](const xmlNode* E) {
        for (const xmlAttr* A = E->properties; A != nullptr; A = A->next) {
            if (xmlStrEqual(A->name, BAD_CAST "id")) IdsOwn = IdsOwn && A->parent == E;
            if (xmlStrEqual(A->name, BAD_CAST Name) && std::find(Seen.begin(), Seen.end(), A) == Seen.end())
                Seen.push_back(A);
        }
    };
    const xmlNode* Root = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()));
    for (const xmlNode* R = Root->children; R != nullptr; R = R->next) {
        if (R->type != XML_ELEMENT_NODE) continue;
        if (!Nested) See(R);
        for (const xmlNode* C = R->children; Nested && C != nullptr; C = C->next)
            for (const xmlNode* E = C->children; E != nullptr; E = E->next)
                if (E->type == XML_ELEMENT_NODE) See(E);
    }
    return Seen.size();
}

// What a template's XPath reads of each record's Used list, the record as
// the context: its entries' ids, of those of the interface, and of the
// others.
std::string UsedListsRead(const TXmlExportDocument& Doc) {
    std::string Out;
    auto* D = static_cast<xmlDocPtr>(Doc.Handle());
    xmlXPathContextPtr Ctxt = xmlXPathNewContext(D);
    const auto Ids = [&](const xmlNode* Context, const char* Path) {
        Ctxt->node = const_cast<xmlNodePtr>(Context);
        xmlXPathObjectPtr Found = xmlXPathEvalExpression(BAD_CAST Path, Ctxt);
        std::string Text;
        for (int I = 0; Found != nullptr && Found->nodesetval != nullptr && I < Found->nodesetval->nodeNr; ++I) {
            xmlChar* S = xmlXPathCastNodeToString(Found->nodesetval->nodeTab[I]);
            Text += std::string(" ") + reinterpret_cast<const char*>(S);
            xmlFree(S);
        }
        xmlXPathFreeObject(Found);
        return Text;
    };
    for (const xmlNode* R = xmlDocGetRootElement(D)->children; R != nullptr; R = R->next)
        if (R->type == XML_ELEMENT_NODE)
            Out += Ids(R, "Used/Item/@id") + " |" + Ids(R, "Used/Item[@interface = '1']/@id") + " |" +
                   Ids(R, "Used/Item[@interface = '0']/@id") + "\n";
    xmlXPathFreeContext(Ctxt);
    return Out;
}

}  // namespace

// The writer's attributes beside a record's id are two sets: one "kind" and
// "link" for all records of that kind and link, whatever their module, and
// one "modid" before them for those of one module too. A small unit's
// records, each of a module of its own, held all three of their own. The
// entries of a Used list share what follows their ids. Read by XPath, every
// record and entry has the values of the whole tree, with the record's ids
// in the tree or apart, and either way of loading builds the same tree.
TEST(ExportRecords, RecordsOfOneKindShareTheirKindAndLinkAcrossModules) {
    std::string Records =
        "<Item kind=\"Program\" id=\"1\" modid=\"1\" link=\"1\"><Name>M</Name><Used>"
        "<Item id=\"2\" interface=\"1\"/><Item id=\"4\" interface=\"1\"/><Item id=\"6\" interface=\"0\"/>"
        "</Used></Item>\r\n";
    for (int I = 2; I <= 6; I += 2) {
        const std::string M = std::to_string(I), P = std::to_string(I + 1);
        Records += "<Item kind=\"Module\" id=\"" + M + "\" modid=\"" + M + "\" link=\"1\"><Name>U" + M +
                   "</Name><Used><Item id=\"1\" interface=\"0\"/></Used></Item>\r\n" + "<Item kind=\"Procedure\" id=\"" +
                   P + "\" modid=\"" + M + "\" link=\"1\"><Name>P" + M + "</Name></Item>\r\n";
    }
    Records += "<Item kind=\"Procedure\" id=\"8\" modid=\"6\" link=\"1\"><Name>Q</Name></Item>\r\n";
    const std::string Text = Export(Records);
    TXmlExportLoader Whole(Name);
    Whole.Feed(Text);
    const auto WholeDoc = Whole.Finish();
    ASSERT_TRUE(WholeDoc);
    const std::string ByName = RecordAttributesRead(*WholeDoc, true);
    const std::string Used = UsedListsRead(*WholeDoc);
    EXPECT_EQ(Used, " 2 4 6 | 2 4 | 6\n 1 | | 1\n | |\n 1 | | 1\n | |\n 1 | | 1\n | |\n | |\n");
    // Each line's values of @kind, @modid and @link alone (a record whose id
    // is held apart has an attribute less).
    const auto Values = [](const std::string& Read) {
        std::string Out;
        for (std::size_t At = 0; At < Read.size();) {
            const std::size_t End = Read.find('\n', At), Bar = Read.find('|', At);
            Out += Read.substr(Bar, Read.rfind('|', End) - Bar) + "\n";
            At = End + 1;
        }
        return Out;
    };
    for (const bool IdsApart : {false, true}) {
        std::string Tree;
        for (const bool ReadRecords : {true, false})
            for (const std::size_t Piece : {std::size_t{7}, Text.size()}) {
                SCOPED_TRACE(std::to_string(IdsApart) + " " + std::to_string(ReadRecords) + " " + std::to_string(Piece));
                TXmlExportLoader Loader(Name, {}, ReadRecords);
                Loader.KeepReferencesApart();
                if (IdsApart) {
                    Loader.KeepIdsApart();
                    Loader.KeepNamesApart();
                }
                for (std::size_t At = 0; At < Text.size(); At += Piece)
                    Loader.Feed(std::string_view(Text).substr(At, Piece));
                const auto Doc = Loader.Finish();
                ASSERT_TRUE(Doc);
                if (!IdsApart) {
                    EXPECT_EQ(RecordAttributesRead(*Doc, true), ByName);
                }
                EXPECT_EQ(Values(RecordAttributesRead(*Doc)), Values(ByName));
                EXPECT_EQ(UsedListsRead(*Doc), Used);
                bool IdsOwn = false;
                // Program, Module and Procedure, each linked.
                EXPECT_EQ(DistinctAttributes(*Doc, "kind", false, IdsOwn), 3u);
                EXPECT_EQ(DistinctAttributes(*Doc, "link", false, IdsOwn), 3u);
                // One a module and kind: the program's, and each unit's
                // module and procedures.
                EXPECT_EQ(DistinctAttributes(*Doc, "modid", false, IdsOwn), 7u);
                EXPECT_TRUE(IdsOwn);
                // The program's entries of the interface share one, the
                // others and the units' entries another.
                EXPECT_EQ(DistinctAttributes(*Doc, "interface", true, IdsOwn), 2u);
                EXPECT_TRUE(IdsOwn);
                const std::string Got = Serialised(*Doc) + TreeFacts(*Doc);
                if (Tree.empty()) Tree = Got;
                EXPECT_EQ(Got, Tree);
            }
    }
}

// A document whose records share their attributes beside their ids, loaded
// and freed again and again, leaves no more of the heap taken: the shared
// ones are freed once, with the others.
TEST(ExportRecords, ADocumentWhoseRecordsShareAttributesIsFreedWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no such count (its leak checker tells)";
#endif
    std::string Records;
    for (int I = 1; I <= 20000; ++I)
        Records += "<Item kind=\"Variable\" id=\"" + std::to_string(I) + "\" modid=\"" + std::to_string(I % 7) +
                   "\" link=\"" + std::to_string(I % 2) + "\"><Name>v</Name><RefBy><Loc type=\"\" modid=\"1\" line=\"" +
                   std::to_string(I) + "\"/></RefBy></Item>\r\n";
    const std::string Text = Export(Records);
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        const auto Load = [&] {
            const auto Doc = KeptApart(Text, 1 << 16, ReadRecords);
            ASSERT_NE(Doc, nullptr);
            bool NestedOwn = false;
            EXPECT_EQ(ModIdAttributes(*Doc, NestedOwn), 14u);
            EXPECT_TRUE(NestedOwn);
        };
        Load();
        const std::size_t Before = mallinfo2().uordblks;
        for (int I = 0; I < 3; ++I) Load();
        EXPECT_LT(static_cast<std::int64_t>(mallinfo2().uordblks) - static_cast<std::int64_t>(Before), 1 << 20);
    }
}

// A value holding a byte beyond ASCII is one the parser copies rather than
// takes as written: such a record keeps its own attributes in the written
// order either way of loading, where the records' reader shared them, its id
// put first, and the trees differed.
TEST(ExportRecords, ARecordWithAValueBeyondAsciiKeepsItsAttributesEitherWay) {
    const std::string Text = Export(
        "<Item kind=\"Class\xC3\xBC\" id=\"2\" modid=\"1\" link=\"1\">\r\n    <Name>TAlpha</Name>\r\n"
        "    <Loc line=\"3\"/>\r\n  </Item>\r\n"
        "  <Item kind=\"Class\" id=\"3\" modid=\"1\" link=\"\xC3\xBC\"><Name>TBeta</Name></Item>\r\n"
        "  <Item kind=\"Class\" id=\"4\" modid=\"1\" link=\"1\"><Name>TGamma</Name></Item>\r\n");
    const auto Facts = [](const TXmlExportDocument& Doc) { return Serialised(Doc) + TreeFacts(Doc); };
    const std::string Parsed = Facts(*KeptApart(Text, Text.size(), false));
    for (const std::size_t Piece : {std::size_t{5}, Text.size()}) {
        SCOPED_TRACE(Piece);
        const auto Doc = KeptApart(Text, Piece, true);
        EXPECT_EQ(Facts(*Doc), Parsed);
        EXPECT_EQ(RecordAttributesRead(*Doc),
                  "4: kind=Class\xC3\xBC id=2 modid=1 link=1 |Class\xC3\xBC|1|true|true\n"
                  "4: kind=Class id=3 modid=1 link=\xC3\xBC |Class|1|false|true\n"
                  "4: id=4 modid=1 kind=Class link=1 |Class|1|true|true\n");
    }
}
