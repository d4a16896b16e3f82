// The if, for, while, repeat and try statements: their structures in the
// structure tree, empty bodies, and the count of code paths of the routine
// being read.

#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/POutsideCollectionTypes.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// PopCodePathLevel combines two counts only while both are below this limit, so the largest
// product is 65534 * 65535, which fits the 64-bit counters with room to spare. A count that
// reaches the limit is no longer changed by inner levels.
constexpr std::uint64_t kPathCountLimit = 65535;
// Deeper nesting than this is counted at the last level.
constexpr int kMaxCodePathLevel = 4096;

}  // namespace

// Opens a level with one path, the straight way through. Each push needs one pop. At the deepest
// level a push restarts that level's count at 1 while its pop still goes one level up, so the
// outer pops can find level 0 already reached and do nothing.
void TCodeParser::PushCodePathLevel() {
    if (FCurrLevelCP < kMaxCodePathLevel) ++FCurrLevelCP;
    NumCodePathsAt(FCurrLevelCP) = 1;
}

// Folds the closed level into the one around it. Without an else the structure may also be
// skipped, hence closed + 1: two plain ifs in a row take the outer count from 1 to 2 to 4. After
// an else there is no way past, so the branch's paths are only added to those of the then branch
// that ParseIfStatement has already folded in.
void TCodeParser::PopCodePathLevel(bool AfterElse) {
    if (FCurrLevelCP == 0) return;
    const std::uint64_t closed = NumCodePathsAt(FCurrLevelCP);
    --FCurrLevelCP;
    std::uint64_t& outer = NumCodePathsAt(FCurrLevelCP);
    if (outer < kPathCountLimit && closed < kPathCountLimit) outer = AfterElse ? outer + closed : outer * (closed + 1);
    NumCodePathsAt(FCurrLevelCP + 1) = 0;
}

// Expects the first token after then or do to be current. A begin that is the last token of its
// line is left out of the block, which then starts further down; for an if this is not done when
// IsSingleToken holds. Any other body starts at the token itself.
void TCodeParser::SetMainBlockStart(TStructure* Structure, bool ForIf) {
    TParserContext& ctx = *FContext;
    TLoc start = Location();
    if (ctx.CurrKeyword() == sBegin && ctx.CurrTokenLineStatus() == tsLast && (!ForIf || !ctx.IsSingleToken()))
        start = ForIf ? IncLine(start) : NextLineLoc(start);
    Structure->MainBlock()->SetStartLoc(start);
}

// The token that ended the body is already current, so the read flag is cleared to keep the caller
// from skipping it. An exit or raise noted inside the structure must not carry over to the
// statements after it.
void TCodeParser::EndStructure() {
    FContext->SetReadNextToken(false);
    FContext->SetCurrStructure(nullptr);
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
}

// Reads the one statement of a then or else branch and leaves the token that ended it current,
// since ParseIfStatement looks there for else.
void TCodeParser::ParseBranchStatements() {
    TParserContext& ctx = *FContext;
    TLoc endLoc = UndefinedLoc;
    // then else: the branch is empty.
    if (!ctx.ReadNextToken() && ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sElse) return;
    // A label prefix ("Done:") is read as a statement of its own; the
    // labelled statement follows. A label last found by "goto Done" ends
    // the branch like any other statement.
    auto atLabelPrefix = [&ctx] {
        if (ctx.CurrToken() == toColon) return true;
        if (ctx.LastFound() == nullptr || !ctx.LastFound()->IsExactlyLabel()) return false;
        return ctx.CurrToken() != toSemicolon && !(ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sElse);
    };
    // One statement is read before the test, and another after each label prefix: "A: B: X := 1"
    // takes three rounds.
    do {
        ParseStatement(endLoc);
    } while (atLabelPrefix());
}

