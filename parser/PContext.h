#pragma once
// The running state of one parser: the current and previous tokens, the
// statement being parsed, the minor code and declaration kinds enclosing the
// current token, the open structures, routines, calls, steer types and
// typecasts, the last found and last assigned elements. The context reacts
// to every token by itself (SetCurrToken, SetCurrKeyword) and answers the
// questions the code model asks while it records a reference.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GDynArr.h"
#include "foundation/Virelan.List.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PParserContext.h"
#include "model/PSrcLoc.h"
#include "parser/PCodSub.h"
#include "parser/PMinorCodeTypeStack.h"
#include "parser/PMinorDeclTypeStack.h"
#include "parser/PParserHooks.h"
#include "parser/PSteerTypeStack.h"
#include "parser/PTypecastStack.h"
#include "source/PTokBuf.h"

namespace orl {

class TAbstractParser;
class TAbsBaseElement;
class TAbsSubprog;
class TAbsTypedElement;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TStructure;
class TSymbolFinder;
class TWithStack;

class TParserContext final : public IParserContext {
public:
    TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf, TAnalysisGlobals& Run);
    ~TParserContext() override;
    TParserContext(const TParserContext&) = delete;
    TParserContext& operator=(const TParserContext&) = delete;

    // The run the parser belongs to, and its compiler target.
    TAnalysisGlobals& Run() const { return FRun; }
    TCompilerVersion Target() const { return FRun.Compiler; }
    bool AtLeast(TCompilerVersion Version) const { return Ordinal(FRun.Compiler) >= Ordinal(Version); }

    // Resets the state before a pass over a module.
    void Initiate();

    // --- Token state (set by the parser's token step) ---
    const std::string& CurrTokenString() const { return FCurrTokenString; }
    void SetCurrTokenString(std::string Value) { FCurrTokenString = std::move(Value); }
    // Copies into the buffer already held: no allocation once it is long enough.
    void AssignCurrTokenString(std::string_view Value) { FCurrTokenString.assign(Value); }
    // A copy from a string needs no overlap check and copies one byte inline.
    void AssignCurrTokenString(const std::string& Value) { FCurrTokenString = Value; }
    const std::string& PrevTokenString() const { return FPrevTokenString; }
    void SetPrevTokenString(std::string Value) { FPrevTokenString = std::move(Value); }
    // The current token's text becomes the previous one's; the current one is
    // left with the old previous text until it is assigned.
    void ShiftTokenStrings() { FPrevTokenString.swap(FCurrTokenString); }
    // A word written after "&" (&Private, &begin) is a name, whatever it
    // spells: no reserved word, no directive, no word of a clause
    // (read, index, helper, strict ...). The parser's token step sets it.
    bool CurrEscaped() const { return FCurrEscaped; }
    bool PrevEscaped() const { return FPrevEscaped; }
    void SetCurrEscaped(bool Value) {
        FPrevEscaped = FCurrEscaped;
        FCurrEscaped = Value;
    }
    // The directive word the current token is: sNone for a name, an escaped
    // word included, and for any other token's text.
    TCodeKind CurrDirective() const;
    // Whether the current (previous) token is Word, in any letter case, as
    // a word: not escaped.
    bool CurrIsWord(std::string_view Word) const;
    bool PrevIsWord(std::string_view Word) const;
    TExpandedLine CurrLine() const { return FCurrLine; }
    void SetCurrLine(TExpandedLine Value) { FCurrLine = Value; }
    TToken CurrToken() const override { return FCurrToken; }
    void SetCurrToken(TToken Value);
    // The same when the caller knows whether the current text, a symbol, is
    // a reserved word of the run.
    void SetCurrToken(TToken Value, bool Reserved);
    // Stores the token kind only (restoring a saved token).
    void SimpleSetCurrToken(TToken Value) { FCurrToken = Value; }
    TCodeKind CurrKeyword() const override { return FCurrKeyword; }
    // Every token passes here; most are no keyword, which needs no reaction.
    void SetCurrKeyword(TCodeKind Value) {
        FPrevKeyword = FCurrKeyword;
        FCurrKeyword = Value;
        if (Value != sNone) ReactToKeyword(Value);
    }
    TToken PrevToken() const override { return FPrevToken; }
    void SetPrevToken(TToken Value) { FPrevToken = Value; }
    TToken Prev2Token() const { return FPrev2Token; }
    void SetPrev2Token(TToken Value) { FPrev2Token = Value; }
    TCodeKind PrevKeyword() const { return FPrevKeyword; }
    std::int32_t CurrStringKey() const { return FCurrStringKey; }
    void SetCurrStringKey(std::int32_t Value) { FCurrStringKey = Value; }
    TLoc LastIdLoc() const override { return FLastIdLoc; }
    void SetLastIdLoc(const TLoc& Value) override { FLastIdLoc = Value; }
    // Every token read counts; a name read (an identifier token, not a
    // reserved word) is kept with its key, line and number: a reference
    // registered while the name or the token after it is current is the
    // name's. Names are noted at every token, looked at only per reference.
    void CountToken() { ++FTokenNumber; }
    std::uint32_t TokenNumber() const { return FTokenNumber; }
    void NoteName(std::int32_t Key, const TLoc& Loc) {
        FNames[FNamesNext++ % kNamesKept] = {Loc, Key, FTokenNumber};
    }
    // A new pass over a text: the names of the pass before, on the same
    // lines, are none of its own.
    void ForgetNames() { FNamesNext = 0; }
    TNamePlace NamePlace(std::int32_t NameKey, const TLoc& Loc) const override;
    // While held, a reference at the place's line stands at its column (a
    // call's reference registered once its arguments chose the overload).
    void HoldNamePlace(const TNamePlace& Place) { FHeldPlace = Place; }
    void ReleaseNamePlace() { FHeldPlace = TNamePlace{}; }
    bool ReadNextToken() const { return FReadNextToken; }
    void SetReadNextToken(bool Value) { FReadNextToken = Value; }

