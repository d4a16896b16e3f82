#include "docwriter/base/NAnonymousHolders.h"

#include "docwriter/base/NUtils.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"

namespace orl {

namespace {

// Steps through types of types ("array of set of (...)") and from holder to
// holder; a bound, as the chains are written in one declaration.
constexpr int MaxSteps = 16;

}  // namespace

TAnonymousHolders::TAnonymousHolders(const TIdentifierLists& Lists) {
    // The first declaration of a type holds it: a type the run made is
    // declared where it is used, once.
    for (const TIdList* List : {Lists.FieldsList.get(), Lists.VarsList.get(), Lists.ConstsList.get(),
                                Lists.PropsList.get(), Lists.TypesList.get()}) {
        if (List == nullptr) continue;
        for (const TAbsElement* E : List->Items()) {
            const auto* Typed = ElemCast<TAbsTypedElement>(E);
            if (Typed == nullptr) continue;
            // A signature of no type of its own is its first name's.
            if (const TAbsSubprog* Sub = Typed->ProcTypeSub(); Sub != nullptr && Sub->PasType() == nullptr)
                FSignatureHolders.try_emplace(Sub, E);
            // The type it is declared of (a named type's own, its element
            // type), then that type's element type.
            const TAbsElement* Type = Typed->PasType();
            if (Type == nullptr || Type == E) Type = Typed->BaseType();
            for (int Step = 0; Step < MaxSteps && Type != nullptr && Type != E && IsAnonymousType(Type); ++Step) {
                FHolders.try_emplace(Type, E);
                const TPascalType* Base = static_cast<const TPascalType*>(Type)->BaseType();
                Type = Base != Type ? Base : nullptr;
            }
        }
    }
}

const TAbsElement* TAnonymousHolders::HolderOf(const TAbsElement* Type) const {
    for (int Step = 0; Step < MaxSteps && IsAnonymousType(Type); ++Step) {
        const auto It = FHolders.find(Type);
        if (It == FHolders.end()) return nullptr;
        Type = It->second;
    }
    return IsAnonymousType(Type) ? nullptr : Type;
}

const TAbsElement* TAnonymousHolders::HolderOfSignature(const TAbsElement* Sub) const {
    const auto It = FSignatureHolders.find(Sub);
    return It == FSignatureHolders.end() ? nullptr : It->second;
}

}  // namespace orl
