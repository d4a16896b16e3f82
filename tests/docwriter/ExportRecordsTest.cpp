// The export's records read straight from the writer's text give the tree
// libxml2's parser gives the same text: nodes, texts, blanks kept or left
// out, lines, stamps, ids; text the reader leaves to the parser loads as the
// parser alone loads it, errors included.

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc.h"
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

// The references of one element, each on a line of its own as the writer
// writes them: Count of them, a line for every two (the second repeats the
// first, the read and the write of "x := x + 1").
std::string References(int Count) {
    std::string S;
    for (int I = 0; I < Count; ++I)
        S += "\r\n      <Loc type=\"\" modid=\"1\" line=\"" + std::to_string(I / 2 + 3) + "\"><Item id=\"1\"/></Loc>";
    return S;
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
