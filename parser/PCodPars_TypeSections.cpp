// Type sections: each declaration creates (or completes) the type element of
// its name and hands the rest to the type denoter. Forward
// declarations, types used before they are declared and pointers to types
// declared later in the section are resolved here.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PRefList.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

TPascalKindOfType CompletedKind(TPascalKindOfType Forward) {
    switch (Forward) {
    case ktClassUndefined: return ktClass;
    case ktDispInterfaceUndefined: return ktDispInterface;
    case ktInterfaceUndefined: return ktInterface;
    default: return Forward;
    }
}

}  // namespace

void TCodeParser::ParseTypeSection() { ParseTypeSection(nullptr); }

std::int32_t TCodeParser::GenericNameKey(const std::string& Word, int NumGeneric) const {
    return FRun.StringTable().AddString(AsciiLowerCase(Word) + "<" + std::to_string(NumGeneric) + ">");
}

TPascalType* TCodeParser::TakePostponedType(std::int32_t Key) { return FPostponedTypes.Take(Key); }

bool TCodeParser::HasPostponedGeneric(const std::string& Word) const {
    return FPostponedTypes.Any([&](const TPascalType& t) {
        const std::string& name = t.Name();
        return name.size() > Word.size() && name[Word.size()] == '<' && SameTextAscii(name.substr(0, Word.size()), Word);
    });
}

