#include "model/PExpressionManager.h"

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace orl {

bool TExprCommentList::Add(std::unique_ptr<TExprComment> Comment) {
    if (!Comment) return false;
    std::lock_guard<std::mutex> Guard(FLock);
    if (!FAcceptDuplicates &&
        std::any_of(FItems.begin(), FItems.end(), [&](const auto& C) { return C.get() == Comment.get(); }))
        return false;
    FItems.push_back(std::move(Comment));
    return true;
}

int TExprCommentList::Count() const {
    std::lock_guard<std::mutex> Guard(FLock);
    return static_cast<int>(FItems.size());
}

TExprManager::TExprManager(TAnalysisGlobals& Run) : FRun(Run), FAddedStrings(TAutoStringList::Create()) {
    FCommentsBag.CommonSubExpr = std::make_shared<TExprCommentList>(false);
    FCommentsBag.ConstantValue = std::make_shared<TExprCommentList>(false);
    FCommentsBag.FloatCompare = std::make_shared<TExprCommentList>(false);
    FCommentsBag.InconsistentConditions = std::make_shared<TExprCommentList>(false);
    FCommentsBag.RedundantParens = std::make_shared<TExprCommentList>(false);
    FCommentsBag.UnneededDefaultParams = std::make_shared<TExprCommentList>(false);
    FCommentsBag.MixedOps = std::make_shared<TExprCommentList>(true);
    FRawExpressions.push_back(std::make_unique<TBaseExpression>(&FRun, UndefinedLoc, false, exNone, 0, 0));
}

TExprManager::~TExprManager() {
    // Last first, the placeholder last.
    while (!FRawExpressions.empty()) FRawExpressions.pop_back();
}

TBaseExpression* TExprManager::Get(uint32_t ID) const {
    if (ID == 0 || ID >= FRawExpressions.size()) return nullptr;
    return FRawExpressions[ID].get();
}

void TExprManager::AddString(const std::string& S) {
    if (!S.empty()) FAddedStrings->Add(S);
}

void TExprManager::DeleteLastAdded() {
    if (FAddedStrings->AnyItems()) FAddedStrings->Delete(FAddedStrings->Count() - 1);
}

void TExprManager::SetObject(TAbsElement* Obj) {
    if (Obj == nullptr) return;
    const std::string Name = Obj->Name();
    for (int I = FAddedStrings->Count() - 1; I >= 0; --I)
        if (SameTextAscii(FAddedStrings->Get(I), Name)) {
            FAddedStrings->PutObject(I, Obj);
            return;
        }
}

TBaseExpression* TExprManager::MakeExpression(const TLoc& Loc, TExprType Typ, int32_t ParamIndex,
                                              TAbsElement* ObjBefore, bool IsReported) {
    TAutoStringList& Added = *FAddedStrings;
    if (!Added.AnyItems()) return nullptr;
    for (int I = Added.Count() - 1; I >= 0; --I)
        if (SameTextAscii(Added.Get(I), "end")) Added.Delete(I);

    std::unique_ptr<TBaseExpression> Expr;
    if (Added.Count() == 1 || Added.Count() == 2)
        Expr = TExpression::TryCreateSimpleExpression(&FRun, Added.Get(0), Added.Count() == 2 ? Added.Get(1) : std::string(),
                                                      Loc, IsReported, Typ);
    if (!Expr) Expr = TExpression::CreateRoot(&FRun, &Added.SL(), Loc, IsReported, Typ);

    Expr->SetObjBefore(ObjBefore);
    Expr->SetParamIndex(static_cast<int16_t>(ParamIndex));
    if (ObjBefore == nullptr && ParamIndex > 0) {
        // A later parameter of a call inherits the routine of the one before.
        for (size_t I = FRawExpressions.size() - 1; I >= 1; --I)
            if (FRawExpressions[I]->ParamIndex() == ParamIndex - 1) {
                Expr->SetObjBefore(FRawExpressions[I]->ObjBefore());
                break;
            }
    }
    Expr->SetID(static_cast<uint32_t>(FRawExpressions.size()));
    FRawExpressions.push_back(std::move(Expr));
    Added.Clear();
    return FRawExpressions.back().get();
}

TBaseExpression* RecordedExpression(const TAnalysisGlobals& Run, uint32_t ID) {
    if (Run.ExprManager.Get() == nullptr) return nullptr;
    return Run.ExprManager.Get()->Get(ID);
}

}  // namespace orl
