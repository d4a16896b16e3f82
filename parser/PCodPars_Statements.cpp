// One statement of a routine body, main block, initialization or
// finalization part: compound statements, assignments and calls, with,
// raise, goto and the inline declarations, with the findings they give (lines
// with several statements, empty blocks, with statements, raises and the
// statements after a raise or an Exit, unprotected code, functions called as
// procedures, Exit setting a function's result).

#include <utility>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PInheritedCalls.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Far beyond any real code, and well within the stack of a worker thread
// also in instrumented builds.
constexpr int kMaxStatementDepth = 1000;

bool IsDotNetCompiler(TCompilerVersion Target) {
    return Target == TCompilerVersion::D8NET || Target == TCompilerVersion::D2005NET ||
           Target == TCompilerVersion::D2006NET || Target == TCompilerVersion::D2007NET;
}

}  // namespace

TCodeStructures& TCodeParser::Structures() {
    if (!FStructures.EmptyBlocks) FStructures.Initialize();
    return FStructures;
}

bool TCodeParser::ParseStatement() {
    TLoc endLoc = UndefinedLoc;
    return ParseStatement(endLoc);
}

void TCodeParser::SetLastRaiseStop() {
    auto& raises = *Structures().Raises;
    if (!raises.empty()) raises.back().StopLoc = Location();
}

void TCodeParser::PushWithItem(TAbsTypedElement* Item, TAbsTypedElement* Typ, bool Typecasted) {
    if (FWithArgumentDepth > 0) return;
    if (Typ == nullptr && Item != nullptr && Item->IsExactlyType()) Typ = Item;
    const int existing = FWithStack.Exists(FContext->NumPendingWith(), FWithObjectNo);
    if (existing < 0) {
        FWithStack.Push(Item, Typ, FContext->NumPendingWith(), FWithObjectNo, Typecasted, Location());
    } else if (!FWithStack.PeekTypecasted(existing) && Typ != nullptr) {
        FWithStack.PokeItem(existing, Item, Typ, Typecasted);
    }
}

int TCodeParser::EnterWithArguments() {
    if (!FContext->InMinorCodeType(mtWithHeader)) return 0;
    ++FWithArgumentDepth;
    return FWithStack.HideTop(FContext->NumPendingWith(), FWithObjectNo) ? 2 : 1;
}

void TCodeParser::LeaveWithArguments(int Entered) {
    if (Entered == 0) return;
    --FWithArgumentDepth;
    if (Entered == 2) FWithStack.UnhideTop();
}

void TCodeParser::EndWithObject() {
    TParserContext& ctx = *FContext;
    const TSteerTypeStack& steers = ctx.SteerStack();
    TPascalType* opened = nullptr;
    if (steers.Pushes() != FWithObjectPushes && steers.AnyItems()) {
        opened = steers.PeekType();
        // An element of an array (with Items[I] do), of as many dimensions
        // as there are.
        for (int depth = 0; opened != nullptr && opened->IsExactlyType() && opened->IsArray() && depth < 64; ++depth)
            opened = opened->BaseType();
        if (opened != nullptr && (!opened->IsExactlyType() || !(opened->IsStructure() || opened->IsClassOrObject())))
            opened = nullptr;
    }
    if (opened != nullptr) FWithStack.SetOpened(ctx.NumPendingWith(), FWithObjectNo, opened, Location());
    ++FWithObjectNo;
    FWithObjectPushes = steers.Pushes();
}

// Free Pascal's compound assignments (A += B, A -= B, A *= B, A /= B): the
// operator and "=" follow the target, which is set as well as read. Here a
// plain name is seen as the target; the designator parser returns nothing
// for a qualified or indexed one outside an assignment, so that one is
// marked while its name is resolved (FCompoundTarget).
bool TCodeParser::AtCompoundAssignment() const {
    const TParserContext& ctx = *FContext;
    const bool read = ctx.ReadNextToken();
    const TToken op = read ? ctx.PeekNextTokenNoFill2(0) : ctx.CurrToken();
    if (op != toPlus && op != toMinus && op != toMultiply && op != toDiv) return false;
    return ctx.PeekNextTokenNoFill2(read ? 1 : 0) == toEquals;
}

