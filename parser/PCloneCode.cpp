/*
 * Turns the parser's tokens into numbers in one long stream and cuts it into nested pieces for
 * modules, routines and statements. A token that opens a piece does so at its own index and closes
 * the piece before it one index earlier. An identifier goes in under a provisional code, which
 * SetLastObject replaces once the name is resolved. Finish has to run after the last token, since
 * pieces still open count no tokens.
 */
#include "parser/PCloneCode.h"

#include <array>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace orl {
namespace {

constexpr std::uint64_t kStreamGrowth = 100000;

// Codes of the toSymbol keywords that shape statements.
constexpr std::array<std::pair<TCodeKind, std::uint8_t>, 35> kKeywordCodes{{
    {sAdd, 1},      {sAnd, 2},      {sAs, 3},        {sCase, 7},   {sDiv, 10},    {sDo, 14},     {sDownTo, 15},
    {sElse, 16},    {sExcept, 18},  {sFinally, 19},  {sFor, 20},   {sGoto, 21},   {sNone, 22},   {sIf, 23},
    {sIn, 24},      {sInherited, 25}, {sIs, 26},     {sMod, 31},   {sNil, 33},    {sNot, 34},    {sOf, 37},
    {sOn, 38},      {sOr, 39},      {sRaise, 41},    {sRepeat, 42}, {sShl, 46},   {sShr, 47},    {sString, 48},
    {sThen, 50},    {sTo, 51},      {sTry, 52},      {sUntil, 53}, {sWhile, 54},  {sWith, 55},   {sXor, 56},
}};

}  // namespace

// Keyword matters only for toSymbol, where sNone gives the identifier code 22. Integer and float
// literals share 35, so copies that differ only in a number still match.
std::uint8_t CloneTokenCode(TToken Token, TCodeKind Keyword) {
    switch (Token) {
    case toSymbol:
        for (const auto& [keyword, code] : kKeywordCodes)
            if (keyword == Keyword) return code;
        // Keywords outside the table, sBegin for one, stay out of the stream.
        return 0;
    case toAssignment: return 4;
    case toAt: return 5;
    case toCaret: return 6;
    case toColon: return 8;
    case toComma: return 9;
    case toDiv: return 11;
    case toDot: return 12;
    case toDoubleDot: return 13;
    case toEquals: return 17;
    case toLeftBrack: return 27;
    case toLeftChevron: return 28;
    case toLeftPar: return 29;
    case toMinus: return 30;
    case toMultiply: return 32;
    case toInteger:
    case toFloat: return 35;
    case toPlus: return 40;
    case toRightBrack: return 43;
    case toRightChevron: return 44;
    case toRightPar: return 45;
    case toAnsiString:
    case toUnicodeString: return 49;
    default: return 0;
    }
}

void TCloneSub::SetStop(std::uint64_t Stop) {
    Close(Stop);
    if (FCurrStat != nullptr) FCurrStat->SetStop(Stop);
}

// Start - 1 cannot wrap, as an earlier statement began at a lower index. With statements at 10 and
// 14, the first stops at 13 and counts 4 tokens.
void TCloneSub::AddStatement(std::uint64_t Start, TExpandedLine Line) {
    if (FCurrStat != nullptr) FCurrStat->SetStop(Start - 1);
    FStats.push_back(std::make_unique<TCloneStatement>(Start, Line));
    FCurrStat = FStats.back().get();
}

void TCloneModule::SetStop(std::uint64_t Stop) {
    Close(Stop);
    if (FCurrCloneSub != nullptr) FCurrCloneSub->SetStop(Stop);
}

// Only the current routine is compared, so coming back to an outer routine after a local one opens
// a second piece for the same Sub.
void TCloneModule::AddToken(TAbsSubprog* Sub, TExpandedLine Line, std::uint64_t Index, bool NewStatement) {
    if (FCurrCloneSub == nullptr || FCurrCloneSub->Sub() != Sub) {
        if (FCurrCloneSub != nullptr) FCurrCloneSub->SetStop(Index - 1);
        FSubs.push_back(std::make_unique<TCloneSub>(Sub, Index));
        FCurrCloneSub = FSubs.back().get();
    }
    if (NewStatement) FCurrCloneSub->AddStatement(Index, Line);
}

