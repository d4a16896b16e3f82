#include "model/POverrideParameters.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"

namespace orl {

namespace {

// The type another name stands for (TWebString = string).
const TPascalType* Renamed(const TPascalType* T) {
    for (int step = 0; T != nullptr && step < 16; ++step) {
        const TPascalType* renamed = T->PasType();
        if (renamed == nullptr || renamed == T || !T->IsExactlyType()) break;
        T = renamed;
    }
    return T;
}

// A generic instance's copy stands for its generic.
const TAbsElement* Generic(const TAbsElement* E) {
    for (int step = 0; step < 16; ++step) {
        const auto* base = ElemCast<TAbsBaseElement>(const_cast<TAbsElement*>(E));
        if (base == nullptr || base->BaseGenericType() == nullptr) break;
        E = base->BaseGenericType();
    }
    return E;
}

// The name of a generic an instance's name begins with (IComparer of
// "IComparer<T>").
std::string_view GenericNameOf(const TPascalType* T, std::string& Scratch) {
    const std::string_view name = T->NameView(Scratch);
    return name.substr(0, name.find('<'));
}

// Whether A and B are alike; Loose counts the places where a type
// nothing here declares stood for one that is declared.
bool Alike(const TPascalType* A, const TPascalType* B, int Depth, int& Loose) {
    A = Renamed(A);
    B = Renamed(B);
    if (A == B) return true;
    if (A == nullptr || B == nullptr) return false;
    if (A->NameKey() == B->NameKey() || Generic(A) == Generic(B)) return true;
    const auto unknown = [](const TPascalType* T) { return !T->Declared() && T->PasTypeKind() == ktUnknown; };
    if (unknown(A) || unknown(B)) {
        if (!unknown(A) || !unknown(B)) ++Loose;
        return true;
    }
    const std::vector<TPascalType*>* argsA = A->GenericArgs();
    const std::vector<TPascalType*>* argsB = B->GenericArgs();
    if (Depth >= 8 || argsA == nullptr || argsB == nullptr || argsA->empty() || argsA->size() != argsB->size() ||
        A->BaseGenericType() != nullptr || B->BaseGenericType() != nullptr)
        return false;
    std::string scratchA, scratchB;
    if (!SameTextAscii(GenericNameOf(A, scratchA), GenericNameOf(B, scratchB))) return false;
    for (std::size_t i = 0; i < argsA->size(); ++i)
        if (!Alike((*argsA)[i], (*argsB)[i], Depth + 1, Loose)) return false;
    return true;
}

}  // namespace

int OverrideParameterDistance(const TAbsSubprog* M, const TAbsSubprog* Base) {
    if (M->NumParameters() != Base->NumParameters() || M->IsAnyFunction() != Base->IsAnyFunction()) return -1;
    int loose = 0;
    for (int i = 0; i < M->NumParameters(); ++i) {
        const TPascalParameter* p = M->GetParam(i);
        const TPascalParameter* q = Base->GetParam(i);
        if (p == nullptr || q == nullptr || p->ParamType() != q->ParamType()) return -1;
        if (!Alike(p->PasType(), q->PasType(), 0, loose)) return -1;
    }
    return loose;
}

}  // namespace orl