void TCodeParser::BeginStatement() {
    TParserContext& ctx = *FContext;
    // Progress is reported by blocks: a block of many statements, or of
    // calls that cost much to resolve, is stopped here.
    if (FRun.CheckStopProc) FRun.CheckStopProc();
    // Several statements on one line.
    if (FReported && ctx.CurrLine() == FLastStatement.Line) {
        const TToken token = ctx.CurrToken();
        const TCodeKind keyword = ctx.CurrKeyword();
        bool several = false;
        if (token == toSemicolon && FLastStatement.Token == toSemicolon && ctx.PrevToken() != toNone &&
            ctx.PrevToken() != toSemicolon)
            several = true;
        if (token == toSymbol && keyword != sBegin && keyword != sExcept && keyword != sFinally && keyword != sTry &&
            FLastStatement.Token == toSymbol) {
            switch (FLastStatement.Keyword) {
            case sBegin: case sEnd: case sFor: case sIf: case sRepeat: case sThen: case sWhile: case sWith:
                break;
            default:
                several = true;
            }
        }
        if (several && FMultiStatementLines.insert(Location().ModuleLine()).second)
            FRun.MultiStatements->AddLocation(Location());
    }
    if ((ctx.CurrToken() == toSymbol && ctx.CurrKeyword() != sBegin) || ctx.CurrToken() == toSemicolon)
        FLastStatement = TStatementInfo{ctx.CurrLine(), ctx.CurrToken(), ctx.CurrKeyword()};

    // Pending overloaded calls whose argument lists were read elsewhere
    // (and not resolved) end with their statement.
    if (ctx.NumPendingCalls() == 0)
        while (FOverloadCalls.Pop()) {
        }
    ctx.NewStatement(ctCode);
    if (FStatementBuf->NeedsFilling()) FStatementBuf->Fill();
    ctx.SetTypeOfStatement(FStatementBuf->TypeOfStatement());

    if (FPendingTry.empty())
        if (TCurrentSubProg* top = ctx.TopSubProg(); top != nullptr && top->Sub() != nullptr)
            top->Sub()->SetHasUnprotectedCode(true);
}

TCodeParser::TDeclarationLevel::TDeclarationLevel(TCodeParser& Parser, int& Depth) : FDepth(++Depth) {
    if (FDepth > kMaxDeclarationDepth) {
        --FDepth;
        Parser.NestingTooDeep(kMaxDeclarationDepth);
    }
}

// One statement as the parser reads it, token by token, with what its
// start has read so far.
class TCodeParser::TStatementReader {
public:
    explicit TStatementReader(TCodeParser& Parser)
        : P(Parser), ctx(*Parser.FContext), structures(Parser.Structures()) {}

    bool Read(TLoc& EndLoc);

private:
    // A with statement: its header's objects, then its body.
    void withStatement() {
        const TLoc withLoc = P.Location();
        P.FMultiWithID = 1;
        if (P.FReported) structures.WithStatements->AddLocation(P.Location());
        // The header's steer types end with the statement, however
        // many its selectors pushed (with P^ do).
        const int steerDepth = ctx.SteerStack().Count();
        const std::int32_t outerObjectNo = P.FWithObjectNo;
        const std::uint32_t outerPushes = P.FWithObjectPushes;
        // A with inside an argument of an outer header (an anonymous
        // method's body) reads its own header.
        const int outerArgumentDepth = P.FWithArgumentDepth;
        P.FWithArgumentDepth = 0;
        P.FWithObjectNo = 0;
        P.FWithObjectPushes = ctx.SteerStack().Pushes();
        ctx.PushMinorCodeType(mtWithHeader);
        P.ParseExpression(0, nullptr, -1, nullptr, false);
        P.EndWithObject();
        if (P.FRun.BindingProbe) P.ProbeBinding(TBindingPlace::WithHeader, withLoc);
        P.FWithObjectNo = outerObjectNo;
        P.FWithObjectPushes = outerPushes;
        P.FWithArgumentDepth = outerArgumentDepth;
        ctx.PopMinorCodeType(mtWithHeader);
        ctx.PushMinorCodeType(mtWithBlock);
        P.FMultiWithID = 0;
        TLoc withEnd = UndefinedLoc;
        P.ParseStatement(withEnd);
        ctx.PopMinorCodeType(mtWithBlock);
        ctx.PopSteerToWith();
        ctx.PopSteersTo(steerDepth);
        P.FWithStack.PopByID(ctx.NumPendingWith());
        ctx.SetNumPendingWith(ctx.NumPendingWith() - 1);
        ctx.SetReadNextToken(false);
    }

