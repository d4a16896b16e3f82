// Class types: what comes before the body (abstract, sealed), helper
// targets; ancestor lists of classes, objects and interfaces; the type names
// a heading refers to; method resolution clauses. The body is read by the
// loop of every structured type (PCodPars_StructuredBody.cpp).

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"
#include "parser/PStringTypes.h"
#include "parser/PTargetSets.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParseClassType(TPascalType* Typ) {
    const TDeclarationLevel level(*this, FStructureDepth);
    TParserContext& ctx = *FContext;
    TPascalType* const outerClass = ctx.CurrClassRecordType();
    const TElementFlags outerScope = FStructScope;
    ctx.SetCurrClassRecordType(Typ);
    FMethodResolutions.clear();
    if (TPascalType* root = RootClassType(FRun); root != nullptr && root != Typ) Typ->SetOwner(root);
    Typ->SetPasTypeKind(ktClass);
    FStructScope = efPubOrPub_Member;

    GetNextToken();
    if (AtLeast(TCompilerVersion::D8NET) && ctx.CurrToken() == toSymbol) {
        const TCodeKind kind = ctx.CurrDirective();
        if (kind == sAbstract) {
            Typ->SetAbstractClass(true);
            GetNextToken();
        } else if (kind == sSealed) {
            Typ->SetSealedClass(true);
            GetNextToken();
        }
    }

    ParseStructuredBody(kClassMemberRules, Typ, true);
    ctx.SetCurrClassRecordType(outerClass);
    if (outerClass != nullptr) FStructScope = outerScope;
}

// "helper [(Ancestor)] for Target" of a class or record: entered at the
// word helper. The helped type is read as every type name is: with its unit
// (A.TBase is A's TBase, and puts no TBase of its own among the unit's
// names) and its type arguments (TG<Integer> helps that instance).
void TCodeParser::ParseHelperTarget(TPascalType* Typ, const TMemberSectionRules& Rules) {
    TParserContext& ctx = *FContext;
    if (Rules.HelperTooEarlyError != 0) {
        if (!AtLeast(Rules.HelpersFrom)) SyntaxError(Rules.HelperTooEarlyError);
    } else {
        RequireCompilerVersion(Rules.HelpersFrom);
    }
    GetNextToken();
    if (ctx.CurrToken() == toLeftPar) {
        ParseAncestorList(true, Typ);
        GetNextToken();
    }
    if (ctx.CurrKeyword() != sFor) SyntaxError(Rules.HelperWithoutForError);
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::NoNameAfterFor);
    // string is the target's string type.
    if (ctx.CurrKeyword() == sString) {
        NoteHelpedType(Typ, TargetStringType(FRun));
        return;
    }
    // A type of a unit named in the uses clauses but not parsed
    // (Vcl.Forms.TForm) is known by its name.
    if (TPascalType* outside = ParseTypeOfUnitWithoutSource(); outside != nullptr) {
        NoteHelpedType(Typ, outside);
        return;
    }
    const TToken after = ctx.NextToken();
    if (after == toDot || after == toLeftChevron) {
        // A.TBase, TG<Integer>: the name read as a type's designator, unit
        // and type arguments included; the token after it is current.
        auto* helped = ElemCast<TPascalType>(ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false));
        if (helped != nullptr && !helped->IsExactlyType()) helped = nullptr;
        NoteHelpedType(Typ, helped, false);
        ctx.SetReadNextToken(ctx.CurrToken() == toSemicolon);
        return;
    }
    NoteHelpedType(Typ, HelpedTypeNamed());
}

// The type a plain name after "for" names. One of a unit that was not
// parsed (TStrings, TPoint) is known by its name, as a type name that
// nothing declares is: the one placeholder of that name in the unit.
TPascalType* TCodeParser::HelpedTypeNamed() {
    TParserContext& ctx = *FContext;
    bool isSelf = false;
    const std::int32_t key = ctx.CurrStringKey();
    if (auto* typ = ElemCast<TPascalType>(FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, true)))
        return typ;
    const std::string& written = ctx.CurrTokenString();
    FUnknownTypeRef->AddLocation(written, Location());
    if (TAbsElement* again = FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, false))
        return again->IsExactlyType() ? static_cast<TPascalType*>(again) : nullptr;
    return NewUnknownType(written);
}

