// Transformations one after another on one thread, as a worker makes its
// documents: each gives what it gives alone, whatever the transformations
// before it left in the engine (global variables and parameters, generated
// ids, what patterns remember of positions, keys, text written last, a
// failed run, a stylesheet freed and another made in its place).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl {
namespace {

// The expected outputs rest on this data: two items of kind Type and one Function, and names of 3,
// 3 and 5 letters, hence the "11" of GlobalFragment. There is no DTD, yet
// GeneratedIdsOfTheSameNodes expects id('b') to find the second item, so loading has to make the
// id attributes known as ids.
const char* const Export = "<Items><Item id=\"a\" kind=\"Type\"><Name>One</Name></Item>"
                           "<Item id=\"b\" kind=\"Function\"><Name>Two</Name></Item>"
                           "<Item id=\"c\" kind=\"Type\"><Name>Three</Name></Item></Items>";

// Top takes the global declarations (parameters, variables, keys) and Body the templates. Text
// output has no XML declaration or markup, so results can be compared with plain strings.
std::string Sheet(const std::string& Body, const std::string& Top = "") {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"text\"/>" +
           Top + Body + "</xsl:stylesheet>";
}

struct TCase {
    const char* Name;
    std::string Stylesheet;
    // Values arrive as plain strings, not XPath expressions: "b" gives "bb", where an expression b
    // would select no node and give nothing.
    TXslStylesheet::TParams Params;
    std::string Expected;
};

// Each stylesheet's output, from what a new context gives.
std::vector<TCase> Cases() {
    // The first two cases share one stylesheet text and differ only in selfID, so a global kept
    // from the one run would show as "bb" where "cc" is due. In PositionalPatterns, Item[2] wins
    // over Item by its higher default priority (0.5 against 0), so only the second name gets
    // brackets. A position remembered from an earlier run would bracket another item or none.
    return {
        {"GlobalFromParameter",
         Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"$twice\"/></xsl:template>",
               "<xsl:param name=\"selfID\"/><xsl:variable name=\"twice\" select=\"concat($selfID, $selfID)\"/>"),
         {{"selfID", "b"}},
         "bb"},
        {"GlobalFromOtherParameter",
         Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"$twice\"/></xsl:template>",
               "<xsl:param name=\"selfID\"/><xsl:variable name=\"twice\" select=\"concat($selfID, $selfID)\"/>"),
         {{"selfID", "c"}},
         "cc"},
        {"GlobalFragment",
         Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"string-length($names)\"/>"
               "<xsl:value-of select=\"$names\"/></xsl:template>",
               "<xsl:variable name=\"names\"><xsl:for-each select=\"/Items/Item\"><xsl:value-of "
               "select=\"Name\"/></xsl:for-each></xsl:variable>"),
         {},
         "11OneTwoThree"},
        {"GeneratedIdsOfTheSameNodes",
         Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"generate-id(/Items/Item[2]) = "
               "generate-id(id('b'))\"/>:<xsl:value-of select=\"generate-id(/Items/Item[1]) = "
               "generate-id(/Items/Item[2])\"/></xsl:template>"),
         {},
         "true:false"},
        {"PositionalPatterns",
         Sheet("<xsl:template match=\"/\"><xsl:apply-templates select=\"/Items/Item\"/></xsl:template>"
               "<xsl:template match=\"Item[2]\">[<xsl:value-of select=\"Name\"/>]</xsl:template>"
               "<xsl:template match=\"Item\"><xsl:value-of select=\"Name\"/></xsl:template>"),
         {},
         "One[Two]Three"},
        {"Keys",
         Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"count(key('kind', 'Type'))\"/><xsl:value-of "
               "select=\"key('kind', 'Function')/Name\"/></xsl:template>",
               "<xsl:key name=\"kind\" match=\"Item\" use=\"@kind\"/>"),
         {},
         "2Two"},
        {"TextJoinedAcrossInstructions",
         Sheet("<xsl:template match=\"/\"><xsl:for-each select=\"/Items/Item\"><xsl:value-of "
               "select=\"Name\"/><xsl:text>,</xsl:text></xsl:for-each>end</xsl:template>"),
         {},
         "One,Two,Three,end"},
    };
}

class ReusedContextTest : public ::testing::Test {
protected:
    // Loaded anew for each test, then shared by the transformations within it, so marks left in
    // the tree by one run are there for the next.
    std::unique_ptr<TXmlExportDocument> Doc = TXmlExportDocument::LoadFromMemory(Export, "reuse.xml");
};

// All stylesheets are compiled first and stay alive throughout, so whatever carries over comes
// from the transformations themselves and not from compiling in between.
TEST_F(ReusedContextTest, EachTransformationGivesWhatItGivesAlone) {
    std::vector<std::shared_ptr<const TXslStylesheet>> Styles;
    const std::vector<TCase> All = Cases();
    for (const TCase& C : All) Styles.push_back(TXslStylesheet::Compile(C.Stylesheet, std::string(C.Name) + ".xsl"));
    // Each stylesheet several times, the others in between, in two orders.
    for (int Round = 0; Round < 3; ++Round)
        for (std::size_t K = 0; K < All.size(); ++K) {
            // Round 1 runs backwards: with seven cases, K = 0 takes case 6 and K = 6 takes case 0.
            // A case thus follows a different neighbour than in rounds 0 and 2.
            const std::size_t I = Round == 1 ? All.size() - 1 - K : K;
            EXPECT_EQ(Styles[I]->Transform(*Doc, All[I].Params), All[I].Expected) << All[I].Name << " round " << Round;
            // Straight after itself, with the same stylesheet, document and parameters, which is
            // when leftovers of the last run fit best and are easiest to mistake for fresh values.
            EXPECT_EQ(Styles[I]->Transform(*Doc, All[I].Params), All[I].Expected) << All[I].Name << " again";
        }
}