    // A designator of the statement: its target, a call, an Exit.
    void designatorStep() {
        const bool statementStart = !identifierRead;
        identifierRead = true;
        const bool assigns = P.FStatementBuf->InAssignmentLeft();
        P.FCompoundTarget = statementStart ? P.FStatementBuf->CompoundAssignedSymbol() : -1;
        const TLoc nameLoc = P.Location();
        found = P.ParseDesignator(TIdKinds{}, steerType, nullptr, -1, nullptr, false);
        P.FCompoundTarget = -1;
        if (P.FRun.BindingProbe) P.ProbeBinding(TBindingPlace::Statement, nameLoc);
        steerType = nullptr;
        if (statementStart) P.AddBareProceduralCall(found, assigns);
        if (statementStart && found != nullptr && found->IsAnyVariableKind() && P.AtCompoundAssignment())
            P.FRefRegistrator->AddSetRef(P.Location(), static_cast<TAbsBaseElement*>(found), std::string(), TKindSet{});
        if (P.FPendingExit != UndefinedLoc) {
            if (found == nullptr || !found->IsExactlyLabel()) structures.DangerExits->AddLocation(P.FPendingExit);
            P.FPendingExit = UndefinedLoc;
        }
        if (isExit && (found == nullptr || found->PreDefined())) {
            if (P.AtLeast(TCompilerVersion::D2009Win) && ctx.CurrToken() == toLeftPar) {
                TToken next = toNone;
                P.FStatementBuf->PeekNext(next);
                if (next != toRightPar && topSub != nullptr && (topSub->IsExactlyFunction() || topSub->IsExactlyStrucFunction())) {
                    auto* function = static_cast<TPascalFunction*>(topSub);
                    if (function->ResultVar() != nullptr)
                        function->ResultVar()->AddRef(P.Location(), TKindSet{kfSet}, &ctx);
                    // Setting the result variable may have noted the place already.
                    if (!function->ResultSetLocations()->ExistsLocation(P.Location()))
                        function->ResultSetLocations()->AddLocation(P.Location());
                }
                P.ParseCallTail(nullptr);
            }
            if (P.FReported && !ctx.InMinorCodeType(mtInExcept)) P.FPendingExit = P.Location();
            isExit = false;
        } else if (found != nullptr && found->IsSubprog() && ctx.CurrToken() != toAssignment &&
                   (!P.IsAssignedResult(found) || ctx.CurrToken() == toLeftPar)) {
            // (A function's name as the target of an assignment in its
            // own body is its result, not a call; with arguments it is
            // a call whose result is assigned through: F(P)^ := 0.)
            if (found == ctx.LastAssigned()) ctx.SetLastAssigned(nullptr);
            TAbsSubprog* result = P.ParseCallTail(static_cast<TAbsSubprog*>(found));
            TToken next = toNone;
            P.FStatementBuf->PeekNext(next);
            if (result != nullptr && (result->IsExactlyFunction() || result->IsExactlyStrucFunction()) &&
                next != toDot && next != toCaret && next != toLeftBrack)
                static_cast<TPascalFunction*>(result)->AddCalledAsProc(P.Location(), &ctx);
        }
    }

    // What a "(" after the statement's designator calls: the signature of
    // the procedural value it named, or of the one the function called
    // returns (MakeMaker(1)(2)).
    TAbsSubprog* calledSignature() const {
        if (found == nullptr) return nullptr;
        TAbsSubprog* signature = nullptr;
        if (found->IsTyped()) {
            auto* typed = static_cast<TAbsTypedElement*>(found);
            signature = typed->ProcTypeSub();
            if (signature == nullptr && typed->PasType() != nullptr) signature = typed->PasType()->ProcTypeSub();
        }
        if (signature == nullptr && found->IsAnyFunction() && ctx.PrevToken() == toRightPar)
            signature = CalledSignatureOf(found);
        return signature;
    }

    // The selectors after what the statement's start read, by the reader
    // every context shares: a call of the value (GMake(1), MakeMaker(1)(2):
    // of the signature it holds or returns), an index of a call's or a
    // bracket's result ((List as TStrings)[0]), a dereference ((P + I)^), a
    // member's dot. A member's name is the next designator's, looked up in
    // what the selectors left steering.
    void selectorsStep() {
        TValueSelectors value;
        value.Element = found;
        value.Callable = identifierRead;
        if (identifierRead && ctx.CurrToken() == toLeftPar) value.Signature = calledSignature();
        value.Steers = ctx.PrevToken() == toRightPar;
        const TValueSelected selected = P.ParseValueSelectors(value);
        if (!selected.Any()) return;
        ctx.SetReadNextToken(false);
        if (selected.MemberDue) steerType = ctx.SteerStack().AnyItems() ? ctx.CurrSteerType() : nullptr;
    }

