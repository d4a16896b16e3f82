#pragma once
// Object pools: every element the parser and the predefined environment make
// comes from the pool of its class. The pools belong to a run (its analysis
// state owns them, TAnalysisGlobals::Pools) and go with it; each element
// handed out knows its run. Elements keep stable addresses.

#include <cstddef>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/PCodElem.h"

namespace orl {

template <class T>
class TObjectPool {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from plain operator new");

public:
    // The first block holds initialSize elements, each later one delta. Blocks
    // are reserved only when an element of them is first taken, and elements
    // are made only when first handed out, so an unused pool costs nothing
    // and a run's set-up does not depend on the pools' nominal sizes.
    TObjectPool(size_t initialSize, size_t delta)
        : FInitial(initialSize == 0 ? 1 : initialSize), FDelta(delta == 0 ? 1 : delta) {}
    TObjectPool(const TObjectPool&) = delete;
    TObjectPool& operator=(const TObjectPool&) = delete;
    ~TObjectPool() {
        for (size_t i = FNumMade; i-- > 0;) Slot(i)->~T();
        for (size_t b = 0; b < FBlocks.size(); ++b)
            ::operator delete(FBlocks[b]);
    }

    // The next free element (made the first time it is handed out, as an
    // element of the run that owns the pool).
    T* Take(TAnalysisGlobals* run) {
        if (FNumUsed == FNumMade) {
            const size_t block = BlockOf(FNumMade);
            if (block == FBlocks.size())
                FBlocks.push_back(static_cast<T*>(::operator new(BlockSize(block) * sizeof(T))));
            T* made = ::new (static_cast<void*>(Slot(FNumMade))) T();
            made->SetRun(run);
            ++FNumMade;
        }
        return Slot(FNumUsed++);
    }
    // Clears the elements in use, last first, and makes every element free.
    void Reset() {
        for (size_t i = FNumUsed; i-- > 0;) Slot(i)->Clear();
        FNumUsed = 0;
    }
    // Elements the pool has room for: the first block counts from the start,
    // each later one from when it is added.
    size_t Size() const { return FBlocks.size() <= 1 ? FInitial : FInitial + (FBlocks.size() - 1) * FDelta; }
    size_t NumUsed() const { return FNumUsed; }
    T& At(size_t i) { return *Slot(i); }

private:
    size_t BlockOf(size_t i) const { return i < FInitial ? 0 : 1 + (i - FInitial) / FDelta; }
    size_t BlockSize(size_t block) const { return block == 0 ? FInitial : FDelta; }
    T* Slot(size_t i) const {
        if (i < FInitial) return FBlocks[0] + i;
        const size_t rest = i - FInitial;
        return FBlocks[1 + rest / FDelta] + rest % FDelta;
    }

    std::vector<T*> FBlocks;  // raw storage; elements never move
    size_t FNumMade = 0;
    size_t FNumUsed = 0;
    size_t FInitial;
    size_t FDelta;
};

// How many times a type was given each name key (renamings count again, so
// the figure may only be too high), and the types by the name key of their
// base type (see NoteTypeBaseType); both of one run, as its pools are.
struct TTypeNameNotes {
    std::vector<uint32_t> KeyCounts;
    // The types given each base type, in the order noted.
    std::unordered_map<const TPascalType*, std::vector<TPascalType*>> TypesByBase;
    // The base types noted under each name key.
    std::vector<std::vector<const TPascalType*>> BasesByKey;
};

// The nineteen pools of a run, in the order in which they are reset.
struct TObjectPools {
    explicit TObjectPools(TAnalysisGlobals& run) : Run(&run) {}
    TObjectPools(const TObjectPools&) = delete;
    TObjectPools& operator=(const TObjectPools&) = delete;

    TAnalysisGlobals* const Run;
    TTypeNameNotes TypeNames;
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

// Makes every pooled element of the run free again (for a run that starts
// over with the same state); also clears the well-known predefined slots,
// which point into the pools. A new run needs none of this: its pools and
// slots start empty.
void ResetObjectPools(TAnalysisGlobals& run);

// How many times a type of the run was given each name key. A name given to
// one type alone cannot stand for another type.
void NoteTypeNameKey(TAnalysisGlobals& run, int32_t key);
uint32_t TypeNameKeyUses(const TAnalysisGlobals& run, int32_t key);

// Types by the name key of their base type, for pointers declared before the
// type they point to: every base type given to a type is noted under its name
// key, and noted again when renamed or when it stops being declared. Entries
// are never trusted: they may have gone stale (another base, another name, a
// declared base), so a reader checks each one against the elements as they
// are now and drops the stale ones.
void NoteTypeBaseType(TPascalType* typ, TPascalType* base);
void NoteTypeRenamed(const TPascalType* typ, int32_t key);
// Appends the types whose base type is now named key and not declared (a type
// may come more than once; a reader checks the rest).
void TypesWithBaseTypeNamed(TAnalysisGlobals& run, int32_t key, std::vector<TPascalType*>& out);

// Element factories: each takes the next free element of its pool, names it
// (interning the name), places it and sets the values given.
TPascalField* NewPooledField(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope, TElementFlags classScope,
                             bool classData);
TPascalStrucFunction* NewPooledStrucFunction(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                             bool classMethod, TElementFlags classScope, bool ownerIsInterface);
TPascalStrucProcedure* NewPooledStrucProcedure(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                               bool classMethod, TElementFlags classScope);
TPascalOperator* NewPooledOperator(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope);
TPascalConstant* NewPooledConstant(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TPascalKindOfType kindOfType);
TPascalConstructor* NewPooledConstructor(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                         bool classMethod, TElementFlags classScope);
TPascalDestructor* NewPooledDestructor(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                       bool classMethod, TElementFlags classScope);
TDfmObject* NewPooledDfmObject(TAnalysisGlobals& run, std::string_view name, const TLoc& loc);
TPascalFunction* NewPooledFunction(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalParameter* NewPooledParameter(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                     TElementFlags paramType);
TPascalProcedure* NewPooledProcedure(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalProperty* NewPooledProperty(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                   TElementFlags classScope, bool classProperty);
TPascalPropertyInstance* NewPooledPropertyInstance(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalFieldInstance* NewPooledFieldInstance(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TPascalType* NewPooledType(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope, TPascalKindOfType kindOfType);
TPascalType* NewPooledSystemType(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope,
                                 TPascalKindOfType kindOfType);
TPascalVariable* NewPooledVariable(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TJumpLabel* NewPooledLabel(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags scope);
TModule* NewPooledModule(TAnalysisGlobals& run, std::string_view name, const TLoc& loc, TElementFlags moduleType);
TModuleBlock* NewPooledModuleBlock(TAnalysisGlobals& run, const TLoc& loc, TElementFlags blockType);

// Counts of pooled elements per class (sizes and elements in use), for tests
// and the status of a run.
struct TPoolStats {
    size_t Size = 0;
    size_t NumUsed = 0;
};
TPoolStats PoolStatsOf(TAnalysisGlobals& run, TElementClass elementClass);

}  // namespace orl
