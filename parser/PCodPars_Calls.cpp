// Calls in code: the argument list or the token that shows a call without
// one, the call and parameter-index stacks, Inc/Dec/safe-reference kinds,
// the calls and called-by links, the steer type of a function's result, and
// the findings of calls (Free, comparisons with True or False).

#include "analysis/PFormatAnalyzer.h"
#include "analysis/PKnownNameKeys.h"
#include "model/PCodElem.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

constexpr int kNameAfterCall = 81;
constexpr int kReservedWordAfterCall = 82;
constexpr int kBadTokenAfterCall = 83;

bool EndsCallAsOperatorWord(TCodeKind Keyword) {
    switch (Keyword) {
    case sAnd: case sAs: case sDiv: case sDo: case sDownTo: case sElse: case sEnd: case sExcept: case sFinalization:
    case sFinally: case sIn: case sIs: case sMod: case sNot: case sOf: case sOr: case sShl: case sShr: case sThen:
    case sTo: case sUntil: case sXor:
        return true;
    default:
        return false;
    }
}

}  // namespace

TAbsSubprog* TCodeParser::ParseCallTail(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    ctx.StopTypecast();
    ctx.PushCallStack(Routine);
    ctx.PushCallParamIndexStack(-1);
    TMinorCodeType argumentMode = mtUnknown;
    if (Routine != nullptr) {
        if (IsIntrinsicInc(Routine))
            argumentMode = mtInc;
        else if (IsIntrinsicDec(Routine))
            argumentMode = mtDec;
        else if (IsSafeRefRoutine(Routine))
            argumentMode = mtInSafeRef;
    }
    if (argumentMode != mtUnknown) ctx.PushMinorCodeType(argumentMode);
    // Every way out, also a call that ends at ":" and a syntax error inside
    // an argument, leaves the call, parameter-index and argument-mode
    // entries of this call behind it.
    struct TCallEntries {
        TParserContext& Ctx;
        TMinorCodeType Mode;
        ~TCallEntries() {
            if (Mode != mtUnknown) Ctx.PopMinorCodeType(Mode);
            Ctx.PopCallParamIndexStack();
            Ctx.PopCallStack();
        }
    } entries{ctx, argumentMode};

    if (Routine != nullptr && !Routine->IsOverloaded() && Routine != ctx.LastAssigned())
        if (TAbsSubprog* caller = ctx.CurrSubProg()) {
            TAbsSubprog* callee = Routine;
            if (Routine->BaseGenericType() != nullptr && Routine->BaseGenericType()->IsSubprog())
                callee = static_cast<TAbsSubprog*>(Routine->BaseGenericType());
            caller->AddCall(callee);
        }

    bool kindA = false;
    bool ended = false;
    while (!ended) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toLeftPar:
            ParseActualParameters(Routine);
            ctx.SetReadNextToken(ctx.CurrToken() == toRightPar);
            return Routine;
        case toComma:
            ctx.SetReadNextToken(false);
            ended = true;
            break;
        case toEquals:
            CheckBoolCompare();
            [[fallthrough]];
        case toSemicolon: case toRightPar: case toLeftBrack: case toRightBrack: case toInteger: case toDiv:
        case toMultiply: case toPlus: case toMinus: case toLeftChevron: case toRightChevron:
            ctx.SetReadNextToken(false);
            ended = kindA = true;
            break;
        case toCaret:
            break;
        case toColon:
            return Routine;
        case toEndOfFile:
            ended = true;
            break;
        case toSymbol: {
            const TCodeKind keyword = ctx.CurrKeyword();
            if (EndsCallAsOperatorWord(keyword)) {
                if (keyword == sDo) FMultiWithID = 0;
                ctx.SetReadNextToken(false);
                ended = true;
                break;
            }
            if (IsKeywordExceptAsInIsOn(keyword)) SyntaxError(kReservedWordAfterCall);
            const TCodeKind word = GetKeywordKind(ctx.CurrTokenString());
            if (word != sDefault && word != sNoDefault) SyntaxError(kNameAfterCall);
            ctx.SetReadNextToken(false);
            ended = true;
            break;
        }
        default:
            SyntaxError(kBadTokenAfterCall);
        }
        if (!ended && ctx.ReadNextToken()) GetNextToken();
    }
    if (kindA) {
        if (ctx.SteerStack().AnyItems() && ctx.PeekSteerPurpose() == puFuncCalled) ctx.PopSteer();
    } else if (Routine != nullptr && Routine->IsAnyFunction()) {
        if (TPascalType* steering = Routine->SteeringType()) ctx.PushSteer(steering, puFuncCalled);
    }
    return Routine;
}

void TCodeParser::ParseActualParameters(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    const bool formatCall = Routine != nullptr && IsFormatFunctionCall(Routine, Location());
    if (formatCall) {
        BeginFormatCall(Routine, Location());
        FSegmentNo = -1;
    }
    for (int index = 0;; ++index) {
        ParseExpression(1, Routine, index, nullptr, formatCall);
        if (ctx.CurrToken() != toComma) break;
    }
}

void TCodeParser::CheckBoolCompare() {
    TToken next = toNone;
    const int key = FStatementBuf->PeekNextStringKey(next);
    if (next == toAnsiString || next == toUnicodeString) return;
    if (key < 0 || (key != KnownKey(TKnownName::False) && key != KnownKey(TKnownName::True))) return;
    ILocList& list = Structures().BoolCompare;
    if (!list->ExistsLocation(Location())) list->AddLocation(Location());
}

void TCodeParser::RegisterFreeCall(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    if (Routine == nullptr || !Routine->PreDefined() || Routine->NameKey() != KnownKey(TKnownName::Free)) return;
    if (ctx.MajorCodeType() != ctCode || ctx.InMinorCodeType(mtInInherited)) return;
    TAbsBaseElement* last = ctx.LastFound();
    if (last != nullptr && IsClassOrObjectVariable(last)) {
        static_cast<TAbsPascalVariable*>(last)->RegisterFreed();
        return;
    }
    if (TAbsBaseElement* obj = FWithStack.GetFirstClassObj()) {
        TKindSet kinds{kfRead, kfAlsoMemberAccess, kfFreed};
        if (ctx.InIfMain())
            kinds.Include(kfInIfMain);
        else if (ctx.InIfElse())
            kinds.Include(kfInIfElse);
        obj->Refs().FinalAddReference(obj, &ctx, Location(), kinds, 0, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace orl
