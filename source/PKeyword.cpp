/*
 * Answers, for any compiler target, whether a word is reserved or a known directive word, and with
 * which kind. Two constant word lists are hashed at compile time into probe tables, which Find
 * searches without regard to ASCII letter case. Reserved words carry their dialects as bits that
 * IsReservedIn tests; directive words carry none, and DirectiveWordKnown judges them by target
 * ordinal. Each TKeywordSet stores both choices for one target, KeywordSetOf builds the sets
 * together on first use, and the InitializeKeywords functions hand one of them to a run.
 */
#include "source/PKeyword.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "source/PSourceRun.h"

namespace orl {
namespace {

// Dialect bits of a reserved word.
constexpr std::uint8_t kBP7 = 1, kD1 = 2, kD2 = 4, kD3 = 8;
// The kFrom masks mean "reserved from this dialect on": kFromBP7 is 15, kFromD1 14 and kFromD2 12.
// The kD3 bit also stands for every later target, so a word dropped after D2, such as interrupt,
// has to spell out its bits instead.
constexpr std::uint8_t kFromBP7 = kBP7 | kD1 | kD2 | kD3;
constexpr std::uint8_t kFromD1 = kD1 | kD2 | kD3;
constexpr std::uint8_t kFromD2 = kD2 | kD3;

// The shortest and longest words of both tables ("do", "implementation"). Find rejects other
// lengths before hashing, so a longer or shorter word added to a table is never found until these
// bounds are widened.
constexpr std::size_t kMinWordLen = 2;
constexpr std::size_t kMaxWordLen = 14;

struct WordEntry {
    std::string_view Text;
    TCodeKind Kind;
    std::uint8_t Dialects;  // reserved words only
};

// Directive words leave dialects at 0, as their targets are decided by DirectiveWordKnown and not
// by bits.
constexpr WordEntry W(std::string_view text, TCodeKind kind, std::uint8_t dialects = 0) {
    return WordEntry{text, kind, dialects};
}

// Every reserved word of any dialect, with the dialects that reserve it.
constexpr std::array kReservedWords = {
    W("and", sAnd, kFromBP7), W("array", sArray, kFromBP7), W("asm", sAsm, kFromBP7),
    W("begin", sBegin, kFromBP7), W("case", sCase, kFromBP7), W("const", sConst, kFromBP7),
    W("constructor", sConstructor, kFromBP7), W("destructor", sDestructor, kFromBP7),
    W("div", sDiv, kFromBP7), W("do", sDo, kFromBP7), W("downto", sDownTo, kFromBP7),
    W("else", sElse, kFromBP7), W("end", sEnd, kFromBP7), W("exports", sExports, kFromBP7),
    W("file", sFile, kFromBP7), W("for", sFor, kFromBP7), W("function", sFunction, kFromBP7),
    W("goto", sGoto, kFromBP7), W("if", sIf, kFromBP7),
    W("implementation", sImplementation, kFromBP7), W("in", sIn, kFromBP7),
    W("inherited", sInherited, kFromBP7), W("inline", sInline, kFromBP7),
    W("interface", sInterface, kFromBP7), W("interrupt", sInterrupt, kBP7 | kD1 | kD2),
    W("label", sLabel, kFromBP7), W("library", sLibrary, kFromBP7), W("mod", sMod, kFromBP7),
    W("nil", sNil, kFromBP7), W("not", sNot, kFromBP7), W("object", sObject, kFromBP7),
    W("of", sOf, kFromBP7), W("or", sOr, kFromBP7), W("packed", sPacked, kFromBP7),
    W("procedure", sProcedure, kFromBP7), W("program", sProgram, kFromBP7),
    W("record", sRecord, kFromBP7), W("repeat", sRepeat, kFromBP7), W("set", sSet, kFromBP7),
    W("shl", sShl, kFromBP7), W("shr", sShr, kFromBP7), W("string", sString, kFromBP7),
    W("then", sThen, kFromBP7), W("to", sTo, kFromBP7), W("type", sType, kFromBP7),
    W("unit", sUnit, kFromBP7), W("until", sUntil, kFromBP7), W("uses", sUses, kFromBP7),
    W("var", sVar, kFromBP7), W("while", sWhile, kFromBP7), W("with", sWith, kFromBP7),
    W("xor", sXor, kFromBP7),
    W("as", sAs, kFromD1), W("class", sClass, kFromD1), W("except", sExcept, kFromD1),
    W("finally", sFinally, kFromD1), W("initialization", sInitialization, kFromD1),
    W("is", sIs, kFromD1), W("on", sOn, kFromD1), W("property", sProperty, kFromD1),
    W("raise", sRaise, kFromD1), W("try", sTry, kFromD1),
    W("finalization", sFinalization, kFromD2), W("threadvar", sThreadVar, kFromD2),
    W("dispinterface", sDispInterface, kD3), W("resourcestring", sResourceString, kD3),
};

// The directive words of the newest targets; older ones lack some (below).
constexpr std::array kDirectiveWords = {
    W("absolute", sAbsolute), W("abstract", sAbstract), W("assembler", sAssembler),
    W("automated", sAutomated), W("cdecl", sCdecl), W("contains", sContains),
    W("default", sDefault), W("delayed", sDelayed), W("dependency", sDependency),
    W("deprecated", sDeprecated), W("dispid", sDispId), W("dynamic", sDynamic),
    W("experimental", sExperimental), W("export", sExport), W("external", sExternal),
    W("far", sFar), W("final", sFinal), W("forward", sForward),
    W("implements", sImplements), W("index", sIndex), W("library", sLibrary),
    W("local", sLocal), W("message", sMessage), W("name", sName), W("near", sNear),
    W("nodefault", sNoDefault), W("noreturn", sNoReturn), W("operator", sOperator),
    W("out", sOut), W("overload", sOverload), W("override", sOverride),
    W("package", sPackage), W("pascal", sPascal), W("platform", sPlatform),
    W("private", sPrivate), W("protected", sProtected), W("public", sPublic),
    W("published", sPublished), W("read", sRead), W("readonly", sReadOnly),
    W("register", sRegister), W("reintroduce", sReintroduce), W("requires", sRequires),
    W("resident", sResident), W("safecall", sSafecall), W("sealed", sSealed),
    W("static", sStatic), W("stdcall", sStdcall), W("stored", sStored),
    W("strict", sStrict), W("unsafe", sUnsafe), W("varargs", sVarArgs),
    W("virtual", sVirtual), W("winapi", sWinApi), W("write", sWrite),
    W("writeonly", sWriteOnly),
};
// The counts catch a word lost or added by accident; a deliberate change to a list must change its
// count too.
static_assert(kReservedWords.size() == 66);
static_assert(kDirectiveWords.size() == 56);

// An open-addressed table over the words, hashed on the length and three
// letters: the tokenizer asks it for every identifier, and most of those are
// no keyword, which one probe of an empty slot tells.
constexpr std::size_t kSlots = 256;  // a power of two, under a third full

// The letters are folded with bit 0x20, so every casing of a word starts at the same slot. For
// "if" or "IF": 2*41 + 105*7 + 102*3 + 102*13 = 2449, and 2449 & 255 = 145. The second letter is
// read as well, so a word needs at least two characters.
constexpr std::size_t SlotOf(std::size_t n, unsigned char first, unsigned char second, unsigned char last) {
    const std::size_t f = first | 0x20u, s = second | 0x20u, l = last | 0x20u;
    return (n * 41 + f * 7 + s * 3 + l * 13) & (kSlots - 1);
}

template <std::size_t N>
struct WordTable {
    std::array<WordEntry, N> Words;
    // The 16-bit index keeps the table small, and its sign marks an empty slot, since 0 is the
    // index of a real word.
    std::array<std::int16_t, kSlots> Slot{};  // index into Words; -1 for none
};

// Runs at compile time. A word whose slot is taken moves on to the next free one, wrapping from
// 255 to 0; this ends only because there are fewer words than slots. Find must hash and step in
// exactly the same way, or it stops at an empty slot before reaching the word.
template <std::size_t N>
constexpr WordTable<N> BuildTable(const std::array<WordEntry, N>& words) {
    WordTable<N> t{words, {}};
    for (auto& s : t.Slot) s = -1;
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view w = words[i].Text;
        std::size_t h = SlotOf(w.size(), static_cast<unsigned char>(w[0]), static_cast<unsigned char>(w[1]),
                               static_cast<unsigned char>(w.back()));
        while (t.Slot[h] >= 0) h = (h + 1) & (kSlots - 1);
        t.Slot[h] = static_cast<std::int16_t>(i);
    }
    return t;
}

constexpr auto kReservedTable = BuildTable(kReservedWords);
constexpr auto kDirectiveTable = BuildTable(kDirectiveWords);

// Word spells Lower (all small ASCII letters) in any letter case. A byte
// whose value with bit 0x20 set is a small letter is that letter in one of
// its two cases, so no other byte can pass.
inline bool SpellsFolded(std::string_view word, std::string_view lower) {
    // Lower must be at least as long as Word, for only Word's length bounds the loop; Find
    // compares the sizes first.
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((static_cast<unsigned char>(word[i]) | 0x20u) != static_cast<unsigned char>(lower[i])) return false;
    return true;
}

template <std::size_t N>
const WordEntry* Find(const WordTable<N>& t, std::string_view word) {
    const std::size_t n = word.size();
    // Also keeps the reads of word[0], word[1] and word[n - 1] below inside the view, an empty
    // word included.
    if (n < kMinWordLen || n > kMaxWordLen) return nullptr;
    // The casts matter for bytes above 127: where char is signed they would be negative and widen
    // to huge values.
    std::size_t h = SlotOf(n, static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]),
                           static_cast<unsigned char>(word[n - 1]));
    // Probes until an empty slot, which proves the word absent. A word starting at slot 254, as
    // "do" does, is looked for at 254, 255, 0 and so on.
    for (std::int16_t s; (s = t.Slot[h]) >= 0; h = (h + 1) & (kSlots - 1)) {
        const WordEntry& e = t.Words[static_cast<std::size_t>(s)];
        if (e.Text.size() == n && SpellsFolded(word, e.Text)) return &e;
    }
    return nullptr;
}

