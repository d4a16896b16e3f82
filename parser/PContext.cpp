/*
 * Keeps the state of a parse between tokens: the open routines, calls and structures, the code and
 * declaration modes, and the elements last found. Tokens come in through SetCurrToken, which
 * passes their text to the expression recorder and then starts or stops recordings at punctuation;
 * ReactToKeyword does the same at keywords. Both push and pop modes that RefQuestions and the
 * other predicates read later. NewStatement clears what belongs to one statement, Initiate what
 * belongs to one parse. Questions about coming tokens go to the statement buffer, new symbols to
 * the innermost routine or the symbol finder.
 */
#include "parser/PContext.h"

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PStructure.h"
#include "parser/PAbsPars.h"
#include "parser/PInheritedCalls.h"
#include "parser/PStackError.h"
#include "parser/PSymbolFinder.h"
#include "source/PKeyword.h"

namespace orl {

TParserContext::TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf, TAnalysisGlobals& Run)
    : FRun(Run), FParser(Parser), FPendingIds(TVirList::Create(4)), FStatBuf(StatBuf) {}

TParserContext::~TParserContext() = default;

// Entries left on the stacks by an earlier parse would make InMinorCodeType and CurrSubProg answer
// for code that is no longer being read.
void TParserContext::Initiate() {
    FCallStack.clear();
    FCallParamIndexStack.clear();
    FSubProgsStack.clear();
    FMinorCodeTypeStack.Clear();
    FMinorDeclTypeStack.Clear();
    FSteerStack.Clear(true);
    FLastAssigned = nullptr;
    FLastFound = nullptr;
    FPrevLastFound = nullptr;
    FCurrSpecialLoc = UndefinedLoc;
    FCurrKeyword = sNone;
    FCurrLine = 0;
    FCurrFoundModuleIndex = 0;
    FCurrScope = efNone;
    FCurrSection = psUnknown;
    ClearCurrSymbol();
    FCurrTokenString.clear();
    FCurrToken = toNone;
    FPrevToken = toNone;
    FCurrEscaped = false;
    FPrevEscaped = false;
    FPrev2Token = toNone;
    FMajorCodeType = ctUnknown;
    FNumPendingWith = 0;
    FSkipExpressions = false;
    FReadNextToken = false;
    FTypeOfStatement = tsUnknown;
}

// --- Expression recording triggers ---

void TParserContext::StartExprRecording(TExprType Typ) {
    // The recorder is optional: without one, this and the wrappers below do nothing, and
    // LastExpression gives null.
    if (!FExprRecorder) return;
    const bool interfacedConstant = FCurrScope == efInterfaced_Scope && InMinorDeclType(dtConstDeclaration);
    // Constants of the interfaced scope are recorded even when FReported is off or expressions are
    // skipped; other expressions need FReported on and FSkipExpressions off.
    if ((FReported && !FSkipExpressions) || interfacedConstant) FExprRecorder->StartRecording(Typ);
}

void TParserContext::StopExprRecording() {
    if (FExprRecorder) FExprRecorder->StopRecording();
}

TBaseExpression* TParserContext::LastExpression() const {
    return FExprRecorder ? FExprRecorder->LastExpression() : nullptr;
}

void TParserContext::SetLastExpression(TBaseExpression* Value) {
    if (FExprRecorder) FExprRecorder->SetLastExpression(Value);
}

void TParserContext::StartSkipRecording() {
    if (FExprRecorder) FExprRecorder->StartSkipRecording();
}

void TParserContext::StopSkipRecording() {
    if (FExprRecorder) FExprRecorder->StopSkipRecording();
}

// --- Token reactions ---

TCodeKind TParserContext::CurrDirective() const {
    // An escaped word such as &read is a plain name, so it counts neither as a directive here nor
    // as a word in CurrIsWord.
    return FCurrEscaped || FCurrToken != toSymbol ? sNone : GetKeywordKind(FRun, FCurrTokenString);
}

bool TParserContext::CurrIsWord(std::string_view Word) const {
    return !FCurrEscaped && FCurrToken == toSymbol && SameTextAscii(FCurrTokenString, Word);
}

bool TParserContext::PrevIsWord(std::string_view Word) const {
    return !FPrevEscaped && FPrevToken == toSymbol && SameTextAscii(FPrevTokenString, Word);
}

