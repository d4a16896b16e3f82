// Property declarations of classes, records, objects, interfaces and
// dispinterfaces, with the specifiers each owner kind allows.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

// Entered with the token after the declaration's semicolon current. The word default there marks
// the default property of Owner and takes a semicolon of its own; its line may lie below the rest,
// so the declaration's end is moved again. It differs from the default specifier before the
// semicolon, which ParsePropertySpecifier records as pdDefaultValue.
void TCodeParser::ParsePropertyDefault(TPascalProperty* Prop, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrIsWord("default")) {
        AddDirective(Prop, pdDefaultProp);
        if (Owner != nullptr) Owner->SetDefaultProperty(Prop);
        ExpectSemicolon();
        ExtendDeclarationToHere(Prop);
        return;
    }
    // The token belongs to the next member, so it stays current for whoever reads on.
    ctx.SetReadNextToken(false);
}

// Builds the text of the index parameters that tells array properties of one name apart. For a
// const parameter of type Integer followed by an untyped var one it becomes "[const Integer;
// var]".
void TCodeParser::ParsePropertyIndex(TPascalProperty* Prop, TPascalType* Owner) {
    std::vector<std::pair<TElementFlags, const TPascalType*>> params;
    // FIndexParams points at the local vector while the parameters are read. The destructor puts
    // the outer value back even when ParseParameterList is left by an exception, so the member
    // never keeps a pointer to a dead vector.
    struct TCollect {
        decltype(FIndexParams)& Slot;
        decltype(FIndexParams) Outer;
        ~TCollect() { Slot = Outer; }
    } collect{FIndexParams, FIndexParams};
    FIndexParams = &params;
    // There is no routine to own these parameters, hence the null; their kinds and types arrive
    // through FIndexParams.
    ParseParameterList(nullptr, false);
    FIndexParams = collect.Outer;
    std::string text = "[";
    for (const auto& [kind, type] : params) {
        // The text starts as the bracket alone, so a size above 1 means that a parameter stands
        // before this one.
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
        // An untyped parameter ends in the blank after its kind word. The opening bracket
        // guarantees that back() has a character to look at.
        if (text.back() == ' ') text.pop_back();
    }
    Prop->SetIndexSignature(text + "]");
    if (Owner == nullptr) return;
    // A property of the same name counts as an overload as soon as it has an index signature; the
    // two texts are not compared. Both sides get the mark, so the earlier one learns of it only
    // now.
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

// Reads one property from its name to the semicolon, and a default directive after it. The name is
// registered first, ParsePropertyInterface reads index and type, the loop hands each specifier to
// ParsePropertySpecifier, and what depends on the complete declaration is settled last.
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
    // The later checks for automated properties ask for this directive, not for the scope, so it
    // has to be set before anything else is read.
    if (FStructScope == efAutomated_Member) prop->IncludeDirective(pdAutomated);

    // Both ways out, the bare redeclaration and the full declaration, must run this, or the
    // property's modes, steering types and current property would carry over into the next member.
    auto closing = [&] {
        ctx.PopMinorDeclType(dtPropDeclaration);
        ctx.PopMinorDeclType(dtPropRead);
        ctx.PopMinorDeclType(dtPropWrite);
        ctx.PopMinorDeclType(dtPropStored);
        ctx.ClearSteerStack(true);
        ctx.ClearTypecastStack();
        ctx.SetCurrProperty(nullptr);
    };

    GetNextToken();
    bool isArray = false;
    bool typed = false;
    // False means that the semicolon and a possible default are already read and the inherited
    // type is copied, which leaves nothing for the loop below.
    if (!ParsePropertyInterface(prop, OwnerKind, Owner, isArray, typed)) {
        closing();
        return;
    }

    // The specifiers up to the semicolon.
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInProperty);
        // Set anew on each turn. A branch that already stands on the next unread token clears it,
        // so that the read at the end of the loop does not skip that token: after "stored IsStored
        // nodefault" has been read up to nodefault, the next turn must still find that word.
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
            ParsePropertySpecifier(prop, kind, OwnerKind, Owner);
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
    // A null result is stored as well and means that no interface property was found for this one.
    if (Owner != nullptr && Owner->HasInterface())
        prop->SetImplInterfaceProperty(
            ElemCast<TPascalProperty>(FindInterfaceMemberByName(prop, Owner, *FRun.AllIds().PropsList)));
    closing();
}