    // A token other than a word at the statement's start or in it;
    // true where it ends the statement, whose outcome is then Result.
    bool tokenStep(TToken token, bool& Result) {
    switch (token) {
    case toInteger: {
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        if (next == toColon) {
            P.GetNextToken();
            { Result = true; return true; }
        }
        P.ParseExpression(0, nullptr, -1, nullptr, false);
        break;
    }
    case toCaret:
        if (identifierRead) {
            selectorsStep();
            break;
        }
        P.ParseExpression(0, nullptr, -1, nullptr, false);
        break;
    case toFloat: case toDiv: case toMultiply: case toPlus: case toMinus:
    case toLeftChevron: case toRightChevron:
        P.ParseExpression(0, nullptr, -1, nullptr, false);
        break;
    case toAnsiString: case toUnicodeString: case toRightPar: case toRightBrack: case toComma: case toAt:
        break;
    case toColon:
        if (identifierRead) { Result = true; return true; }
        break;
    case toLeftPar:
        if (identifierRead) {
            selectorsStep();
            break;
        }
        // A statement that opens with "(" begins with a bracketed
        // designator: (P + I)^ := C, (List as TStrings)[0] := S.
        P.FBracketedStatementTarget = true;
        P.ParseCallTail(nullptr);
        P.FBracketedStatementTarget = false;
        identifierRead = true;
        break;
    case toLeftBrack:
        selectorsStep();
        break;
    case toAssignment:
        if (!identifierRead) P.SyntaxError(syntax_error::AssignmentWithoutTarget);
        P.ParseAssignedValue(found);
        break;
    case toSemicolon:
        if (isRaise && P.FReported) P.SetLastRaiseStop();
        { Result = true; return true; }
    case toDot:
        selectorsStep();
        break;
    default:
        P.SyntaxError(syntax_error::BadTokenInStatement);
    }
        return false;
    }

    TCodeParser& P;
    TParserContext& ctx;
    TCodeStructures& structures;
    bool identifierRead = false;
    bool isRaise = false;
    bool isExit = false;
    TAbsElement* found = nullptr;
    TPascalType* steerType = nullptr;
    TAbsSubprog* topSub = nullptr;
};

