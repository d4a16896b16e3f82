#include "docwriter/site/NSignature.h"

#include "analysis/PCodUtil.h"
#include "foundation/AsciiCase.h"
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

}  // namespace

std::string KindSignature(const TAbsElement* Elem) {
    if (Elem == nullptr || !Elem->IsAbsBaseElement()) return {};
    const auto* Member = static_cast<const TAbsBaseElement*>(Elem);
    const auto* Owner = ElemCast<TPascalType>(static_cast<const TAbsElement*>(Member->Owner()));
    if (Owner == nullptr) return {};
    const int Sort = SortOf(Elem);
    for (const TMembers* Members : {&Owner->Members(), &Owner->ClassMembers()})
        for (const TAbsBaseElement* M : Members->Items())
            if (M != nullptr && M != Member && M->NameKey() == Member->NameKey() && SortOf(M) != Sort) {
                // The export names an operator's kind by none.
                const std::string Kind = Sort == 1 ? std::string("operator") : AsciiLowerCase(GetElementKindName(*Elem));
                return Kind.empty() ? std::string() : " (" + Kind + ")";
            }
    return {};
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
                const std::string Name = T->Name();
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