    // --- Statement and sections ---
    // The stacks and counts as a statement begins: restored when reading or
    // binding the statement fails, so that what follows it is read as if it
    // had been read through. The routine stack is the parser's to restore
    // (its routines are closed); the kind stacks are kept up to a depth far
    // beyond code's, deeper ones only cut back.
    struct TStatementMark {
        static constexpr int kKindsKept = 24;
        std::size_t Calls = 0, CallParamIndexes = 0, Structures = 0, SubProgs = 0;
        int Steers = 0, MinorCount = 0, DeclCount = 0;
        std::int32_t NumPendingWith = 0, NumPendingParens = 0, NumPendingBrackets = 0;
        TMajorCodeType MajorCodeType = ctUnknown;
        TElementFlags CurrScope = efNone;
        bool SkipExpressions = false;
        std::array<TMinorCodeType, kKindsKept> Minor{};
        std::array<TMinorDeclType, kKindsKept> Decl{};
    };
    TStatementMark MarkStatement() const;
    // The same where the statement's first word is the token at hand: what
    // that word set off as it was read (an open with, the kind of code it
    // begins) is the statement's own, left with it.
    TStatementMark MarkStatementAtItsWord() const;
    void RestoreStatement(const TStatementMark& Mark);
    void NewStatement(TMajorCodeType MajorCodeType);
    TMajorCodeType MajorCodeType() const override { return FMajorCodeType; }
    void SetMajorCodeType(TMajorCodeType Value) { FMajorCodeType = Value; }
    TStatement TypeOfStatement() const { return FTypeOfStatement; }
    void SetTypeOfStatement(TStatement Value) { FTypeOfStatement = Value; }
    TElementFlags CurrScope() const override { return FCurrScope; }
    void SetCurrScope(TElementFlags Value) { FCurrScope = Value; }
    TProjectSection CurrSection() const { return FCurrSection; }
    void SetCurrSection(TProjectSection Value) { FCurrSection = Value; }
    const std::string& CurrSymbol() const { return FCurrSymbol; }
    void SetCurrSymbol(std::string Value) {
        FCurrSymbol = std::move(Value);
        FCurrSymbolKey = -1;
    }
    // The symbol is the current token: it takes the token's text and the
    // string key found as the token was read (-1 for none).
    void SetCurrSymbolFromToken() {
        FCurrSymbol.assign(FCurrTokenString);
        FCurrSymbolKey = FCurrStringKey;
    }
    std::int32_t CurrSymbolKey() const { return FCurrSymbolKey; }
    void ClearCurrSymbol() {
        FCurrSymbol.clear();
        FCurrSymbolKey = -1;
    }
    bool AnySymbolToResolve() const { return FNumSymbolsToResolve > 0; }
    TModIndex CurrModuleIndex() const { return FCurrFoundModuleIndex; }
    void SetCurrModuleIndex(TModIndex Value) { FCurrFoundModuleIndex = Value; }
    TModIndex MyModIndex() const { return FMyModIndex; }
    void SetMyModIndex(TModIndex Value) { FMyModIndex = Value; }
    std::int32_t NumPendingWith() const { return FNumPendingWith; }
    void SetNumPendingWith(std::int32_t Value) { FNumPendingWith = Value; }
    int NumPendingParens() const { return FNumPendingParens; }
    int NumPendingBrackets() const { return FNumPendingBrackets; }
    bool Reported() const { return FReported; }
    void SetReported(bool Value) { FReported = Value; }
    bool SkipExpressions() const { return FSkipExpressions; }
    void SetSkipExpressions(bool Value) { FSkipExpressions = Value; }
    bool ParsingDfm() const { return FParsingDfm; }
    void SetParsingDfm(bool Value) { FParsingDfm = Value; }