bool TCodeParser::TStatementReader::Read(TLoc& EndLoc) {
    P.CheckNestingRoom();
    EndLoc = UndefinedLoc;
    struct TDepth {
        int& Depth;
        explicit TDepth(int& D) : Depth(++D) {}
        ~TDepth() { --Depth; }
    } depth{P.FStatementDepth};
    if (P.FStatementDepth > kMaxStatementDepth) P.NestingTooDeep(kMaxStatementDepth);
    // An else that no if or case takes would be offered again and again;
    // in the except part it opens the statements for exceptions that no
    // "on" handler caught.
    if (!ctx.ReadNextToken() && ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sElse) {
        if (!ctx.InMinorCodeType(mtInExcept)) P.SyntaxError(syntax_error::ReservedWordInStatement);
        ctx.SetReadNextToken(true);
    }

    P.BeginStatement();
    topSub = ctx.TopSubProg() != nullptr ? ctx.TopSubProg()->Sub() : nullptr;

    if (ctx.ReadNextToken()) P.GetNextToken();
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) return false;

        bool designator = false;
        if (token == toSymbol) {
            const TCodeKind keyword = ctx.CurrKeyword();
            TToken next = toNone;
            switch (keyword) {
            case sNone:
                if (!isRaise && P.FPendingRaise != UndefinedLoc && !ctx.InMinorCodeType(mtInExcept)) {
                    structures.DangerRaises->AddLocation(P.FPendingRaise);
                    P.FPendingRaise = UndefinedLoc;
                }
                isExit = ctx.PrevToken() != toDot && ctx.CurrStringKey() == KnownKey(P.FRun, TKnownName::Exit) &&
                         ctx.CurrStringKey() >= 0;
                designator = true;
                break;
            case sString:
                // string(P) := ...: a typecast as the target of an assignment.
                P.FStatementBuf->PeekNext(next);
                designator = next == toLeftPar;
                break;
            case sAnd: case sDiv: case sDo: case sMod: case sNil: case sNot: case sOr: case sShl: case sShr:
            case sThen: case sXor:
                break;
            case sAs: case sIn: case sIs: case sOn:
                P.FStatementBuf->PeekNext(next);
                if (next == toColon) {
                    designator = true;
                } else if (keyword == sOn) {
                    P.ParseOnClause();
                }
                break;
            case sAsm:
                if (IsDotNetCompiler(P.Target())) P.SyntaxError(syntax_error::AsmStatementOnDotNet);
                if (topSub != nullptr) topSub->IncludeDirective(pdAsmCode);
                P.ParseAsmBlock();
                break;
            case sBegin: {
                P.GetNextToken();
                ctx.SetReadNextToken(false);
                if (ctx.CurrKeyword() == sEnd) {
                    EndLoc = P.Location();
                    if (P.FReported) structures.EmptyBlocks->AddLocation(P.Location());
                    ctx.SetReadNextToken(true);
                } else {
                    TLoc innerEnd = UndefinedLoc;
                    while (P.ParseStatement(innerEnd)) {
                    }
                }
                break;
            }
            case sCase:
                P.ParseCaseStatement();
                break;
            case sConst:
            case sVar:
                if (P.AtLeast(TCompilerVersion::D103Win32)) {
                    P.GetNextToken();
                    ctx.PushMinorCodeType(keyword == sVar ? mtInlineVar : mtInlineConst);
                    if (keyword == sVar)
                        P.ParseVarDeclaration();
                    else
                        P.ParseConstDeclaration(nullptr, true);
                    P.FSymbolFinder->PushPendingLocalSymbols();
                    ctx.PopMinorCodeType(keyword == sVar ? mtInlineVar : mtInlineConst);
                    identifierRead = true;
                    // The declaration's last token ends the statement.
                    if (ctx.CurrToken() == toSemicolon || ctx.CurrToken() == toAssignment) ctx.SetReadNextToken(false);
                }
                break;
            case sElse:
                if (isRaise && P.FReported) P.SetLastRaiseStop();
                ctx.SetReadNextToken(false);
                return true;
            case sEnd: {
                EndLoc = P.Location();
                P.FStatementBuf->PeekNext(next);
                if (next == toAssignment) break;
                TCodeKind nextKeyword = sNone;
                P.FStatementBuf->PeekNextKeywordToken(next, nextKeyword);
                TStructure* current = ctx.CurrStructure();
                if (nextKeyword == sElse && current != nullptr && current->IsIfStructure() && ctx.IsFirstToken())
                    current->MainBlock()->SetStopLoc(PrevLineLoc(P.Location()));
                // The end stays current; the caller's next read passes it.
                if (isRaise && P.FReported) P.SetLastRaiseStop();
                return false;
            }
            case sExcept:
            case sFinally:
                if (P.FPendingTry.empty()) P.SyntaxError(syntax_error::ExceptOutsideTry);
                return false;
            case sFinalization:
                ctx.SetReadNextToken(false);
                return false;
            case sFor:
                P.ParseForStatement();
                return true;
            case sIf:
                P.ParseIfStatement();
                return true;
            case sRepeat:
                P.ParseRepeatStatement();
                return true;
            case sWhile:
                P.ParseWhileStatement();
                return true;
            case sFunction:
            case sProcedure:
                if (!P.AtLeast(TCompilerVersion::D2009Win))
                    P.SyntaxError(keyword == sFunction ? syntax_error::AnonymousFunctionTooEarlyInStatement
                                                     : syntax_error::AnonymousProcedureTooEarlyInStatement);
                P.ParseAnonymousMethod(keyword == sFunction);
                break;
            case sGoto:
                P.ParseGotoLabel();
                return true;
            case sInherited: {
                TCodeKind nextKeyword = sNone;
                P.FStatementBuf->PeekNextKeywordToken(next, nextKeyword);
                if (next == toSemicolon && topSub != nullptr && topSub->ParamsOrNull() != nullptr)
                    for (TPascalParameter* param : *topSub->ParamsOrNull()) param->SetMustKeep(true);
                // Bare: no name follows (";", "end", "else").
                if (next == toSemicolon || (next == toSymbol && IsKeywordExceptAsInIsOn(nextKeyword)))
                    orl::AddBareInheritedCall(ctx.CurrSubProg());
                break;
            }
            case sInline:
                if (P.Target() != TCompilerVersion::BP7 && P.Target() != TCompilerVersion::D1)
                    P.SyntaxError(syntax_error::InlineCodeNotHere);
                if (topSub != nullptr) topSub->IncludeDirective(pdInlineCode);
                P.GetNextToken();
                if (ctx.CurrToken() == toLeftPar) P.ReadParenText();
                break;
            case sRaise: {
                TToken nextToken = toNone;
                const std::string nextText = P.FStatementBuf->PeekNext(nextToken);
                const std::string caption = nextToken == toSemicolon ? "re-raise" : nextText;
                if (P.FReported) {
                    structures.Raises->push_back(TRaise{caption, P.Location(), P.Location()});
                    P.FPendingRaise = P.Location();
                }
                isRaise = true;
                break;
            }
            case sTry:
                P.ParseTryStatement();
                break;
            case sUntil:
                return false;
            case sWith:
                withStatement();
                return true;
            default:
                P.SyntaxError(syntax_error::ReservedWordInStatement);
            }
        } else {
            if (bool result = false; tokenStep(token, result)) return result;
        }

        if (designator) designatorStep();
        (void)steerType;
        if (ctx.ReadNextToken()) P.GetNextToken();
    }
}

