// Class types: the body with its visibility sections, class data, nested
// sections and members; ancestor lists of classes, objects and interfaces;
// the type names a heading refers to; method resolution clauses.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"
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
    FMethodResolutions->Clear();
    if (TPascalType* root = RootClassType(FRun); root != nullptr && root != Typ) Typ->SetOwner(root);
    Typ->SetPasTypeKind(ktClass);
    FStructScope = efPubOrPub_Member;

    GetNextToken();
    if (AtLeast(TCompilerVersion::D8NET) && ctx.CurrToken() == toSymbol) {
        const TCodeKind kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
        if (kind == sAbstract) {
            Typ->SetAbstractClass(true);
            GetNextToken();
        } else if (kind == sSealed) {
            Typ->SetSealedClass(true);
            GetNextToken();
        }
    }

    bool classData = false;
    bool ancestorListRead = false;
    for (bool done = false; !done;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInClass);
            break;  // not reached: the error ends the parse
        case toLeftPar:
            ParseAncestorList(true, Typ);
            ancestorListRead = true;
            break;
        case toLeftBrack:
            ParseAttribute();
            break;
        case toSemicolon:
            EndBodyAtSemicolon(Typ, ancestorListRead);
            done = true;
            break;
        case toLeftChevron:
            ParseGenericParams(Typ);
            break;
        case toRightChevron:
            done = true;
            break;
        case toSymbol:
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                switch (ctx.CurrKeyword()) {
                case sClass:
                    ParseClassMemberPrefix(kClassMemberRules, Typ, classData);
                    break;
                case sConst:
                    RequireCompilerVersion(TCompilerVersion::D8NET);
                    classData = false;
                    Typ->SetHasNestedConstants(true);
                    ParseConstSection(Typ);
                    break;
                case sType:
                    RequireCompilerVersion(TCompilerVersion::D8NET);
                    classData = false;
                    Typ->SetHasNestedTypes(true);
                    ParseTypeSection(Typ);
                    ctx.SetCurrClassRecordType(Typ);
                    break;
                case sVar:
                    RequireCompilerVersionIn(kFromD8);
                    classData = false;
                    break;
                case sConstructor:
                    classData = false;
                    ParseMethodHeading(ikClassConstructor, Typ);
                    break;
                case sDestructor:
                    classData = false;
                    ParseMethodHeading(ikClassDestructor, Typ);
                    break;
                case sFunction:
                    classData = false;
                    ParseMethodHeading(ikClassFunc, Typ);
                    break;
                case sProcedure:
                    classData = false;
                    ParseMethodHeading(ikClassProc, Typ);
                    break;
                case sProperty:
                    classData = false;
                    ParseProperty(Typ->PasTypeKind(), Typ);
                    break;
                case sEnd:
                    GetNextToken();
                    ParseHintDirectives(Typ);
                    ctx.SetReadNextToken(false);
                    ResolveMethodResolutions(Typ);
                    done = true;
                    break;
                case sOf:
                    Typ->SetPasTypeKind(ktClassRef);
                    Typ->SetOwner(ParseReferencedType(ktClass, true));
                    ctx.SetReadNextToken(false);
                    done = true;
                    break;
                default:
                    SyntaxError(syntax_error::ReservedInClass);
                }
                break;
            }
            if (const TSectionWord word = ParseVisibility(kClassMemberRules); word != TSectionWord::None) {
                if (word == TSectionWord::Visibility) classData = false;
                break;
            }
            {
                TToken next = toNone;
                const std::string nextText = FStatementBuf->PeekNext(next);
                if (SameTextAscii(ctx.CurrTokenString(), "helper") &&
                    (next == toLeftPar || (next == toSymbol && SameTextAscii(nextText, "for")))) {
                    ParseHelperTarget(Typ);
                    break;
                }
                if (Typ->IsHelper() && !classData) SyntaxError(syntax_error::FieldInHelper);
                ParseFieldDeclaration(true, Typ, classData);
                break;
            }
        default:
            SyntaxError(syntax_error::BadTokenInClass);
        }
        if (!done && ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetCurrClassRecordType(outerClass);
    if (outerClass != nullptr) FStructScope = outerScope;
}