void TParserContext::SetCurrToken(TToken Value) {
    // FCurrTokenString must already hold the token's text, since this test and the other overload
    // both read it.
    SetCurrToken(Value, Value == toSymbol && IsReservedWord(FRun, FCurrTokenString));
}

void TParserContext::SetCurrToken(TToken Value, bool Reserved) {
    FPrev2Token = FPrevToken;
    FPrevToken = FCurrToken;
    FCurrToken = Value;

    // The text goes to the recorder before the switch below reacts to the token. So the ":=" that
    // starts a recording is not part of it, while the ";" that ends one has been passed on before
    // the recording stops.
    if (Recording()) {
        // Without the quotes the literal 'a' and the name a would be recorded alike.
        if (Value == toAnsiString || Value == toUnicodeString)
            FExprRecorder->AddString("'" + FCurrTokenString + "'");
        else
            FExprRecorder->AddString(FCurrTokenString);
    }

    switch (Value) {
    case toSymbol:
        // Set to 1, not counted up, so several names in a row still leave 1. The cases for ":="
        // and ";" test for 0.
        if (!Reserved) FNumSymbolsToResolve = 1;
        // Most symbols have none of these lengths: the length alone rules them out.
        // Each length has one or two candidates, told apart by the first letter.
        switch (FCurrTokenString.size()) {
        case 4: {
            // Setting bit 0x20 lowers an ASCII letter: 'E' ($45) becomes 'e' ($65). Another
            // character may turn into a letter this way, but SameTextAscii still compares the
            // whole word.
            const char first = static_cast<char>(FCurrTokenString[0] | 0x20);
            if ((first == 'e' && SameTextAscii(FCurrTokenString, "Exit")) ||
                (first == 'h' && SameTextAscii(FCurrTokenString, "Halt")))
                FCurrSpecialLoc = Location();
            break;
        }
        case 5:
            if ((FCurrTokenString[0] | 0x20) == 'b' && SameTextAscii(FCurrTokenString, "Break"))
                FCurrSpecialLoc = Location();
            break;
        case 8:
            if ((FCurrTokenString[0] | 0x20) == 'c' && SameTextAscii(FCurrTokenString, "Continue"))
                FCurrSpecialLoc = Location();
            break;
        default: break;
        }
        // The word do ends a for header in whichever of its modes it stands. A for-in header has
        // no "to" that would swap mtForInit1 for mtForInit2, so mtForInit1 is popped here too. An
        // escaped &do is a name and ends nothing.
        if (!FCurrEscaped && FCurrTokenString.size() == 2 && SameTextAscii(FCurrTokenString, "do")) {
            PopMinorCodeType(mtForInit1);
            PopMinorCodeType(mtForInit2);
            PopMinorCodeType(mtForInlineVar);
        }
        break;
    case toEquals:
        // The "=" of a constant or of a default parameter starts its value; elsewhere it is a
        // comparison and starts no recording.
        if (InMinorDeclType(dtConstDeclaration))
            StartExprRecording(exConstDeclaration);
        else if (InMinorDeclType(dtParameterBlock))
            StartExprRecording(exDefaultParam);
        break;
    case toLeftPar:
        ++FNumPendingParens;
        // Only the outermost parenthesis starts a parameter. In F(A, G(B, C)) the first "(" starts
        // one and the comma after A, at depth 1, starts the next; G's parenthesis and comma stand
        // at depth 2 and split nothing; the last ")" brings the depth to 0 and stops the
        // recording.
        if (FNumPendingParens == 1 && (FMajorCodeType == ctCode || InMinorDeclType(dtConstDeclaration)))
            StartExprRecording(exParam);
        break;
    case toRightPar:
        --FNumPendingParens;
        if (FNumPendingParens == 0 &&
            (RecordedType() == exDefaultParam || RecordedType() == exParam))
            StopExprRecording();
        break;
    case toLeftBrack:
        ++FNumPendingBrackets;
        PushMinorCodeType(mtInBrackets);
        // In a declaration the first "[" starts a low bound. For array[1..10, 0..3] the ".." then
        // switches to the high bound, the comma back to a low one, the second ".." to a high one,
        // and "]" stops.
        if (FNumPendingBrackets == 1)
            StartExprRecording(FMajorCodeType == ctDeclaration ? exArrayLowDeclaration : exIndex);
        // After the "[" of an indexed array, its base type steers what is read next. An array
        // whose type or base type is not known pushes nothing.
        if (FLastFound != nullptr && FLastFound->IsArray() && FLastFound->PasType() != nullptr &&
            FLastFound->PasType()->BaseType() != nullptr)
            PushSteer(FLastFound->PasType()->BaseType(), puNone);
        break;
    case toRightBrack: {
        --FNumPendingBrackets;
        PopMinorCodeType(mtInBrackets);
        const TExprType t = RecordedType();
        if (FNumPendingBrackets == 0 &&
            (t == exArrayHighDeclaration || t == exArrayLowDeclaration || t == exIndex))
            StopExprRecording();
        break;
    }
    case toAssignment:
        if (FNumSymbolsToResolve == 0) {
            const bool inlineVar = InMinorCodeType(mtInlineVar);
            const bool forInlineVar = InMinorCodeType(mtForInlineVar);
            if (inlineVar) PushMinorCodeType(mtInlineVar);
            if (forInlineVar) PushMinorCodeType(mtForInlineVar);
            // Outside a with block, what steered the left side must not steer the right side, so
            // it is dropped before the value is read.
            if (!InMinorCodeType(mtWithBlock)) FSteerStack.Clear(true);
            FTypeOfStatement = tsAssignment;
        }
        // Runs even while names are unresolved: whatever was recorded on the left ends before the
        // value's own recording starts.
        StopExprRecording();
        StartExprRecording(InMinorDeclType(dtForLoopHeader) ? exAssignmentForLoop : exAssignment);
        break;
    case toSemicolon:
        PopMinorDeclType(dtResourceString);
        PopMinorCodeType(mtRepeatCondition);
        // A constant's value or a default parameter ends at ";" even with names unresolved; other
        // recordings end here only when FNumSymbolsToResolve is 0.
        if ((Recording() &&
             (RecordedType() == exConstDeclaration || RecordedType() == exDefaultParam)) ||
            FNumSymbolsToResolve == 0)
            StopExprRecording();
        break;
    case toDoubleDot:
        // A ".." met while no low bound is recorded, as in a case label, changes nothing.
        if (Recording() && RecordedType() == exArrayLowDeclaration) {
            StopExprRecording();
            StartExprRecording(exArrayHighDeclaration);
        }
        break;
    case toComma:
        if (Recording()) {
            const TExprType t = RecordedType();
            if ((t == exArrayHighDeclaration || t == exIndex) && FNumPendingParens == 0) {
                StopExprRecording();
                StartExprRecording(t == exIndex ? exIndex : exArrayLowDeclaration);
            } else if (FNumPendingParens == 1 && FNumPendingBrackets == 0 && t == exParam) {
                StopExprRecording();
                StartExprRecording(exParam);
            }
        }
        // The element found before a comma must not be taken for the owner of the name after it.
        SetLastFound(nullptr);
        break;
    default:
        break;
    }
}