// An else-if chain is read in a loop, not one level of recursion per branch:
// real code has chains of thousands of branches. Each "if" after "else" is
// still a statement of its own and a structure nested in the one before;
// the structures are closed innermost first once the chain ends.
void TCodeParser::ParseIfStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    struct TOpenIf {
        TIfStructure* Structure;
        bool WithElse;
    };
    // The ifs still open, outermost first. The last link is pushed just before the loop ends, so
    // the chain is never empty when it is closed.
    std::vector<TOpenIf> chain;
    for (;;) {
        PushCodePathLevel();
        ctx.IncDP();
        // The condition is read before the structure is created, unlike in for and while: the
        // structure is thus located where the condition ended, and LastExpression can be tied to
        // it.
        ParseExpression(0, nullptr, -1, nullptr, false);

        TIfStructure* ifs = structures.AddStructure(std::make_unique<TIfStructure>(Location(), ctx.CurrStructure()));
        ctx.SetCurrStructure(ifs);
        if (TBaseExpression* condition = ctx.LastExpression()) condition->SetStructure(ifs);

        GetNextToken();
        // The first token of the branch is now current. With the flag left set, ParseStatement
        // would read past it.
        ctx.SetReadNextToken(false);
        if (FReported && (ctx.CurrToken() == toSemicolon || ctx.CurrKeyword() == sElse))
            structures.EmptyIf->AddLocation(Location());
        SetMainBlockStart(ifs, true);
        ParseBranchStatements();

        bool withElse = false;
        if (ctx.CurrKeyword() == sElse) {
            withElse = true;
            PopCodePathLevel(false);
            // PopCodePathLevel has counted a way past the if, which an else takes away. With one
            // path outside and one in the then branch: 1 * (1 + 1) = 2, less 1 is 1, and the else
            // branch's path added at the end gives 2. The test for zero keeps the unsigned count
            // from wrapping.
            if (NumCodePathsAt(FCurrLevelCP) != 0) --NumCodePathsAt(FCurrLevelCP);
            PushCodePathLevel();
            // An exit or raise in the then branch says nothing about the else branch, so both
            // notes are dropped between them.
            FPendingExit = UndefinedLoc;
            FPendingRaise = UndefinedLoc;
            ifs->CreateElseBlock(Location(), ctx.CurrTokenLineStatus());
            GetNextToken();
            ctx.SetReadNextToken(false);
            if (FReported && (ctx.CurrToken() == toSemicolon || ctx.CurrTokenString() == "else"))
                structures.EmptyIf->AddLocation(Location());
            if (ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sIf) {
                // else if: the next link of the chain.
                chain.push_back({ifs, true});
                // The nested if does not pass through ParseStatement, so its statement is begun
                // here. The structure of this if and the level of its else stay open, and the next
                // round takes this structure as the parent of the new one.
                BeginStatement();
                ctx.SetReadNextToken(true);
                continue;
            }
            ParseBranchStatements();
        }
        chain.push_back({ifs, withElse});
        break;
    }
    // No token is read here, so the links that have no stop yet all stop at the same location. For
    // "if A then X else if B then Y else Z", closing the inner if brings the level of the outer
    // else from 1 to 2, and closing the outer one gives 1 + 2 = 3 paths.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        if (link->Structure->StopLoc() == UndefinedLoc) link->Structure->SetStopLoc(Location());
        EndStructure();
        PopCodePathLevel(link->WithElse);
    }
}

