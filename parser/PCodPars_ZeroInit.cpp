// Zero-initialisation findings: assignments that give a variable the value
// it already has when it is created (a field set to 0, 0.0, False, an empty
// string or Unassigned in a constructor; a local long string set to the
// empty string). They only mark the variable; the parse is unchanged.

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PRefList.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

bool LocationReported(TAnalysisGlobals& Run, const TLoc& Loc) {
    IParserServices* services = ParserServices(Run);
    return services != nullptr && services->LocIsReported(Loc);
}

bool TopIsConstructor(const TParserContext& Ctx) {
    const TCurrentSubProg* top = Ctx.TopSubProg();
    return top != nullptr && top->Sub() != nullptr && top->Sub()->IsExactlyConstructor();
}

bool NextEndsArgument(const TParserContext& Ctx) {
    const TToken next = Ctx.NextToken();
    return next == toRightPar || next == toRightBrack || next == toComma;
}

// A token that ends the right side of an assignment statement.
bool EndsStatement(TToken Token, TCodeKind Keyword) {
    return Token == toSemicolon || Token == toEndOfFile || Token == toNone ||
           (Token == toSymbol && (Keyword == sEnd || Keyword == sElse || Keyword == sUntil || Keyword == sExcept ||
                                  Keyword == sFinally));
}

}  // namespace

void TCodeParser::MarkZeroInit(TAbsBaseElement* V, TElementFlags Probable, TElementFlags Sure) {
    if (V == nullptr || !V->IsAnyVariableKind() || V->NumRefs() == 0) return;
    TCurrentSubProg* top = FContext->TopSubProg();
    if (top == nullptr || top->Sub() == nullptr) return;
    const TLoc codeBegins = top->Sub()->CodeBeginsLoc();
    const TRefList& refs = V->Refs();
    // Every reference but the last (the assignment being read).
    auto earlier = [&](auto Test) {
        for (int i = 0; i + 1 < refs.Count(); ++i) {
            const TRef& ref = refs.GetLocation(i);
            if (Test(ref) && ref.Loc.Module == codeBegins.Module && LocNotBefore(ref.Loc, codeBegins)) return true;
        }
        return false;
    };
    auto* variable = static_cast<TAbsPascalVariable*>(V);
    if (earlier([](const TRef& r) { return r.Kind.Has(kfSet); })) return;
    variable->SetZeroInit(Probable);
    if (earlier([](const TRef& r) { return r.Kind.Has(kfUnkParam); })) return;
    variable->SetZeroInit(Sure);
}

bool TCodeParser::ZeroInitContextOk() const {
    return !FContext->InLoop() && TopIsConstructor(*FContext) && Target() != TCompilerVersion::BP7;
}

void TCodeParser::CheckZeroFieldInit() {
    TParserContext& ctx = *FContext;
    TAbsBaseElement* assigned = ctx.LastAssigned();
    if (assigned == nullptr || !LocationReported(FRun, Location())) return;
    if (NextEndsArgument(ctx) || ctx.InLoop()) return;
    // Only a literal that is the whole right side: 0 + 1 is no zero.
    TToken next = toNone;
    TCodeKind nextKind = sNone;
    FStatementBuf->PeekNextKeywordToken(next, nextKind);
    if (!EndsStatement(next, nextKind)) return;
    const std::string& text = ctx.CurrTokenString();
    const TPascalKindOfType kind = assigned->TypeKind();
    if (Ordinal(Target()) >= Ordinal(TCompilerVersion::D2) && text.empty() && assigned->IsLocal() &&
        (kind == ktAnsiString || kind == ktUnicodeString || kind == ktWideString)) {
        MarkZeroInit(assigned, efProbably_ZeroInitString, efZeroInitString);
        return;
    }
    if (assigned->IsExactlyField() && kind != ktVariant && (text.empty() || text == "0" || text == "0.0") &&
        TopIsConstructor(ctx) && Target() != TCompilerVersion::BP7)
        MarkZeroInit(assigned, efProbably_ZeroInitField, efZeroInitField);
}

// Called with the designator of False read: its token lies between the
// current token and the one before it. Resolving False makes it the last
// element found, so the last found element can never be the assigned field
// here; what makes the assignment a zero initialisation is that False is
// the whole right side (F := False; not F := False or X).
void TCodeParser::CheckFalseFieldInit() {
    TParserContext& ctx = *FContext;
    if (!ZeroInitContextOk() || !LocationReported(FRun, Location())) return;
    TAbsBaseElement* assigned = ctx.LastAssigned();
    if (assigned == nullptr || !assigned->IsExactlyField()) return;
    if (ctx.Prev2Token() != toAssignment || ctx.PrevToken() != toSymbol ||
        !EndsStatement(ctx.CurrToken(), ctx.CurrKeyword()))
        return;
    MarkZeroInit(assigned, efProbably_ZeroInitField, efZeroInitField);
}

void TCodeParser::CheckUnassignedFieldInit() {
    TParserContext& ctx = *FContext;
    TAbsBaseElement* assigned = ctx.LastAssigned();
    if (assigned == nullptr || !LocationReported(FRun, Location()) || NextEndsArgument(ctx)) return;
    if (assigned->IsExactlyField() && assigned->TypeKind() == ktVariant && ZeroInitContextOk())
        MarkZeroInit(assigned, efProbably_ZeroInitField, efZeroInitField);
}

}  // namespace orl
