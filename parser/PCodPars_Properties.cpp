// Property declarations of classes, records, objects, interfaces and
// dispinterfaces, with the specifiers each owner kind allows.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParsePropertyDefault(TPascalProperty* Prop, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrIsWord("default")) {
        AddDirective(Prop, pdDefaultProp);
        if (Owner != nullptr) Owner->SetDefaultProperty(Prop);
        ExpectSemicolon();
        ExtendDeclarationToHere(Prop);
        return;
    }
    ctx.SetReadNextToken(false);
}

void TCodeParser::ParsePropertyIndex(TPascalProperty* Prop, TPascalType* Owner) {
    std::vector<std::pair<TElementFlags, const TPascalType*>> params;
    struct TCollect {
        decltype(FIndexParams)& Slot;
        decltype(FIndexParams) Outer;
        ~TCollect() { Slot = Outer; }
    } collect{FIndexParams, FIndexParams};
    FIndexParams = &params;
    ParseParameterList(nullptr, false);
    FIndexParams = collect.Outer;
    std::string text = "[";
    for (const auto& [kind, type] : params) {
        if (text.size() > 1) text += "; ";
        switch (kind) {
        case efConst_Param: text += "const "; break;
        case efVar_Param: text += "var "; break;
        case efOut_Param: text += "out "; break;
        default: break;
        }
        if (type != nullptr) {
            // A type the run named for itself reads as what it is.
            const std::string& name = type->Name();
            text += !name.empty() && name[0] == '@' ? std::string("array") : name;
        }
        if (text.back() == ' ') text.pop_back();
    }
    Prop->SetIndexSignature(text + "]");
    if (Owner == nullptr) return;
    for (const TMembers* members : {&Owner->Members(), &Owner->ClassMembers()})
        for (TAbsBaseElement* m : members->Items())
            if (auto* other = ElemCast<TPascalProperty>(m);
                other != nullptr && other != Prop && other->NameKey() == Prop->NameKey() &&
                !other->IndexSignature().empty()) {
                other->SetIndexOverloaded(true);
                Prop->SetIndexOverloaded(true);
            }
}

void TCodeParser::ExtendDeclarationToHere(TAbsElement* Element) {
    if (FContext->CurrLine() > Element->DeclarationEndsLine()) Element->SetDeclarationEndsLine(FContext->CurrLine());
}