// The placeholder of a type name that nothing declares, listed with the
// run's types and, outside a routine, found by that name from here on
// (unless Found is false: a declaration of the name keeps it).
TPascalType* TCodeParser::NewUnknownType(const std::string& Written, bool Found) {
    TParserContext& ctx = *FContext;
    const TElementFlags scope = ctx.CurrScope();
    TPascalType* placeholder = NewPooledType(FRun, Written, UndefinedLoc, scope, ktUnknown);
    FRun.AllIds().TypesList->AddId(placeholder);
    FObjectHandler->NoteListedType(placeholder);
    if (!Found) return placeholder;
    if (scope == efInterfaced_Scope && ctx.InterfacedIds()) ctx.InterfacedIds()->Add(placeholder);
    if (scope != efLocal_Scope) FSymbolFinder->AddSymbol(placeholder);
    return placeholder;
}

void TCodeParser::NoteHelpedType(TPascalType* Helper, TPascalType* Helped, bool RegisterRead) {
    Helper->SetHelps(Helped);
    if (Helped == nullptr) return;
    // Only a helper of an interface section is seen by other units.
    if (!Helped->HasSource() && Helper->IsInterfaced())
        FRun.OutsideTypeHelpers[Helped->NameKey()].push_back(Helper);
    TPascalType* t = Helped;
    for (int depth = 0; depth < 16; ++depth) {
        t->AddHelpedBy(Helper);
        TPascalType* renamed = t->PasType();
        if (renamed == nullptr || renamed == t || renamed == Helped || renamed == Helper ||
            !renamed->IsExactlyType() || renamed->PasTypeKind() != t->PasTypeKind())
            break;
        t = renamed;
    }
    if (RegisterRead) FRefRegistrator->AddPlainRead(Location(), Helped, false, false);
}

void TCodeParser::ParseAncestorList(bool AllowInterfaces, TPascalType* Typ) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtAncestorList);
    const TPascalKindOfType kind = Typ->PasTypeKind();
    FAncestorGenericArgs.clear();
    TPascalType* ancestor = ParseReferencedType(
        kind == ktClass || kind == ktInterface || kind == ktOldObject ? kind : ktInterface, false);
    std::vector<TPascalType*> ancestorArgs = std::move(FAncestorGenericArgs);
    FAncestorGenericArgs.clear();
    // Another name of a class (TItems = TBase<T>.TItems) stands for the
    // class it renames: that one is the ancestor.
    for (int step = 0; ancestor != nullptr && step < kMaxDeclarationDepth; ++step) {
        TPascalType* renamed = ancestor->PasType();
        if (renamed == nullptr || renamed == ancestor || !renamed->IsExactlyType() || renamed == Typ ||
            renamed->PasTypeKind() != ancestor->PasTypeKind())
            break;
        ancestor = renamed;
    }
    // An ancestor whose own ancestry leads back to this type (invalid code)
    // would make the owner chain a cycle that every later walk up the
    // hierarchy loops in: it is an error in the ancestor list.
    // A chain of ancestors is bounded as nesting is: every walk up the
    // hierarchy, and the list of methods overriding one further down, then
    // stays short whatever the code.
    if (ancestor != nullptr && ancestor != Typ) {
        int ancestors = 1;
        for (const TAbsTypedElement* t = ancestor->Owner(); t != nullptr; t = t->Owner()) {
            if (t == Typ || t == ancestor) SyntaxError(syntax_error::NoFurtherAncestor);
            if (++ancestors > kMaxDeclarationDepth) NestingTooDeep(kMaxDeclarationDepth);
        }
    }
    if (ancestor != nullptr && ancestor != Typ) {
        Typ->SetOwner(ancestor);
        Typ->SetDefaultProperty(ancestor->DefaultProperty());
        // A generic ancestor of the run given its arguments (class(TBox<TRec>)).
        if (const std::vector<TPascalType*>* params = ancestor->GenericParams();
            params != nullptr && ancestorArgs.size() == params->size())
            Typ->SetAncestorGenericArgs(std::move(ancestorArgs));
    }
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toRightPar || token == toEndOfFile) break;
        // No ancestor list holds a semicolon: the list was never closed, and
        // the error belongs here rather than at the end of the file.
        if (token == toSemicolon) SyntaxError(syntax_error::BadTokenInClass);
        if (token == toComma) {
            if (!AllowInterfaces || !AtLeast(TCompilerVersion::D3)) SyntaxError(syntax_error::NoFurtherAncestor);
            if (TPascalType* intf = ParseReferencedType(ktInterface, false); intf != nullptr && intf != Typ)
                Typ->AddInterface(intf);
            continue;
        }
        GetNextToken();
    }
    // The heading of the type runs to the end of its ancestor list.
    if (ctx.CurrToken() == toRightPar) Typ->SetDeclarationEndsLine(Location().Line);
    ctx.PopMinorDeclType(dtAncestorList);
    ctx.SetReadNextToken(true);
}