void TParserContext::ReactToKeyword(TCodeKind Value) {
    switch (Value) {
    case sAnd:
    case sOr:
    case sXor:
    case sGoto:
        // These operators and goto each add a decision point to the current routine. The other
        // keywords in this switch add none.
        IncDP();
        SetLastFound(nullptr);
        break;
    case sAs:
        PushMinorCodeType(mtAs);
        break;
    case sDo:
        if (InMinorCodeType(mtForInit2))
            PopMinorCodeType(mtForInit2);
        else if (InMinorCodeType(mtWhileCondition))
            PopMinorCodeType(mtWhileCondition);
        StopExprRecording();
        break;
    case sTo:
    case sDownTo:
        // "to" also stands in "reference to function", where no for header is open and nothing may
        // change.
        if (InMinorCodeType(mtForInit1)) {
            PopMinorCodeType(mtForInit1);
            PushMinorCodeType(mtForInit2);
            StopExprRecording();
            StartExprRecording(exToCondition);
        }
        break;
    case sElse:
        // No ";" stands before else, so the expression of the statement before it has to be ended
        // here.
        StopExprRecording();
        break;
    case sFor:
        // Outside code, "for" belongs to declarations such as "class helper for T" and opens no
        // loop. In "for I := 1 to N do" the mode is mtForInit1 up to "to", then mtForInit2, and
        // the recording of N started at "to" stops at "do".
        if (FMajorCodeType == ctCode) PushMinorCodeType(mtForInit1);
        break;
    case sIf:
        PushMinorCodeType(mtIfCondition);
        StartExprRecording(exIfCondition);
        break;
    case sInherited: {
        // Stays pushed when a name follows, so the mode is still on while that name is read; a
        // bare inherited takes it off again below.
        PushMinorCodeType(mtInInherited);
        TAbsSubprog* sub = CurrSubProg();
        // Noted for a bare inherited and a named one alike, since it happens before the next token
        // is looked at.
        if (sub != nullptr && (sub->IsExactlyConstructor() || sub->IsExactlyDestructor()))
            sub->SetInheritedCalled(true);
        // A bare inherited, with no name after it, ends where it stands: at
        // its ";", at the word after it ("end", "else"), or as an operand
        // (Result := inherited, Exit(inherited), inherited + 1). What follows
        // is no part of it, and it calls the ancestor's method.
        if (NextToken() != toSymbol || IsKeywordExceptAsInIsOn(NextKeyword())) {
            PopMinorCodeType(mtInInherited);
            if (FMajorCodeType == ctCode) AddBareInheritedCall(sub);
        }
        break;
    }
    case sRaise:
        PushMinorCodeType(mtRaise);
        break;
    case sResourceString:
        PushMinorDeclType(dtResourceString);
        break;
    case sThen:
        StopExprRecording();
        PopMinorCodeType(mtIfCondition);
        break;
    case sThreadVar:
        PushMinorDeclType(dtThreadVarDeclaration);
        break;
    case sUntil:
        // Popped by the ";" case of SetCurrToken, as no keyword closes an until condition.
        PushMinorCodeType(mtRepeatCondition);
        StartExprRecording(exUntilCondition);
        break;
    case sWhile:
        PushMinorCodeType(mtWhileCondition);
        StartExprRecording(exWhileCondition);
        break;
    case sWith:
        ++FNumPendingWith;
        break;
    default:
        break;
    }
}

