/*
 * Hands out the elements of the code model from a run's pools and keeps notes that lead from a
 * name key to the types built on a base of that name. The factories share one path: take a free
 * element, name it, place it, then set its scope and the values of its class. The notes are only
 * added to when types change; TypesWithBaseTypeNamed checks them against the elements' current
 * state and drops what no longer holds. ResetObjectPools has to clear pools, notes and slots
 * together, because notes and slots point to pooled elements.
 */
#include "model/PObjPool.h"

#include "model/PAnalysisGlobals.h"
#include "model/PIdList.h"
#include "model/PModelServices.h"

namespace orl {

namespace {
// A type without a run has nowhere to keep notes, so its callers skip the work on null.
TTypeNameNotes* NotesOf(const TPascalType* typ) {
    TAnalysisGlobals* run = typ->Run();
    return run != nullptr ? &run->Pools().TypeNames : nullptr;
}

void NoteBase(TTypeNameNotes& notes, const TPascalType* base, int32_t key) {
    if (key <= 0) return;
    // Grows past the key by half the old size, so steadily rising keys do not force a resize each
    // time: with size 100, key 100 gives 151 entries.
    if (static_cast<size_t>(key) >= notes.BasesByKey.size())
        notes.BasesByKey.resize(static_cast<size_t>(key) + 1 + notes.BasesByKey.size() / 2);
    // No check for duplicates: a base renamed away and back before the next lookup stands here
    // twice, and its types are then returned twice.
    notes.BasesByKey[static_cast<size_t>(key)].push_back(base);
}
}  // namespace

// Counts only go up, one for each naming; a later rename takes nothing back. Keys of 0 or less are
// not counted, and TypeNameKeyUses gives 0 for them.
void NoteTypeNameKey(TAnalysisGlobals& run, int32_t key) {
    if (key <= 0) return;
    std::vector<uint32_t>& counts = run.Pools().TypeNames.KeyCounts;
    if (static_cast<size_t>(key) >= counts.size()) counts.resize(static_cast<size_t>(key) + 1 + counts.size() / 2);
    ++counts[static_cast<size_t>(key)];
}

// The base must not be null, as it is read when first met. The type is appended on each call, so
// giving it the same base twice lists it twice.
void NoteTypeBaseType(TPascalType* typ, TPascalType* base) {
    TTypeNameNotes* notes = NotesOf(typ);
    if (notes == nullptr) return;
    auto [it, added] = notes->TypesByBase.try_emplace(base);
    // Only a base's first appearance notes it by name; later changes arrive through
    // NoteTypeRenamed. A declared base is left out because lookups want undeclared ones only.
    // NoteBase does not touch TypesByBase, so the iterator stays valid.
    if (added && !base->Declared()) NoteBase(*notes, base, base->NameKey());
    it->second.push_back(typ);
}

void NoteTypeRenamed(const TPascalType* typ, int32_t key) {
    TTypeNameNotes* notes = NotesOf(typ);
    // Only types that serve as a base matter here. The test for an empty map comes first and
    // spares a hash lookup while no base has been noted.
    if (notes == nullptr || notes->TypesByBase.empty() || notes->TypesByBase.count(typ) == 0) return;
    // The entry under the former key is left in place; the next lookup of that key removes it.
    NoteBase(*notes, typ, key);
}

// Appends to out without clearing it, so a caller can gather the results of several keys. An
// unknown key adds nothing.
void TypesWithBaseTypeNamed(TAnalysisGlobals& run, int32_t key, std::vector<TPascalType*>& out) {
    TTypeNameNotes& notes = run.Pools().TypeNames;
    if (key <= 0 || static_cast<size_t>(key) >= notes.BasesByKey.size()) return;
    std::vector<const TPascalType*>& bases = notes.BasesByKey[static_cast<size_t>(key)];
    // Stale entries go as they are met: a base renamed or declared since
    // (noted again under its new name, or once no longer declared), a type
    // given another base since (noted again if it gets this one back).
    size_t kept = 0;
    for (const TPascalType* base : bases) {
        // A skipped base leaves this key's list but keeps its types in TypesByBase, so noting it
        // again under another name brings them back.
        if (base->NameKey() != key || base->Declared()) continue;
        // Valid bases move down in place and keep their order. If the second of three was renamed,
        // the third takes index 1 and the list is cut to two. The write index never passes the
        // read position, so no unread entry is lost.
        bases[kept++] = base;
        // The entry exists already: both functions that note a base do so only once it is a key of
        // TypesByBase.
        std::vector<TPascalType*>& types = notes.TypesByBase[base];
        std::erase_if(types, [base](const TPascalType* t) { return t->BaseType() != base; });
        out.insert(out.end(), types.begin(), types.end());
    }
    bases.resize(kept);
}

// Keys outside the table were never counted and give 0. A result of 1 means that the name was
// given just once.
uint32_t TypeNameKeyUses(const TAnalysisGlobals& run, int32_t key) {
    const std::vector<uint32_t>& counts = run.Pools().TypeNames.KeyCounts;
    return key > 0 && static_cast<size_t>(key) < counts.size() ? counts[static_cast<size_t>(key)] : 0;
}

void ResetObjectPools(TAnalysisGlobals& run) {
    // Elements are cleared, not destroyed, and the same addresses are handed out again. Any
    // pointer kept from before would then quietly mean a different element, which is why the slots
    // and notes are emptied too.
    run.Pools().ResetAll();
    // The renames of the elements just freed concern no list any more.
    ForgetIdListRenames(run);
    PredefinedSlots(run).Clear();
    // Every pooled type is nameless again.
    run.Pools().TypeNames = TTypeNameNotes{};
}

namespace {

// Private members declared in the interface section are visible only inside
// their unit: they count as module-global.
TElementFlags AdjustedScope(TElementFlags scope, TElementFlags classScope) {
    // A private field of a class in the interface section comes in as efInterfaced_Scope and
    // leaves as efModuleGlobal_Scope. Protected and public members, and members in any other
    // scope, keep theirs.
    if (scope == efInterfaced_Scope && (classScope == efPrivate_Member || classScope == efStrictPrivate_Member))
        return efModuleGlobal_Scope;
    return scope;
}

// The pointer to member picks the pool and lets the compiler deduce the element type, so a factory
// cannot pair a class with the wrong pool. Values not set here or by the factory are those of a
// new or cleared element.
template <class T>
T* TakeNamed(TAnalysisGlobals& run, TObjectPool<T> TObjectPools::*pool, std::string_view name, const TLoc& loc) {
    T* e = (run.Pools().*pool).Take(&run);
    e->SetName(name);
    e->SetDeclarationBeginsLoc(loc);
    return e;
}

// Sets up the implicit Result variable, placed where its function is declared and local to it. The
// function must already have that variable, as it is used without a test.
void NameResultVar(TPascalFunction* f, const TLoc& loc) {
    TPascalVariable* result = f->ResultVar();
    result->SetName("Result");
    result->SetDeclarationBeginsLoc(loc);
    result->SetScope(efLocal_Scope);
}

}  // namespace

TPascalField* NewPooledField(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope, TElementFlags classScope,
                             bool classData) {
    TPascalField* e = TakeNamed(run, &TObjectPools::Fields, name, loc);
    // The class scope is stored as given and only the general scope is narrowed, so the element
    // still shows that it is private.
    e->SetClassScope(classScope);
    e->SetClassData(classData);
    e->SetScope(AdjustedScope(scope, classScope));
    return e;
}

TPascalStrucFunction* NewPooledStrucFunction(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                             bool classMethod, TElementFlags classScope, bool ownerIsInterface) {
    TPascalStrucFunction* e = TakeNamed(run, &TObjectPools::StrucFunctions, name, loc);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    // Interface methods have no body that could use Result, so their result variable is left
    // unnamed.
    if (!ownerIsInterface) NameResultVar(e, loc);
    return e;
}

TPascalStrucProcedure* NewPooledStrucProcedure(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                               bool classMethod, TElementFlags classScope) {
    TPascalStrucProcedure* e = TakeNamed(run, &TObjectPools::StrucProcedures, name, loc);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    return e;
}

TPascalOperator* NewPooledOperator(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope) {
    TPascalOperator* e = TakeNamed(run, &TObjectPools::Operators, name, loc);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    // Operators always return a value, so Result is named without a condition here.
    NameResultVar(e, loc);
    return e;
}

TPascalConstant* NewPooledConstant(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TPascalKindOfType kindOfType) {
    TPascalConstant* e = TakeNamed(run, &TObjectPools::Constants, name, loc);
    e->SetScope(scope);
    e->SetPasTypeKind(kindOfType);
    return e;
}

TPascalConstructor* NewPooledConstructor(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                         bool classMethod, TElementFlags classScope) {
    TPascalConstructor* e = TakeNamed(run, &TObjectPools::Constructors, name, loc);
    // Constructors take the given scope unchanged; AdjustedScope is not applied to them, nor to
    // destructors and properties.
    e->SetScope(scope);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    return e;
}

TPascalDestructor* NewPooledDestructor(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                       bool classMethod, TElementFlags classScope) {
    TPascalDestructor* e = TakeNamed(run, &TObjectPools::Destructors, name, loc);
    e->SetScope(scope);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    return e;
}

// Sets only name and place; no scope is given, so the element keeps its initial one.
TDfmObject* NewPooledDfmObject(TAnalysisGlobals& run, std::string_view name, const TLoc& loc) {
    return TakeNamed(run, &TObjectPools::DfmObjects, name, loc);
}

TPascalFunction* NewPooledFunction(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalFunction* e = TakeNamed(run, &TObjectPools::Functions, name, loc);
    e->SetScope(scope);
    NameResultVar(e, loc);
    return e;
}

TPascalParameter* NewPooledParameter(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                     TElementFlags paramType) {
    TPascalParameter* e = TakeNamed(run, &TObjectPools::Parameters, name, loc);
    e->SetScope(scope);
    // SameParameters compares this value, so two routines differ when only their way of passing a
    // parameter differs.
    e->SetParamType(paramType);
    return e;
}

TPascalProcedure* NewPooledProcedure(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalProcedure* e = TakeNamed(run, &TObjectPools::Procedures, name, loc);
    e->SetScope(scope);
    return e;
}

TPascalProperty* NewPooledProperty(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope, bool classProperty) {
    TPascalProperty* e = TakeNamed(run, &TObjectPools::Properties, name, loc);
    e->SetClassScope(classScope);
    e->SetClassProperty(classProperty);
    e->SetScope(scope);
    return e;
}

TPascalPropertyInstance* NewPooledPropertyInstance(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalPropertyInstance* e = TakeNamed(run, &TObjectPools::PropertyInstances, name, loc);
    e->SetScope(scope);
    return e;
}

TPascalFieldInstance* NewPooledFieldInstance(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalFieldInstance* e = TakeNamed(run, &TObjectPools::FieldInstances, name, loc);
    e->SetScope(scope);
    return e;
}

// Setting the kind may give the type its default ancestor from the root slots, so the root types
// must have been made through NewPooledSystemType before ordinary classes and interfaces.
TPascalType* NewPooledType(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope, TPascalKindOfType kindOfType) {
    TPascalType* e = run.Pools().Types.Take(&run);
    e->SetDeclarationBeginsLoc(loc);
    e->SetName(name);
    e->SetScope(scope);
    e->SetPasTypeKind(kindOfType);
    return e;
}

// Meant for the two root types only: any kind other than ktClass fills the interface slot, and a
// second call for the same slot replaces the earlier root.
TPascalType* NewPooledSystemType(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                 TPascalKindOfType kindOfType) {
    TPascalType* e = run.Pools().Types.Take(&run);
    e->SetDeclarationBeginsLoc(loc);
    e->SetName(name);
    e->SetScope(scope);
    // The roots must be in their slots before their kind is set, so that they
    // get no default ancestor themselves.
    if (kindOfType == ktClass)
        PredefinedSlots(run).RootClassType = e;
    else
        PredefinedSlots(run).RootInterfaceType = e;
    e->SetPasTypeKind(kindOfType);
    return e;
}

TPascalVariable* NewPooledVariable(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalVariable* e = TakeNamed(run, &TObjectPools::Variables, name, loc);
    e->SetScope(scope);
    return e;
}

TJumpLabel* NewPooledLabel(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope) {
    TJumpLabel* e = TakeNamed(run, &TObjectPools::Labels, name, loc);
    e->SetScope(scope);
    return e;
}

// A module gets a module type in place of a scope, which is not set here.
TModule* NewPooledModule(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags moduleType) {
    TModule* e = TakeNamed(run, &TObjectPools::Modules, name, loc);
    e->SetModuleType(moduleType);
    return e;
}

// Blocks have no name, so TakeNamed does not fit. Declaration and implementation start at the same
// place, since a block is not declared apart from its code.
TModuleBlock* NewPooledModuleBlock(TAnalysisGlobals& run, const TLoc& loc, TElementFlags blockType) {
    TModuleBlock* e = run.Pools().ModuleBlocks.Take(&run);
    e->SetDeclarationBeginsLoc(loc);
    e->SetImplementationBeginsLoc(loc);
    e->SetBlockType(blockType);
    return e;
}

// Size tells the room, not the elements made: Fields shows 2048 even when empty, and 2112 once the
// 2049th field needs a second block of 64. A reset brings NumUsed to 0 but leaves Size as it was.
TPoolStats PoolStatsOf(TAnalysisGlobals& run, TElementClass c) {
    TObjectPools& p = run.Pools();
    // Each pool is a type of its own, so a generic lambda reads them all.
    auto stats = [](const auto& pool) { return TPoolStats{pool.Size(), pool.NumUsed()}; };
    switch (c) {
        case TElementClass::PascalField: return stats(p.Fields);
        case TElementClass::PascalStrucFunction: return stats(p.StrucFunctions);
        case TElementClass::PascalStrucProcedure: return stats(p.StrucProcedures);
        case TElementClass::PascalOperator: return stats(p.Operators);
        case TElementClass::PascalConstant: return stats(p.Constants);
        case TElementClass::PascalConstructor: return stats(p.Constructors);
        case TElementClass::PascalDestructor: return stats(p.Destructors);
        case TElementClass::DfmObject: return stats(p.DfmObjects);
        case TElementClass::PascalFunction: return stats(p.Functions);
        case TElementClass::PascalParameter: return stats(p.Parameters);
        case TElementClass::PascalProcedure: return stats(p.Procedures);
        case TElementClass::PascalProperty: return stats(p.Properties);
        case TElementClass::PascalPropertyInstance: return stats(p.PropertyInstances);
        case TElementClass::PascalFieldInstance: return stats(p.FieldInstances);
        case TElementClass::PascalType: return stats(p.Types);
        case TElementClass::PascalVariable: return stats(p.Variables);
        case TElementClass::JumpLabel: return stats(p.Labels);
        case TElementClass::Module: return stats(p.Modules);
        case TElementClass::ModuleBlock: return stats(p.ModuleBlocks);
        // Element classes without a pool report zero for both figures.
        default: return {};
    }
}

}  // namespace orl
