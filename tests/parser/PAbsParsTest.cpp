// The token operations of the parser frame and its syntax-error messages.

#include "parser/PAbsPars.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Exceptions.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

// Drives a bare TAbstractParser over short texts. A test calls Start, moves through the tokens
// with the parser's own methods and looks at the state through Ctx(); ErrorTypeOf turns a raised
// syntax error into its number, so that failing calls can be compared like values.
class FrameTest : public ParserRunTest {
protected:
    // Builds a new parser each time, so one test can go through several texts with no state
    // carried over. No token has been read yet afterwards: the first GetNextToken makes the first
    // token current.
    void Start(const std::string& Text) {
        Parser = std::make_unique<TAbstractParser>(G());
        Parser->StartSource(Text);
    }
    // The syntax-error type a call raises; 0 when it raises none.
    template <class F>
    int ErrorTypeOf(F&& Call) {
        // Only EOwnHandledError is turned into a number; an exception of another kind leaves the
        // helper and fails the test.
        try {
            Call();
        } catch (const EOwnHandledError& e) {
            // The number is read from the message text: stoi stops at the first character that is
            // no digit, so "Syntax error type #6 (A)" gives 6. A message without "#" gives -1,
            // which keeps it apart from the 0 of a call that raised nothing.
            const std::string message = e.Message();
            const auto hash = message.find('#');
            if (hash == std::string::npos) return -1;
            return std::stoi(message.substr(hash + 1));
        }
        return 0;
    }
    TParserContext& Ctx() { return Parser->Context(); }
    // Null until Start has run, so Ctx() must not be used before it.
    std::unique_ptr<TAbstractParser> Parser;
};

TEST_F(FrameTest, EscapedIdentifierLosesItsAmpersandOnly) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // The ampersand goes only when a name follows it directly. A doubled one stays whole, and one
    // followed by a blank is a token by itself.
    for (const Case& c : {Case{"&type", "type"}, Case{"&begin", "begin"}, Case{"&&x", "&&x"}, Case{"& x", "&"}}) {
        Start(c.Text);
        Parser->GetNextToken();
        EXPECT_EQ(Ctx().CurrTokenString(), c.Expected) << c.Text;
    }
}

TEST_F(FrameTest, IdentifiersGetNameKeysAndKeywordsDoNot) {
    Start("Alpha begin in");
    Parser->GetNextToken();
    // "Alpha" in the source and "alpha" here share one key, so names are matched without regard to
    // case.
    EXPECT_EQ(Ctx().CurrStringKey(), G().StringTable().GetKey("alpha"));
    EXPECT_EQ(Ctx().LastIdLoc(), (TLoc{0, 0}));
    Parser->GetNextToken();
    EXPECT_EQ(Ctx().CurrKeyword(), sBegin);
    // -1 stands for a token without a name key.
    EXPECT_EQ(Ctx().CurrStringKey(), -1);
    // in, is, as and on can name things: they get keys.
    Parser->GetNextToken();
    EXPECT_EQ(Ctx().CurrStringKey(), G().StringTable().GetKey("in"));
    EXPECT_EQ(Ctx().PrevTokenString(), "begin");
}

TEST_F(FrameTest, LocationAtEndOfTextNamesTheLineBefore) {
    Start("unit A;\n\nend.\n\n");
    // Nothing is current before the first read, so the loop has to read a token before it can test
    // for the end.
    do {
        Parser->GetNextToken();
    } while (Ctx().CurrToken() != toEndOfFile);
    EXPECT_EQ(Parser->Location().Line, Ctx().CurrLine() - 1);
}

TEST_F(FrameTest, ExpectSimpleIdentifierAcceptsNamesAndAsInIsOn) {
    for (const char* word : {"Name", "on", "as", "in", "is"}) {
        Start(word);
        EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectSimpleIdentifier(); }), 0) << word;
    }
    // The two failures differ: a reserved word in place of a name has its own error type, while a
    // token that is no word at all, such as 42, gets the general one.
    Start("begin");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectSimpleIdentifier(); }), syntax_error::ReservedWordAsIdentifier);
    Start("42");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectSimpleIdentifier(); }), syntax_error::IdentifierExpected);
}

TEST_F(FrameTest, ExpectFamilyRaisesItsOwnTypes) {
    // Each Expect method reads the next token itself, so the text is started anew for every check
    // that fails. In the last check the three calls take the three tokens in turn, and 0 means
    // that none of them raised.
    Start("x");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectKeyword(sBegin); }), syntax_error::KeywordExpected);
    Start("x");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectSemicolon(); }), syntax_error::SemicolonExpected);
    Start("x");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ExpectToken(toComma); }), syntax_error::TokenExpected);
    Start("begin ; ,");
    EXPECT_EQ(ErrorTypeOf([&] {
                  Parser->ExpectKeyword(sBegin);
                  Parser->ExpectSemicolon();
                  Parser->ExpectToken(toComma);
              }),
              0);
}

