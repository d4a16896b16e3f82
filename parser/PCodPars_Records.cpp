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

constexpr TCompilerVersion kLast = static_cast<TCompilerVersion>(CompilerVersionCount - 1);

// Record methods: Delphi 8, the .NET compiler of 2005 and everything from 2006 on.
const TCompilerVersionSet kRecordMembers = [] {
    TCompilerVersionSet set = TCompilerVersionSet::Range(TCompilerVersion::D2006Win, kLast);
    set.Include(TCompilerVersion::D8NET).Include(TCompilerVersion::D2005NET);
    return set;
}();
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
        const std::vector<int>* places = types.PositionsWithKey(ptr->NameKey());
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
    const bool members = !local && kRecordMembers.Contains(Target());
    bool classVar = false;
    if (ctx.CurrToken() == toSemicolon) {
        RequireCompilerVersionIn(kRecordForward);
        ctx.SetReadNextToken(false);
    } else {
        for (bool done = false; !done;) {
            ctx.SetReadNextToken(true);
            const TToken token = ctx.CurrToken();
            if (token == toEndOfFile) break;
            if (token == toColon) {
            } else if (token == toLeftPar) {
                if (!members) SyntaxError(syntax_error::ParenthesisInPlainRecord);
                ParseAncestorList(true, Rec);
            } else if (token == toLeftBrack) {
                ParseAttribute();
            } else if (token != toSymbol) {
                SyntaxError(syntax_error::BadTokenInRecordFields);
            } else if (!IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) || ctx.CurrKeyword() == sOn) {
                if (ParseVisibility(kRecordMemberRules) == TSectionWord::Visibility) {
                    classVar = false;
                } else {
                    TToken next = toNone;
                    const std::string nextText = FStatementBuf->PeekNext(next);
                    if (SameTextAscii(ctx.CurrTokenString(), "helper") &&
                        (next == toLeftPar || (next == toSymbol && SameTextAscii(nextText, "for")))) {
                        if (!AtLeast(TCompilerVersion::D2005Win)) SyntaxError(syntax_error::RecordHelperTooEarly);
                        GetNextToken();
                        if (ctx.CurrToken() == toLeftPar) {
                            ParseAncestorList(true, Rec);
                            GetNextToken();
                        }
                        if (ctx.CurrKeyword() != sFor) SyntaxError(syntax_error::RecordHelperWithoutFor);
                        auto* helped = ElemCast<TPascalType>(ParseTypeDenoter(nullptr, false, false));
                        NoteHelpedType(Rec, helped);
                        if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
                    } else {
                        if (Rec->IsHelper() && !classVar) SyntaxError(syntax_error::FieldInRecordHelper);
                        ParseFieldDeclaration(false, Rec, classVar);
                    }
                }
            } else {
                switch (ctx.CurrKeyword()) {
                case sCase:
                    ParseVariantPart(Rec);
                    break;
                case sClass:
                    if (!members) SyntaxError(syntax_error::ClassMemberInPlainRecord);
                    ParseClassMemberPrefix(kRecordMemberRules, Rec, classVar);
                    break;
                case sConst:
                    RequireCompilerVersionIn(kRecordMembers);
                    Rec->SetHasNestedConstants(true);
                    ParseConstSection(Rec);
                    classVar = false;
                    break;
                case sConstructor:
                case sDestructor:
                case sFunction:
                case sProcedure: {
                    const TCodeKind keyword = ctx.CurrKeyword();
                    if (!members)
                        SyntaxError(keyword == sConstructor  ? syntax_error::ConstructorInPlainRecord
                                    : keyword == sDestructor ? syntax_error::DestructorInPlainRecord
                                    : keyword == sFunction   ? syntax_error::FunctionInPlainRecord
                                                             : syntax_error::ProcedureInPlainRecord);
                    ParseMethodHeading(keyword == sConstructor  ? ikRecordConstructor
                                       : keyword == sDestructor ? ikRecordDestructor
                                       : keyword == sFunction   ? ikRecordFunc
                                                                : ikRecordProc,
                                       Rec);
                    classVar = false;
                    break;
                }
                case sProperty:
                    if (!members) SyntaxError(syntax_error::PropertyInPlainRecord);
                    ParseProperty(Rec->PasTypeKind(), Rec);
                    classVar = false;
                    break;
                case sType:
                    RequireCompilerVersionIn(kRecordMembers);
                    Rec->SetHasNestedTypes(true);
                    ParseTypeSection(Rec);
                    ctx.SetCurrClassRecordType(Rec);
                    classVar = false;
                    break;
                case sVar:
                    RequireCompilerVersionIn(kRecordMembers);
                    classVar = false;
                    break;
                case sEnd:
                    GetNextToken();
                    if (SameTextAscii(ctx.CurrTokenString(), "align")) {
                        RequireCompilerVersion(TCompilerVersion::DXE2Win32);
                        ParseExpression(0, nullptr, -1, nullptr, false);
                    }
                    if (ctx.CurrKeyword() == sEnd) {
                        ClearPendingIds();
                    } else if (ctx.CurrToken() == toSymbol &&
                               GetKeywordKind(ctx.Run(), ctx.CurrTokenString()) == sAbsolute) {
                        ParseAbsoluteClause();
                    } else {
                        ParseHintDirectives(Rec);
                        const TToken after = ctx.CurrToken();
                        if (after != toEquals && after != toRightPar && after != toSemicolon && after != toDot)
                            SyntaxError(syntax_error::BadTokenAfterRecordEnd);
                        ClearPendingIds();
                    }
                    ctx.SetReadNextToken(false);
                    done = true;
                    break;
                default:
                    SyntaxError(syntax_error::BadWordInRecord);
                }
            }
            if (!done && ctx.ReadNextToken()) GetNextToken();
        }
    }
    Rec->CheckManagedFields();
    ctx.SetCurrClassRecordType(outer);
    if (outer != nullptr) FStructScope = outerScope;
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
    ParseConstExpression(nullptr, nullptr, true, true, true);
    int variant = 1;
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInVariantCases);
            break;  // not reached: the error ends the parse
        case toSymbol:
            if (!IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
                continue;
            }
            switch (ctx.CurrKeyword()) {
            case sAnd: case sDiv: case sMod: case sNil: case sNot: case sOr: case sShl: case sXor:
                break;
            case sEnd:
                ctx.SetReadNextToken(false);
                return false;
            default:
                SyntaxError(syntax_error::BadWordInVariantCases);
            }
            break;
        case toAnsiString: case toUnicodeString: case toInteger: case toColon: case toRightPar: case toSemicolon:
        case toComma: case toMinus: case toDoubleDot: case toPlus:
            break;
        case toLeftPar: {
            // The labels' types steer nothing of the fields: a type named
            // like a value of a scoped selector (TRep.Boolean: (F: Boolean))
            // is that type.
            ctx.ClearSteerStack(true);
            GetNextToken();
            ParseVariantFields(Rec, variant);
            ++variant;
            if (ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sEnd) {
                ctx.SetReadNextToken(false);
                return false;
            }
            // The ")" of this variant's fields is current. The part ends at
            // the record's end, or, nested in an outer variant, at the ")"
            // that closes the outer variant's fields.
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
            ctx.SetReadNextToken(true);
            break;
        }
        default:
            SyntaxError(syntax_error::BadTokenInVariantCases);
        }
        if (ctx.ReadNextToken()) GetNextToken();
        else if (ctx.CurrKeyword() == sEnd) return false;
    }
}

}  // namespace orl
