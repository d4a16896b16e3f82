#include "docwriter/site/NSignature.h"

#include <algorithm>
#include <mutex>

#include "analysis/PCodUtil.h"
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace orl {

namespace {

const char* KindWord(TElementFlags Kind) {
    switch (Kind) {
    case efConst_Param:
    case efUntypedConst_Param: return "const ";
    case efVar_Param:
    case efUntypedVar_Param: return "var ";
    case efOut_Param:
    case efUntypedOut_Param: return "out ";
    default: return "";
    }
}

// The sorts of member a reader tells apart by the kind alone: routines of
// one name are overloads, told apart by their parameters.
int SortOf(const TAbsElement* E) {
    if (E->IsExactlyOperator()) return 1;
    if (E->IsSubprog()) return 2;
    if (E->IsExactlyProperty()) return 3;
    return 4;
}

// The member's type, when it is a member of one.
const TPascalType* OwnerOf(const TAbsElement* Elem) {
    if (Elem == nullptr || !Elem->IsAbsBaseElement()) return nullptr;
    return ElemCast<TPascalType>(static_cast<const TAbsElement*>(static_cast<const TAbsBaseElement*>(Elem)->Owner()));
}

// The kind word of Elem, of sort Sort.
std::string KindWordOf(const TAbsElement& Elem, int Sort) {
    // The export names an operator's kind by none.
    const std::string Kind = Sort == 1 ? std::string("operator") : AsciiLowerCase(GetElementKindName(Elem));
    return Kind.empty() ? std::string() : " (" + Kind + ")";
}

// Types of fewer members are walked for each question.
constexpr std::size_t kNameSortsFrom = 32;

// A parameter's type as its declaration writes it: a generic's use with
// its own arguments (TPredicate<TSource>, TFunc<T,IEnumerable<TResult>>),
// not the generic's parameters nor an instance's counted name.
std::string ParamTypeName(const TPascalParameter* P, const TPascalType* T) {
    std::string Name = T->Name();
    const TAnalysisGlobals* Run = P->Run();
    if (Run == nullptr) return Name;
    const auto Written = Run->WrittenTypeUses.find(P);
    if (Written == Run->WrittenTypeUses.end() || Written->second.Type != T) return Name;
    Name.erase(std::min(Name.find('<'), Name.size()));
    // Written compactly, as the signatures name every type.
    for (const char C : Written->second.Args)
        if (C != ' ' || Name.back() != ',') Name += C;
    return Name;
}

}  // namespace

std::string KindSignature(const TAbsElement* Elem) {
    const TPascalType* Owner = OwnerOf(Elem);
    if (Owner == nullptr) return {};
    const auto* Member = static_cast<const TAbsBaseElement*>(Elem);
    const int Sort = SortOf(Elem);
    for (const TMembers* Members : {&Owner->Members(), &Owner->ClassMembers()})
        for (const TAbsBaseElement* M : Members->Items())
            if (M != nullptr && M != Member && M->NameKey() == Member->NameKey() && SortOf(M) != Sort)
                return KindWordOf(*Elem, Sort);
    return {};
}

const TKindSignatures::TNameSorts& TKindSignatures::NameSorts(const TPascalType& Owner) const {
    {
        const std::shared_lock Read(FLock);
        if (const auto It = FTypes.find(&Owner); It != FTypes.end()) return It->second;
    }
    TNameSorts Sorts;
    Sorts.reserve(Owner.Members().Items().size() + Owner.ClassMembers().Items().size());
    for (const TMembers* Members : {&Owner.Members(), &Owner.ClassMembers()})
        for (const TAbsBaseElement* M : Members->Items())
            if (M != nullptr) Sorts.emplace_back(M->NameKey(), static_cast<std::uint8_t>(1u << SortOf(M)));
    std::sort(Sorts.begin(), Sorts.end());
    // One entry a key, its sorts' bits together.
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < Sorts.size(); ++I) {
        if (Kept > 0 && Sorts[Kept - 1].first == Sorts[I].first)
            Sorts[Kept - 1].second |= Sorts[I].second;
        else
            Sorts[Kept++] = Sorts[I];
    }
    Sorts.resize(Kept);
    Sorts.shrink_to_fit();
    const std::unique_lock Write(FLock);
    // Another thread may have found them meanwhile: the first stays.
    return FTypes.try_emplace(&Owner, std::move(Sorts)).first->second;
}