void TCodeParser::ParseForStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    TForStructure* fors = structures.AddStructure(std::make_unique<TForStructure>(Location(), ctx.CurrStructure()));
    ctx.SetCurrStructure(fors);
    // Marks what is read as loop header and is popped before the body, whose declarations and
    // names are no part of it.
    ctx.PushMinorDeclType(dtForLoopHeader);
    PushCodePathLevel();
    ctx.IncDP();
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::ForWithoutVariable);

    TAbsElement* loopVariable = nullptr;
    if (ctx.CurrKeyword() == sVar) {
        if (Ordinal(Target()) < Ordinal(TCompilerVersion::D103Win32)) SyntaxError(syntax_error::ForVarTooEarly);
        GetNextToken();
        ctx.PushMinorCodeType(mtForInlineVar);
        TPascalVariable* variable = ParseVarDeclaration();
        if (variable != nullptr) {
            // Declaring the variable in the header also gives it its value, so the declaration is
            // noted as a write. The surrounding minor code type decides which init kind is added,
            // with mtForInit2 tested first.
            TKindSet kinds{kfSet};
            if (ctx.InMinorCodeType(mtForInit2))
                kinds.Include(kfForInit2);
            else if (ctx.InMinorCodeType(mtForInit1))
                kinds.Include(kfForInit1);
            variable->AddRef(Location(), kinds, &ctx);
        }
        loopVariable = variable;
        FSymbolFinder->PushPendingLocalSymbols();
        ctx.PopMinorCodeType(mtForInlineVar);
    } else {
        loopVariable = ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
    }
    // The check guards the cast below. When the designator resolves to nothing or to something
    // other than a variable, the structure simply has no loop variable.
    if (loopVariable != nullptr && loopVariable->IsAnyVariableKind()) {
        auto* variable = static_cast<TAbsPascalVariable*>(loopVariable);
        variable->SetIsForLoopVar(true);
        fors->SetLoopVariable(variable);
    }
    // FForIn is shared by the whole parser, and an expression in this header may hold a for of its
    // own. The outer header is put aside and restored once this one has been used, before the body
    // is read.
    const TForInHeader outerForIn = std::move(FForIn);
    FForIn = TForInHeader{};
    FForIn.InHeader = ctx.CurrKeyword() == sIn;
    // The header's expression parts end at to or downto and at do.
    do {
        // For "I := 10 downto 1 do" the first round ends at downto, which sets the direction and
        // asks for another round; the second reads 1 and ends at do.
        ParseExpression(0, nullptr, -1, nullptr, false);
        if (ctx.CurrKeyword() == sDownTo) fors->SetCountsDown(true);
    } while (ctx.CurrKeyword() == sTo || ctx.CurrKeyword() == sDownTo);
    // Only an inline variable without a written type takes its type from what is enumerated. This
    // has to happen before FForIn is restored.
    if (FForIn.InHeader && loopVariable != nullptr && loopVariable->IsExactlyVariable()) {
        auto* variable = static_cast<TPascalVariable*>(loopVariable);
        if (variable->IsInlineVar() && variable->PasType() == nullptr) TypeForInVariable(variable, FForIn);
    }
    FForIn = outerForIn;
    ctx.PopMinorDeclType(dtForLoopHeader);

    GetNextToken();
    ctx.SetReadNextToken(false);
    if (FReported && ctx.CurrToken() == toSemicolon) structures.EmptyFor->AddLocation(Location());
    SetMainBlockStart(fors, false);
    TLoc endLoc = UndefinedLoc;
    ParseStatement(endLoc);
    if (fors->StopLoc() == UndefinedLoc) fors->SetStopLoc(Location());
    EndStructure();
    PopCodePathLevel(false);
    // A loop known to run at least once has no way past its body. With one path outside and one in
    // the body the pop gives 2, and this brings it back to 1.
    if (fors->LoopsAtLeastOnce() && NumCodePathsAt(FCurrLevelCP) != 0) --NumCodePathsAt(FCurrLevelCP);
}

void TCodeParser::ParseWhileStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    TWhileStructure* whiles =
        structures.AddStructure(std::make_unique<TWhileStructure>(Location(), ctx.CurrStructure()));
    ctx.SetCurrStructure(whiles);
    PushCodePathLevel();
    ctx.IncDP();
    ParseExpression(0, nullptr, -1, nullptr, false);
    GetNextToken();
    SetMainBlockStart(whiles, false);
    ctx.SetReadNextToken(false);
    if (FReported && ctx.CurrToken() == toSemicolon) structures.EmptyWhile->AddLocation(Location());
    TLoc endLoc = UndefinedLoc;
    ParseStatement(endLoc);
    // The end reported by ParseStatement is preferred; the current location stands in when none
    // was given. A stop already set on the structure is kept.
    if (whiles->StopLoc() == UndefinedLoc) whiles->SetStopLoc(endLoc != UndefinedLoc ? endLoc : Location());
    EndStructure();
    PopCodePathLevel(false);
}

