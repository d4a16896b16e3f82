// Interface and dispinterface bodies, old-style object bodies, the field
// declarations of classes, objects and records with the fields of record
// variants, and file types.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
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
    ParseConstExpression(nullptr, nullptr, false, false, true);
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
                FPostponedTypes->Add(Typ);
            } else if (!ancestorList) {
                Typ->SetPasTypeKind(ktInterfaceUndefined);
                FPostponedTypes->Add(Typ);
            }
            ctx.SetReadNextToken(false);
            return;
        } else {
            SyntaxError(syntax_error::BadTokenInInterfaceType);
        }
    }
}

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
            const TCodeKind kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
            const bool afterStrict = SameTextAscii(ctx.PrevTokenString(), "strict");
            if (kind == sPrivate || kind == sProtected) {
                if (!afterStrict) FStructScope = kind == sPrivate ? efPrivate_Member : efProtected_Member;
                classData = false;
            } else if (kind == sPublic) {
                FStructScope = efPublic_Member;
                classData = false;
            } else if (kind == sPublished) {
                SyntaxError(syntax_error::PublishedInObject);
            } else if (kind == sAutomated) {
                SyntaxError(syntax_error::AutomatedInObject);
            } else if (kind == sStrict && AtLeast(TCompilerVersion::D8NET)) {
                GetNextToken();
                const TCodeKind second = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
                if (second == sPrivate)
                    FStructScope = efStrictPrivate_Member;
                else if (second == sProtected)
                    FStructScope = efStrictProtected_Member;
                else
                    SyntaxError(syntax_error::StrictWithoutScope);
                classData = false;
            } else if (kind == sNoReturn && AtLeast(TCompilerVersion::D13Win32)) {
            } else {
                ParseFieldDeclaration(true, Typ, classData);
            }
        } else if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sClass: {
                TToken next = toNone;
                const std::string word = FStatementBuf->PeekNext(next);
                bool keepClassData = false;
                if (SameTextAscii(word, "var")) {
                    RequireCompilerVersionIn(kFromD8);
                    GetNextToken();
                    keepClassData = true;
                } else if (SameTextAscii(word, "threadvar")) {
                    RequireCompilerVersion(TCompilerVersion::D2010Win);
                    GetNextToken();
                    keepClassData = true;
                } else if (SameTextAscii(word, "property")) {
                    RequireCompilerVersionIn(kFromD8);
                    ctx.PushMinorDeclType(dtClassMemberDeclaration);
                } else if (SameTextAscii(word, "operator")) {
                    RequireCompilerVersionIn(kDotNet);
                    GetNextToken();
                    ParseMethodHeading(ikClassOperator, Typ);
                } else if (SameTextAscii(word, "constructor") || SameTextAscii(word, "destructor")) {
                    RequireCompilerVersionIn(kClassCtorTargets);
                    ctx.PushMinorDeclType(dtClassMemberDeclaration);
                } else if (SameTextAscii(word, "function") || SameTextAscii(word, "procedure")) {
                    ctx.PushMinorDeclType(dtClassMemberDeclaration);
                } else {
                    ctx.PushMinorDeclType(dtClassMemberDeclaration);
                    SyntaxError(syntax_error::BadWordAfterClass);
                }
                classData = keepClassData;
                break;
            }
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
            if (!ancestorList) {
                Typ->SetPasTypeKind(ktClassUndefined);
                FPostponedTypes->Add(Typ);
            }
            ctx.SetReadNextToken(false);
            ResolveMethodResolutions(Typ);
            done = true;
        } else {
            SyntaxError(syntax_error::BadTokenInObjectType);
        }
        if (!done && ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetCurrClassRecordType(outer);
}