    // --- Elements found and assigned ---
    TAbsBaseElement* LastFound() const override { return FLastFound; }
    void SetLastFound(TAbsBaseElement* Value) {
        if (Value == FLastFound) return;
        FPrevLastFound = FLastFound;
        FLastFound = Value;
    }
    TAbsBaseElement* PrevLastFound() const { return FPrevLastFound; }
    TAbsBaseElement* LastAssigned() const override { return FLastAssigned; }
    void SetLastAssigned(TAbsBaseElement* Value);
    bool LastFoundWasSelf() const { return FLastFoundWasSelf; }
    void SetLastFoundWasSelf(bool Value) { FLastFoundWasSelf = Value; }
    TPascalType* CurrClassRecordType() const { return FCurrClassRecordType; }
    void SetCurrClassRecordType(TPascalType* Value) { FCurrClassRecordType = Value; }
    TPascalParameter* CurrParam() const override { return FCurrParam; }
    void SetCurrParam(TPascalParameter* Value) { FCurrParam = Value; }
    TPascalProperty* CurrProperty() const { return FCurrProperty; }
    void SetCurrProperty(TPascalProperty* Value) { FCurrProperty = Value; }
    const IVirList& PendingIds() const { return FPendingIds; }
    void SetPendingIds(IVirList Value) { FPendingIds = std::move(Value); }
    const IDynPointerArray& InterfacedIds() const { return FInterfacedIds; }
    void SetInterfacedIds(IDynPointerArray Value) { FInterfacedIds = std::move(Value); }
    TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
    void SetSymbolFinder(TSymbolFinder* Value) { FSymbolFinder = Value; }
    // Counter text for anonymous type names: "0", "1", ... never reset.
    std::string GetNextTypeNumber();