void TCodeParser::ParseTypeSection(TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    ctx.PushMinorDeclType(dtTypeDeclaration);
    if (Owner == nullptr) FPostponedTypes.Clear();
    GetNextToken();
    if (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
        SyntaxError(syntax_error::ReservedWordStartsTypeSection);
    while (ctx.CurrToken() != toEndOfFile) {
        ctx.SetReadNextToken(true);
        if (ctx.CurrToken() == toSymbol) {
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) break;
            if (Owner != nullptr && VisibilityEndsNestedSection()) break;
            ParseTypeDeclaration(Owner);
        } else if (ctx.CurrToken() == toLeftBrack) {
            ParseAttribute();
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetReadNextToken(false);
    ctx.PopMinorDeclType(dtTypeDeclaration);
}

void TCodeParser::ParseTypeDeclaration(TPascalType* Owner) {
    // A declaration may complete or move types that parameters name.
    const TDeclarationScope declaring(FDeclarations, true);
    TParserContext& ctx = *FContext;
    ctx.NewStatement(ctDeclaration);
    if (ctx.PendingIds()) ctx.PendingIds()->Clear();
    const TLoc loc = Location();
    const std::string word = ctx.CurrTokenString();
    std::int32_t key = ctx.CurrStringKey();
    bool closed = true;
    int numGeneric = ctx.PeekNumGenericParams(&closed);
    if (numGeneric > 0) key = GenericNameKey(word, numGeneric);
    TPascalType* postponed = TakePostponedType(key);

    // A ";" between parameter groups ends the buffered statement, so the peek
    // undercounts <K: class; V; W>. When a forward declaration of this name
    // waits, the list is read first: its count names the type to complete.
    TPascalType heldParams;
    heldParams.SetRun(&FRun);
    bool paramsRead = false;
    if (postponed == nullptr && numGeneric > 0 && !closed && HasPostponedGeneric(word)) {
        GetNextToken();
        numGeneric = ParseGenericParams(&heldParams, true);
        if (ctx.ReadNextToken()) GetNextToken();
        paramsRead = true;
        key = GenericNameKey(word, numGeneric);
        postponed = TakePostponedType(key);
    }

    TPascalType* element = nullptr;
    if (postponed != nullptr && postponed->ModuleIndex() == FModIndex) {
        // The full declaration of a forward one: types that refer to it get its final kind.
        const TPascalKindOfType full = CompletedKind(postponed->PasTypeKind());
        // A type declared in this module is one that its parse listed: the
        // run's whole list is not walked for each forward declaration, nor the
        // module's.
        for (TPascalType* t : FObjectHandler->ListedTypesOnceOf(postponed))
            if (t->ModuleIndex() == FModIndex && t->PasType() == postponed) t->SetPasTypeKind(full);
        element = postponed;
    } else if (postponed != nullptr) {
        // A type of another module used under this name earlier in the section:
        // its uses in this module move to the new declaration.
        element = FObjectHandler->AddType(postponed->Name(), Owner, loc);
        TRefList* refs = postponed->RefsOrNull();
        std::vector<std::int64_t> usedAt;  // the lines of its uses here
        for (int i = refs != nullptr ? refs->Count() - 1 : -1; i >= 0; --i) {
            const TRef ref = refs->GetLocation(i);
            if (ref.Loc.Module != FModIndex) continue;
            usedAt.push_back(ref.Loc.ModuleLine());
            element->Refs().Add(ref);
            refs->Delete(i);
        }
        // The types declared where it was used, found in one pass over the
        // module's own types for all of its uses: a type moves once.
        std::sort(usedAt.begin(), usedAt.end());
        // A class reference declared before its class (class of T) holds
        // the class as its owner, with no use of it noted.
        const bool classReferenced = postponed->PasTypeKind() == ktClassUndefined;
        if (!usedAt.empty() || classReferenced)
            for (TPascalType* t : FObjectHandler->ListedTypes()) {
                if (classReferenced && t->IsClassRef() && t->Owner() == postponed) t->SetOwner(element);
                if (!std::binary_search(usedAt.begin(), usedAt.end(), t->DeclarationBeginsLoc().ModuleLine())) continue;
                if (t->PasType() == postponed) {
                    t->SetPasType(element);
                    FObjectHandler->NoteTypeOf(element, t);
                    t->SetPasTypeKind(postponed->PasTypeKind());
                }
                if (t->BaseType() == postponed) {
                    t->SetBaseType(element);
                    t->SetBaseTypeKind(postponed->PasTypeKind());
                }
            }
    }
    if (element != nullptr) {
        FRefRegistrator->AddDeclarationBegins(loc, element);
    } else {
        element = FObjectHandler->AddType(numGeneric > 0 ? word + "<>" : word, Owner, loc);
    }

    const std::string name = element->Name();
    for (int i = FUnknownPointerTypes->Count() - 1; i >= 0; --i) {
        if (!SameTextAscii(FUnknownPointerTypes->Get(i), name)) continue;
        auto* pointer = static_cast<TAbsElement*>(FUnknownPointerTypes->GetObject(i));
        if (pointer == nullptr || !pointer->IsExactlyType()) continue;
        auto* pointerType = static_cast<TPascalType*>(pointer);
        pointerType->SetBaseType(element);
        // An alias of the pointer declared before its target (PCCERT_CONTEXT
        // = PCERT_CONTEXT) points to it too.
        for (TPascalType* t : FObjectHandler->ListedTypes())
            if (t->PasType() == pointerType && t->BaseType() == nullptr && t->ModuleIndex() == FModIndex)
                t->SetBaseType(element);
        FUnknownPointerTypes->Delete(i);
        FRefRegistrator->AddReference(pointerType->DeclarationBeginsLoc(), element, TKindSet{kfRead}, name);
    }

    if (Owner != nullptr) {
        element->SetOwner(Owner);
        element->SetFlag(efNestedType, true);
        element->SetNestedOuter(Owner);
        element->SetClassScope(FStructScope);
    }
    if (ctx.PendingIds()) ctx.PendingIds()->Add(element);
    // A nested type is named alone only inside its class (its body, its
    // methods, its descendants'), whose lookups reach it through the
    // class: the unit's scope never holds it, nor the stand-in a use before
    // its declaration made (class of TItem), which would hide it there.
    if (Owner == nullptr)
        ctx.RegisterSymbol(element);
    else if (postponed != nullptr && postponed != element && FSymbolFinder->SymbolOf(postponed->NameKey()) == postponed)
        FSymbolFinder->RemoveSymbol(postponed);

    if (paramsRead) {
        if (const auto* params = heldParams.GenericParams(); params != nullptr)
            for (TPascalType* param : *params) element->AddGenericParam(param);
        auto& names = FRun.GenericParamNames;
        if (const auto held = names.find(&heldParams); held != names.end()) {
            names[element] = held->second;
            names.erase(held);
        }
        element->SetNumGenericParams(static_cast<std::uint8_t>(numGeneric));
    } else {
        GetNextToken();
    }
    if (!paramsRead && ctx.CurrToken() == toLeftChevron) {
        // The peek sees only the buffered statement, which ends at the first
        // ";" of a list such as <T: class; U>: the list itself gives the count.
        numGeneric = std::max(numGeneric, ParseGenericParams(element, true));
        if (ctx.ReadNextToken()) GetNextToken();
    }
    if (ctx.CurrScope() != efLocal_Scope && Owner == nullptr && numGeneric > 0) {
        const std::string current = element->Name();
        if (current.size() >= 2 && current.compare(current.size() - 2, 2, "<>") == 0)
            FSymbolFinder->RemoveSymbol(element);
        element->SetName(current.substr(0, current.find('<')) + "<" + std::to_string(numGeneric) + ">");
        FSymbolFinder->AddSymbol(element);
    }
    // The current token is "=" (or the end of a forward declaration's text).
    if (ctx.CurrToken() == toEquals) ParseTypeDenoter(element, false, false);
    // The type a nested one is declared in is its outer type, never its
    // ancestor: what has no ancestor of its own (an alias of a type outside
    // the run, a record, an enumeration) keeps no owner.
    if (Owner != nullptr && element->Owner() == Owner) element->SetOwner(nullptr);
    PopGenericParamNames();
    FSymbolFinder->PushPendingLocalSymbols();
    FCurrGenericTypeParams->Clear();
}

}  // namespace orl
