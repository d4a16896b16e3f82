#pragma once
// Collaborators of the parser context that other parts of the parser
// provide: the expression recorder and the clone-code manager. The context
// works without them (nothing is recorded); their builders plug them in.

#include <cstdint>
#include <string>

#include "model/PAnalysisGlobals.h"
#include "model/PExpression.h"
#include "model/PSrcLoc.h"
#include "source/PGlobals.h"

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TBaseExpression;


// Records the expressions of a module while the context says so.
class IExprRecorder {
public:
    virtual ~IExprRecorder() = default;
    virtual void StartRecording(TExprType Typ) = 0;
    // Does nothing when nothing is being recorded.
    virtual void StopRecording() = 0;
    virtual bool IsRecording() const = 0;
    // The kind of the running or the last recording.
    virtual TExprType ExprType() const = 0;
    virtual void StartSkipRecording() = 0;
    virtual void StopSkipRecording() = 0;
    virtual TBaseExpression* LastExpression() const = 0;
    virtual void SetLastExpression(TBaseExpression* Value) = 0;
    // A token text of the expression being recorded.
    virtual void AddString(const std::string& Text) = 0;
    // An identifier of the expression was resolved to Obj.
    virtual void UpdateAfterIdResolved(TAbsBaseElement* Obj) = 0;
    // The last added text bound to OldObj is bound to NewObj instead.
    virtual void ReplaceAddedObject(TAbsBaseElement* OldObj, TAbsBaseElement* NewObj) = 0;
};

// Collects the tokens of routine bodies for duplicate-code detection.
class ICloneCodeRecorder {
public:
    virtual ~ICloneCodeRecorder() = default;
    virtual void AddToken(TModIndex ModIndex, TExpandedLine Line, TAbsSubprog* Sub, TToken Token,
                          TCodeKind Keyword) = 0;
    virtual void SetNewStatement(bool Value) = 0;
    virtual void SetLastObject(TAbsBaseElement* Obj) = 0;
};

namespace detail {
struct TCloneRecorderSlot {
    ICloneCodeRecorder* Recorder = nullptr;
};
}  // namespace detail

// The run's clone-code recorder (its clone-code manager); nullptr when the
// run has none.
inline ICloneCodeRecorder* CloneCodeRecorder(TAnalysisGlobals& Run) {
    return Run.Parts().Get<detail::TCloneRecorderSlot>().Recorder;
}

}  // namespace orl
