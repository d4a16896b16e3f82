// Members a class inherits from a generic ancestor of the run that its
// ancestor list gives arguments (TRecBox = class(TBox<TRec>)): the member of
// a parameter's type is of the argument's there, as in the instance itself.

#include "model/PCodElem.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PGenericAncestors.h"

namespace orl {

namespace {

// The copy the instance holds of a member of its generic.
TAbsBaseElement* CopyOfMember(const TPascalType& Instance, const TAbsBaseElement* Member) {
    for (const TMembers* list : {&Instance.Members(), &Instance.ClassMembers()})
        for (TAbsBaseElement* m : list->Items())
            if (m != nullptr && m->BaseGenericType() == Member) return m;
    return nullptr;
}

bool IsSameOrDescendant(const TAbsTypedElement* Type, const TAbsTypedElement* Of) {
    return Type != nullptr && Of != nullptr && (Type == Of || IsAncestorOf(Of, Type));
}

}  // namespace

TPascalType* TCodeParser::UnqualifiedMemberScope(const TAbsTypedElement* Owner) const {
    // The innermost with object whose class has the member: its members
    // come before Self's.
    for (int i = FWithStack.Count() - 1; i >= 0; --i) {
        TAbsTypedElement* type = FWithStack.PeekOpened(i);
        if (type == nullptr) type = FWithStack.PeekType(i);
        if (type == nullptr)
            if (const TAbsBaseElement* item = FWithStack.PeekItem(i); item != nullptr && item->IsAnyVariableKind())
                type = item->PasType();
        if (type != nullptr && type->IsExactlyType() && IsSameOrDescendant(type, Owner))
            return static_cast<TPascalType*>(type);
    }
    TParserContext& ctx = *FContext;
    if (ctx.SubProgsStack().empty()) return nullptr;
    const TAbsSubprog* method = ctx.GetBottomSubprogsStack()->Sub();
    TAbsTypedElement* cls = method != nullptr ? method->Owner() : nullptr;
    for (int depth = 0; cls != nullptr && cls->IsExactlyType() && depth < kMaxDeclarationDepth; ++depth) {
        if (IsSameOrDescendant(cls, Owner)) return static_cast<TPascalType*>(cls);
        cls = static_cast<TPascalType*>(cls)->NestedOuter();
    }
    return nullptr;
}

TAbsElement* TCodeParser::MemberOfAncestorInstance(TAbsElement* Found, TPascalType* Through) {
    auto* member = ElemCast<TAbsBaseElement>(Found);
    if (member == nullptr || Through == nullptr || !member->IsMember()) return Found;
    auto* generic = ElemCast<TPascalType>(member->Owner());
    if (generic == nullptr || generic->GenericParams() == nullptr || generic == Through ||
        !TypedByGenericParam(member, generic))
        return Found;
    const std::vector<TPascalType*> args = AncestorInstanceArgs(Through, generic);
    if (args.empty()) return Found;
    auto* instance = ElemCast<TPascalType>(GenericInstanceOf(*generic, args));
    if (instance == nullptr) return Found;
    TAbsBaseElement* copy = CopyOfMember(*instance, member);
    return copy != nullptr ? copy : Found;
}

}  // namespace orl