void TParserContext::NewStatement(TMajorCodeType MajorCodeType) {
    if (MajorCodeType == ctCode) {
        TToken nextToken = toNone;
        TCodeKind nextKeyword = sNone;
        FStatBuf->PeekNextKeywordToken(nextToken, nextKeyword);
        // A statement after then or else counts unless it is empty. This lets "X := 1" count
        // there, which the second test alone leaves out because a name is followed by ":=".
        const bool afterThenOrElse = (FPrevKeyword == sElse || FPrevKeyword == sThen) && FCurrToken != toSemicolon;
        const bool plainStatement = (FCurrKeyword != sBegin || nextToken == toSymbol) && FCurrKeyword != sEnd &&
                                    FCurrKeyword != sIf && nextKeyword != sEnd && nextToken != toSemicolon &&
                                    !(nextToken == toAssignment && FCurrToken == toSymbol);
        // One statement adds at most 1, even when both tests hold.
        if ((afterThenOrElse || plainStatement)) ++FRun.NumStatements;
        if (ICloneCodeRecorder* clones = CloneCodeRecorder(FRun)) clones->SetNewStatement(true);
    }
    FLastAssigned = nullptr;
    FLastFoundWasSelf = false;
    FMajorCodeType = MajorCodeType;
    FNumSymbolsToResolve = 0;
    // With the earlier tokens forgotten, PrevIsWord answers false until the next token arrives, so
    // a test never reaches back into the statement before.
    FPrevToken = toNone;
    FPrev2Token = toNone;
    FTypeOfStatement = tsUnknown;

    // mtRaise outlives the reset: it is noted before the modes are popped and pushed again if it
    // went with them.
    const bool inRaise = InMinorCodeType(mtRaise);
    // Within a with header, the element found and the typecasts stay valid for the rest of the
    // header.
    if (!InMinorCodeType(mtWithHeader)) {
        if (FLastFound != nullptr) SetLastFound(nullptr);
        FTypecastStack.Clear();
    }
    // These modes last for one statement at most, so every entry of each kind is removed, however
    // many were pushed.
    for (TMinorCodeType kind : {mtAs, mtInExpression, mtInFreeAndNil, mtInGenericsUse, mtInlineVar, mtInlineConst})
        PopAllMinorCodeType(kind);
    if (inRaise && !InMinorCodeType(mtRaise)) PushMinorCodeType(mtRaise);
    FSteerStack.Clear(true);
}

