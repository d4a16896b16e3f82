// Random directive texts and $IF expressions from a fixed seed: the handler may
// only answer or raise its own errors, never crash, hang or raise anything else.
#include <gtest/gtest.h>

#include <random>

#include "source/IfExpression.h"
#include "source/PCodDir.h"
#include "source/PParserOptions.h"

namespace orl {
namespace {

// The pieces include unbalanced parentheses, a lone quote and numbers too large for a double
// (1e400) or a 64-bit integer (the run of nines). Joined without separators they also form new
// words: "A" and "B" give AB.
const char* const kPieces[] = {
    "Defined(", "Declared(", "SizeOf(", "CompilerVersion", "RTLVersion", "(", ")", "not ", " and ", " or ",
    " xor ", "=", "<>", "<", ">=", "+", "-", "*", " div ", " mod ", "/", "0", "20.5", "$FF", "1e400", "A",
    "B", "Pointer", "'s'", "'", ",", ".", " ", "True", "False", "#", "\t", "9999999999999999999999",
};

// Both distributions include their upper bound, so a text may be empty and the last piece's index
// is the size less one. The generator comes by reference and moves on with each draw, so an added
// or reordered draw changes all later texts.
std::string RandomText(std::mt19937& random, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::string text;
    for (int n = count(random); n > 0; --n) text += kPieces[piece(random)];
    return text;
}

TEST(DirectiveRobustness, RandomIfExpressionsAlwaysGiveAnAnswer) {
    std::mt19937 random(20261217);
    // This callback knows only A and isDefined below only B, so a name's answer depends on which
    // of the two is asked.
    const TIfExpressionEvaluator evaluator(TCompilerVersion::D12Win64, {"A and B", "(", "Defined(A"},
                                           [](std::string_view n) { return n == "A"; });
    const auto isDefined = [](std::string_view n) { return n == "B"; };
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random, 30);
        EXPECT_NO_THROW(evaluator.Evaluate(text, isDefined)) << text;
    }
}

TEST(DirectiveRobustness, RandomDirectivesRaiseOnlyDirectiveErrors) {
    static const char* const kWords[] = {"IF ", "IFDEF ", "IFNDEF ", "ELSE", "ELSEIF ", "ENDIF", "IFEND",
                                         "IFOPT ", "DEFINE ", "UNDEF ", "R", "A", "WARN ", "R+,Q-", "", " "};
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    for (TCompilerVersion target : {TCompilerVersion::D5, TCompilerVersion::DXE2Win32, TCompilerVersion::D13Win64}) {
        TDirectiveSettings settings;
        settings.Compiler = target;
        settings.Defines = "A;B";
        SetDefaultSwitches(settings.Switches);
        // One handler serves all 300 modules of a target, so Initialize has to start afresh even
        // after a module that broke off with conditionals still open.
        TDirectiveHandler handler(settings);
        handler.SetReported(true);
        for (int module = 0; module < 300; ++module) {
            handler.Initialize(false);
            // The first error ends the module, and Finalize runs only when all 40 lines passed. An
            // exception of another type leaves the test body and fails it.
            try {
                for (int line = 0; line < 40; ++line) {
                    std::string extraPath;
                    // Word and text join directly: "R" and "+" give the switch R+, "ELSE" and "A"
                    // the word ELSEA.
                    handler.CheckExpression(std::string(kWords[word(random)]) + RandomText(random, 6), extraPath,
                                            module, line);
                }
                handler.Finalize();
            } catch (const EDirectiveError&) {
            } catch (const EEndifDirectiveMissing&) {
            }
        }
        // Switch directives such as R+,Q- may change states but must neither add nor drop a
        // switch.
        EXPECT_EQ(handler.Switches().Count(), static_cast<int>(std::size(DefaultSwitchLines)));
    }
}

}  // namespace
}  // namespace orl