TEST_F(ReusedContextTest, OneStylesheetWithChangingParametersGivesEachItsOwn) {
    // Takes the first case by position, so the stylesheet that doubles selfID has to stay first in
    // Cases().
    const auto Style = TXslStylesheet::Compile(Cases()[0].Stylesheet, "param.xsl");
    // "a" comes back after "b", and the empty value follows "a", so a stale global would give "aa"
    // instead of nothing. The run without a parameter comes right after "c" for the same reason.
    for (const char* Id : {"a", "b", "a", "", "c"})
        EXPECT_EQ(Style->Transform(*Doc, {{"selfID", Id}}), std::string(Id) + Id);
    // Without the parameter the global has its default.
    EXPECT_EQ(Style->Transform(*Doc), "");
}

TEST_F(ReusedContextTest, GeneratedIdsAreTheSameInEveryTransformation) {
    const auto Style = TXslStylesheet::Compile(
        Sheet("<xsl:template match=\"/\"><xsl:for-each select=\"/Items/Item\"><xsl:value-of "
              "select=\"generate-id()\"/>;</xsl:for-each></xsl:template>"),
        "ids.xsl");
    // The ids' text is the engine's own choice, so the first run serves as the reference for the
    // others.
    const std::string First = Style->Transform(*Doc);
    // Three separators show that all three items were visited, so the comparison below is not
    // between empty outputs.
    EXPECT_EQ(std::count(First.begin(), First.end(), ';'), 3);
    for (int I = 0; I < 3; ++I) EXPECT_EQ(Style->Transform(*Doc), First);
}

TEST_F(ReusedContextTest, AFailedTransformationLeavesTheNextAsIfAlone) {
    // The value is written before the test for 'fail', so the terminated run stops with "fail"
    // already in its output. The next run has to give "again" alone, without that text or the
    // error state.
    const auto Style = TXslStylesheet::Compile(
        Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"$selfID\"/><xsl:if test=\"$selfID = 'fail'\">"
              "<xsl:message terminate=\"yes\">stop</xsl:message></xsl:if></xsl:template>",
              "<xsl:param name=\"selfID\"/>"),
        "fail.xsl");
    EXPECT_EQ(Style->Transform(*Doc, {{"selfID", "ok"}}), "ok");
    EXPECT_THROW(Style->Transform(*Doc, {{"selfID", "fail"}}), EXsltError);
    EXPECT_EQ(Style->Transform(*Doc, {{"selfID", "again"}}), "again");
}

TEST_F(ReusedContextTest, AStylesheetMadeAfterOneWasFreedIsTransformedAsItself) {
    // The new stylesheet and export may well take the freed ones' places.
    const std::vector<TCase> All = Cases();
    // Twenty rounds over seven cases, so neighbouring rounds use different cases and each case
    // comes up at least twice. Style and Fresh go out of scope at the end of each round.
    for (int I = 0; I < 20; ++I) {
        const TCase& C = All[static_cast<std::size_t>(I) % All.size()];
        // The same name serves for different stylesheets, so anything remembered by name alone
        // would give an earlier case's output.
        auto Style = TXslStylesheet::Compile(C.Stylesheet, "again.xsl");
        auto Fresh = TXmlExportDocument::LoadFromMemory(Export, "again.xml");
        EXPECT_EQ(Style->Transform(*Fresh, C.Params), C.Expected) << C.Name << " " << I;
    }
}

TEST_F(ReusedContextTest, ThreadsTransformingAtOnceEachGetTheirOwnResults) {
    std::vector<std::shared_ptr<const TXslStylesheet>> Styles;
    // Generated ids and keys are marked in the export's own nodes by the
    // engine, which is no use for a document read by several threads at once.
    std::vector<TCase> All = Cases();
    std::erase_if(All, [](const TCase& C) {
        return std::string(C.Name) == "GeneratedIdsOfTheSameNodes" || std::string(C.Name) == "Keys";
    });
    // Compiled after the two cases are taken out, so that Styles[I] and All[I] still belong
    // together.
    for (const TCase& C : All) Styles.push_back(TXslStylesheet::Compile(C.Stylesheet, std::string(C.Name) + ".xsl"));
    // One counter for each thread, sized before the threads start: no two threads write the same
    // element and the vector never moves. Mismatches are counted here and checked on the main
    // thread.
    std::vector<int> Wrong(6, 0);
    std::vector<std::thread> Threads;
    for (int T = 0; T < 6; ++T)
        Threads.emplace_back([&, T] {
            // T is captured by value because the loop goes on changing it. The rest is captured by
            // reference and outlives the threads, which are joined before the test ends.
            for (int K = 0; K < 60; ++K) {
                const std::size_t I = static_cast<std::size_t>(K * 5 + T) % All.size();
                if (Styles[I]->Transform(*Doc, All[I].Params) != All[I].Expected) ++Wrong[static_cast<std::size_t>(T)];
            }
        });
    // Joining has to come before Wrong is read, as it is what makes the threads' counts complete
    // and visible here.
    for (auto& Th : Threads) Th.join();
    for (int W : Wrong) EXPECT_EQ(W, 0);
}

}  // namespace
}  // namespace orl