// No code path level is opened: the body runs at least once, so the repeat adds no way past it,
// and branches inside multiply the count of the surrounding level directly.
void TCodeParser::ParseRepeatStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    TRepeatStructure* repeats =
        structures.AddStructure(std::make_unique<TRepeatStructure>(Location(), ctx.CurrStructure()));
    ctx.SetCurrStructure(repeats);
    ctx.IncDP();
    GetNextToken();
    ctx.SetReadNextToken(false);
    if (FReported && ctx.CurrKeyword() == sUntil) structures.EmptyRepeat->AddLocation(Location());
    repeats->MainBlock()->SetStartLoc(Location());
    TLoc endLoc = UndefinedLoc;
    // ParseStatement returns false at the word that closes the list. The main block therefore
    // stops at until, while the structure itself stops after the condition.
    while (ParseStatement(endLoc)) {
    }
    repeats->MainBlock()->SetStopLoc(Location());
    ParseExpression(0, nullptr, -1, nullptr, false);
    // A word that ended the condition, such as the end in "until Done end", belongs to the caller
    // and must not be skipped. A semicolon may be read past.
    ctx.SetReadNextToken(ctx.CurrToken() != toSymbol);
    ctx.SetCurrStructure(nullptr);
    repeats->SetStopLoc(Location());
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
}

void TCodeParser::ParseTryStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    TTryStructure* trys = structures.AddStructure(std::make_unique<TTryStructure>(Location(), ctx.CurrStructure()));
    ctx.SetCurrStructure(trys);
    trys->MainBlock()->SetStartLoc(Location());
    // The try is on this stack while both its body and its except or finally part are read. Each
    // push must meet the pop below, or the enclosing try would no longer be on top.
    FPendingTry.push_back(trys);
    TLoc endLoc = UndefinedLoc;
    while (ParseStatement(endLoc)) {
    }
    if (ctx.CurrKeyword() == sExcept || ctx.CurrKeyword() == sFinally) {
        const bool except = ctx.CurrKeyword() == sExcept;
        ctx.PushMinorCodeType(except ? mtInExcept : mtInFinally);
        // What was pending in the protected part does not reach into the except or finally part.
        FPendingExit = UndefinedLoc;
        FPendingRaise = UndefinedLoc;
        if (except)
            trys->SetExceptLine(ctx.CurrLine());
        else
            trys->SetFinallyLine(ctx.CurrLine());
        // The current token is except or finally itself and has to be passed before the first
        // statement of the part.
        ctx.SetReadNextToken(true);
        while (ParseStatement(endLoc)) {
        }
    }
    if (trys->StopLoc() == UndefinedLoc) trys->SetStopLoc(Location());
    // The last handler has no following one to end it, so it ends with the try.
    if (!trys->ExceptionHandlers().empty()) trys->ExceptionHandlers().back()->SetStopLoc(Location());
    FPendingTry.pop_back();
    // Unlike in EndStructure, the current token is the try's own end, which the caller still has
    // to read past.
    ctx.SetReadNextToken(true);
    ctx.SetCurrStructure(nullptr);
    if (ctx.InMinorCodeType(mtInExcept))
        ctx.PopMinorCodeType(mtInExcept);
    else if (ctx.InMinorCodeType(mtInFinally))
        ctx.PopMinorCodeType(mtInFinally);
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
}

