// Record types: fields, variant parts, visibility, methods, operators,
// properties, nested sections, class variables, record helpers and the
// alignment clause after end.

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PUtilTyp.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"

#include "model/PObjPool.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

const TCompilerVersionSet kRecordForward = {TCompilerVersion::D2005NET, TCompilerVersion::D2006NET,
                                            TCompilerVersion::D2007NET};

}  // namespace

// Pointer types declared before Typ (PRec = ^TRec) whose base type waits
// for its name get it now, in the order of the type list.
void TCodeParser::ResolvePointersTo(TPascalType* Typ) {
    // A pointer waits for Typ through another, undeclared type of its name:
    // with no other type ever given that name, no pointer can be waiting.
    const int32_t key = Typ->NameKey();
    if (TypeNameKeyUses(FRun, key) < 2) return;
    std::vector<TPascalType*> waiting;
    TypesWithBaseTypeNamed(FRun, key, waiting);
    if (waiting.empty()) return;
    const TIdList& types = *FRun.AllIds().TypesList;
    std::vector<std::pair<int, TPascalType*>> found;
    for (TPascalType* ptr : waiting) {
        if (ptr == Typ || !IsPointerType(ptr)) continue;
        const TPascalType* base = ptr->BaseType();
        if (base == nullptr || base == Typ || base->Declared() || base->NameKey() != key) continue;
        // Only a type in the list counts, at its first place there.
        const TIdPositions* places = types.PositionsWithKey(ptr->NameKey());
        if (places == nullptr) continue;
        int first = -1;
        for (int place : *places)
            if (types.Item(place) == ptr && (first < 0 || place < first)) first = place;
        if (first >= 0) found.emplace_back(first, ptr);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const auto& [place, ptr] : found) {
        ptr->SetBaseType(Typ);
        if (ptr->Declared()) FRefRegistrator->AddReference(ptr->DeclarationBeginsLoc(), Typ, TKindSet{kfRead}, "");
    }
}

void TCodeParser::ParseRecordBody(TPascalType* Rec) {
    const TDeclarationLevel level(*this, FStructureDepth);
    TParserContext& ctx = *FContext;
    TPascalType* const outer = ctx.CurrClassRecordType();
    const TElementFlags outerScope = FStructScope;
    ctx.SetCurrClassRecordType(Rec);
    SetPendingTypeKind(ktRecord);
    Rec->SetPasTypeKind(ktRecord);
    FStructScope = efPublic_Member;
    ResolvePointersTo(Rec);
    ClearPendingIds();
    GetNextToken();
    const bool local = ctx.CurrScope() == efLocal_Scope;
    const bool members = !local && kRecordMemberTargets.Contains(Target());
    if (ctx.CurrToken() == toSemicolon) {
        RequireCompilerVersionIn(kRecordForward);
        ctx.SetReadNextToken(false);
    } else {
        ParseStructuredBody(kRecordMemberRules, Rec, members);
    }
    Rec->CheckManagedFields();
    ctx.SetCurrClassRecordType(outer);
    if (outer != nullptr) FStructScope = outerScope;
}

// After a record's end (its "end" passed): the alignment clause, absolute,
// or hint directives.
void TCodeParser::ParseRecordEnd(TPascalType* Rec) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrIsWord("align")) {
        RequireCompilerVersion(TCompilerVersion::DXE2Win32);
        ParseExpression(0, nullptr, -1, nullptr, false);
    }
    if (ctx.CurrKeyword() == sEnd) {
        ClearPendingIds();
    } else if (ctx.CurrToken() == toSymbol && ctx.CurrDirective() == sAbsolute) {
        ParseAbsoluteClause();
    } else {
        ParseHintDirectives(Rec);
        const TToken after = ctx.CurrToken();
        if (after != toEquals && after != toRightPar && after != toSemicolon && after != toDot)
            SyntaxError(syntax_error::BadTokenAfterRecordEnd);
        ClearPendingIds();
    }
}

void TCodeParser::ParseVariantPart(TPascalType* Rec, bool Nested) {
    TParserContext& ctx = *FContext;
    GetNextToken();
    const std::string tagName = ctx.CurrTokenString();
    const TLoc tagLoc = Location();
    if (ctx.CurrToken() == toSymbol) ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
    switch (ctx.CurrToken()) {
    case toEndOfFile:
        SyntaxError(syntax_error::EofInVariantPart);
        break;  // not reached: the error ends the parse
    case toSymbol:
        if (ctx.CurrKeyword() != sOf) SyntaxError(syntax_error::BadTokenInVariantSelector);
        break;
    case toColon: {
        // A tag field.
        TPascalField* tag = FObjectHandler->AddField(tagLoc, tagName, FStructScope, false);
        tag->SetOwner(Rec);
        if (Rec->IsExactlyType()) Rec->SetHasField(true);
        GetNextToken();
        if (ctx.CurrToken() == toSymbol) {
            if (auto* typ = ElemCast<TPascalType>(ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false))) {
                tag->SetPasType(typ);
                tag->SetPasTypeKind(typ->PasTypeKind());
            }
            if (ctx.CurrKeyword() != sOf) SyntaxError(syntax_error::OfMissingAfterVariantTag);
        } else if (ctx.CurrToken() == toLeftPar) {
            ParseEnumeratedType(nullptr, false);
            if (ctx.CurrKeyword() != sOf) SyntaxError(syntax_error::OfMissingAfterVariantTag);
        } else {
            SyntaxError(syntax_error::BadTokenAfterVariantTag);
        }
        break;
    }
    default:
        SyntaxError(syntax_error::BadTokenInVariantSelector);
    }
    while (ParseVariantCases(Rec, Nested)) {
    }
}

bool TCodeParser::ParseVariantCases(TPascalType* Rec, bool Nested) {
    TParserContext& ctx = *FContext;
    int variant = 1;
    for (;;) {
        // The labels after the "of", the ";" or the ")" at hand.
        ParseVariantLabels();
        ctx.SetReadNextToken(true);
        switch (ctx.CurrToken()) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInVariantCases);
            break;  // not reached: the error ends the parse
        case toSemicolon:
            continue;
        case toColon:
            break;
        case toSymbol:
            if (ctx.CurrKeyword() == sEnd) {
                ctx.SetReadNextToken(false);
                return false;
            }
            SyntaxError(syntax_error::BadWordInVariantCases);
            break;  // not reached
        default:
            SyntaxError(syntax_error::BadTokenInVariantCases);
        }
        GetNextToken();
        if (ctx.CurrToken() != toLeftPar) SyntaxError(syntax_error::BadTokenInVariantCases);
        // The labels' types steer nothing of the fields: a type named like a
        // value of a scoped selector (TRep.Boolean: (F: Boolean)) is that
        // type.
        ctx.ClearSteerStack(true);
        GetNextToken();
        ParseVariantFields(Rec, variant);
        ++variant;
        if (ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sEnd) {
            ctx.SetReadNextToken(false);
            return false;
        }
        // The ")" of this variant's fields is current. The part ends at the
        // record's end, or, nested in an outer variant, at the ")" that
        // closes the outer variant's fields.
        TToken next = toNone;
        TCodeKind nextKeyword = sNone;
        FStatementBuf->PeekNextKeywordToken(next, nextKeyword);
        if (next == toSemicolon) {
            GetNextToken();
            FStatementBuf->PeekNextKeywordToken(next, nextKeyword);
        }
        if (nextKeyword == sEnd || (Nested && next == toRightPar)) {
            GetNextToken();
            ctx.SetReadNextToken(false);
            return false;
        }
    }
}

}  // namespace orl
