/*
 * Resets the intrinsic slots on every call but tests each holder before filling it, so a repeated
 * call keeps the manager and cache already there.
 */
#include "model/PRunPeriphery.h"

#include "model/PAnalysisGlobals.h"
#include "model/PExpressionManager.h"
#include "model/PExpressionToken.h"
#include "model/PListOfRefListsCache.h"

namespace orl {

namespace {

constexpr uint32_t kRefListCacheBuckets = 10000;

}  // namespace

void CreateRunPeriphery(TAnalysisGlobals& Globals) {
    ExprIntrinsicSlots(Globals) = TExprIntrinsicSlots{};
    // Each object is handed over together with the deleter that matches its new.
    if (Globals.ExprManager.Get() == nullptr)
        Globals.ExprManager.Reset(new TExprManager(Globals), [](TExprManager* M) { delete M; });
    if (Globals.UisRefListCache.Get() == nullptr)
        Globals.UisRefListCache.Reset(new TRefListCache(kRefListCacheBuckets), [](TRefListCache* C) { delete C; });
}

}  // namespace orl