// --- Elements found and assigned ---

void TParserContext::SetLastAssigned(TAbsBaseElement* Value) {
    // Returning early also leaves FParensAtLastAssigned at the depth of the first call for this
    // element.
    if (Value == FLastAssigned) return;
    // At the "]" of A[I] the array A is what gets assigned, whatever element the caller passes.
    if (FCurrToken == toRightBrack && FLastFound != nullptr && FLastFound->IsArray())
        FLastAssigned = FLastFound;
    else
        FLastAssigned = Value;
    FParensAtLastAssigned = FNumPendingParens;
}

// Initiate does not reset this counter, so the numbers go on rising from one parse to the next.
std::string TParserContext::GetNextTypeNumber() { return std::to_string(FNextTypeNumber++); }

void TParserContext::PushMinorDeclType(TMinorDeclType Typ) {
    FMinorDeclTypeStack.PushMinorDeclType(Typ);
    // The name after read or write is looked up afresh, not as a member of the element found
    // before it.
    if (Typ == dtPropRead || Typ == dtPropWrite) SetLastFound(nullptr);
}

// --- Calls ---

void TParserContext::PopCallStack() {
    // Popping an empty stack throws, because a push and a pop no longer match. Poking an empty
    // index stack does nothing, and peeking at one gives -1.
    if (FCallStack.empty()) throw EUnbalancedStack();
    FCallStack.pop_back();
}

void TParserContext::PopCallParamIndexStack() {
    if (FCallParamIndexStack.empty()) throw EUnbalancedStack();
    FCallParamIndexStack.pop_back();
}

void TParserContext::PokeCallParamIndexStack(int Index) {
    if (!FCallParamIndexStack.empty()) FCallParamIndexStack.back() = Index;
}

int TParserContext::PeekCallParamIndexStack() const {
    return FCallParamIndexStack.empty() ? -1 : FCallParamIndexStack.back();
}

// --- Decision points ---

void TParserContext::IncDP() {
    TAbsSubprog* sub = CurrSubProg();
    if (sub != nullptr) sub->SetRawDecisionPoints(static_cast<std::uint16_t>(sub->RawDecisionPoints() + 1));
}

void TParserContext::DecDP() {
    TAbsSubprog* sub = CurrSubProg();
    // The count is unsigned, so taking 1 from 0 would give 65535.
    if (sub != nullptr && sub->RawDecisionPoints() > 0)
        sub->SetRawDecisionPoints(static_cast<std::uint16_t>(sub->RawDecisionPoints() - 1));
}

// --- Routines and symbols ---

TAbsSubprog* TParserContext::CurrSubProg() const {
    const TCurrentSubProg* top = TopSubProg();
    return top != nullptr ? top->Sub() : nullptr;
}

void TParserContext::RegisterSymbol(TAbsBaseElement* Obj) {
    // A local waits in the innermost routine's pending list instead of going to the finder, so a
    // routine must be on the stack before its locals are registered. A symbol that already has an
    // owner keeps it.
    if (FCurrScope == efLocal_Scope) {
        if (FSubProgsStack.empty()) throw EUnbalancedStack();
        TCurrentSubProg* top = TopSubProg();
        top->AddPendingLocalSymbol(Obj);
        if (!Obj->HasSubprogOwner()) Obj->SetSubProgOwner(top->Sub());
        return;
    }
    if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
}

void TParserContext::PopLocals() {
    if (FSubProgsStack.empty()) throw EUnbalancedStack();
    // Must run while the routine is still on the stack, because its own count tells the finder how
    // many symbols to drop.
    if (FSymbolFinder != nullptr) FSymbolFinder->PopLocalSymbols(TopSubProg()->NumLocalsAdded());
}