TEST_F(FrameTest, PassSemicolonConsumesOnlyASemicolon) {
    Start("; x");
    Parser->PassSemicolon();
    EXPECT_TRUE(Ctx().ReadNextToken());
    // Without a semicolon the token that was looked at must not be lost: x stays current, and
    // ReadNextToken() is false where it was true after a consumed semicolon.
    Start("x ;");
    Parser->PassSemicolon();
    EXPECT_FALSE(Ctx().ReadNextToken());
    EXPECT_EQ(Ctx().CurrTokenString(), "x");
}

TEST_F(FrameTest, ReadDottedName) {
    struct Case {
        const char* Text;
        const char* Name;
        const char* Current;
    };
    // Blanks around the dots are dropped and a leading minus is joined to the number. The current
    // token afterwards is the last part of the name, not the comma or semicolon that ended it.
    for (const Case& c : {Case{"- 8;", "-8", "8"}, Case{"A . B . C;", "A.B.C", "C"},
                          Case{"System.Classes, X", "System.Classes", "Classes"}, Case{"Solo;", "Solo", "Solo"}}) {
        Start(c.Text);
        EXPECT_EQ(Parser->ReadDottedName(), c.Name) << c.Text;
        EXPECT_EQ(Ctx().CurrTokenString(), c.Current) << c.Text;
    }
}

TEST_F(FrameTest, ReadBracketAndParenText) {
    Start("[a, [b], c] x");
    // The opening bracket has to be current before the call. The text then runs to the bracket
    // that matches it, inner pairs included and blanks left out, and stops there with x still
    // unread.
    Parser->GetNextToken();
    EXPECT_EQ(Parser->ReadBracketText(), "[a,[b],c]");
    EXPECT_EQ(Ctx().CurrToken(), toRightBrack);

    Start("(biSystemMenu, (x)) y");
    Parser->GetNextToken();
    EXPECT_EQ(Parser->ReadParenText(), "(biSystemMenu,(x))");

    // The one closing bracket ends the inner pair, so the outer one is still open when the text
    // runs out.
    Start("[a, [b]");
    Parser->GetNextToken();
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ReadBracketText(); }), syntax_error::EofInBrackets);
    Start("(a, (b)");
    Parser->GetNextToken();
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ReadParenText(); }), syntax_error::EofInParens);
}

TEST_F(FrameTest, CompilerVersionChecks) {
    // Has to come before Start, which hands G() to the parser it builds.
    StartRun(TCompilerVersion::D6);
    Start("x");
    EXPECT_EQ(ErrorTypeOf([&] { Parser->RequireCompilerVersion(TCompilerVersion::D7); }),
              syntax_error::NeedsLaterCompiler);
    // The required version itself is enough: D6 passes on a D6 run, while D7 raises.
    EXPECT_EQ(ErrorTypeOf([&] { Parser->RequireCompilerVersion(TCompilerVersion::D6); }), 0);
    EXPECT_EQ(ErrorTypeOf([&] { Parser->RequireCompilerVersionIn({TCompilerVersion::D7}); }),
              syntax_error::NotForThisCompiler);
    EXPECT_EQ(ErrorTypeOf([&] { Parser->RequireCompilerVersionIn({TCompilerVersion::D6}); }), 0);
}

TEST_F(FrameTest, SyntaxErrorMessageLayout) {
    Start("unit A;\nbegin");
    Parser->GetNextToken();
    Parser->GetNextToken();
    const std::string message = Parser->SyntaxErrorMessage(6);
    // Only the start of the message is compared. After two reads the current token is A, shown in
    // brackets, and the module has no name here, which leaves two blanks between "at" and "row".
    EXPECT_EQ(message.rfind("Syntax error type #6 (A) at  row 1\r\n\r\nFormat: ANSI\r\nCompiler: Delphi 7\r\n"
                            "Token: 3\r\n\r\n...",
                            0),
              0u)
        << message;
    EXPECT_EQ(message.substr(message.size() - 3), "...");
}

TEST_F(FrameTest, LoadFailureIsNoSyntaxErrorMessage) {
    Start("x");
    // This type gets a text of its own without the "#" marker, so ErrorTypeOf would give -1 for
    // it, not a type number.
    const std::string message = Parser->SyntaxErrorMessage(syntax_error::LoadFailure);
    EXPECT_EQ(message, "Error loading module  at row 1.\r\nCheck that the file format is ANSI or UTF8.");
    EXPECT_EQ(message.find("Syntax error type #"), std::string::npos);
}

TEST_F(FrameTest, ReleaseEarlyDropsTheStatementBuffer) {
    Start("x");
    Parser->ReleaseEarly();
    EXPECT_EQ(Parser->StatementBuf(), nullptr);
}

}  // namespace
}  // namespace orl::testing_parser