TPascalType* TCodeParser::ParseReferencedType(TPascalKindOfType Kind, bool IsClassRef) {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) return nullptr;
    // An ancestor of a unit without source (Vcl.Menus.TPopupMenu) is known
    // by its own name, as a field's type is.
    TAbsElement* found = ParseHeadingTypeName();
    if (auto* typ = ElemCast<TPascalType>(found); typ != nullptr && typ->IsExactlyType()) {
        if (typ->PasTypeKind() == ktUnknown && !typ->Declared()) typ->SetPasTypeKind(IsClassRef ? ktClassRef : Kind);
        if (IsClassRef && !typ->Declared()) {
            typ->SetPasTypeKind(ktClassUndefined);
            if (!FPostponedTypes.Holds(typ)) FPostponedTypes.Add(typ);
        }
        return typ;
    }
    return nullptr;
}

void TCodeParser::EndBodyAtSemicolon(TPascalType* Typ, bool AncestorListRead) {
    // "TFoo = class;" without an ancestor list declares the class forward:
    // its kind is settled when its full declaration comes.
    if (!AncestorListRead) {
        Typ->SetPasTypeKind(ktClassUndefined);
        FPostponedTypes.Add(Typ);
    }
    FContext->SetReadNextToken(false);
    ResolveMethodResolutions(Typ);
}

void TCodeParser::ResolveMethodResolutions(TAbsBaseElement* Typ) {
    const TIdentifierLists& ids = FRun.AllIds();
    for (const TMethodResolution& clause : FMethodResolutions) {
        const std::string& implementing = clause.Implementing;
        TAbsSubprog* intfMethod = clause.IntfMethod;
        const TNamePlace& place = clause.Place;
        const bool isFunction = ElemCast<TPascalStrucFunction>(intfMethod) != nullptr;
        const TIdList& list = isFunction ? *ids.StrucFuncsList : *ids.StrucProcsList;
        // The first method of the name, in the list's order, of the class or
        // of one of its ancestors (an ancestor's private function aside):
        // the first of each owner's, through the list's index.
        int first = -1;
        const auto consider = [&](const TAbsTypedElement* Owner, bool Own) {
            const int at = FirstOwnedRoutineNamed(list, Owner, implementing, [&](const TAbsSubprog& Method) {
                return Own || !isFunction || Method.ClassScope() != efPrivate_Member;
            });
            if (at >= 0 && (first < 0 || at < first)) first = at;
        };
        if (Typ->IsTyped()) consider(static_cast<TAbsTypedElement*>(Typ), true);
        int depth = 0;
        for (const TAbsTypedElement* a = Typ->IsTyped() ? static_cast<TAbsTypedElement*>(Typ)->Owner() : nullptr;
             a != nullptr && a != a->Owner() && a != Typ && depth < MaxOwnerChain; a = a->Owner(), ++depth)
            consider(a, false);
        if (first < 0) continue;
        TAbsSubprog* method = static_cast<TAbsSubprog*>(list.Item(first));
        if (auto* func = ElemCast<TPascalStrucFunction>(method))
            func->SetImplInterfaceFunction(static_cast<TPascalStrucFunction*>(intfMethod));
        else if (auto* proc = ElemCast<TPascalStrucProcedure>(method))
            proc->SetImplInterfaceProcedure(static_cast<TPascalStrucProcedure*>(intfMethod));
        // The clause names the method where its right-hand name stands.
        if (!place.Loc.IsUndefined()) {
            FContext->HoldNamePlace(place);
            FRefRegistrator->AddPlainRead(place.Loc, method, false, false);
            FContext->ReleaseNamePlace();
        }
    }
}

}  // namespace orl