// Writes kind on both paths, sNone when the answer is no, so callers may pass it uninitialized.
// For "interrupt" the dialect bits are 7: kD2 (4) matches, kD3 (8) does not, so from D3 on it is
// refused although Find returns its entry.
bool IsReservedIn(std::string_view word, std::uint8_t dialect, TCodeKind& kind) {
    const WordEntry* e = Find(kReservedTable, word);
    if (e == nullptr || (e->Dialects & dialect) == 0) {
        kind = sNone;
        return false;
    }
    kind = e->Kind;
    return true;
}

// Target ordinals the tables test (the order of the list of targets).
using CV = TCompilerVersion;
constexpr int tBP7 = Ordinal(CV::BP7), tD1 = Ordinal(CV::D1), tD2 = Ordinal(CV::D2),
              tD3 = Ordinal(CV::D3), tD5 = Ordinal(CV::D5), tD7 = Ordinal(CV::D7),
              tD2005Win = Ordinal(CV::D2005Win), tD2009Win = Ordinal(CV::D2009Win);
// Listed one by one because the word "dependency" is tied to these targets and not to a first
// version.
constexpr int kIosTargetsWithDependency[] = {
    Ordinal(CV::DXE4iOSDev), Ordinal(CV::DXE4iOSSim), Ordinal(CV::DXE5iOSDev),
    Ordinal(CV::DXE5iOSSim), Ordinal(CV::DXE6iOSDev), Ordinal(CV::DXE6iOSSim),
    Ordinal(CV::DXE7iOSDev), Ordinal(CV::DXE7iOSSim)};