std::string TKindSignatures::Kind(const TAbsElement* Elem) const {
    const TPascalType* Owner = OwnerOf(Elem);
    if (Owner == nullptr) return {};
    if (Owner->Members().Items().size() + Owner->ClassMembers().Items().size() < kNameSortsFrom)
        return KindSignature(Elem);
    // Another member of the name is of another sort exactly when the name
    // has a sort besides the member's own (the member is of its own sort).
    const std::int32_t Key = static_cast<const TAbsBaseElement*>(Elem)->NameKey();
    const TNameSorts& Sorts = NameSorts(*Owner);
    const auto It = std::lower_bound(Sorts.begin(), Sorts.end(), Key,
                                     [](const auto& Entry, std::int32_t K) { return Entry.first < K; });
    const int Sort = SortOf(Elem);
    if (It == Sorts.end() || It->first != Key || (It->second & ~(1u << Sort)) == 0) return {};
    return KindWordOf(*Elem, Sort);
}

std::string TKindSignatures::Title(const TAbsElement* Elem) const {
    if (Elem != nullptr && Elem->IsSubprog() && static_cast<const TAbsSubprog*>(Elem)->ClassMethod()) {
        if (Elem->IsExactlyConstructor()) return " (class constructor)";
        if (Elem->IsExactlyDestructor()) return " (class destructor)";
    }
    return OverloadSignature(Elem) + Kind(Elem);
}

bool MeetsOverloads(const TAbsElement* Elem) {
    if (Elem == nullptr || !Elem->IsSubprog()) return false;
    const auto* S = static_cast<const TAbsSubprog*>(Elem);
    return S->IsOverloaded() || S->Overloads() != nullptr || S->OverloadedBy() != nullptr;
}

std::string OverloadSignature(const TAbsElement* Elem) {
    if (const auto* Prop = ElemCast<TPascalProperty>(Elem))
        return Prop->IndexOverloaded() ? Prop->IndexSignature() : std::string();
    if (!MeetsOverloads(Elem)) return {};
    const auto* S = static_cast<const TAbsSubprog*>(Elem);
    std::string Text = "(";
    if (const std::vector<TPascalParameter*>* Params = S->ParamsOrNull())
        for (const TPascalParameter* P : *Params) {
            if (P == nullptr) continue;
            if (Text.size() > 1) Text += "; ";
            Text += KindWord(P->ParamType());
            if (const TPascalType* T = P->PasType()) {
                const std::string Name = ParamTypeName(P, T);
                // A type the run named for itself (an open array) reads as
                // what it is.
                Text += !Name.empty() && Name[0] == '@' ? std::string("array") : Name;
            } else if (P->PasTypeKind() == ktArrayDyn) {
                // An open array parameter has no type of its own, only its
                // elements' ("array of Integer"); none for "array of const".
                const TPascalType* Element = P->BaseType();
                const std::string Name = Element != nullptr ? Element->Name() : std::string();
                Text += "array of ";
                Text += Name.empty() || Name[0] == '@' ? std::string("const") : Name;
            }
            if (Text.back() == ' ') Text.pop_back();
        }
    Text += ")";
    if (Elem->IsExactlyOperator())
        if (const TPascalType* Result = static_cast<const TPascalFunction*>(Elem)->ResultType()) {
            const std::string Name = Result->Name();
            if (!Name.empty() && Name[0] != '@') Text += ": " + Name;
        }
    return Text;
}

std::string TitleSignature(const TAbsElement* Elem) {
    if (Elem != nullptr && Elem->IsSubprog() && static_cast<const TAbsSubprog*>(Elem)->ClassMethod()) {
        if (Elem->IsExactlyConstructor()) return " (class constructor)";
        if (Elem->IsExactlyDestructor()) return " (class destructor)";
    }
    return OverloadSignature(Elem) + KindSignature(Elem);
}

}  // namespace orl
