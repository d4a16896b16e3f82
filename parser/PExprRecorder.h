#pragma once
// The expression recorder: marks where an expression the analysis needs
// (an assignment's right side, an index, an argument, a condition, a
// constant's value, array bounds, a default parameter value) starts and
// ends, lets the run's expression manager turn the tokens in between into a
// recorded expression, and ties the result into the model: the expression's
// number goes into the references its identifiers received, and the
// expression is attached to the elements it belongs to.

#include <cstdint>

#include "model/PSrcLoc.h"
#include "parser/PParserHooks.h"

namespace orl {

class TAbsBaseElement;
class TAbsElement;
class TExprManager;
class TParserContext;

class TExprRecorder : public IExprRecorder {
public:
    explicit TExprRecorder(TParserContext& Context) : FContext(Context) {}

    void StartRecording(TExprType Typ) override;
    void StopRecording() override;
    bool IsRecording() const override { return FIsRecording; }
    TExprType ExprType() const override { return FExprType; }
    void StartSkipRecording() override;
    void StopSkipRecording() override { FSkipRecording = false; }
    TBaseExpression* LastExpression() const override { return FLastExpression; }
    void SetLastExpression(TBaseExpression* Value) override { FLastExpression = Value; }
    void AddString(const std::string& Text) override;
    void UpdateAfterIdResolved(TAbsBaseElement* Obj) override;
    void ReplaceAddedObject(TAbsBaseElement* OldObj, TAbsBaseElement* NewObj) override;

    TAbsBaseElement* MainObj() const { return FMainObj; }
    std::uint32_t LastExpressionIndex() const { return FLastExpressionIndex; }

private:
    TExprManager* Manager() const;
    bool MakeExpr(std::int32_t ParamIndex, TAbsElement* ObjBefore);
    void SetRefExpression(TAbsBaseElement* Element, int RefIndex);
    void LinkExpressionToRefs(TAbsElement* Element);
    void LinkExpressionObjects();
    bool NoStringsAdded() const;
    // Keeps FResolvedObj for the next index of A[I, J] or A[I][J].
    void ReleaseResolvedObj();
    void FinishAssignment(bool SetMain);
    void FinishDefaultParam();
    void FinishIndex();
    void FinishParam();
    void FinishToCondition();
    void FinishOther();
    void ResolvedInAssignment(TAbsBaseElement* Obj);
    void ResolvedInParam(TAbsBaseElement* Obj);

    TParserContext& FContext;
    TAbsBaseElement* FResolvedObj = nullptr;
    TAbsBaseElement* FMainObj = nullptr;
    int FResolvedObjRefIndex = -1;
    TLoc FLoc = UndefinedLoc;
    TExprType FExprType = exNone;
    bool FIsRecording = false;
    TBaseExpression* FLastExpression = nullptr;
    std::uint32_t FLastExpressionIndex = 0;
    bool FSkipRecording = false;
};

}  // namespace orl
