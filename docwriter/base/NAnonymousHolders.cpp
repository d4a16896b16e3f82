#include "docwriter/base/NAnonymousHolders.h"

#include "analysis/PManager.h"
#include "docwriter/base/NUtils.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"

namespace orl {

namespace {

// Steps through types of types ("array of set of (...)") and from holder to
// holder; a bound, as the chains are written in one declaration.
constexpr int MaxSteps = 16;

// Whether the element is a generic instance's copy of a declaration, or a
// member of such a copy (the field of TBox<Integer> copied from TBox<T>'s).
bool OfAnInstance(const TAbsElement* E) {
    const auto* Base = ElemCast<TAbsBaseElement>(E);
    return IsGenericCopy(E) || (Base != nullptr && IsGenericCopy(Base->Owner()));
}

}  // namespace

TAnonymousHolders::TAnonymousHolders(const TIdentifierLists& Lists) {
    // The first declaration of a type holds it: a type the run made is
    // declared where it is used, once. An instance of a generic shares the
    // types its generic's declarations made: the declarations hold them,
    // not their copies, whichever the lists give first.
    for (const bool Copies : {false, true}) {
        for (const TIdList* List : {Lists.FieldsList.get(), Lists.VarsList.get(), Lists.ConstsList.get(),
                                    Lists.PropsList.get(), Lists.TypesList.get()}) {
            if (List == nullptr) continue;
            for (const TAbsElement* E : List->Items()) {
                const auto* Typed = ElemCast<TAbsTypedElement>(E);
                if (Typed == nullptr || OfAnInstance(E) != Copies) continue;
                // A signature of no type of its own is its first name's.
                if (const TAbsSubprog* Sub = Typed->ProcTypeSub(); Sub != nullptr && Sub->PasType() == nullptr)
                    FSignatureHolders.try_emplace(Sub, E);
                // The type it is declared of (a named type's own, its element
                // type), then that type's element type.
                const TAbsElement* Type = Typed->PasType();
                bool Element = false;
                if (Type == nullptr || Type == E) {
                    Type = Typed->BaseType();
                    Element = true;
                }
                for (int Step = 0; Step < MaxSteps && Type != nullptr && Type != E && IsAnonymousType(Type); ++Step) {
                    FHolders.try_emplace(Type, THolder{E, Element});
                    const TPascalType* Base = static_cast<const TPascalType*>(Type)->BaseType();
                    Type = Base != Type ? Base : nullptr;
                    Element = true;
                }
            }
        }
    }
}

const TAbsElement* TAnonymousHolders::HolderOf(const TAbsElement* Type) const {
    for (int Step = 0; Step < MaxSteps && IsAnonymousType(Type); ++Step) {
        const auto It = FHolders.find(Type);
        if (It == FHolders.end()) return nullptr;
        Type = It->second.Holder;
    }
    return IsAnonymousType(Type) ? nullptr : Type;
}

std::string TAnonymousHolders::HolderName(const TAbsElement* Holder, int Depth) const {
    // A member of a type the run named (Spot: record Inner: record ...)
    // goes by that type's holder (Spot.Inner); past the bound (records
    // nested sixty deep) it stands alone.
    const auto* Base = ElemCast<TAbsBaseElement>(Holder);
    const TAbsElement* Owner = Base != nullptr && !Holder->IsExactlyType() ? Base->Owner() : nullptr;
    if (IsAnonymousType(Owner)) {
        const TAbsElement* Up = Depth < MaxSteps ? HolderOf(Owner) : nullptr;
        return Up != nullptr ? HolderName(Up, Depth + 1) + "." + Holder->Name() : Holder->Name();
    }
    std::string Chain = TCodeHandler::OwnerChainName(Holder);
    return Chain.find('@') == std::string::npos ? Chain : Holder->Name();
}

std::string TAnonymousHolders::TitleOf(const TAbsElement* Type) const {
    if (!IsAnonymousType(Type)) return {};
    // Through the types the run named that hold it (the enumeration of
    // "set of (A, B)"): the type of their elements.
    const TAbsElement* Holder = Type;
    bool Element = false;
    for (int Step = 0; Step < MaxSteps && IsAnonymousType(Holder); ++Step) {
        const auto It = FHolders.find(Holder);
        if (It == FHolders.end()) return {};
        Element = Element || It->second.Element || Holder != Type;
        Holder = It->second.Holder;
    }
    if (IsAnonymousType(Holder)) return {};
    std::string_view Kind;
    switch (Type->TypeKind()) {
        case ktRecord: Kind = "record"; break;
        case ktEnum: Kind = "enumeration"; break;
        case ktSet: Kind = "set"; break;
        case ktOldObject: Kind = "object"; break;
        case ktArrayDyn:
        case ktArrayStat: Kind = "array"; break;
        case ktSubRange: Kind = "subrange"; break;
        case ktProceduralType: Kind = "procedural type"; break;
        default: Kind = "type"; break;
    }
    std::string Title = HolderName(Holder, 0) + "'s ";
    if (Element) Title += "element ";
    Title += Kind;
    return Title;
}

bool TAnonymousHolders::ListedByHolder(const TAbsElement* Member, const TAbsElement* Owner) {
    const bool Value = Member != nullptr && Member->IsExactlyConstant() &&
                       static_cast<const TPascalConstant*>(Member)->IsEnumerated();
    return IsAnonymousType(Owner) && !Value;
}

const TAbsElement* TAnonymousHolders::HolderOfSignature(const TAbsElement* Sub) const {
    const auto It = FSignatureHolders.find(Sub);
    return It == FSignatureHolders.end() ? nullptr : It->second;
}

}  // namespace orl