// The comparisons are strict: the target named is the last one that lacks the word. At t = tD3,
// "out" (t > tD2) is known and "overload" (t > tD3) is not.
bool DirectiveWordKnown(TCodeKind kind, int t) {
    switch (kind) {
        case sOperator: return t > tD7 && t != tD2005Win;
        case sSealed: case sStrict: case sExperimental: case sFinal: case sStatic:
        case sUnsafe:
            return t > tD7;
        case sDelayed: case sWinApi: return t > tD2009Win;
        case sDeprecated: case sLibrary: case sLocal: case sPlatform: case sVarArgs:
            return t > tD5;
        case sImplements: case sContains: case sOverload: case sReadOnly:
        case sReintroduce: case sRequires:
            return t > tD3;
        case sAutomated: case sOut: case sPackage: case sSafecall: case sWriteOnly:
            return t > tD2;
        case sDispId: case sPascal: case sRegister: case sStdcall: return t > tD1;
        case sAbstract: case sCdecl: case sDefault: case sDynamic: case sMessage:
        case sNoDefault: case sOverride: case sProtected: case sPublished: case sRead:
        case sStored: case sWrite:
            return t > tBP7;
        case sDependency:
            return std::find(std::begin(kIosTargetsWithDependency),
                             std::end(kIosTargetsWithDependency), t) !=
                   std::end(kIosTargetsWithDependency);
        // Words without a case, such as "absolute" or "far", are known to every target. A new
        // directive word gets the same treatment unless a case is added for it.
        default: return true;
    }
}

}  // namespace

