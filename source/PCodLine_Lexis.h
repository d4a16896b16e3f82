#pragma once
// What the three parts of TCodeLines share and nothing else includes: the
// character classes and line-status tests of the line pass, and the state
// the pass carries from line to line.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/AsciiText.h"
#include "source/PCodLine.h"
#include "source/PIncludeFileCache.h"

namespace orl {
namespace codelines {

// Blanks of the scan are foundation's IsBlank: the blank itself and the other
// control characters (a tab-indented empty line is no line of code).

inline bool IsIdentChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Character classes of the fast paths of the scan.
constexpr std::uint8_t kIdent = 1;     // letters, digits, '_'
constexpr std::uint8_t kSpecial = 2;   // characters with rules of their own
constexpr std::uint8_t kInactive = 4;  // characters that act in excluded code too
constexpr std::uint8_t kBlankClass = 8;  // IsBlank
constexpr std::uint8_t kEndsWait = 16;   // ) ; = [ ]: end a string type's wait for a length
constexpr std::uint8_t kOrdinary = 32;   // characters with no rule of their own

constexpr std::array<std::uint8_t, 256> MakeScanClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') t[c] |= kIdent;
        if (c <= ' ') t[c] |= kSpecial | kBlankClass;
    }
    for (char c : {'\'', '(', ')', ';', '=', '[', ']', '{', '/', '.', 's', 'S'})
        t[static_cast<unsigned char>(c)] |= kSpecial;
    for (char c : {'\'', '(', '{', '/'}) t[static_cast<unsigned char>(c)] |= kInactive;
    for (char c : {')', ';', '=', '[', ']'}) t[static_cast<unsigned char>(c)] |= kEndsWait;
    for (int c = 0; c < 256; ++c)
        if (!(t[c] & kSpecial)) t[c] |= kOrdinary;
    return t;
}
constexpr auto kScanClass = MakeScanClasses();

inline std::uint8_t ScanClass(char c) { return kScanClass[static_cast<unsigned char>(c)]; }

// The word "string" (any letter case) at Pos, ending there or before a
// character that is no part of an identifier.
inline bool IsStringWordAt(std::string_view line, int pos) {
    const auto at = static_cast<std::size_t>(pos);
    return at + 6 <= line.size() && ascii::SameText(line.substr(at, 6), "string") &&
           (at + 6 == line.size() || !IsIdentChar(line[at + 6]));
}

// A cheap first test before the exact ones: SCOPEDENUMS is rare.
inline bool IsScopedEnumsDirective(std::string_view trimmed) {
    return trimmed.size() >= 11 && (trimmed[0] == 'S' || trimmed[0] == 's') &&
           ascii::SameText(trimmed.substr(0, 11), "SCOPEDENUMS");
}

inline bool IsPartComment(TCodeLineStatus s) {
    return s == stPartCommentAsterisk || s == stPartCommentCurly || s == stPartCommentSlash;
}

inline bool IsAnyComment(TCodeLineStatus s) { return s >= stCommentAsterisk && s <= stPartCommentSlash; }

inline bool IsWholeComment(TCodeLineStatus s) {
    return s == stCommentAsterisk || s == stCommentCurly || s == stCommentSlash;
}

inline bool IsLOC(TCodeLineStatus s) {
    return s == stCode || s == stCodeSuppressed || s == stPartCodeSuppressed || IsPartComment(s);
}

// Wholly excluded lines point here instead of getting blanks of their own.
constexpr std::size_t kBlankRun = 512;
inline const std::string& BlankRun() {
    static const std::string blanks(kBlankRun, ' ');
    return blanks;
}

}  // namespace codelines


struct TCodeLines::ScanState {
    bool Active = true;
    bool MultiLineString = false;
    int PendingLine = -1;  // a `string` word waiting for its fate under {$H-}
    int PendingPos = -1;   // position of its last letter
};

// The pass over an include run being recorded.
struct TCodeLines::TPassRecording {
    std::shared_ptr<TIncludePass> Pass;
    int First = 0;
    int End = 0;  // the line after the run
    std::size_t Comments = 0;    // comments before the run
    std::size_t Suppressed = 0;  // suppression markers before the run
    std::size_t Notes = 0;       // directive notes before the run
};

// The line of a cached text whose scan finds its lexis (First: the
// directives are evaluated as they come) or the outcome for answers known
// already (Dry: the directives are not evaluated again).
struct TCodeLines::TLexLine {
    int Line = -1;  // -1: none
    bool Dry = false;
    bool Spoiled = false;  // the line is not passed on its own after all
    bool Record = true;    // Dry: whether the outcome is kept
    TLineLexis* Lexis = nullptr;
    TTextLexis* Text = nullptr;
    std::string_view Loaded;  // the line as loaded
    const TIncludeRun* Run = nullptr;
    int Span = 0;  // the line a comment that opens on the line closes on; 0: none
    const TLoadedText* Source = nullptr;
    std::uint32_t Key = 0;
    std::size_t Directives = 0;  // met so far
    std::size_t Comments = 0;    // comments before the line
    std::size_t Suppressed = 0;  // suppression markers before the line
    std::vector<std::string> Texts;  // First: the directives' texts
};

inline bool TCodeLines::PlainDirectiveNote(const TDirectiveNote& N) const {
    const std::uint32_t all = N.Count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << N.Count) - 1;
    const bool partExcluded = !N.StartActive || (N.After & all) != all;
    return !partExcluded || N.Line < 0 || N.Line >= StatusCount() || Status(N.Line) == stInvalid;
}

}  // namespace orl