    // --- Minor kinds ---
    void PushMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PushMinorCodeType(Typ); }
    void PopMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PopMinorCodeType(Typ); }
    void PopAllMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PopAllMinorCodeType(Typ); }
    void ClearMinorCodeTypeStack() { FMinorCodeTypeStack.Clear(); }
    void PushMinorDeclType(TMinorDeclType Typ);
    void PopMinorDeclType(TMinorDeclType Typ) { FMinorDeclTypeStack.PopMinorDeclType(Typ); }
    void RemoveMinorDeclType(TMinorDeclType Typ) { FMinorDeclTypeStack.RemoveMinorDeclType(Typ); }
    const TMinorCodeTypeStack& MinorCodeTypes() const { return FMinorCodeTypeStack; }
    const TMinorDeclTypeStack& MinorDeclTypes() const { return FMinorDeclTypeStack; }
    // Bounds and values read inside a type denoter (an array's, a
    // subrange's, a variant's labels; an enumeration's values, a class's
    // constant, a default parameter) name values: a name qualified by its
    // unit is one of all that unit declares, not of its types alone.
    void EnterBounds() { ++FBoundsDepth; }
    void LeaveBounds() { --FBoundsDepth; }
    bool InBounds() const { return FBoundsDepth > 0; }

    // --- Calls whose arguments are being parsed ---
    void PushCallStack(TAbsSubprog* Sub) { FCallStack.push_back(Sub); }
    // The routine of the innermost call whose arguments are being read.
    TAbsSubprog* PeekCallStack() const { return FCallStack.empty() ? nullptr : FCallStack.back(); }
    void PopCallStack();
    void PushCallParamIndexStack(int Index) { FCallParamIndexStack.push_back(Index); }
    void PopCallParamIndexStack();
    void PokeCallParamIndexStack(int Index);
    int PeekCallParamIndexStack() const;
    int NumPendingCalls() const override { return static_cast<int>(FCallStack.size()); }
    // The call whose arguments hold the innermost pending call.
    TAbsSubprog* EnclosingCall() const { return FCallStack.size() > 1 ? FCallStack[FCallStack.size() - 2] : nullptr; }

    // --- Decision points of the routine being parsed ---
    void IncDP();
    void DecDP();

    // --- Structures, routines, symbols ---
    TStructure* CurrStructure() const { return FStructureStack.empty() ? nullptr : FStructureStack.back(); }
    void SetCurrStructure(TStructure* Value);
    const std::vector<TStructure*>& StructureStack() const { return FStructureStack; }
    std::vector<std::unique_ptr<TCurrentSubProg>>& SubProgsStack() { return FSubProgsStack; }
    TCurrentSubProg* TopSubProg() const { return FSubProgsStack.empty() ? nullptr : FSubProgsStack.back().get(); }
    TAbsSubprog* CurrSubProg() const override;
    TCurrentSubProg* GetBottomSubprogsStack() const { return FSubProgsStack.front().get(); }
    void RegisterSymbol(TAbsBaseElement* Obj);
    void PopLocals();

    TLoc Location() const;
    bool InAttribute() const;

    // --- Expression recording ---
    void SetExprRecorder(std::unique_ptr<IExprRecorder> Recorder) { FExprRecorder = std::move(Recorder); }
    IExprRecorder* ExprRecorder() const { return FExprRecorder.get(); }
    TBaseExpression* LastExpression() const;
    void SetLastExpression(TBaseExpression* Value);
    void StartSkipRecording();
    void StopSkipRecording();

    // --- Statement buffer forwards ---
    bool PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const;
    bool HasDotAfterGenerics(int& Idx) const;
    void MoveTo(int Idx);
    int NumCallParams() const;
    int PeekNumGenericParams(bool* Closed = nullptr) const;
    bool RightParAfterLastSymbol() const;
    TCodeKind PeekNextKeywordNoFill() const;
    bool InAssignmentLeft() const override;
    bool InAssignmentRight() const override;
    std::string PeekNextTokenNoFill(TToken& Token, int NumAhead) const;
    TToken PeekNextTokenNoFill2(int NumAhead) const override;
    TToken NextToken() const override;
    TCodeKind NextKeyword() const;

    // --- Predicates ---
    bool InMinorCodeType(TMinorCodeType Typ) const override { return FMinorCodeTypeStack.Exists(Typ); }
    bool InMinorDeclType(TMinorDeclType Typ) const override { return FMinorDeclTypeStack.Exists(Typ); }
    bool InPropertyRead() const { return InMinorDeclType(dtPropRead); }
    bool InPropertyWrite() const { return InMinorDeclType(dtPropWrite); }
    bool InConditionalCode() const override;
    bool InLoop() const override;
    bool InIfMain() const override;
    bool InIfElse() const override;
    bool IsFirstToken() const;
    bool IsLastToken() const;
    bool IsSingleToken() const;
    bool NextIsExternalSymbol() const;
    bool NextIsLeftPar() const;
    bool NextIsTrueFalse() const override;
    TRefQuestions RefQuestions() const override;
    TTokenLineStatus CurrTokenLineStatus() const;

    // --- Identifier hooks (called around each resolution) ---
    void BeforeIdentifierResolved() {}
    // SteerBy, where given, is the element whose value steers what follows
    // in Obj's place: the copy in an instance that stands for Obj (a member of
    // a generic ancestor, of the ancestor's argument there).
    void AfterIdentifierResolved(TAbsBaseElement* Obj, TAbsBaseElement* SteerBy = nullptr);
    void CheckUnresolvedIdentifier(const TWithStack& WithStack);
    bool UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted, TAbsTypedElement*& TypecastType);
    int ExpectedNumCallParams() const;
    void OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub);

    // --- Steer types ---
    void PushSteer(TPascalType* P, TPurpose Purpose);
    // The names that follow (an argument, an index) are the scope's own.
    void PushNilSteer() { FSteerStack.Push(TSteerTypeItem{nullptr, puNil}); }
    // Back to the first Depth steer items (0 <= Depth).
    void PopSteersTo(int Depth) { FSteerStack.PopTo(Depth); }
    // After an index: an array type steering there gives way to its element type.
    void ElementSelected();
    void PopSteer();
    void PopSteerToWith();
    void ClearSteerStack(bool KeepWithBlock) { FSteerStack.Clear(KeepWithBlock); }
    bool AnySteerType() const override { return FSteerStack.AnyItems(); }
    TPascalType* CurrSteerType() const { return FSteerStack.AnyItems() ? FSteerStack.PeekType() : nullptr; }
    void SetCurrSteerType(TPascalType* P) { ChangeCurrSteerType(P); }
    void ChangeCurrSteerType(TPascalType* P) { FSteerStack.Poke(TSteerTypeItem{P, puNone}); }
    TPascalType* PeekSteerType() const { return CurrSteerType(); }
    TPurpose PeekSteerPurpose() const { return FSteerStack.AnyItems() ? FSteerStack.PeekPurpose() : puNone; }
    TPurpose CurrSteerTypePurpose() const { return FSteerStack.PeekPurpose(); }
    const TSteerTypeStack& SteerStack() const { return FSteerStack; }

    // --- Typecasts ---
    void StartTypecast(TPascalType* Typ) { FTypecastStack.Push(TTypecast{Typ, false, false}); }
    void TypecastIsExpression() { FTypecastStack.SetTopIsExpression(true); }
    void StopTypecast();
    // What follows a cast to Target is a member of Target (of what it
    // points to, for a pointer type).
    void SteerByCast(TPascalType* Target);
    TPascalType* CurrTypecast() const;
    TPascalType* BottomTypecast() const override;
    bool AnyTypecast() const { return FTypecastStack.AnyItems(); }
    void ClearTypecastStack() { FTypecastStack.Clear(); }
    TTypecastStack& TypecastStack() { return FTypecastStack; }

