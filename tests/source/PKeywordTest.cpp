/*
 * Checks which words count as reserved words and which as directive words for a given target. A
 * test first prepares a TSourceRun with InitializeKeywordsForTarget, and the lookups on that run
 * then answer for this target, with sNone for a word that is not known there. Two tables of chosen
 * cases pin the targets at which words come and go. Two more tests walk complete word lists and
 * derive from each word the near misses that must not be found. The last test sorts the kinds
 * themselves and needs no run.
 */
#include "source/PKeyword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace orl {
namespace {

// Target ordinals in the list of targets.
constexpr int kBP7 = 0, kD1 = 1, kD2 = 2, kD3 = 3, kD7 = 7, kD8NET = 8, kD2005Win = 9,
              kD2006Win = 11, kD2009Win = 15, kD2010Win = 16, kDXE4iOSDev = 27,
              kDXE7iOSSim = 45, kDXE8iOSDev = 51, kD13Win64 = 119;

// Target is one of the ordinals above, and sNone stands for a word not reserved there.
struct ReservedCase {
    const char* Word;
    int Target;
    TCodeKind Expected;
};

class ReservedWords : public ::testing::TestWithParam<ReservedCase> {};

TEST_P(ReservedWords, FollowDialect) {
    const auto& c = GetParam();
    TSourceRun run;
    // Has to come before the lookups, which depend on the target set in the run.
    InitializeKeywordsForTarget(run, c.Target);
    EXPECT_EQ(GetReservedWordKind(run, c.Word), c.Expected) << c.Word << " target " << c.Target;
    // The yes or no answer must agree with the kind in every case of the table.
    EXPECT_EQ(IsReservedWord(run, c.Word), c.Expected != sNone);
}

// Many words appear twice, on both sides of the target where they change: threadvar is unknown at
// kD1 and reserved at kD2, while interrupt goes the other way between kD2 and kD3. An ampersand is
// part of the word looked up, so "&begin" is not begin.
INSTANTIATE_TEST_SUITE_P(
    Dialects, ReservedWords,
    ::testing::Values(
        ReservedCase{"threadvar", kBP7, sNone}, ReservedCase{"threadvar", kD1, sNone},
        ReservedCase{"threadvar", kD2, sThreadVar}, ReservedCase{"ThreadVar", kD13Win64, sThreadVar},
        ReservedCase{"interrupt", kD2, sInterrupt}, ReservedCase{"interrupt", kD3, sNone},
        ReservedCase{"class", kBP7, sNone}, ReservedCase{"class", kD1, sClass},
        ReservedCase{"resourcestring", kD2, sNone},
        ReservedCase{"RESOURCESTRING", kD3, sResourceString},
        ReservedCase{"implementation", kBP7, sImplementation},
        ReservedCase{"downto", kD7, sDownTo}, ReservedCase{"begin", kD7, sBegin},
        ReservedCase{"&begin", kD7, sNone}, ReservedCase{"begins", kD7, sNone},
        ReservedCase{"virtual", kD7, sNone},  // a directive word, not reserved
        ReservedCase{"b", kD7, sNone},
        ReservedCase{"implementationx", kD7, sNone},  // 15 letters: never reserved
        // Non-ASCII letters do not fold onto ASCII ones: U+0145 ends in 0x45,
        // which would read as 'e' if only the low byte counted.
        ReservedCase{"\xC5\x85nd", kD7, sNone}, ReservedCase{"b\xC3\xA9gin", kD7, sNone},
        // Characters equal to a letter once bit 0x20 is set are no letters.
        ReservedCase{"\x01nd", kD7, sNone}, ReservedCase{"o\x06", kD7, sNone}));

// The same shape as the reserved cases, but looked up with GetKeywordKind, which knows directive
// words only.
struct DirectiveCase {
    const char* Word;
    int Target;
    TCodeKind Expected;
};

// Test names show the word and target, not the bytes of the case.
void PrintTo(const DirectiveCase& c, std::ostream* os) { *os << c.Word << " target " << c.Target; }

class DirectiveWords : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveWords, FollowTarget) {
    const auto& c = GetParam();
    TSourceRun run;
    InitializeKeywordsForTarget(run, c.Target);
    EXPECT_EQ(GetKeywordKind(run, c.Word), c.Expected) << c.Word << " target " << c.Target;
}

