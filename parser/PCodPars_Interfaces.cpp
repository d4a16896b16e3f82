// Interface and dispinterface bodies.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// A constant's value text keeps the quotes of its literal.
std::string Unquoted(const std::string& Text) {
    if (Text.size() >= 2 && Text.front() == '\'' && Text.back() == '\'') return Text.substr(1, Text.size() - 2);
    return Text;
}

}  // namespace

void TCodeParser::ParseInterfaceGuid() {
    ParseConstExpression(nullptr, nullptr, kDeclaredValue);
    FContext->SetReadNextToken(true);
}

void TCodeParser::ParseInterfaceType(TPascalType* Typ, bool IsDispInterface) {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    if (ctx.CurrScope() == efLocal_Scope) SyntaxError(syntax_error::InterfaceTypeInRoutine);
    Typ->SetPasTypeKind(IsDispInterface ? ktDispInterface : ktInterface);
    // Interface members are public whatever section the last class ended in.
    const TElementFlags outerScope = FStructScope;
    FStructScope = efPublic_Member;
    struct TRestoreScope {
        TElementFlags& Scope;
        TElementFlags Saved;
        ~TRestoreScope() { Scope = Saved; }
    } restoreScope{FStructScope, outerScope};
    bool ancestorList = false;
    ctx.SetReadNextToken(true);
    for (;;) {
        if (ctx.ReadNextToken())
            GetNextToken();
        else
            ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInInterfaceType);
        if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sEnd:
                GetNextToken();
                ParseHintDirectives(Typ);
                if (ctx.CurrToken() != toSemicolon) SyntaxError(syntax_error::NoSemicolonAfterInterfaceEnd);
                ctx.SetReadNextToken(false);
                return;
            case sFunction:
                ParseMethodHeading(IsDispInterface ? ikDispInterfaceFunc : ikInterfaceFunc, Typ);
                break;
            case sProcedure:
                ParseMethodHeading(IsDispInterface ? ikDispInterfaceProc : ikInterfaceProc, Typ);
                break;
            case sProperty:
                ParseProperty(IsDispInterface ? ktDispInterface : ktInterface, Typ);
                break;
            default:
                SyntaxError(syntax_error::BadWordInInterfaceType);
            }
        } else if (token == toLeftPar) {
            if (IsDispInterface) SyntaxError(syntax_error::AncestorsOfDispInterface);
            ParseAncestorList(true, Typ);
            ancestorList = true;
        } else if (token == toLeftBrack) {
            TToken next = toNone;
            const std::string text = FStatementBuf->PeekNext(next);
            if (next == toAnsiString || next == toUnicodeString) {
                ParseInterfaceGuid();
                if (IsGUID(text)) Typ->SetHasGuid(true);
            } else if (next == toSymbol && ctx.PeekNextTokenNoFill2(1) == toRightBrack) {
                // [SomeGuid]: a constant holding the GUID. Read as a name, not as
                // an attribute, whose lookup would look for a class SomeGuidAttribute.
                GetNextToken();
                auto* constant = ElemCast<TPascalConstant>(
                    ParseDesignator(TIdKinds{ikConst}, nullptr, nullptr, -1, nullptr, false));
                if (constant != nullptr && constant->ValueKey() > 0 &&
                    IsGUID(Unquoted(FRun.StringTableCS().GetString(constant->ValueKey()))))
                    Typ->SetHasGuid(true);
                ctx.SetReadNextToken(ctx.CurrToken() == toRightBrack);
            } else {
                ParseAttribute();
            }
        } else if (token == toSemicolon) {
            if (IsDispInterface) {
                Typ->SetPasTypeKind(ktDispInterfaceUndefined);
                FPostponedTypes.Add(Typ);
            } else if (!ancestorList) {
                Typ->SetPasTypeKind(ktInterfaceUndefined);
                FPostponedTypes.Add(Typ);
            }
            ctx.SetReadNextToken(false);
            return;
        } else {
            SyntaxError(syntax_error::BadTokenInInterfaceType);
        }
    }
}

}  // namespace orl
