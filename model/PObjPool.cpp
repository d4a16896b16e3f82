#include "model/PObjPool.h"

#include <unordered_map>

#include "model/PIdList.h"
#include "model/PModelServices.h"

namespace orl {

TObjectPools& ObjectPools() {
    // Never destroyed: the elements live until the process ends, and freeing
    // each of them one by one at exit would only cost time.
    static TObjectPools* const pools = new TObjectPools;
    return *pools;
}

namespace {
std::vector<uint32_t>& TypeNameKeyCounts() {
    static std::vector<uint32_t>* const counts = new std::vector<uint32_t>;
    return *counts;
}
}  // namespace

void NoteTypeNameKey(int32_t key) {
    if (key <= 0) return;
    std::vector<uint32_t>& counts = TypeNameKeyCounts();
    if (static_cast<size_t>(key) >= counts.size()) counts.resize(static_cast<size_t>(key) + 1 + counts.size() / 2);
    ++counts[static_cast<size_t>(key)];
}

namespace {
struct TBaseTypeIndex {
    // The types given each base type, in the order noted.
    std::unordered_map<const TPascalType*, std::vector<TPascalType*>> TypesByBase;
    // The base types noted under each name key.
    std::vector<std::vector<const TPascalType*>> BasesByKey;

    void NoteBase(const TPascalType* base, int32_t key) {
        if (key <= 0) return;
        if (static_cast<size_t>(key) >= BasesByKey.size())
            BasesByKey.resize(static_cast<size_t>(key) + 1 + BasesByKey.size() / 2);
        BasesByKey[static_cast<size_t>(key)].push_back(base);
    }
    void Clear() {
        TypesByBase.clear();
        BasesByKey.clear();
    }
};

TBaseTypeIndex& BaseTypeIndex() {
    static TBaseTypeIndex* const index = new TBaseTypeIndex;
    return *index;
}
}  // namespace

void NoteTypeBaseType(TPascalType* typ, TPascalType* base) {
    TBaseTypeIndex& index = BaseTypeIndex();
    auto [it, added] = index.TypesByBase.try_emplace(base);
    if (added && !base->Declared()) index.NoteBase(base, base->NameKey());
    it->second.push_back(typ);
}

void NoteTypeRenamed(const TPascalType* typ, int32_t key) {
    TBaseTypeIndex& index = BaseTypeIndex();
    if (index.TypesByBase.empty() || index.TypesByBase.count(typ) == 0) return;
    index.NoteBase(typ, key);
}

void TypesWithBaseTypeNamed(int32_t key, std::vector<TPascalType*>& out) {
    TBaseTypeIndex& index = BaseTypeIndex();
    if (key <= 0 || static_cast<size_t>(key) >= index.BasesByKey.size()) return;
    std::vector<const TPascalType*>& bases = index.BasesByKey[static_cast<size_t>(key)];
    // Stale entries go as they are met: a base renamed or declared since
    // (noted again under its new name, or once no longer declared), a type
    // given another base since (noted again if it gets this one back).
    size_t kept = 0;
    for (const TPascalType* base : bases) {
        if (base->NameKey() != key || base->Declared()) continue;
        bases[kept++] = base;
        std::vector<TPascalType*>& types = index.TypesByBase[base];
        std::erase_if(types, [base](const TPascalType* t) { return t->BaseType() != base; });
        out.insert(out.end(), types.begin(), types.end());
    }
    bases.resize(kept);
}

uint32_t TypeNameKeyUses(int32_t key) {
    const std::vector<uint32_t>& counts = TypeNameKeyCounts();
    return key > 0 && static_cast<size_t>(key) < counts.size() ? counts[static_cast<size_t>(key)] : 0;
}

void ResetObjectPools() {
    ObjectPools().ResetAll();
    // The renames of the elements just freed concern no list any more.
    ForgetIdListRenames();
    PredefinedSlots().Clear();
    // Every pooled type is nameless again.
    TypeNameKeyCounts().clear();
    BaseTypeIndex().Clear();
}

namespace {

// Private members declared in the interface section are visible only inside
// their unit: they count as module-global.
TElementFlags AdjustedScope(TElementFlags scope, TElementFlags classScope) {
    if (scope == efInterfaced_Scope && (classScope == efPrivate_Member || classScope == efStrictPrivate_Member))
        return efModuleGlobal_Scope;
    return scope;
}

template <class T>
T* TakeNamed(TObjectPool<T>& pool, std::string_view name, const TLoc& loc) {
    T* e = pool.Take();
    e->SetName(name);
    e->SetDeclarationBeginsLoc(loc);
    return e;
}

void NameResultVar(TPascalFunction* f, const TLoc& loc) {
    TPascalVariable* result = f->ResultVar();
    result->SetName("Result");
    result->SetDeclarationBeginsLoc(loc);
    result->SetScope(efLocal_Scope);
}

}  // namespace

TPascalField* NewPooledField(std::string_view name, const TLoc& loc, TElementFlags scope, TElementFlags classScope,
                             bool classData) {
    TPascalField* e = TakeNamed(ObjectPools().Fields, name, loc);
    e->SetClassScope(classScope);
    e->SetClassData(classData);
    e->SetScope(AdjustedScope(scope, classScope));
    return e;
}

TPascalStrucFunction* NewPooledStrucFunction(std::string_view name, const TLoc& loc, TElementFlags scope,
                                             bool classMethod, TElementFlags classScope, bool ownerIsInterface) {
    TPascalStrucFunction* e = TakeNamed(ObjectPools().StrucFunctions, name, loc);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    if (!ownerIsInterface) NameResultVar(e, loc);
    return e;
}

TPascalStrucProcedure* NewPooledStrucProcedure(std::string_view name, const TLoc& loc, TElementFlags scope,
                                               bool classMethod, TElementFlags classScope) {
    TPascalStrucProcedure* e = TakeNamed(ObjectPools().StrucProcedures, name, loc);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    return e;
}

TPascalOperator* NewPooledOperator(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope) {
    TPascalOperator* e = TakeNamed(ObjectPools().Operators, name, loc);
    e->SetClassScope(classScope);
    e->SetScope(AdjustedScope(scope, classScope));
    NameResultVar(e, loc);
    return e;
}

TPascalConstant* NewPooledConstant(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TPascalKindOfType kindOfType) {
    TPascalConstant* e = TakeNamed(ObjectPools().Constants, name, loc);
    e->SetScope(scope);
    e->SetPasTypeKind(kindOfType);
    return e;
}

TPascalConstructor* NewPooledConstructor(std::string_view name, const TLoc& loc, TElementFlags scope,
                                         bool classMethod, TElementFlags classScope) {
    TPascalConstructor* e = TakeNamed(ObjectPools().Constructors, name, loc);
    e->SetScope(scope);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    return e;
}

TPascalDestructor* NewPooledDestructor(std::string_view name, const TLoc& loc, TElementFlags scope,
                                       bool classMethod, TElementFlags classScope) {
    TPascalDestructor* e = TakeNamed(ObjectPools().Destructors, name, loc);
    e->SetScope(scope);
    e->SetClassMethod(classMethod);
    e->SetClassScope(classScope);
    return e;
}

TDfmObject* NewPooledDfmObject(std::string_view name, const TLoc& loc) {
    return TakeNamed(ObjectPools().DfmObjects, name, loc);
}

TPascalFunction* NewPooledFunction(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalFunction* e = TakeNamed(ObjectPools().Functions, name, loc);
    e->SetScope(scope);
    NameResultVar(e, loc);
    return e;
}

TPascalParameter* NewPooledParameter(std::string_view name, const TLoc& loc, TElementFlags scope,
                                     TElementFlags paramType) {
    TPascalParameter* e = TakeNamed(ObjectPools().Parameters, name, loc);
    e->SetScope(scope);
    e->SetParamType(paramType);
    return e;
}

TPascalProcedure* NewPooledProcedure(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalProcedure* e = TakeNamed(ObjectPools().Procedures, name, loc);
    e->SetScope(scope);
    return e;
}

TPascalProperty* NewPooledProperty(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope, bool classProperty) {
    TPascalProperty* e = TakeNamed(ObjectPools().Properties, name, loc);
    e->SetClassScope(classScope);
    e->SetClassProperty(classProperty);
    e->SetScope(scope);
    return e;
}

TPascalPropertyInstance* NewPooledPropertyInstance(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalPropertyInstance* e = TakeNamed(ObjectPools().PropertyInstances, name, loc);
    e->SetScope(scope);
    return e;
}

TPascalFieldInstance* NewPooledFieldInstance(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalFieldInstance* e = TakeNamed(ObjectPools().FieldInstances, name, loc);
    e->SetScope(scope);
    return e;
}

TPascalType* NewPooledType(std::string_view name, const TLoc& loc, TElementFlags scope, TPascalKindOfType kindOfType) {
    TPascalType* e = ObjectPools().Types.Take();
    e->SetDeclarationBeginsLoc(loc);
    e->SetName(name);
    e->SetScope(scope);
    e->SetPasTypeKind(kindOfType);
    return e;
}

TPascalType* NewPooledSystemType(std::string_view name, const TLoc& loc, TElementFlags scope,
                                 TPascalKindOfType kindOfType) {
    TPascalType* e = ObjectPools().Types.Take();
    e->SetDeclarationBeginsLoc(loc);
    e->SetName(name);
    e->SetScope(scope);
    // The roots must be in their slots before their kind is set, so that they
    // get no default ancestor themselves.
    if (kindOfType == ktClass)
        PredefinedSlots().RootClassType = e;
    else
        PredefinedSlots().RootInterfaceType = e;
    e->SetPasTypeKind(kindOfType);
    return e;
}

TPascalVariable* NewPooledVariable(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TPascalVariable* e = TakeNamed(ObjectPools().Variables, name, loc);
    e->SetScope(scope);
    return e;
}

TJumpLabel* NewPooledLabel(std::string_view name, const TLoc& loc, TElementFlags scope) {
    TJumpLabel* e = TakeNamed(ObjectPools().Labels, name, loc);
    e->SetScope(scope);
    return e;
}

TModule* NewPooledModule(std::string_view name, const TLoc& loc, TElementFlags moduleType) {
    TModule* e = TakeNamed(ObjectPools().Modules, name, loc);
    e->SetModuleType(moduleType);
    return e;
}

TModuleBlock* NewPooledModuleBlock(const TLoc& loc, TElementFlags blockType) {
    TModuleBlock* e = ObjectPools().ModuleBlocks.Take();
    e->SetDeclarationBeginsLoc(loc);
    e->SetImplementationBeginsLoc(loc);
    e->SetBlockType(blockType);
    return e;
}

TPoolStats PoolStatsOf(TElementClass c) {
    TObjectPools& p = ObjectPools();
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
        default: return {};
    }
}

}  // namespace orl