// A word's range need not run on to the newest target, nor be in one piece: operator is known at
// kD8NET, unknown at kD2005Win and back at kD2006Win, and dependency is gone by kDXE8iOSDev. The
// word library is in both tables: a reserved word from the start, and a directive word too at
// kD13Win64 but not yet at ordinal 5.
INSTANTIATE_TEST_SUITE_P(
    Targets, DirectiveWords,
    ::testing::Values(
        DirectiveCase{"Sealed", kD7, sNone}, DirectiveCase{"Sealed", kD8NET, sSealed},
        DirectiveCase{"operator", kD8NET, sOperator}, DirectiveCase{"operator", kD2005Win, sNone},
        DirectiveCase{"operator", kD2006Win, sOperator},
        DirectiveCase{"dependency", kDXE4iOSDev, sDependency},
        DirectiveCase{"dependency", kDXE7iOSSim, sDependency},
        DirectiveCase{"dependency", kDXE8iOSDev, sNone},
        DirectiveCase{"dependency", kD13Win64, sNone},
        DirectiveCase{"winapi", kD2009Win, sNone}, DirectiveCase{"WinApi", kD2010Win, sWinApi},
        DirectiveCase{"overload", kD3, sNone}, DirectiveCase{"overload", kD3 + 1, sOverload},
        DirectiveCase{"stdcall", kD1, sNone}, DirectiveCase{"stdcall", kD2, sStdcall},
        DirectiveCase{"override", kBP7, sNone}, DirectiveCase{"override", kD1, sOverride},
        DirectiveCase{"virtual", kBP7, sVirtual}, DirectiveCase{"absolute", kD13Win64, sAbsolute},
        DirectiveCase{"library", kD13Win64, sLibrary}, DirectiveCase{"library", kD1 + 4, sNone},
        DirectiveCase{"begin", kD13Win64, sNone},  // reserved, not a directive word
        DirectiveCase{"n\xC3\xA1me", kD13Win64, sNone}));