// A type of the run enumerated as the compiler does: its GetEnumerator's
// result gives the loop's elements as its Current.
TPascalType* TCodeParser::EnumeratedCurrent(const TPascalType* Over) {
    auto member = [&](const TPascalType* Typ, const char* Name) -> TAbsBaseElement* {
        // A key of -1 means the name is not in the string table, so no member can be looked up by
        // it.
        const std::int32_t key = FRun.StringTable().GetKey(Name);
        return key == -1 ? nullptr : Typ->GetTypeMember(key, FContext->CurrSubProg(), nullptr, true, -1, false);
    };
    TAbsBaseElement* getter = member(Over, "GetEnumerator");
    if (getter == nullptr || !getter->IsAnyFunction()) return nullptr;
    const TPascalVariable* result = static_cast<TPascalFunction*>(getter)->ResultVar();
    const TPascalType* enumerator = result != nullptr ? result->PasType() : nullptr;
    if (enumerator == nullptr) return nullptr;
    TAbsBaseElement* current = member(enumerator, "Current");
    if (current == nullptr) return nullptr;
    // Current may be a function, which gives its result type, or a member with a type of its own.
    // A null result at any step here makes TypeForInVariable fall back on the collections known
    // from outside the run.
    TPascalType* element = current->IsAnyFunction() ? static_cast<TPascalFunction*>(current)->ResultType()
                                                    : current->PasType();
    // A placeholder of a generic enumerator is no element type.
    if (element == nullptr || (!element->Declared() && element->PasTypeKind() == ktUnknown)) return nullptr;
    return element;
}

// Gives an inline loop variable the type of the elements enumerated. The header names either a
// found element, whose type or function result is enumerated, or a type together with the name of
// a member that was not found. The sources are then tried in order: array element, the type's own
// enumerator, known outside collection.
void TCodeParser::TypeForInVariable(TPascalVariable* Variable, const TForInHeader& Header) {
    TPascalType* over = nullptr;
    std::string_view member;
    if (Header.Found != nullptr) {
        if (Header.Found->IsAnyFunction()) {
            if (TPascalVariable* result = static_cast<TPascalFunction*>(Header.Found)->ResultVar())
                over = result->PasType();
        } else if (Header.Found->IsAbsBaseElement() && !Header.Found->IsExactlyType()) {
            over = static_cast<TAbsBaseElement*>(Header.Found)->PasType();
        }
    } else if (Header.From != nullptr) {
        // A member the run does not declare (a dictionary's Values).
        over = Header.From;
        member = Header.Name;
    }
    TPascalType* element = nullptr;
    // An array of a type declared with it (a typed constant's array[0..30]
    // of TLanguageMap) is known by its element alone.
    if (over == nullptr) {
        if (Header.Found != nullptr && Header.Found->IsTyped() && Header.Found->IsArray())
            element = static_cast<TAbsTypedElement*>(Header.Found)->BaseType();
    } else if (member.empty() && over->IsArray()) {
        element = over->BaseType();
    } else if (TPascalType* current = member.empty() ? EnumeratedCurrent(over) : nullptr) {
        element = current;
    } else {
        const TOutsideEnumerated enumerated = OutsideCollectionEnumerated(over, member);
        element = enumerated.Element;
        if (enumerated.Pair && enumerated.Key != nullptr && enumerated.Value != nullptr) {
            // A pair of the dictionary's arguments, known by its name and
            // arguments as an instance of a generic outside the run is.
            element = NewPooledType(FRun, "TPair", UndefinedLoc, efModuleGlobal_Scope, ktRecord);
            // The order matters, key before value: a dictionary of string and Integer gives a
            // TPair of string and Integer.
            element->AddGenericArg(enumerated.Key);
            element->AddGenericArg(enumerated.Value);
        }
    }
    // When nothing was found the variable stays untyped rather than getting a guessed type.
    if (element == nullptr) return;
    Variable->SetPasType(element);
    Variable->SetPasTypeKind(element->PasTypeKind());
}

}  // namespace orl