// A context without a parser gives UndefinedLoc here and false for InAttribute.
TLoc TParserContext::Location() const { return FParser != nullptr ? FParser->Location() : UndefinedLoc; }

bool TParserContext::InAttribute() const { return FParser != nullptr && FParser->InAttribute(); }

// --- Statement buffer forwards ---

bool TParserContext::PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const {
    // Unlike FParser, FStatBuf is used without a null test here and in the forwards below, so they
    // need a context made with a buffer.
    return FStatBuf->PossibleGenericsUse(NumGenericParams, NextIsLeftChevron);
}
bool TParserContext::HasDotAfterGenerics(int& Idx) const { return FStatBuf->HasDotAfterGenerics(Idx); }
void TParserContext::MoveTo(int Idx) { FStatBuf->MoveTo(Idx); }
int TParserContext::NumCallParams() const { return FStatBuf->GetNumCallParams(); }
int TParserContext::PeekNumGenericParams(bool* Closed) const { return FStatBuf->PeekNumGenericParams(Closed); }
bool TParserContext::RightParAfterLastSymbol() const { return FStatBuf->RightParAfterLastSymbol(); }
TCodeKind TParserContext::PeekNextKeywordNoFill() const { return FStatBuf->PeekNextKeywordNoFill(); }
bool TParserContext::InAssignmentLeft() const { return FStatBuf->InAssignmentLeft(); }
bool TParserContext::InAssignmentRight() const { return FStatBuf->InAssignmentRight(); }

std::string TParserContext::PeekNextTokenNoFill(TToken& Token, int NumAhead) const {
    return FStatBuf->PeekNextNoFill(Token, NumAhead);
}

TToken TParserContext::PeekNextTokenNoFill2(int NumAhead) const {
    TToken token = toNone;
    FStatBuf->PeekNextNoFill(token, NumAhead);
    return token;
}

TToken TParserContext::NextToken() const { return PeekNextTokenNoFill2(0); }
TCodeKind TParserContext::NextKeyword() const { return FStatBuf->PeekNextKeywordNoFill(); }

// --- Predicates ---

bool TParserContext::IsFirstToken() const { return FStatBuf->PrevLine() != FStatBuf->CurrLine(); }

bool TParserContext::IsLastToken() const { return FStatBuf->PeekNextSourceLine() != FStatBuf->CurrLine(); }

bool TParserContext::IsSingleToken() const {
    if (FStatBuf->PeekNextSourceLine() == FStatBuf->CurrLine()) return false;
    return FStatBuf->PrevLine() == -1 || FStatBuf->PrevLine() != FStatBuf->CurrLine();
}

bool TParserContext::NextIsExternalSymbol() const {
    TToken token = toNone;
    return SameTextAscii(FStatBuf->PeekNextNoFill(token, 0), "external");
}

bool TParserContext::NextIsLeftPar() const { return NextToken() == toLeftPar; }

bool TParserContext::NextIsTrueFalse() const {
    TToken token = toNone;
    const std::string& text = FStatBuf->PeekNextNoFill(token, 0);
    return token == toSymbol && (SameTextAscii(text, "True") || SameTextAscii(text, "False"));
}

