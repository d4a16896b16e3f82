// Calls in code: every way a call ends leaves the context's call and
// parameter-index stacks as they were before it.

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

class CallsTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
    }
    void TearDown() override {
        Parser.reset();
        ParserRunTest::TearDown();
    }
    // The text's first token is current, as after a routine's name.
    void Start(const std::string& Text) {
        Parser->StartSource(Text);
        Parser->GetNextToken();
    }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(CallsTest, EveryEndOfACallReleasesItsStackEntries) {
    struct TCase {
        const char* Text;
        TToken EndsAt;
        bool ReadNext;
    } cases[] = {
        {"(1, 2);", toRightPar, true},
        {"();", toRightPar, true},
        {";", toSemicolon, false},
        {": 5", toColon, true},  // a call that ends at a colon
        {"then", toSymbol, false},
        {", X", toComma, false},
    };
    for (const TCase& c : cases) {
        Start(c.Text);
        Parser->ParseCallTail(nullptr);
        EXPECT_EQ(Parser->Context().NumPendingCalls(), 0) << c.Text;
        EXPECT_EQ(Parser->Context().CurrToken(), c.EndsAt) << c.Text;
        EXPECT_EQ(Parser->Context().ReadNextToken(), c.ReadNext) << c.Text;
    }
}

TEST_F(CallsTest, SyntaxErrorsInsideACallReleaseItsStackEntries) {
    for (const char* text : {":=", "'text'", "X"}) {
        Start(text);
        EXPECT_THROW(Parser->ParseCallTail(nullptr), EOwnHandledError) << text;
        EXPECT_EQ(Parser->Context().NumPendingCalls(), 0) << text;
    }
}

}  // namespace
}  // namespace orl::testing_parser
