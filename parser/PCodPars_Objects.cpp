// Old-style object types ("object ... end").

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParseObjectType(TPascalType* Typ) {
    TParserContext& ctx = *FContext;
    TPascalType* const outer = ctx.CurrClassRecordType();
    ctx.SetCurrClassRecordType(Typ);
    FMethodResolutions->Clear();
    Typ->SetPasTypeKind(ktOldObject);
    ResolvePointersTo(Typ);
    FStructScope = efPublic_Member;
    GetNextToken();
    bool classData = false;
    bool ancestorList = false;
    for (bool done = false; !done;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInObjectType);
        if (token == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            const TSectionWord word = ParseVisibility(kObjectMemberRules);
            if (word == TSectionWord::Visibility)
                classData = false;
            else if (word == TSectionWord::None)
                ParseFieldDeclaration(true, Typ, classData);
        } else if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sClass:
                ParseClassMemberPrefix(kObjectMemberRules, Typ, classData);
                break;
            case sConst:
                RequireCompilerVersion(TCompilerVersion::D8NET);
                Typ->SetHasNestedConstants(true);
                ParseConstSection(Typ);
                classData = false;
                break;
            case sType:
                RequireCompilerVersion(TCompilerVersion::D8NET);
                Typ->SetHasNestedTypes(true);
                ParseTypeSection(Typ);
                ctx.SetCurrClassRecordType(Typ);
                classData = false;
                break;
            case sVar:
                RequireCompilerVersionIn(kFromD8);
                classData = false;
                break;
            case sConstructor:
                ParseMethodHeading(ikClassConstructor, Typ);
                classData = false;
                break;
            case sDestructor:
                ParseMethodHeading(ikClassDestructor, Typ);
                classData = false;
                break;
            case sFunction:
                ParseMethodHeading(ikClassFunc, Typ);
                classData = false;
                break;
            case sProcedure:
                ParseMethodHeading(ikClassProc, Typ);
                classData = false;
                break;
            case sProperty:
                ParseProperty(ktOldObject, Typ);
                classData = false;
                break;
            case sEnd:
                GetNextToken();
                ParseHintDirectives(Typ);
                if (ctx.CurrToken() != toSemicolon) SyntaxError(syntax_error::NoSemicolonAfterObjectEnd);
                ctx.SetReadNextToken(false);
                ResolveMethodResolutions(Typ);
                done = true;
                break;
            default:
                SyntaxError(syntax_error::BadWordInObjectType);
            }
        } else if (token == toLeftPar) {
            ParseAncestorList(false, Typ);
            ancestorList = true;
        } else if (token == toSemicolon) {
            EndBodyAtSemicolon(Typ, ancestorList);
            done = true;
        } else {
            SyntaxError(syntax_error::BadTokenInObjectType);
        }
        if (!done && ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetCurrClassRecordType(outer);
}

}  // namespace orl