// Reads what stands between the name and the specifiers. For "Items[I: Integer]: string read
// GetItem" the first turn takes the bracket, the second the colon and the type, and true is
// returned for the specifiers to follow. A semicolon in their place completes the declaration and
// returns false.
bool TCodeParser::ParsePropertyInterface(TPascalProperty* Prop, TPascalKindOfType OwnerKind, TPascalType* Owner,
                                         bool& IsArray, bool& Typed) {
    TParserContext& ctx = *FContext;
    for (;;) {
        switch (ctx.CurrToken()) {
        case toSemicolon: {
            // property Name; only changes the visibility of an inherited one.
            if (Prop->HasDirective(pdAutomated)) SyntaxError(syntax_error::AutomatedPropertyRedeclared);
            if (auto* overridden = ElemCast<TPascalProperty>(Prop->FindOverriddenProperty())) {
                Prop->SetPasType(overridden->PasType());
                Prop->SetPasTypeKind(overridden->PasTypeKind());
            }
            GetNextToken();
            ParsePropertyDefault(Prop, Owner);
            return false;
        }
        case toLeftBrack:
            IsArray = true;
            // An array property has the array kind itself; the type after the colon is that of its
            // elements and goes to the base type below.
            Prop->SetPasTypeKind(ktArrayStat);
            ParsePropertyIndex(Prop, Owner);
            GetNextToken();
            break;
        case toColon: {
            // Set even when the denoter yields no TPascalType, so that ParseProperty does not put
            // the inherited type in place of one that was written.
            Typed = true;
            // ParseProceduralType ties its signature to all pending names; with the list empty the
            // property is not among them.
            ClearPendingIds();
            TAbsElement* typ = ParseTypeDenoter(Prop, false, false);
            if (auto* t = ElemCast<TPascalType>(typ)) {
                if (IsArray) {
                    Prop->SetBaseType(t);
                    Prop->SetBaseTypeKind(t->PasTypeKind());
                } else {
                    Prop->SetPasType(t);
                    Prop->SetPasTypeKind(t->PasTypeKind());
                }
            }
            // An index directly after the type is handled here and refused for dispinterfaces
            // only. One that follows another specifier reaches ParsePropertySpecifier, which
            // demands a class.
            if (ctx.CurrIsWord("index")) {
                if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::IndexOnDispInterfaceProperty);
                // The accessors take the index as one more parameter.
                AddDirective(Prop, pdIndex);
                // The specifier loop, which sets this for its own expressions, has not started
                // yet.
                ctx.SetReadNextToken(true);
                ParseConstExpression(nullptr, nullptr, kDeclaredValue);
            }
            return true;
        }
        default:
            return true;
        }
    }
}

// Entered on the specifier word; steps to the accessor's name and resolves it with Owner, under
// the mode Where. Null when the name leads to no TAbsBaseElement.
TAbsBaseElement* TCodeParser::ParsePropertyAccessor(TMinorDeclType Where, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(Where);
    GetNextToken();
    auto* found = ElemCast<TAbsBaseElement>(ParseDesignator(TIdKinds{}, Owner, nullptr, -1, nullptr, false));
    ctx.PopMinorDeclType(Where);
    return found;
}

