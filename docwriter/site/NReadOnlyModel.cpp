/*
 * Makes one lookup by key and one by owner and key in each list present, dropping the results:
 * only the indexes left built matter.
 */
#include "docwriter/site/NReadOnlyModel.h"

#include "model/PIdList.h"
#include "model/PIdentifiers.h"

namespace orl {

void PrepareModelForConcurrentReads(TAnalysisGlobals&, const TIdentifierLists* Lists) {
    if (Lists == nullptr) return;
    for (int I = 0; I < TIdentifierLists::Count; ++I)
        if (const TIdList* List = Lists->List(I)) {
            (void)List->PositionsWithKey(0);
            (void)List->PositionsWithOwnerAndKey(nullptr, 0);
        }
}

}  // namespace orl