void TCodeParser::ParseFieldDeclaration(bool NoVariantPart, TPascalType* Owner, bool IsClassData) {
    TParserContext& ctx = *FContext;
    ClearPendingIds();
    TPascalField* last = nullptr;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInFieldDeclaration);
        if (token == toColon) break;
        if (token == toSymbol && ctx.CurrKeyword() == sCase) {
            if (NoVariantPart) SyntaxError(syntax_error::VariantPartNotAllowed);
            ParseVariantPart(Owner);
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toSymbol) {
            last = FObjectHandler->AddField(Location(), ctx.CurrTokenString(), FStructScope, IsClassData);
            last->SetOwner(Owner);
            Owner->SetHasField(true);
            ctx.PendingIds()->Add(last);
        } else if (token == toRightPar) {
            return;
        } else if (token != toComma) {
            SyntaxError(syntax_error::BadTokenInFieldDeclaration);
        }
        GetNextToken();
    }
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    if (next == toLeftPar || ctx.NextKeyword() == sSet) {
        TPascalType* direct = FObjectHandler->AddDirectType(Location());
        ParseTypeDenoter(direct, false, false);
        const IVirList& pending = ctx.PendingIds();
        for (void* p : *pending) {
            auto* field = static_cast<TPascalField*>(p);
            field->SetPasType(direct);
            field->SetPasTypeKind(direct->PasTypeKind());
            field->SetBaseType(direct->BaseType());
            field->SetBaseTypeKind(direct->BaseTypeKind());
        }
    } else {
        ParseTypeDenoter(nullptr, false, false);
    }
    ClearPendingIds();
    if (ctx.CurrToken() == toInteger && !ctx.ReadNextToken()) GetNextToken();
    if (ctx.CurrKeyword() == sEnd) ctx.SetReadNextToken(false);
    if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
    ParseHintDirectives(last);
    if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
}

void TCodeParser::ParseVariantFields(TPascalType* Owner, int BranchIndex) {
    TParserContext& ctx = *FContext;
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInVariantFields);
        if (token == toSymbol && ctx.CurrKeyword() == sCase) {
            ParseVariantPart(Owner, true);
            continue;
        }
        if (token == toSymbol && ctx.CurrKeyword() == sEnd) {
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toSymbol) {
            ClearPendingIds();
            // The names of one line, then its type.
            for (;;) {
                if (ctx.CurrToken() == toSymbol) {
                    TPascalField* field =
                        FObjectHandler->AddField(Location(), ctx.CurrTokenString(), FStructScope, false);
                    field->SetOwner(Owner);
                    Owner->SetHasField(true);
                    field->SetCaseBranchIndex(static_cast<std::int16_t>(BranchIndex));
                    field->SetIsVariantField(true);
                    ctx.PendingIds()->Add(field);
                }
                GetNextToken();
                if (ctx.CurrToken() != toComma && ctx.CurrToken() != toSymbol) break;
            }
            if (!ParseVariantFieldTail()) return;
        } else if (token == toRightPar) {
            return;
        } else if (token == toLeftBrack) {
            ParseAttribute();
        } else {
            SyntaxError(syntax_error::BadTokenInVariantFields);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

bool TCodeParser::ParseVariantFieldTail() {
    TParserContext& ctx = *FContext;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInVariantFieldTail);
        if (token == toSymbol && ctx.CurrKeyword() == sEnd) {
            ctx.SetReadNextToken(false);
            return true;
        }
        if (token == toColon) {
            ParseTypeDenoter(nullptr, false, false);
            ClearPendingIds();
            if (!ctx.ReadNextToken() && ctx.CurrToken() != toRightPar && ctx.CurrToken() != toSemicolon)
                GetNextToken();
            if (ctx.CurrToken() == toRightPar) {
                ctx.SetReadNextToken(false);
                return false;
            }
            if (ctx.CurrToken() == toSemicolon) {
                ctx.SetReadNextToken(true);
                return ctx.PrevToken() != toRightPar;
            }
            return true;
        }
        if (token == toRightPar) return true;
        if (token == toComma) {
            ctx.SetReadNextToken(true);
            return true;
        }
        if (token != toSymbol) SyntaxError(syntax_error::BadTokenInVariantFieldTail);
        GetNextToken();
    }
}

void TCodeParser::ParseFileType() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInFileType);
        if (token == toSymbol && ctx.CurrKeyword() == sOf) {
            if (kDotNet.Contains(Target())) SyntaxError(syntax_error::FileTypeOnDotNet);
            SetPendingTypeKind(ktFileTyped);
            ParseTypeDenoter(nullptr, false, false);
            ClearPendingIds();
            if (ctx.CurrToken() == toSymbol && GetKeywordKind(ctx.Run(), ctx.CurrTokenString()) == sAbsolute)
                ParseAbsoluteClause();
            if (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toRightPar)
                SyntaxError(syntax_error::BadTokenAfterFileType);
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toRightPar || token == toSemicolon) {
            SetPendingTypeKind(ktFileUntyped);
            ClearPendingIds();
            ctx.SetReadNextToken(false);
            return;
        }
        if (token != toSymbol) SyntaxError(syntax_error::BadTokenInFileType);
        GetNextToken();
    }
}

}  // namespace orl