// Entered with the specifier word current and the read flag set. The owner kind is checked before
// a directive is recorded, so a refused specifier leaves no mark on the property.
void TCodeParser::ParsePropertySpecifier(TPascalProperty* Prop, TCodeKind Kind, TPascalKindOfType OwnerKind,
                                         TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    const bool isClass = OwnerKind == ktClass;
    const bool automated = Prop->HasDirective(pdAutomated);
    auto classOnly = [&](int Error, int AutomatedError) {
        if (!isClass) SyntaxError(Error);
        if (automated && AutomatedError != 0) SyntaxError(AutomatedError);
    };
    switch (Kind) {
    case sRead: {
        if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::ReadInDispInterface);
        AddDirective(Prop, pdRead);
        TAbsBaseElement* found = ParsePropertyAccessor(dtPropRead, Owner);
        // Reading the property uses the getter's result although no call is written out. The
        // stored function below is marked for the same reason.
        if (auto* func = ElemCast<TPascalFunction>(found)) func->SetCalledAsFunc(true);
        Prop->SetReadObj(found);
        break;
    }
    case sWrite:
        if (OwnerKind == ktDispInterface) SyntaxError(syntax_error::WriteInDispInterface);
        AddDirective(Prop, pdWrite);
        Prop->SetWriteObj(ParsePropertyAccessor(dtPropWrite, Owner));
        break;
    case sStored:
        classOnly(syntax_error::StoredOutsideClass, syntax_error::StoredInAutomated);
        AddDirective(Prop, pdStored);
        // The value is one name or constant; read as a whole expression
        // it would swallow a specifier after it (stored IsStored nodefault).
        ctx.PushMinorDeclType(dtPropStored);
        // A type still steering from an earlier part of the declaration would have the name looked
        // up among its members instead of Owner's.
        if (ctx.AnySteerType()) ctx.PopSteer();
        GetNextToken();
        if (ctx.CurrToken() == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            TAbsElement* value = ParseDesignator(TIdKinds{}, Owner, nullptr, -1, nullptr, false);
            // Anything but a plain name is passed over as one token. A semicolon is left alone,
            // since the loop in ParseProperty needs it to find the end.
            if (auto* func = ElemCast<TPascalFunction>(value)) func->SetCalledAsFunc(true);
        } else if (ctx.CurrToken() != toSemicolon)
            GetNextToken();
        ctx.SetReadNextToken(false);
        ctx.PopMinorDeclType(dtPropStored);
        break;
    case sDefault:
        classOnly(syntax_error::DefaultOutsideClass, syntax_error::DefaultInAutomated);
        AddDirective(Prop, pdDefaultValue);
        ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        break;
    case sNoDefault:
        classOnly(syntax_error::NoDefaultOutsideClass, syntax_error::NoDefaultInAutomated);
        AddDirective(Prop, pdNoDefault);
        break;
    case sIndex:
        classOnly(syntax_error::IndexOutsideClass, syntax_error::IndexInAutomated);
        AddDirective(Prop, pdIndex);
        ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        break;
    case sImplements:
        if (!isClass || Owner == nullptr || Owner->NumInterfaces() == 0)
            SyntaxError(syntax_error::ImplementsWithoutInterfaces);
        AddDirective(Prop, pdImplements);
        ctx.PushMinorDeclType(dtPropImplements);
        // Each turn first steps over the word implements or the comma before the next interface
        // name. The loop stops on the token after the last name, which is kept for the caller.
        do {
            GetNextToken();
            ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
        } while (ctx.CurrToken() == toComma);
        ctx.PopMinorDeclType(dtPropImplements);
        ctx.SetReadNextToken(false);
        break;
    case sMessage:
        if (!isClass) SyntaxError(syntax_error::MessageOutsideClass);
        ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        break;
    case sDispId:
        // Dispinterface properties have no accessors: read and write are refused above, and
        // dispid, readonly and writeonly are accepted for this owner kind alone.
        if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::DispIdOutsideDispInterface);
        AddDirective(Prop, pdDispid);
        ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        break;
    case sReadOnly:
        if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::ReadOnlyOutsideDispInterface);
        AddDirective(Prop, pdReadonly);
        break;
    case sWriteOnly:
        if (OwnerKind != ktDispInterface) SyntaxError(syntax_error::WriteOnlyOutsideDispInterface);
        AddDirective(Prop, pdWriteonly);
        break;
    case sAdd:
    case sRemove:
        RequireCompilerVersionIn(kDotNet);
        AddDirective(Prop, Kind == sAdd ? pdAdd : pdRemove);
        // The accessor is resolved in write mode, but the property keeps no link to it.
        ParsePropertyAccessor(dtPropWrite, Owner);
        break;
    // A word that is no specifier ends here with the read flag still set, so the loop moves past
    // it.
    default:
        break;
    }
}

}  // namespace orl
