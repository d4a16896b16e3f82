// Old-style object types ("object ... end"): their body is read by the loop
// of every structured type (PCodPars_StructuredBody.cpp).

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"

namespace orl {

void TCodeParser::ParseObjectType(TPascalType* Typ) {
    TParserContext& ctx = *FContext;
    TPascalType* const outer = ctx.CurrClassRecordType();
    ctx.SetCurrClassRecordType(Typ);
    FMethodResolutions.clear();
    Typ->SetPasTypeKind(ktOldObject);
    ResolvePointersTo(Typ);
    FStructScope = efPublic_Member;
    GetNextToken();
    ParseStructuredBody(kObjectMemberRules, Typ, true);
    ctx.SetCurrClassRecordType(outer);
}

}  // namespace orl