bool TCodeParser::ReadStatement(TLoc& EndLoc) { return TStatementReader(*this).Read(EndLoc); }

TAbsSubprog* TCodeParser::ProceduralSignatureOf(const TAbsElement* Element) {
    if (Element == nullptr || !Element->IsAnyVariableKind()) return nullptr;
    const auto* typed = static_cast<const TAbsTypedElement*>(Element);
    TAbsSubprog* signature = typed->ProcTypeSub();
    if (signature == nullptr && typed->PasType() != nullptr) signature = typed->PasType()->ProcTypeSub();
    if (signature == nullptr && typed->BaseType() != nullptr) signature = typed->BaseType()->ProcTypeSub();
    return signature;
}

TAbsSubprog* TCodeParser::CalledSignatureOf(const TAbsElement* Element) {
    if (Element == nullptr || !Element->IsAnyFunction()) return ProceduralSignatureOf(Element);
    const TPascalType* result = static_cast<const TPascalFunction*>(Element)->ResultType();
    return result != nullptr ? result->ProcTypeSub() : nullptr;
}

// The designator is the whole statement when a ";" or a word that ends
// statements follows it; "()" was read with it.
void TCodeParser::AddBareProceduralCall(const TAbsElement* Element, bool Assigns) {
    TParserContext& ctx = *FContext;
    if (Assigns) return;
    const TToken token = ctx.CurrToken();
    const TCodeKind word = token == toSymbol ? ctx.CurrKeyword() : sNone;
    if (token != toSemicolon && word != sEnd && word != sElse && word != sUntil && word != sExcept &&
        word != sFinally)
        return;
    TAbsSubprog* signature = ProceduralSignatureOf(Element);
    TAbsSubprog* caller = ctx.CurrSubProg();
    if (signature != nullptr && caller != nullptr) caller->AddCall(signature);
}

void TCodeParser::ParseAssignedValue(const TAbsElement* Target) {
    TParserContext& ctx = *FContext;
    TToken first = toNone, after = toNone;
    const std::string& afterText = FStatementBuf->PeekNextNoFill(after, 1);
    FStatementBuf->PeekNextNoFill(first, 0);
    bool endsStatement = after == toNone || after == toSemicolon;  // the buffer may end with the name
    if (after == toSymbol)
        for (const char* word : {"end", "else", "until", "except", "finally"})
            endsStatement = endsStatement || SameTextAscii(afterText, word);
    const bool lone = first == toSymbol && endsStatement;
    TToken keyToken = toNone;
    const std::int32_t key = lone ? FStatementBuf->PeekNextStringKey(keyToken) : -1;
    ParseExpression(0, nullptr, -1, nullptr, false);
    // A target the run does not know may be procedural itself.
    if (!lone || key == -1 || Target == nullptr || ProceduralSignatureOf(Target) != nullptr) return;
    // A function's name as the target is its result, of the result's type.
    if (Target->IsSubprog()) return;
    bool isSelf = false;
    TAbsSubprog* signature = ProceduralSignatureOf(FSymbolFinder->FindSymbol(key, isSelf, &FWithStack, -1, false, false));
    TAbsSubprog* caller = ctx.CurrSubProg();
    if (signature != nullptr && signature->IsAnyFunction() && caller != nullptr) caller->AddCall(signature);
}

}  // namespace orl