// Every reserved word with the first dialect that reserves it and, for
// interrupt, the last one; each must be found in any letter case and every
// near miss (a letter more, a letter less, a letter changed, a non-letter
// in place of a letter) must not.
struct AllReserved {
    // Must be lower-case letters only, since the test makes capitals by subtracting 32.
    const char* Word;
    TCodeKind Kind;
    // From and Upto are both inclusive: interrupt, from kBP7 up to kD2, is still reserved at kD2
    // and no longer at kD3.
    int From;
    // The default lies above every target ordinal used here and so means no last dialect.
    int Upto = 1000;
};
constexpr AllReserved kAllReserved[] = {
    {"and", sAnd, kBP7}, {"array", sArray, kBP7}, {"asm", sAsm, kBP7}, {"begin", sBegin, kBP7},
    {"case", sCase, kBP7}, {"const", sConst, kBP7}, {"constructor", sConstructor, kBP7},
    {"destructor", sDestructor, kBP7}, {"div", sDiv, kBP7}, {"do", sDo, kBP7},
    {"downto", sDownTo, kBP7}, {"else", sElse, kBP7}, {"end", sEnd, kBP7},
    {"exports", sExports, kBP7}, {"file", sFile, kBP7}, {"for", sFor, kBP7},
    {"function", sFunction, kBP7}, {"goto", sGoto, kBP7}, {"if", sIf, kBP7},
    {"implementation", sImplementation, kBP7}, {"in", sIn, kBP7}, {"inherited", sInherited, kBP7},
    {"inline", sInline, kBP7}, {"interface", sInterface, kBP7}, {"interrupt", sInterrupt, kBP7, kD2},
    {"label", sLabel, kBP7}, {"library", sLibrary, kBP7}, {"mod", sMod, kBP7}, {"nil", sNil, kBP7},
    {"not", sNot, kBP7}, {"object", sObject, kBP7}, {"of", sOf, kBP7}, {"or", sOr, kBP7},
    {"packed", sPacked, kBP7}, {"procedure", sProcedure, kBP7}, {"program", sProgram, kBP7},
    {"record", sRecord, kBP7}, {"repeat", sRepeat, kBP7}, {"set", sSet, kBP7}, {"shl", sShl, kBP7},
    {"shr", sShr, kBP7}, {"string", sString, kBP7}, {"then", sThen, kBP7}, {"to", sTo, kBP7},
    {"type", sType, kBP7}, {"unit", sUnit, kBP7}, {"until", sUntil, kBP7}, {"uses", sUses, kBP7},
    {"var", sVar, kBP7}, {"while", sWhile, kBP7}, {"with", sWith, kBP7}, {"xor", sXor, kBP7},
    {"as", sAs, kD1}, {"class", sClass, kD1}, {"except", sExcept, kD1}, {"finally", sFinally, kD1},
    {"initialization", sInitialization, kD1}, {"is", sIs, kD1}, {"on", sOn, kD1},
    {"property", sProperty, kD1}, {"raise", sRaise, kD1}, {"try", sTry, kD1},
    {"finalization", sFinalization, kD2}, {"threadvar", sThreadVar, kD2},
    {"dispinterface", sDispInterface, kD3}, {"resourcestring", sResourceString, kD3},
};

// Expects a word already in lower case. It ignores the dialect, so a word reserved only from kD3
// counts as listed for kBP7 as well.
bool IsListedReserved(const std::string& lower) {
    for (const AllReserved& r : kAllReserved)
        if (lower == r.Word) return true;
    return false;
}

// Folds ASCII capitals only and leaves all other bytes alone, so the control characters and
// underscores put into near misses stay as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

TEST(ReservedWordTable, EveryWordInEveryCaseAndNoNearMiss) {
    // The loops below only test what the list holds, so a word dropped from it would go unnoticed
    // without this count.
    ASSERT_EQ(std::size(kAllReserved), 66u);
    for (int target : {kBP7, kD1, kD2, kD3, kD2009Win, kD13Win64}) {
        TSourceRun run;
        InitializeKeywordsForTarget(run, target);
        // The list knows no change after kD3, so later targets are judged as kD3: target 119
        // becomes 3.
        const int dialect = target > kD3 ? kD3 : target;
        for (const AllReserved& r : kAllReserved) {
            // At kD2, for example, threadvar (from 2) is expected with its kind and resourcestring
            // (from 3) as sNone.
            const TCodeKind want = dialect >= r.From && dialect <= r.Upto ? r.Kind : sNone;
            std::string upper = r.Word, mixed = r.Word;
            for (char& c : upper) c = static_cast<char>(c - 32);
            mixed[0] = static_cast<char>(mixed[0] - 32);
            for (const std::string& w : {std::string(r.Word), upper, mixed})
                EXPECT_EQ(GetReservedWordKind(run, w), want) << w << " target " << target;

            // One letter more, then one less at the front and at the back: xor gives xors, or and
            // xo.
            std::vector<std::string> misses = {std::string(r.Word) + "s", std::string(r.Word).substr(1),
                                               std::string(r.Word).substr(0, std::strlen(r.Word) - 1)};
            for (std::size_t i = 0; i < std::strlen(r.Word); ++i) {
                std::string changed = r.Word;
                // The next letter of the alphabet, with z going round to a, so that the changed
                // character is still a letter.
                changed[i] = changed[i] == 'z' ? 'a' : static_cast<char>(changed[i] + 1);
                misses.push_back(changed);
                // Clears bits 0x40 and 0x20, which turns e (0x65) into 0x05. It starts from the
                // word's own letter because changed already holds another one at this place.
                changed[i] = static_cast<char>(r.Word[i] & ~0x60);  // same low bits, no letter
                misses.push_back(changed);
                changed[i] = '_';
                misses.push_back(changed);
            }
            // A near miss can be a reserved word itself, as xor without its first letter is or,
            // and asm without its last is as. Those are left out, or the test would ask for sNone
            // where a kind is right.
            for (const std::string& w : misses)
                if (!IsListedReserved(Lower(w))) {
                    EXPECT_EQ(GetReservedWordKind(run, w), sNone) << "'" << w << "' target " << target;
                }
        }
    }
}

