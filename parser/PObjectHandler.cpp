/*
 * Turns declarations into pooled model elements along one path: create the element, tell the
 * reference registrator where its declaration begins, append it to the run's list for its family,
 * then make it findable if its scope and owner call for that. Modules skip the registrator.
 * Creation of most class members reads the class-member marker from the parser context, and the
 * same operation pops it afterwards, so one marker serves one member. Types are also kept in a
 * list of this handler, from which an index by PasType is filled step by step as it is asked for.
 */
#include "parser/PObjectHandler.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PContext.h"
#include "parser/PParserServices.h"
#include "parser/PRefRegistrator.h"
#include "parser/PSymbolFinder.h"

namespace orl {
namespace {

// The number of the run's next anonymous type.
struct TDirectTypeCounter {
    // Taken before it is incremented, so the first in-place type of a run is named "@Direct1" and
    // the second "@Direct2".
    int Next = 1;
};

}  // namespace

void ResetDirectTypeCounter(TAnalysisGlobals& Run) { Run.Parts().Get<TDirectTypeCounter>().Next = 1; }

// The context, registrator and symbol finder are held by reference and must outlive the handler.
// SrcMod may be null; AddEnumConst then treats every enumeration as unscoped.
TObjectHandler::TObjectHandler(TParserContext& Context, TRefRegistrator& RefRegistrator, TSymbolFinder& SymbolFinder,
                               IParserSourceModule* SrcMod)
    : FContext(Context), FRefRegistrator(RefRegistrator), FSrcMod(SrcMod), FSymbolFinder(SymbolFinder) {}

// True while the class-member marker is anywhere on the context's stack, not just on top. It has
// to be asked before the marker is popped, which is why the Add operations pass it to the
// element's creation and pop last.
bool TObjectHandler::ClassMember() const { return FContext.InMinorDeclType(dtClassMemberDeclaration); }

// Does nothing when the context has no interfaced list, so callers test only the scope and the
// owner.
void TObjectHandler::AddInterfaced(TAbsBaseElement* Element) {
    if (FContext.InterfacedIds()) FContext.InterfacedIds()->Add(Element);
}

// A constant with a ClassOwner becomes neither a symbol of the current scope nor an interfaced
// identifier, since its bare name must not be found outside the class. The type starts as
// ktUnknown.
TPascalConstant* TObjectHandler::AddConst(const TLoc& Loc, TPascalType* ClassOwner, bool IsResource) {
    TPascalConstant* c = NewPooledConstant(FContext.Run(), FContext.CurrTokenString(), Loc, FContext.CurrScope(), ktUnknown);
    FRefRegistrator.RegDeclarationBegins(c, Loc);
    FContext.Run().AllIds().ConstsList->AddId(c);
    if (ClassOwner == nullptr) FContext.RegisterSymbol(c);
    c->SetIsResourceString(IsResource);
    if (FContext.CurrScope() == efInterfaced_Scope && ClassOwner == nullptr) AddInterfaced(c);
    // Ends the resource string state for this constant, along with whatever was pushed above it;
    // without such an entry the pop changes nothing.
    FContext.PopMinorDeclType(dtResourceString);
    return c;
}

void TObjectHandler::AddEnumConst(const TLoc& Loc, TAbsBaseElement* Owner) {
    TPascalConstant* c = NewPooledConstant(FContext.Run(), FContext.CurrTokenString(), Loc, FContext.CurrScope(), ktUnknown);
    FRefRegistrator.RegDeclarationBegins(c, Loc);
    FContext.Run().AllIds().ConstsList->AddId(c);
    // Whether enumerations are scoped is asked for the line of the value itself, so two
    // enumerations in one module can differ. A scoped value is kept out of both the symbols and
    // the interfaced list; an unscoped one goes into them like a plain constant.
    const bool scoped = FSrcMod != nullptr && FSrcMod->ScopedEnums(Loc.Line);
    if (!scoped) FContext.RegisterSymbol(c);
    c->SetIsEnumerated(true);
    c->SetScopedEnumValue(scoped);
    // The cast is valid only for a typed element, so any other owner is left unset.
    if (Owner != nullptr && Owner->IsTyped()) c->SetOwner(static_cast<TAbsTypedElement*>(Owner));
    if (FContext.CurrScope() == efInterfaced_Scope && !scoped) AddInterfaced(c);
}

// The marker is read while the constructor is created and popped only afterwards; popping first
// would make a class constructor an ordinary one. The destructor, property and method operations
// keep the same order.
TPascalConstructor* TObjectHandler::AddConstructor(const std::string& Name, const TLoc& Loc,
                                                   TElementFlags StrucScope) {
    TPascalConstructor* c = NewPooledConstructor(FContext.Run(), Name, Loc, FContext.CurrScope(), ClassMember(), StrucScope);
    FRefRegistrator.RegDeclarationBegins(c, Loc);
    FContext.Run().AllIds().ConstructorsList->AddId(c);
    FContext.PopMinorDeclType(dtClassMemberDeclaration);
    return c;
}

TPascalDestructor* TObjectHandler::AddDestructor(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope) {
    TPascalDestructor* d = NewPooledDestructor(FContext.Run(), Name, Loc, FContext.CurrScope(), ClassMember(), StrucScope);
    FRefRegistrator.RegDeclarationBegins(d, Loc);
    FContext.Run().AllIds().DestructorsList->AddId(d);
    FContext.PopMinorDeclType(dtClassMemberDeclaration);
    return d;
}

// Unlike the methods and properties, a field learns from IsClassData whether it belongs to the
// class, and leaves the marker on the stack for the caller.
TPascalField* TObjectHandler::AddField(const TLoc& Loc, const std::string& Name, TElementFlags StrucScope,
                                       bool IsClassData) {
    TPascalField* f = NewPooledField(FContext.Run(), Name, Loc, FContext.CurrScope(), StrucScope, IsClassData);
    FRefRegistrator.RegDeclarationBegins(f, Loc);
    FContext.Run().AllIds().FieldsList->AddId(f);
    return f;
}

TPascalFunction* TObjectHandler::AddFunc(const std::string& Name, const TLoc& Loc) {
    TPascalFunction* f = NewPooledFunction(FContext.Run(), Name, Loc, FContext.CurrScope());
    FRefRegistrator.RegDeclarationBegins(f, Loc);
    FContext.Run().AllIds().FuncsList->AddId(f);
    // A local routine is the routine's own symbol (registered with its
    // locals), gone at the routine's end.
    if (FContext.CurrScope() != efLocal_Scope) FSymbolFinder.AddSymbol(f);
    return f;
}

TPascalProcedure* TObjectHandler::AddProc(const std::string& Name, const TLoc& Loc) {
    TPascalProcedure* p = NewPooledProcedure(FContext.Run(), Name, Loc, FContext.CurrScope());
    FRefRegistrator.RegDeclarationBegins(p, Loc);
    FContext.Run().AllIds().ProcsList->AddId(p);
    if (FContext.CurrScope() != efLocal_Scope) FSymbolFinder.AddSymbol(p);
    return p;
}

// A label becomes a pending symbol of the current scope but is not put in the interfaced list,
// whatever the scope.
void TObjectHandler::AddLabel(const TLoc& Loc) {
    TJumpLabel* l = NewPooledLabel(FContext.Run(), FContext.CurrTokenString(), Loc, FContext.CurrScope());
    FRefRegistrator.RegDeclarationBegins(l, Loc);
    FContext.Run().AllIds().LabelsList->AddId(l);
    FContext.RegisterSymbol(l);
}

TModule* TObjectHandler::AddModule(const std::string& Name, const TLoc& Loc, TElementFlags ModuleType) {
    TModule* m = NewPooledModule(FContext.Run(), Name, Loc, ModuleType);
    FContext.Run().AllIds().ModulesList->AddId(m);
    return m;
}

// The parameter itself is given local scope even when its routine is declared in an interface
// part; the current scope only decides below whether it becomes a symbol.
TPascalParameter* TObjectHandler::AddParameter(const TLoc& Loc, TElementFlags TypeOfParam, const TAbsSubprog* Routine) {
    TPascalParameter* p = NewPooledParameter(FContext.Run(), FContext.CurrTokenString(), Loc, efLocal_Scope, TypeOfParam);
    FRefRegistrator.RegDeclarationBegins(p, Loc);
    FContext.Run().AllIds().ParamsList->AddId(p);
    // Only the routine whose body follows sees its parameters now. Those of
    // a routine declared elsewhere (an interface, a class, a procedural type
    // declared inside a routine) become symbols when its implementation is
    // entered, or never.
    if (FContext.CurrScope() == efLocal_Scope && Routine != nullptr && FContext.CurrSubProg() == Routine)
        FContext.RegisterSymbol(p);
    return p;
}

TPascalProperty* TObjectHandler::AddProperty(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope) {
    TPascalProperty* p = NewPooledProperty(FContext.Run(), Name, Loc, FContext.CurrScope(), StrucScope, ClassMember());
    FRefRegistrator.RegDeclarationBegins(p, Loc);
    FContext.Run().AllIds().PropsList->AddId(p);
    FContext.PopMinorDeclType(dtClassMemberDeclaration);
    return p;
}

TPascalStrucFunction* TObjectHandler::AddStrucFunction(const std::string& Name, const TLoc& Loc,
                                                       TElementFlags StrucScope, bool OwnerIsInterface) {
    TPascalStrucFunction* f =
        NewPooledStrucFunction(FContext.Run(), Name, Loc, FContext.CurrScope(), ClassMember(), StrucScope, OwnerIsInterface);
    FRefRegistrator.RegDeclarationBegins(f, Loc);
    FContext.Run().AllIds().StrucFuncsList->AddId(f);
    FContext.PopMinorDeclType(dtClassMemberDeclaration);
    return f;
}

TPascalStrucProcedure* TObjectHandler::AddStrucProcedure(const std::string& Name, const TLoc& Loc,
                                                         TElementFlags StrucScope) {
    TPascalStrucProcedure* p = NewPooledStrucProcedure(FContext.Run(), Name, Loc, FContext.CurrScope(), ClassMember(), StrucScope);
    FRefRegistrator.RegDeclarationBegins(p, Loc);
    FContext.Run().AllIds().StrucProcsList->AddId(p);
    FContext.PopMinorDeclType(dtClassMemberDeclaration);
    return p;
}

TPascalOperator* TObjectHandler::AddStrucOperator(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope,
                                                  TPascalType* Owner, const IAutoList& Overloads) {
    TPascalOperator* op = NewPooledOperator(FContext.Run(), Name, Loc, FContext.CurrScope(), StrucScope);
    FRefRegistrator.RegDeclarationBegins(op, Loc);
    TIdList& operators = *FContext.Run().AllIds().OperatorsList;
    // Only operators of a record are linked. The new operator is not given its owner here, so a
    // later overload finds it only once its Owner has been set to the record.
    if (Owner != nullptr && Owner->IsRecord()) {
        // Searching from the newest back and stopping at the first match links each operator to
        // its direct predecessor: with three Add operators, the third overloads the second and the
        // second the first.
        for (int i = operators.NumItems() - 1; i >= 0; --i) {
            TAbsElement* e = operators.Item(i);
            // Only an operator of the same name is overloaded: Add never links to Subtract.
            if (e == nullptr || static_cast<TAbsSubprog*>(e)->Owner() != Owner || e->NameKey() != op->NameKey())
                continue;
            auto* previous = static_cast<TPascalOperator*>(e);
            previous->SetOverloadedBy(op);
            op->SetOverloads(previous);
            previous->IncludeDirective(pdOverload);
            op->IncludeDirective(pdOverload);
            if (Overloads) {
                Overloads->Add(previous);
                Overloads->Add(op);
            }
            break;
        }
    }
    // Appended after the search, so the operator cannot find itself as its own predecessor.
    operators.AddId(op);
    return op;
}

// The type is listed while its kind is still ktUnknown, and no symbol is registered here. A type
// nested in a class (ClassOwner given) stays out of the interfaced list.
TPascalType* TObjectHandler::AddType(const std::string& Name, TPascalType* ClassOwner, const TLoc& Loc) {
    TPascalType* t = NewPooledType(FContext.Run(), Name, Loc, FContext.CurrScope(), ktUnknown);
    FRefRegistrator.RegDeclarationBegins(t, Loc);
    FContext.Run().AllIds().TypesList->AddId(t);
    FListedTypes.push_back(t);
    if (FContext.CurrScope() == efInterfaced_Scope && ClassOwner == nullptr) AddInterfaced(t);
    return t;
}

// Each listed type is looked at once: if five were indexed by the first call and two were added
// since, the next call reads only those two. A type whose PasType is null at that moment is passed
// over for good, unless NoteTypeOf adds it. The returned vector may grow with a later call or
// NoteTypeOf, so do not iterate over it across either.
const std::vector<TPascalType*>& TObjectHandler::ListedTypesOnceOf(const TPascalType* Of) {
    for (; FListedLookedAt < FListedTypes.size(); ++FListedLookedAt) {
        TPascalType* t = FListedTypes[FListedLookedAt];
        if (t->PasType() != nullptr) FListedByType[t->PasType()].push_back(t);
    }
    static const std::vector<TPascalType*> none;
    const auto it = FListedByType.find(Of);
    return it == FListedByType.end() ? none : it->second;
}

TPascalType* TObjectHandler::AddDirectType(const TLoc& Loc) {
    const std::string name = "@Direct" + std::to_string(FContext.Run().Parts().Get<TDirectTypeCounter>().Next++);
    return AddType(name, nullptr, Loc);
}

TPascalVariable* TObjectHandler::AddVar(const TLoc& Loc) {
    TPascalVariable* v = NewPooledVariable(FContext.Run(), FContext.CurrTokenString(), Loc, FContext.CurrScope());
    FRefRegistrator.RegDeclarationBegins(v, Loc);
    FContext.Run().AllIds().VarsList->AddId(v);
    FContext.RegisterSymbol(v);
    if (FContext.CurrScope() == efInterfaced_Scope) AddInterfaced(v);
    return v;
}

// Picks the Add operation by element class. Operators are passed without an owner or list, so no
// overload links are made for them; a class not listed here throws.
TAbsBaseElement* TObjectHandler::AddAnObject(TElementClass ElementClass, const std::string& Name, const TLoc& Loc,
                                             TElementFlags StrucScope, bool OwnerIsInterface) {
    switch (ElementClass) {
    case TElementClass::PascalType:
        return AddType(Name, nullptr, Loc);
    case TElementClass::PascalStrucProcedure:
        return AddStrucProcedure(Name, Loc, StrucScope);
    case TElementClass::PascalStrucFunction:
        return AddStrucFunction(Name, Loc, StrucScope, OwnerIsInterface);
    case TElementClass::PascalField:
        return AddField(Loc, Name, StrucScope, false);
    case TElementClass::PascalConstructor:
        return AddConstructor(Name, Loc, StrucScope);
    case TElementClass::PascalDestructor:
        return AddDestructor(Name, Loc, StrucScope);
    case TElementClass::PascalOperator:
        return AddStrucOperator(Name, Loc, StrucScope, nullptr, nullptr);
    case TElementClass::PascalProperty:
        return AddProperty(Name, Loc, StrucScope);
    case TElementClass::PascalConstant:
        return AddConst(Loc, nullptr, false);
    default:
        throw Exception("ERROR in AddObject");
    }
}

}  // namespace orl
