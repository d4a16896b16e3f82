#pragma once
// What a designator's reading and the resolution of its names share: the
// state of the designator read so far and the small questions both ask.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSteering.h"
#include "parser/PNameKeys.h"
#include "parser/PTargetSets.h"
#include "parser/PTokenReading.h"
#include "parser/PParserServices.h"
#include "parser/POutsideCollectionTypes.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

namespace orl {

struct TCodeParser::TDesignatorState {
    TIdKinds Kinds;
    TAbsSubprog* CallTarget = nullptr;
    int ParamIndex = -1;
    TAbsTypedElement* TypecastType = nullptr;
    TAbsElement* Result = nullptr;
    bool FirstName = true;
    bool Resolving = true;
    bool AfterDot = false;
    bool DotJustSeen = false;
    bool AfterGenericArgs = false;
    TModIndex UnitModIndex = -1;
    // What an index was just read for (A in A[I]): the member after it is
    // reached through A, whatever the index named last.
    TAbsBaseElement* Indexed = nullptr;
    // The element a member of a generic collection outside the run gives,
    // the name just resolved being one (Items before an index, First before
    // a dot): nothing declares it, but what follows is the element's.
    TPascalType* OutsideElement = nullptr;
    // The class a constructor just resolved makes (TCfg.Create): what a dot
    // after it selects is a member of that.
    TPascalType* Constructed = nullptr;
    // Whether resolving the member just read after a dot pushed a steer of
    // its own (its type's), which a choice among its overloads replaces; an
    // overload of no type to steer by pushed none, and a steer below it is
    // the qualifier's or an enclosing expression's, never to be replaced.
    bool MemberSteered = false;
};

namespace designator {


// An overloaded method of an ancestor named in a method of Owner, without a
// dot, inherited or with (GetNext of an abstract base in an override's
// body): the overloads of that name that Owner or a class between
// redeclares come first, as they hide the ancestor's of their parameters,
// so the choice starts at the nearest class that has one. The override of
// an abstract overload is the one called, as where the name is not
// overloaded.
inline TAbsElement* NearestOverloadOfName(const TAbsTypedElement* Owner, TAbsElement* Found) {
    auto* member = ElemCast<TAbsSubprog>(Found);
    if (member == nullptr || !member->IsOverloaded() || member->Owner() == nullptr || member->Owner() == Owner ||
        Owner == nullptr || !Owner->IsExactlyType() || !IsAncestorOf(member->Owner(), Owner))
        return Found;
    int depth = 0;
    for (const TAbsTypedElement* t = Owner; t != nullptr && t != member->Owner() && t->IsExactlyType() && depth < 64;
         t = t->Owner(), ++depth)
        for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items())
            if (m != nullptr && m->Owner() == t && m->NameKey() == member->NameKey() && m->IsSubprog() &&
                static_cast<TAbsSubprog*>(m)->IsOverloaded() && m->ElemClass() == member->ElemClass() &&
                static_cast<TAbsSubprog*>(m)->NumGenericArgs() == member->NumGenericArgs())
                return m;
    return Found;
}

inline bool EndsTypecastExpression(TCodeKind Kind) {
    switch (Kind) {
    case sAnd: case sIn: case sIs: case sMod: case sNot: case sOr: case sShl: case sShr: case sXor:
        return true;
    default:
        return false;
    }
}

inline std::int32_t KeyOf(TAnalysisGlobals& Run, const std::string& Text) {
    if (Text.empty()) return -1;
    // The table folds letter case: a name it holds is found as written; only
    // a new one is added, in lower case.
    TStringTable& table = Run.StringTable();
    const std::int32_t key = table.GetKey(Text);
    return key != -1 ? key : table.AddString(AsciiLowerCase(Text));
}

// What an index selects from a typed pointer: an element of the array it
// points to (Items[I] of Items: ^TItemArray, as Items^[I]), or else, as
// pointer arithmetic, a value of the type it points to (PRec(P)[I]).
inline TPascalType* ElementOfIndexedPointer(const TPascalType* Type) {
    if (Type == nullptr || Type->PasTypeKind() != ktPointer) return nullptr;
    TPascalType* pointed = Type->BaseType();
    if (pointed == nullptr || pointed == Type) return nullptr;
    return pointed->IsArray() ? pointed->BaseType() : pointed;
}

inline TAbsBaseElement* AsBase(TAbsElement* E) {
    return E != nullptr && E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

// The accessor through which a property (or an instance of one) is passed
// as an argument: its read element, else its write element.
inline TAbsBaseElement* PropertyAccessor(TAbsBaseElement* E) {
    const TPascalProperty* prop = nullptr;
    if (E->IsExactlyProperty())
        prop = static_cast<const TPascalProperty*>(E);
    else if (auto* instance = ElemCast<TPascalPropertyInstance>(E))
        prop = instance->Prop();
    if (prop == nullptr) return nullptr;
    return prop->ReadObj() != nullptr ? prop->ReadObj() : prop->WriteObj();
}

}  // namespace designator

}  // namespace orl
