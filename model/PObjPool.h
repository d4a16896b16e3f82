#pragma once
// Object pools: every element the parser and the predefined environment make
// comes from the pool of its class. Pools live for the whole process; at the
// start of each run ResetObjectPools clears the elements handed out by the
// previous run and hands them out again. Elements keep stable addresses.

#include <cstddef>
#include <deque>
#include <string_view>

#include "model/PCodElem.h"

namespace orl {

template <class T>
class TObjectPool {
public:
    TObjectPool(size_t initialSize, size_t delta) : FDelta(delta == 0 ? 1 : delta) { AddObjects(initialSize); }

    // The next free element (the pool grows by its delta when all are used).
    T* Take() {
        if (FNumUsed == FObjects.size()) Grow();
        return &FObjects[FNumUsed++];
    }
    // Clears the elements in use, last first, and makes every element free.
    void Reset() {
        for (size_t i = FNumUsed; i-- > 0;) FObjects[i].Clear();
        FNumUsed = 0;
    }
    size_t Size() const { return FObjects.size(); }
    size_t NumUsed() const { return FNumUsed; }
    T& At(size_t i) { return FObjects[i]; }

private:
    void AddObjects(size_t count) {
        for (size_t i = 0; i < count; ++i) FObjects.emplace_back();
    }
    void Grow() { AddObjects(FDelta); }

    std::deque<T> FObjects;  // a deque never moves its elements when it grows
    size_t FNumUsed = 0;
    size_t FDelta;
};

// The nineteen pools, in the order in which they are reset.
struct TObjectPools {
    TObjectPool<TPascalField> Fields{2048, 64};
    TObjectPool<TPascalStrucFunction> StrucFunctions{2048, 64};
    TObjectPool<TPascalStrucProcedure> StrucProcedures{2048, 64};
    TObjectPool<TPascalOperator> Operators{64, 8};
    TObjectPool<TPascalConstant> Constants{2048, 64};
    TObjectPool<TPascalConstructor> Constructors{256, 16};
    TObjectPool<TPascalDestructor> Destructors{256, 16};
    TObjectPool<TDfmObject> DfmObjects{1024, 64};
    TObjectPool<TPascalFunction> Functions{2048, 64};
    TObjectPool<TPascalParameter> Parameters{8192, 64};
    TObjectPool<TPascalProcedure> Procedures{2048, 64};
    TObjectPool<TPascalProperty> Properties{2048, 64};
    TObjectPool<TPascalPropertyInstance> PropertyInstances{2048, 64};
    TObjectPool<TPascalFieldInstance> FieldInstances{8192, 256};
    TObjectPool<TPascalType> Types{2048, 64};
    TObjectPool<TPascalVariable> Variables{8192, 64};
    TObjectPool<TJumpLabel> Labels{64, 8};
    TObjectPool<TModule> Modules{256, 16};
    TObjectPool<TModuleBlock> ModuleBlocks{256, 16};

    void ResetAll() {
        Fields.Reset();
        StrucFunctions.Reset();
        StrucProcedures.Reset();
        Operators.Reset();
        Constants.Reset();
        Constructors.Reset();
        Destructors.Reset();
        DfmObjects.Reset();
        Functions.Reset();
        Parameters.Reset();
        Procedures.Reset();
        Properties.Reset();
        PropertyInstances.Reset();
        FieldInstances.Reset();
        Types.Reset();
        Variables.Reset();
        Labels.Reset();
        Modules.Reset();
        ModuleBlocks.Reset();
    }
};

// The process-wide pools, made on first use.
TObjectPools& ObjectPools();
// Makes every pooled element free again for the next run (call before a run
// creates any element); also clears the well-known predefined slots, which
// point into the pools.
void ResetObjectPools();

// Element factories: each takes the next free element of its pool, names it
// (interning the name), places it and sets the values given.
TPascalField* NewPooledField(std::string_view name, const TLoc& loc, TElementFlags scope, TElementFlags classScope,
                             bool classData);
TPascalStrucFunction* NewPooledStrucFunction(std::string_view name, const TLoc& loc, TElementFlags scope,
                                             bool classMethod, TElementFlags classScope, bool ownerIsInterface);
TPascalStrucProcedure* NewPooledStrucProcedure(std::string_view name, const TLoc& loc, TElementFlags scope,
                                               bool classMethod, TElementFlags classScope);
TPascalOperator* NewPooledOperator(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope);
TPascalConstant* NewPooledConstant(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TPascalKindOfType kindOfType);
TPascalConstructor* NewPooledConstructor(std::string_view name, const TLoc& loc, TElementFlags scope,
                                         bool classMethod, TElementFlags classScope);
TPascalDestructor* NewPooledDestructor(std::string_view name, const TLoc& loc, TElementFlags scope,
                                       bool classMethod, TElementFlags classScope);
TDfmObject* NewPooledDfmObject(std::string_view name, const TLoc& loc);
TPascalFunction* NewPooledFunction(std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalParameter* NewPooledParameter(std::string_view name, const TLoc& loc, TElementFlags scope,
                                     TElementFlags paramType);
TPascalProcedure* NewPooledProcedure(std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalProperty* NewPooledProperty(std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope, bool classProperty);
TPascalPropertyInstance* NewPooledPropertyInstance(std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalFieldInstance* NewPooledFieldInstance(std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalType* NewPooledType(std::string_view name, const TLoc& loc, TElementFlags scope, TPascalKindOfType kindOfType);
TPascalType* NewPooledSystemType(std::string_view name, const TLoc& loc, TElementFlags scope,
                                 TPascalKindOfType kindOfType);
TPascalVariable* NewPooledVariable(std::string_view name, const TLoc& loc, TElementFlags scope);
TJumpLabel* NewPooledLabel(std::string_view name, const TLoc& loc, TElementFlags scope);
TModule* NewPooledModule(std::string_view name, const TLoc& loc, TElementFlags moduleType);
TModuleBlock* NewPooledModuleBlock(const TLoc& loc, TElementFlags blockType);

// Counts of pooled elements per class (sizes and elements in use), for tests
// and the status of a run.
struct TPoolStats {
    size_t Size = 0;
    size_t NumUsed = 0;
};
TPoolStats PoolStatsOf(TElementClass elementClass);

}  // namespace orl