// Gathers in one pass what a reference needs to know about its surroundings. The answers are a
// snapshot: they hold for the current token and must be asked for again after the next one.
TRefQuestions TParserContext::RefQuestions() const {
    TRefQuestions q;
    q.Curr = FCurrToken;
    TToken next = toNone;
    const std::string& nextText = FStatBuf->PeekNextNoFill(next, 0);
    q.Next = next;
    // True has 4 letters and False 5, so the length spares most names both comparisons.
    q.NextIsTrueFalse = next == toSymbol && (nextText.size() == 4 || nextText.size() == 5) &&
                        (SameTextAscii(nextText, "True") || SameTextAscii(nextText, "False"));
    const TMinorCodeTypeStack& codes = FMinorCodeTypeStack;
    const TMinorDeclTypeStack& decls = FMinorDeclTypeStack;
    q.InAnonymousCode = codes.Exists(mtInAnonymous);
    q.InIfCondition = codes.Exists(mtIfCondition);
    q.InRepeatCondition = codes.Exists(mtRepeatCondition);
    q.InWhileCondition = codes.Exists(mtWhileCondition);
    q.InPropertyDeclaration = decls.Exists(dtPropDeclaration) || decls.Exists(dtPropRead) ||
                              decls.Exists(dtPropWrite) || decls.Exists(dtPropStored);
    q.InSafeRef = codes.Exists(mtInSafeRef);
    q.AfterAt = codes.Exists(mtAfterAt);
    q.InWithHeader = codes.Exists(mtWithHeader);
    q.InTypedConstDeclaration = decls.Exists(dtTypedConstDeclaration);
    q.AfterAtBeforeBrackets = codes.Exists(mtAfterAtBeforeBrackets);
    q.InForInit1 = codes.Exists(mtForInit1);
    q.InForInit2 = codes.Exists(mtForInit2);
    q.InExcept = codes.Exists(mtInExcept);
    q.InBrackets = codes.Exists(mtInBrackets);
    q.InAssignmentLeft = FStatBuf->InAssignmentLeft();
    q.InAssignmentRight = FStatBuf->InAssignmentRight();
    // One walk of the structure stack answers both of its questions.
    for (const TStructure* s : FStructureStack) {
        // Enclosing structures count as well as the innermost: with a while structure inside an if
        // structure, both answers are true. The walk ends once both are.
        if (s->IsIfStructure() || s->IsCaseStructure()) q.InConditionalCode = true;
        if (s->IsForStructure() || s->IsRepeatStructure() || s->IsWhileStructure()) q.InLoop = true;
        if (q.InConditionalCode && q.InLoop) break;
    }
    // Only the innermost structure is asked here. In the same example the while structure is on
    // top, so neither InIfMain nor InIfElse is set. Once the if structure has its else block, the
    // place counts as InIfElse.
    if (const TStructure* top = CurrStructure(); top != nullptr && top->IsIfStructure()) {
        const bool hasElse = top->HasElseBlock();
        q.InIfMain = !hasElse;
        q.InIfElse = hasElse;
    }
    return q;
}

TTokenLineStatus TParserContext::CurrTokenLineStatus() const {
    if (IsSingleToken()) return tsAlone;
    if (IsFirstToken()) return tsFirst;
    if (IsLastToken()) return tsLast;
    if (NextKeyword() == sBegin) return tsLast;
    return tsMiddle;
}

TNamePlace TParserContext::NamePlace(std::int32_t NameKey, const TLoc& Loc) const {
    // A held place wins over the search below, but only for the very location it was held for.
    if (!FHeldPlace.Loc.IsUndefined() && FHeldPlace.Loc == Loc) return FHeldPlace;
    // The element's name as the current token or the one before it, at or
    // before Loc: the token after a name may stand on a later line. A name
    // further back is not the one registered (the variable of a with
    // statement for a member, the method of a bare inherited).
    if (NameKey != -1)
        for (std::uint32_t back = 1; back <= 2 && back <= FNamesNext; ++back) {
            const TNameSeen& name = FNames[(FNamesNext - back) % kNamesKept];
            // Names further back have still lower token numbers, so the search can stop here.
            if (FTokenNumber - name.Number > 1) break;
            if (name.Key != NameKey || name.Loc.Module != Loc.Module || name.Loc.Line > Loc.Line) continue;
            // Which name of its spelling on its line it is: the names before
            // it there counted back, unknown when the ring does not reach
            // the line's start.
            std::uint32_t same = 1;
            std::uint32_t k = back + 1;
            for (; k <= FNamesNext && k <= kNamesKept; ++k) {
                const TNameSeen& before = FNames[(FNamesNext - k) % kNamesKept];
                if (before.Loc != name.Loc) break;
                same += before.Key == NameKey;
            }
            // The count is sure when a name of another line ended the loop or no names were left;
            // it is not when the whole ring was used up first. For the third A of "A := A + A" the
            // two before it make same 3. An unknown count, or one too large for 16 bits, is given
            // as 0.
            const bool known = k <= kNamesKept || k > FNamesNext;
            return {name.Loc, known && same <= 0xFFFF ? static_cast<std::uint16_t>(same) : std::uint16_t{0}};
        }
    return IParserContext::NamePlace(NameKey, Loc);
}

}  // namespace orl