// "helper [(Ancestor)] for Target": entered at the word helper.
void TCodeParser::ParseHelperTarget(TPascalType* Typ) {
    TParserContext& ctx = *FContext;
    RequireCompilerVersion(TCompilerVersion::D8NET);
    GetNextToken();
    if (ctx.CurrToken() == toLeftPar) {
        ParseAncestorList(true, Typ);
        GetNextToken();
    }
    if (ctx.CurrKeyword() != sFor) SyntaxError(syntax_error::HelperWithoutFor);
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::NoNameAfterFor);
    for (;;) {
        TToken next = toNone;
        FStatementBuf->PeekNext(next);
        if (next != toDot) break;
        GetNextToken();
        GetNextToken();
    }
    bool isSelf = false;
    auto* target = ElemCast<TPascalType>(
        FSymbolFinder->FindSymbol(ctx.CurrStringKey(), isSelf, nullptr, -1, false, true));
    // A type of a unit that was not parsed (TStrings) is known by its name,
    // as a type name that nothing declares is: the helper helps that one.
    const bool known = target != nullptr;
    if (!known) {
        const TElementFlags scope = ctx.CurrScope();
        target = NewPooledType(FRun, ctx.CurrTokenString(), UndefinedLoc, scope, ktUnknown);
        FRun.AllIds().TypesList->AddId(target);
        FObjectHandler->NoteListedType(target);
        // Units using this one name the helped type by the same element.
        if (scope == efInterfaced_Scope && ctx.InterfacedIds()) ctx.InterfacedIds()->Add(target);
        if (scope != efLocal_Scope) FSymbolFinder->AddSymbol(target);
    }
    // "helper for TList<Integer>" helps that instance; the arguments are no
    // generic parameters of the helper.
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    if (next == toLeftChevron) {
        GetNextToken();
        TAbsBaseElement* instance = target;
        ParseGenericArgs(instance);
        if (auto* helped = ElemCast<TPascalType>(instance); helped != nullptr && helped != target) {
            NoteHelpedType(Typ, helped);
            return;
        }
    }
    if (!known) {
        // Its values (a parameter of that name's type) are served by the
        // helper, whose members are all that is known of the type.
        Typ->SetHelps(target);
        target->AddHelpedBy(Typ);
        return;
    }
    NoteHelpedType(Typ, target);
}

void TCodeParser::NoteHelpedType(TPascalType* Helper, TPascalType* Helped) {
    Helper->SetHelps(Helped);
    if (Helped == nullptr) return;
    TPascalType* t = Helped;
    for (int depth = 0; depth < 16; ++depth) {
        t->AddHelpedBy(Helper);
        TPascalType* renamed = t->PasType();
        if (renamed == nullptr || renamed == t || renamed == Helped || renamed == Helper ||
            !renamed->IsExactlyType() || renamed->PasTypeKind() != t->PasTypeKind())
            break;
        t = renamed;
    }
    FRefRegistrator->AddPlainRead(Location(), Helped, false, false);
}

void TCodeParser::ParseAncestorList(bool AllowInterfaces, TPascalType* Typ) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtAncestorList);
    const TPascalKindOfType kind = Typ->PasTypeKind();
    TPascalType* ancestor = ParseReferencedType(
        kind == ktClass || kind == ktInterface || kind == ktOldObject ? kind : ktInterface, false);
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
    TAbsElement* found = ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
    if (auto* typ = ElemCast<TPascalType>(found); typ != nullptr && typ->IsExactlyType()) {
        if (typ->PasTypeKind() == ktUnknown && !typ->Declared()) typ->SetPasTypeKind(IsClassRef ? ktClassRef : Kind);
        if (IsClassRef && !typ->Declared()) {
            typ->SetPasTypeKind(ktClassUndefined);
            if (FPostponedTypes->IndexOf(typ) < 0) FPostponedTypes->Add(typ);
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
        FPostponedTypes->Add(Typ);
    }
    FContext->SetReadNextToken(false);
    ResolveMethodResolutions(Typ);
}

void TCodeParser::ResolveMethodResolutions(TAbsBaseElement* Typ) {
    const TIdentifierLists& ids = FRun.AllIds();
    for (int i = 0; i < FMethodResolutions->Count(); ++i) {
        const std::string& implementing = FMethodResolutions->Get(i);
        auto* intfMethod = static_cast<TAbsSubprog*>(FMethodResolutions->GetObject(i));
        const bool isFunction = ElemCast<TPascalStrucFunction>(intfMethod) != nullptr;
        const TIdList& list = isFunction ? *ids.StrucFuncsList : *ids.StrucProcsList;
        for (int j = 0; j < list.NumItems(); ++j) {
            auto* method = ElemCast<TAbsSubprog>(list.Item(j));
            if (method == nullptr || !SameTextAscii(method->Name(), implementing)) continue;
            bool matches = method->Owner() == Typ;
            if (!matches && isFunction && method->ClassScope() == efPrivate_Member) continue;
            if (!matches)
                for (const TAbsTypedElement* a = Typ->IsTyped() ? static_cast<TAbsTypedElement*>(Typ)->Owner()
                                                                : nullptr;
                     a != nullptr && a != a->Owner(); a = a->Owner())
                    if (method->Owner() == a) {
                        matches = true;
                        break;
                    }
            if (!matches) continue;
            if (auto* func = ElemCast<TPascalStrucFunction>(method))
                func->SetImplInterfaceFunction(static_cast<TPascalStrucFunction*>(intfMethod));
            else if (auto* proc = ElemCast<TPascalStrucProcedure>(method))
                proc->SetImplInterfaceProcedure(static_cast<TPascalStrucProcedure*>(intfMethod));
            break;
        }
    }
}

}  // namespace orl