void TCloneCodeManager::AddToken(TModIndex ModIndex, TExpandedLine Line, TAbsSubprog* Sub, TToken Token,
                                 TCodeKind Keyword) {
    const std::uint8_t code = CloneTokenCode(Token, Keyword);
    if (code == 0) {
        FNewStatement = false;
        FJustNewStatement = false;
        return;
    }
    if (FNewStatement) {
        if (FJustNewStatement) {
            // A start signalled right after the last one took a single
            // token: the pending start is dropped.
            FNewStatement = false;
            FJustNewStatement = false;
        } else {
            FJustNewStatement = true;
        }
    }
    // The vector's size is the room, FNumTokens the part in use: the first token finds both 0 and
    // makes room for 100000.
    if (FTokens.size() == FNumTokens) FTokens.resize(FTokens.size() + kStreamGrowth);
    const std::uint64_t index = FNumTokens;
    FTokens[index] = code;
    ++FNumTokens;
    if (FCurrModule == nullptr || FCurrModule->ModIndex() != ModIndex) {
        if (FCurrModule != nullptr) FCurrModule->SetStop(index - 1);
        FModules.push_back(std::make_unique<TCloneModule>(ModIndex, index));
        FCurrModule = FModules.back().get();
    }
    FCurrModule->AddToken(Sub, Line, index, FNewStatement);
    FNewStatement = false;
    if (code == 16 || code == 50) {
        // The token after then or else starts a statement.
        FNewStatement = true;
        // Otherwise the start of the if itself would make the branch's start be dropped. For "if A
        // then B" opened at 10, B at 13 opens a statement and the if stops at 12.
        FJustNewStatement = false;
    }
}

// The size is taken before the insertion, so the first element gets 57 and the next 58; a known
// one keeps its number. Keys are addresses, so elements must stay alive while ids are given out.
std::uint64_t TCloneCodeManager::ElementId(const void* Element) {
    if (Element == nullptr) return 0;
    const auto [it, added] = FElementIds.try_emplace(Element, kFirstCloneElementId + FElementIds.size());
    return it->second;
}

void TCloneCodeManager::SetLastObject(TAbsBaseElement* Obj) {
    if (FNumTokens == 0 || Obj == nullptr) return;
    std::uint64_t target = FNumTokens - 1;
    if (FTokens[target] != kCloneIdentifierCode) {
        // One more token, such as the "(" after a name, may already have been added, so the entry
        // before the last is tried too.
        if (target == 0 || FTokens[target - 1] != kCloneIdentifierCode) return;
        --target;
    }
    // Variables of one type get the same number, so a copy with renamed variables still matches.
    // An element without a type leaves 0 in the stream.
    const void* identity = nullptr;
    if (Obj->IsExactlyFieldInstance())
        identity = static_cast<TPascalFieldInstance*>(Obj)->StrucField();
    else if (Obj->IsExactlyPropertyInstance())
        identity = static_cast<TPascalPropertyInstance*>(Obj)->Prop();
    else
        identity = Obj->PasType();
    FTokens[target] = ElementId(identity);
}

void TCloneCodeManager::SetNewSub(TAbsSubprog* /*Sub*/) { FNewStatement = true; }

void TCloneCodeManager::Finish() {
    // With no token yet, FNumTokens - 1 would wrap to the largest index.
    if (FCurrModule != nullptr && FNumTokens > 0) FCurrModule->SetStop(FNumTokens - 1);
}

TCloneCodeManager* InstallCloneCodeManager(TAnalysisGlobals& Globals) {
    auto* manager = new TCloneCodeManager();
    manager->FRecorderSlot = &Globals.Parts().Get<detail::TCloneRecorderSlot>();
    Globals.CloneCodeManager.Reset(manager, [](TCloneCodeManager* m) { delete m; });
    manager->FRecorderSlot->Recorder = manager;
    return manager;
}

TCloneCodeManager::~TCloneCodeManager() {
    // The slot is cleared only while it names this manager, so a later one stays installed. The
    // slot must outlive the manager.
    if (FRecorderSlot != nullptr && FRecorderSlot->Recorder == this) FRecorderSlot->Recorder = nullptr;
}

TCloneCodeManager* RunCloneCodeManager(TAnalysisGlobals& Run) { return Run.CloneCodeManager.Get(); }

}  // namespace orl
