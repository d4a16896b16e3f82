#include "docwriter/site/NReadOnlyModel.h"

#include <string>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PObjPool.h"

namespace orl {

namespace {

// Through the view: a name the export cached already is not copied again.
template <class T>
void CacheNames(TObjectPool<T>& Pool) {
    std::string Scratch;
    for (std::size_t I = 0; I < Pool.NumUsed(); ++I) {
        T& E = Pool.At(I);
        (void)E.NameView(Scratch);
        if constexpr (std::is_base_of_v<TPascalFunction, T>)
            if (const TPascalVariable* Result = E.ResultVar()) (void)Result->NameView(Scratch);
    }
}

}  // namespace

void PrepareModelForConcurrentReads(TAnalysisGlobals& Run, const TIdentifierLists* Lists) {
    // Every element comes from a pool; a function's own result variable does
    // not, so it is asked for through its function.
    TObjectPools& P = Run.Pools();
    CacheNames(P.Fields);
    CacheNames(P.StrucFunctions);
    CacheNames(P.StrucProcedures);
    CacheNames(P.Operators);
    CacheNames(P.Constants);
    CacheNames(P.Constructors);
    CacheNames(P.Destructors);
    CacheNames(P.DfmObjects);
    CacheNames(P.Functions);
    CacheNames(P.Parameters);
    CacheNames(P.Procedures);
    CacheNames(P.Properties);
    CacheNames(P.PropertyInstances);
    CacheNames(P.FieldInstances);
    CacheNames(P.Types);
    CacheNames(P.Variables);
    CacheNames(P.Labels);
    CacheNames(P.Modules);
    CacheNames(P.ModuleBlocks);
    if (Lists == nullptr) return;
    for (int I = 0; I < TIdentifierLists::Count; ++I)
        if (const TIdList* List = Lists->List(I)) {
            (void)List->PositionsWithKey(0);
            (void)List->PositionsWithOwnerAndKey(nullptr, 0);
        }
}

}  // namespace orl