TEST(DirectiveWordTable, EveryWordFoundAndNoNearMiss) {
    const char* const words[] = {
        "absolute", "abstract", "assembler", "automated", "cdecl", "contains", "default", "delayed",
        "dependency", "deprecated", "dispid", "dynamic", "experimental", "export", "external", "far",
        "final", "forward", "implements", "index", "library", "local", "message", "name", "near",
        "nodefault", "noreturn", "operator", "out", "overload", "override", "package", "pascal",
        "platform", "private", "protected", "public", "published", "read", "readonly", "register",
        "reintroduce", "requires", "resident", "safecall", "sealed", "static", "stdcall", "stored",
        "strict", "unsafe", "varargs", "virtual", "winapi", "write", "writeonly"};
    // Guards the list against lost words, as the tests below cover no more than it holds.
    ASSERT_EQ(std::size(words), 56u);
    auto listed = [&](const std::string& w) {
        for (const char* d : words)
            if (w == d) return true;
        return false;
    };
    TSourceRun run;
    // The newest target would not do, as dependency is no longer known there.
    InitializeKeywordsForTarget(run, kDXE4iOSDev);  // knows every directive word
    for (const char* word : words) {
        std::string upper = word;
        for (char& c : upper) c = static_cast<char>(c - 32);
        // Only that there is a kind is checked here; which kind it is, the table of directive
        // cases checks for some of the words.
        EXPECT_NE(GetKeywordKind(run, word), sNone) << word;
        // Capitals must lead to the same kind, not just to any kind.
        EXPECT_EQ(GetKeywordKind(run, upper), GetKeywordKind(run, word)) << upper;
        // For far these are farx, ar and fa.
        for (const std::string& w : {std::string(word) + "x", std::string(word).substr(1),
                                     std::string(word).substr(0, std::strlen(word) - 1)})
            if (!listed(w)) {
                EXPECT_EQ(GetKeywordKind(run, w), sNone) << w;
            }
    }
}

TEST(KeywordKinds, OperatorAndNameLikeKinds) {
    for (TCodeKind k : {sAnd, sDiv, sIn, sIs, sMod, sNot, sOr, sShl, sShr, sXor})
        EXPECT_TRUE(IsOperatorKeyword(k)) << int(k);
    // The kinds of as and on do not count as operators here, although those of in and is do.
    for (TCodeKind k : {sNone, sAs, sBegin, sOn}) EXPECT_FALSE(IsOperatorKeyword(k)) << int(k);
    // Having no kind at all is no keyword either, so sNone gives false along with the four
    // exceptions.
    for (TCodeKind k : {sNone, sAs, sIn, sIs, sOn}) EXPECT_FALSE(IsKeywordExceptAsInIsOn(k)) << int(k);
    // The kind of a directive word such as virtual counts as a keyword here, and so does that of
    // an operator outside the four, such as xor.
    for (TCodeKind k : {sBegin, sVirtual, sXor}) EXPECT_TRUE(IsKeywordExceptAsInIsOn(k)) << int(k);
}

}  // namespace
}  // namespace orl
