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
constexpr std::uint8_t kFromBP7 = kBP7 | kD1 | kD2 | kD3;
constexpr std::uint8_t kFromD1 = kD1 | kD2 | kD3;
constexpr std::uint8_t kFromD2 = kD2 | kD3;

constexpr int kMinWordLen = 2;
constexpr int kMaxWordLen = 14;

// A word packed as lower-case bytes into two 64-bit values (bytes 0-7, 8-13).
struct PackedWord {
    std::uint64_t Lo = 0;
    std::uint64_t Hi = 0;
    int Len = 0;
};

constexpr PackedWord PackLower(std::string_view w) {
    PackedWord p;
    p.Len = static_cast<int>(w.size());
    for (int i = 0; i < p.Len && i < 16; ++i) {
        std::uint64_t b = static_cast<unsigned char>(w[i]) | 0x20u;
        if (i < 8)
            p.Lo |= b << (8 * i);
        else
            p.Hi |= b << (8 * (i - 8));
    }
    return p;
}

struct WordEntry {
    std::string_view Text;
    TCodeKind Kind;
    std::uint8_t Dialects;  // reserved words only
    PackedWord Packed;
};

constexpr WordEntry W(std::string_view text, TCodeKind kind, std::uint8_t dialects = 0) {
    return WordEntry{text, kind, dialects, PackLower(text)};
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
static_assert(kReservedWords.size() == 66);
static_assert(kDirectiveWords.size() == 56);

// A table sorted by length with the first index of every length, so a lookup
// compares only the few words of the right length.
template <std::size_t N>
struct LengthIndex {
    std::array<WordEntry, N> Words;
    std::array<int, kMaxWordLen + 2> First{};
};

template <std::size_t N>
constexpr LengthIndex<N> BuildIndex(const std::array<WordEntry, N>& words) {
    LengthIndex<N> idx{words, {}};
    std::sort(idx.Words.begin(), idx.Words.end(),
              [](const WordEntry& a, const WordEntry& b) { return a.Packed.Len < b.Packed.Len; });
    int pos = 0;
    for (int len = 0; len <= kMaxWordLen + 1; ++len) {
        while (pos < static_cast<int>(N) && idx.Words[pos].Packed.Len < len) ++pos;
        idx.First[len] = pos;
    }
    return idx;
}

constexpr auto kReservedIndex = BuildIndex(kReservedWords);
constexpr auto kDirectiveIndex = BuildIndex(kDirectiveWords);

// Packs a candidate word; false when it cannot be a keyword (wrong length or a
// byte that is not an ASCII letter).
inline bool PackCandidate(std::string_view w, PackedWord& p) {
    const std::size_t n = w.size();
    if (n < kMinWordLen || n > kMaxWordLen) return false;
    p.Len = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t b = static_cast<unsigned char>(w[i]) | 0x20u;
        if (b < 'a' || b > 'z') return false;
        if (i < 8)
            p.Lo |= b << (8 * i);
        else
            p.Hi |= b << (8 * (i - 8));
    }
    return true;
}

template <std::size_t N>
const WordEntry* Find(const LengthIndex<N>& idx, std::string_view word) {
    PackedWord p;
    if (!PackCandidate(word, p)) return nullptr;
    for (int i = idx.First[p.Len]; i < idx.First[p.Len + 1]; ++i) {
        const WordEntry& e = idx.Words[i];
        if (e.Packed.Lo == p.Lo && e.Packed.Hi == p.Hi) return &e;
    }
    return nullptr;
}

bool IsReservedIn(std::string_view word, std::uint8_t dialect, TCodeKind& kind) {
    const WordEntry* e = Find(kReservedIndex, word);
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
constexpr int kIosTargetsWithDependency[] = {
    Ordinal(CV::DXE4iOSDev), Ordinal(CV::DXE4iOSSim), Ordinal(CV::DXE5iOSDev),
    Ordinal(CV::DXE5iOSSim), Ordinal(CV::DXE6iOSDev), Ordinal(CV::DXE6iOSSim),
    Ordinal(CV::DXE7iOSDev), Ordinal(CV::DXE7iOSSim)};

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
        default: return true;
    }
}

// The run's choice of keyword set (none until InitializeKeywords).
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
    for (const WordEntry& e : kDirectiveWords) FDirectiveKnown[e.Kind] = DirectiveWordKnown(e.Kind, TargetOrdinal);
}

TCodeKind TKeywordSet::GetKeywordKind(std::string_view Word) const {
    const WordEntry* e = Find(kDirectiveIndex, Word);
    if (e == nullptr || !FDirectiveKnown[e->Kind]) return sNone;
    return e->Kind;
}

const TKeywordSet& KeywordSetOf(int TargetOrdinal) {
    // Made once, on first use, and never changed.
    static const std::vector<TKeywordSet> sets = [] {
        std::vector<TKeywordSet> all;
        all.reserve(CompilerVersionCount);
        for (int t = 0; t < CompilerVersionCount; ++t) all.emplace_back(t);
        return all;
    }();
    if (TargetOrdinal < 0 || TargetOrdinal >= CompilerVersionCount) TargetOrdinal = CompilerVersionCount - 1;
    return sets[static_cast<std::size_t>(TargetOrdinal)];
}

const TKeywordSet& KeywordSetOf(TCompilerVersion Compiler) { return KeywordSetOf(Ordinal(Compiler)); }

void InitializeKeywords(TCompilerVersion Compiler) { InitializeKeywordsForTarget(Ordinal(Compiler)); }

void InitializeKeywords() {
    InitializeKeywords(SourceRun != nullptr ? SourceRun->Compiler : kDefaultCompiler);
}

void InitializeKeywordsForTarget(int TargetOrdinal) { RunPart<detail::TRunKeywords>().Set = &KeywordSetOf(TargetOrdinal); }

bool IsOperatorKeyword(TCodeKind Kind) {
    switch (Kind) {
        case sAnd: case sDiv: case sIn: case sIs: case sMod: case sNot: case sOr:
        case sShl: case sShr: case sXor:
            return true;
        default: return false;
    }
}

bool IsKeywordExceptAsInIsOn(TCodeKind Kind) {
    return Kind != sNone && Kind != sAs && Kind != sIn && Kind != sIs && Kind != sOn;
}

}  // namespace orl