void TCodeParser::ParseProperty(TPascalKindOfType OwnerKind, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.PopMinorDeclType(dtPropRead);
    ctx.PopMinorDeclType(dtPropWrite);
    ctx.PopMinorDeclType(dtPropStored);
    ctx.PushMinorDeclType(dtPropDeclaration);
    // Names in a property declaration are looked up as members of the type
    // steering there: one left over from an earlier member's heading (the
    // type of TProc<Integer> from a unit without source) would hide them.
    ctx.ClearSteerStack(true);
    ExpectSimpleIdentifier();
    TPascalProperty* prop = FObjectHandler->AddProperty(ctx.CurrTokenString(), Location(), FStructScope);
    ctx.SetCurrProperty(prop);
    ctx.RemoveMinorDeclType(dtClassMemberDeclaration);
    prop->SetOwner(Owner);
    ClearPendingIds();
    ctx.PendingIds()->Add(prop);
    if (FStructScope == efAutomated_Member) prop->IncludeDirective(pdAutomated);

    auto closing = [&] {
        ctx.PopMinorDeclType(dtPropDeclaration);
        ctx.PopMinorDeclType(dtPropRead);
        ctx.PopMinorDeclType(dtPropWrite);
        ctx.PopMinorDeclType(dtPropStored);
        ctx.ClearSteerStack(true);
        ctx.ClearTypecastStack();
        ctx.SetCurrProperty(nullptr);
    };
    const bool isClass = OwnerKind == ktClass;
    const bool automated = prop->HasDirective(pdAutomated);
    auto classOnly = [&](int Error, int AutomatedError) {
        if (!isClass) SyntaxError(Error);
        if (automated && AutomatedError != 0) SyntaxError(AutomatedError);
    };

    GetNextToken();
    bool isArray = false;
    bool typed = false;
    for (bool decided = false; !decided;) {
        switch (ctx.CurrToken()) {
        case toSemicolon: {
            // property Name; only changes the visibility of an inherited one.
            if (automated) SyntaxError(syntax_error::AutomatedPropertyRedeclared);
            if (auto* overridden = ElemCast<TPascalProperty>(prop->FindOverriddenProperty())) {
                prop->SetPasType(overridden->PasType());
                prop->SetPasTypeKind(overridden->PasTypeKind());
            }
            GetNextToken();
            ParsePropertyDefault(prop, Owner);
            closing();
            return;
        }
        case toLeftBrack:
            isArray = true;
            prop->SetPasTypeKind(ktArrayStat);
            ParsePropertyIndex(prop, Owner);
            GetNextToken();
            break;
        case toColon: {
            typed = true;
            ClearPendingIds();
            TAbsElement* typ = ParseTypeDenoter(prop, false, false);
            if (auto* t = ElemCast<TPascalType>(typ)) {
                if (isArray) {
                    prop->SetBaseType(t);
                    prop->SetBaseTypeKind(t->PasTypeKind());
                } else {
                    prop->SetPasType(t);
                    prop->SetPasTypeKind(t->PasTypeKind());
                }
            }
            if (ctx.CurrIsWord("index")) {
                if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::IndexOnDispInterfaceProperty);
                // The accessors take the index as one more parameter.
                AddDirective(prop, pdIndex);
                ctx.SetReadNextToken(true);
                ParseConstExpression(nullptr, nullptr, false, true);
            }
            decided = true;
            break;
        }
        default:
            decided = true;
            break;
        }
    }

    // The specifiers up to the semicolon.
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInProperty);
        ctx.SetReadNextToken(true);
        if (token == toSemicolon) {
            // The declaration runs over the lines of its specifiers.
            ExtendDeclarationToHere(prop);
            GetNextToken();
            ParsePropertyDefault(prop, Owner);
            ClearPendingIds();
            break;
        }
        if (token == toLeftChevron) {
            auto* base = static_cast<TAbsBaseElement*>(prop->PasType());
            ParseGenericArgs(base);
        } else if (token == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            TCodeKind kind = ctx.CurrDirective();
            // The event accessors of .NET are no directive words elsewhere, but
            // they are still refused there rather than read as nothing.
            if (kind == sNone && ctx.CurrIsWord("add")) kind = sAdd;
            if (kind == sNone && ctx.CurrIsWord("remove")) kind = sRemove;
            auto readAccessor = [&](TMinorDeclType Where) -> TAbsBaseElement* {
                ctx.PushMinorDeclType(Where);
                GetNextToken();
                auto* found = ElemCast<TAbsBaseElement>(ParseDesignator(TIdKinds{}, Owner, nullptr, -1, nullptr, false));
                ctx.PopMinorDeclType(Where);
                return found;
            };
            switch (kind) {
            case sRead: {
                if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::ReadInDispInterface);
                AddDirective(prop, pdRead);
                TAbsBaseElement* found = readAccessor(dtPropRead);
                if (auto* func = ElemCast<TPascalFunction>(found)) func->SetCalledAsFunc(true);
                prop->SetReadObj(found);
                break;
            }
            case sWrite:
                if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::WriteInDispInterface);
                AddDirective(prop, pdWrite);
                prop->SetWriteObj(readAccessor(dtPropWrite));
                break;
            case sStored:
                classOnly(syntax_error::StoredOutsideClass, syntax_error::StoredInAutomated);
                AddDirective(prop, pdStored);
                // The value is one name or constant; read as a whole expression
                // it would swallow a specifier after it (stored IsStored nodefault).
                ctx.PushMinorDeclType(dtPropStored);
                if (ctx.AnySteerType()) ctx.PopSteer();
                GetNextToken();
                if (ctx.CurrToken() == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                    TAbsElement* value = ParseDesignator(TIdKinds{}, Owner, nullptr, -1, nullptr, false);
                    if (auto* func = ElemCast<TPascalFunction>(value)) func->SetCalledAsFunc(true);
                } else if (ctx.CurrToken() != toSemicolon)
                    GetNextToken();
                ctx.SetReadNextToken(false);
                ctx.PopMinorDeclType(dtPropStored);
                break;
            case sDefault:
                classOnly(syntax_error::DefaultOutsideClass, syntax_error::DefaultInAutomated);
                AddDirective(prop, pdDefaultValue);
                ParseConstExpression(nullptr, nullptr, false, true);
                break;
            case sNoDefault:
                classOnly(syntax_error::NoDefaultOutsideClass, syntax_error::NoDefaultInAutomated);
                AddDirective(prop, pdNoDefault);
                break;
            case sIndex:
                classOnly(syntax_error::IndexOutsideClass, syntax_error::IndexInAutomated);
                AddDirective(prop, pdIndex);
                ParseConstExpression(nullptr, nullptr, false, true);
                break;
            case sImplements:
                if (!isClass || Owner == nullptr || Owner->NumInterfaces() == 0)
                    SyntaxError(syntax_error::ImplementsWithoutInterfaces);
                AddDirective(prop, pdImplements);
                ctx.PushMinorDeclType(dtPropImplements);
                do {
                    GetNextToken();
                    ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
                } while (ctx.CurrToken() == toComma);
                ctx.PopMinorDeclType(dtPropImplements);
                ctx.SetReadNextToken(false);
                break;
            case sMessage:
                if (!isClass) SyntaxError(syntax_error::MessageOutsideClass);
                ParseConstExpression(nullptr, nullptr, false, true);
                break;
            case sDispId:
                if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::DispIdOutsideDispInterface);
                AddDirective(prop, pdDispid);
                ParseConstExpression(nullptr, nullptr, false, true);
                break;
            case sReadOnly:
                if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::ReadOnlyOutsideDispInterface);
                AddDirective(prop, pdReadonly);
                break;
            case sWriteOnly:
                if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::WriteOnlyOutsideDispInterface);
                AddDirective(prop, pdWriteonly);
                break;
            case sAdd:
            case sRemove:
                RequireCompilerVersionIn(kDotNet);
                AddDirective(prop, kind == sAdd ? pdAdd : pdRemove);
                readAccessor(dtPropWrite);
                break;
            default:
                break;
            }
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }

    // A redeclaration with specifiers but no type (property Visible default
    // True;) keeps the type of the property it redeclares.
    if (!typed && !isArray)
        if (auto* overridden = ElemCast<TPascalProperty>(prop->FindOverriddenProperty())) {
            prop->SetPasType(overridden->PasType());
            prop->SetPasTypeKind(overridden->PasTypeKind());
        }
    if (Owner != nullptr && Owner->HasInterface())
        prop->SetImplInterfaceProperty(
            ElemCast<TPascalProperty>(FindInterfaceMemberByName(prop, Owner, *FRun.AllIds().PropsList)));
    closing();
}

}  // namespace orl