bool IsReservedWordBP7(std::string_view Word, TCodeKind& Kind) { return IsReservedIn(Word, kBP7, Kind); }
bool IsReservedWordD1(std::string_view Word, TCodeKind& Kind) { return IsReservedIn(Word, kD1, Kind); }
bool IsReservedWordD2(std::string_view Word, TCodeKind& Kind) { return IsReservedIn(Word, kD2, Kind); }
bool IsReservedWordD3AndLater(std::string_view Word, TCodeKind& Kind) { return IsReservedIn(Word, kD3, Kind); }

TKeywordSet::TKeywordSet(int TargetOrdinal) : FTarget(TargetOrdinal) {
    switch (TargetOrdinal) {
        case tBP7: FRecogniser = IsReservedWordBP7; break;
        case tD1: FRecogniser = IsReservedWordD1; break;
        case tD2: FRecogniser = IsReservedWordD2; break;
        default: FRecogniser = IsReservedWordD3AndLater; break;
    }
    // Settles the target tests once, so a lookup costs one array read. Kinds that no directive
    // word has keep the array's initial false.
    for (const WordEntry& e : kDirectiveWords) FDirectiveKnown[e.Kind] = DirectiveWordKnown(e.Kind, TargetOrdinal);
}

TCodeKind TKeywordSet::GetKeywordKind(std::string_view Word) const {
    const WordEntry* e = Find(kDirectiveTable, Word);
    // A word of the table that this target lacks gets the same answer as a word that is in no
    // table.
    if (e == nullptr || !FDirectiveKnown[e->Kind]) return sNone;
    return e->Kind;
}

const TKeywordSet& KeywordSetOf(int TargetOrdinal) {
    // Made once, on first use, and never changed.
    static const std::vector<TKeywordSet> sets = [] {
        std::vector<TKeywordSet> all;
        // Only spares reallocations while filling; references to the sets are handed out after the
        // vector is complete.
        all.reserve(CompilerVersionCount);
        for (int t = 0; t < CompilerVersionCount; ++t) all.emplace_back(t);
        return all;
    }();
    // Both too small and too large ordinals become the last one, so -1 yields the newest target's
    // set, whose Target() reports that ordinal and not -1.
    if (TargetOrdinal < 0 || TargetOrdinal >= CompilerVersionCount) TargetOrdinal = CompilerVersionCount - 1;
    return sets[static_cast<std::size_t>(TargetOrdinal)];
}

const TKeywordSet& KeywordSetOf(TCompilerVersion Compiler) { return KeywordSetOf(Ordinal(Compiler)); }

void InitializeKeywords(TSourceRun& Run, TCompilerVersion Compiler) {
    InitializeKeywordsForTarget(Run, Ordinal(Compiler));
}

void InitializeKeywords(TSourceRun& Run) { InitializeKeywords(Run, Run.Compiler); }

// The other InitializeKeywords overloads all end here, so this is the one place where a run's set
// is assigned.
void InitializeKeywordsForTarget(TSourceRun& Run, int TargetOrdinal) { Run.SetKeywords(KeywordSetOf(TargetOrdinal)); }

// The views point at string literals and stay valid for the whole program.
std::vector<std::string_view> KeywordTableWords() {
    std::vector<std::string_view> words;
    for (const WordEntry& e : kReservedWords) words.push_back(e.Text);
    // "library" is in both lists and keeps its place among the reserved words, which gives 66 + 56
    // - 1 = 121 words.
    for (const WordEntry& e : kDirectiveWords)
        if (std::find(words.begin(), words.end(), e.Text) == words.end()) words.push_back(e.Text);
    return words;
}

// Judges the kind alone, so the dialect has already had its say: under BP7 "is" is not reserved,
// arrives as sNone and yields false.
bool IsOperatorKeyword(TCodeKind Kind) {
    switch (Kind) {
        case sAnd: case sDiv: case sIn: case sIs: case sMod: case sNot: case sOr:
        case sShl: case sShr: case sXor:
            return true;
        default: return false;
    }
}

}  // namespace orl