private:
    // What a keyword token sets off (SetCurrKeyword).
    void ReactToKeyword(TCodeKind Value);
    void StartExprRecording(TExprType Typ);
    void StopExprRecording();
    bool Recording() const { return FExprRecorder && FExprRecorder->IsRecording(); }
    TExprType RecordedType() const { return FExprRecorder ? FExprRecorder->ExprType() : exNone; }
    void PushSteerForResolved(TAbsBaseElement* Obj);
    void UpdateLastSetAs(TAbsBaseElement* Obj, TPascalType* SelectedFrom);
    void AddSpecialRoutineRef(TAbsBaseElement* Obj);

    std::vector<TAbsSubprog*> FCallStack;
    std::vector<int> FCallParamIndexStack;
    TPascalType* FCurrClassRecordType = nullptr;
    TLoc FCurrSpecialLoc = UndefinedLoc;
    TCodeKind FCurrKeyword = sNone;
    bool FCurrEscaped = false;
    bool FPrevEscaped = false;
    TExpandedLine FCurrLine = 0;
    TModIndex FCurrFoundModuleIndex = 0;
    TPascalParameter* FCurrParam = nullptr;
    TPascalProperty* FCurrProperty = nullptr;
    TElementFlags FCurrScope = efNone;
    TProjectSection FCurrSection = psUnknown;
    std::int32_t FCurrStringKey = -1;
    // The keys of exit, break, continue and halt once found (-1 before).
    std::array<std::int32_t, 4> FSpecialRoutineKeys{-1, -1, -1, -1};
    std::string FCurrSymbol;
    std::int32_t FCurrSymbolKey = -1;
    TToken FCurrToken = toNone;
    std::string FCurrTokenString;
    std::unique_ptr<IExprRecorder> FExprRecorder;
    IDynPointerArray FInterfacedIds;
    TAbsBaseElement* FLastAssigned = nullptr;
    std::int32_t FParensAtLastAssigned = 0;  // open parentheses when it was named
    TAbsBaseElement* FLastFound = nullptr;
    bool FLastFoundWasSelf = false;
    TLoc FLastIdLoc = UndefinedLoc;
    struct TNameSeen {
        TLoc Loc = UndefinedLoc;
        std::int32_t Key = -1;
        std::uint32_t Number = 0;
    };
    // The last names read, a ring: enough to tell which of its spelling on
    // its line a name is on all but the longest lines.
    static constexpr std::uint32_t kNamesKept = 32;
    std::array<TNameSeen, kNamesKept> FNames{};
    std::uint32_t FNamesNext = 0;  // of the next name noted, counted on
    std::uint32_t FTokenNumber = 0;
    TNamePlace FHeldPlace;
    TMajorCodeType FMajorCodeType = ctUnknown;
    TMinorCodeTypeStack FMinorCodeTypeStack;
    TMinorDeclTypeStack FMinorDeclTypeStack;
    std::int32_t FBoundsDepth = 0;
    TModIndex FMyModIndex = 0;
    std::int32_t FNextTypeNumber = 0;
    std::int32_t FNumPendingWith = 0;
    std::int32_t FNumSymbolsToResolve = 0;
    std::int32_t FNumPendingBrackets = 0;
    std::int32_t FNumPendingParens = 0;
    TAnalysisGlobals& FRun;
    TAbstractParser* FParser;
    bool FParsingDfm = false;
    IVirList FPendingIds;
    TCodeKind FPrevKeyword = sNone;
    TAbsBaseElement* FPrevLastFound = nullptr;
    TToken FPrevToken = toNone;
    std::string FPrevTokenString;
    TToken FPrev2Token = toNone;
    bool FReadNextToken = false;
    bool FReported = false;
    bool FSkipExpressions = false;
    TStatementBuf* FStatBuf;
    TSteerTypeStack FSteerStack;
    std::vector<TStructure*> FStructureStack;
    std::vector<std::unique_ptr<TCurrentSubProg>> FSubProgsStack;
    TSymbolFinder* FSymbolFinder = nullptr;
    TTypecastStack FTypecastStack;
    TStatement FTypeOfStatement = tsUnknown;
};

// A value is being read for as long as this lives (left on a syntax error
// too): names are looked up beyond the types a type's text names.
class TReadingValue {
public:
    explicit TReadingValue(TParserContext& Ctx) : FCtx(Ctx) { FCtx.EnterBounds(); }
    ~TReadingValue() { FCtx.LeaveBounds(); }
    TReadingValue(const TReadingValue&) = delete;
    TReadingValue& operator=(const TReadingValue&) = delete;

private:
    TParserContext& FCtx;
};

}  // namespace orl
