#pragma once
// Owner and maker of the recorded expressions of a run. While the parser
// records an expression, its token texts arrive one by one (with the elements
// they resolve to); at the end of the expression the manager turns them into
// a constant or a compound expression, numbers it and keeps it until the run
// ends. Recording happens only while SelectedReports is not empty.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Virelan.AutoStringList.h"
#include "model/PExpression.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAnalysisGlobals;

enum TExprReport : uint8_t {
    rsSTWA4, rsSTWA5, rsSTWA7, rsWARN3, rsWARN4, rsWARN5, rsWARN7, rsWARN8, rsWARN18, rsWARN40,
    rsWARN41, rsWARN46, rsWARN51, rsWARN52, rsWARN54, rsWARN58, rsWARN59, rsWARN60, rsWARN61,
    rsREDU6, rsREDU7, rsREDU19, rsREDU20, rsREDU21, rsREDU22, rsMEMO4, rsMEMO5, rsMEMO6, rsMEMO7,
    rsOPTI8
};

// Set of TExprReport (bit n = ordinal n).
class TExprSelectedReports {
public:
    constexpr TExprSelectedReports() = default;
    constexpr TExprSelectedReports(std::initializer_list<TExprReport> Reports) {
        for (TExprReport R : Reports) FBits |= 1u << R;
    }
    constexpr bool Has(TExprReport R) const { return (FBits >> R) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }

private:
    uint32_t FBits = 0;
};

enum TExprCommentType : uint8_t {
    ctNone, ctCommonSubExpr, ctConstant, ctFloatCompare, ctInconsistentConditions, ctRedundantParens,
    ctUnneededDefaultParams, ctMixedOps
};

// One finding about an expression at a location.
struct TExprComment {
    TLoc Loc = UndefinedLoc;
    std::string Msg;
    std::string Msg2;
    TExprCommentType Typ = ctNone;
};

// A thread-safe list of comments that owns them. Adding a comment the list
// holds already is ignored unless the list accepts duplicates.
class TExprCommentList {
public:
    explicit TExprCommentList(bool AcceptDuplicates) : FAcceptDuplicates(AcceptDuplicates) {}
    // Takes the comment over; false (comment freed) when it was a duplicate.
    bool Add(std::unique_ptr<TExprComment> Comment);
    int Count() const;

private:
    mutable std::mutex FLock;
    std::vector<std::unique_ptr<TExprComment>> FItems;
    bool FAcceptDuplicates;
};
using IExprCommentList = std::shared_ptr<TExprCommentList>;

struct TCommentsBag {
    IExprCommentList CommonSubExpr;
    IExprCommentList ConstantValue;
    IExprCommentList FloatCompare;
    IExprCommentList InconsistentConditions;
    IExprCommentList RedundantParens;
    IExprCommentList UnneededDefaultParams;
    IExprCommentList MixedOps;
};

class TExprManager {
public:
    // The expressions' texts go to Run's tables.
    explicit TExprManager(TAnalysisGlobals& Run);
    ~TExprManager();
    TExprManager(const TExprManager&) = delete;
    TExprManager& operator=(const TExprManager&) = delete;

    // The token texts of the expression being recorded, each with its element
    // as object (nullptr while unresolved).
    const IAutoStringList& AddedStrings() const noexcept { return FAddedStrings; }
    // A copy that shares the lists.
    TCommentsBag CommentsBag() const { return FCommentsBag; }
    // Every expression made so far; entry 0 is a placeholder, so that number 0
    // means none.
    int Count() const noexcept { return static_cast<int>(FRawExpressions.size()); }
    // The expression numbered ID; nullptr for 0 and unknown numbers.
    TBaseExpression* Get(uint32_t ID) const;
    TExprSelectedReports SelectedReports() const noexcept { return FSelectedReports; }
    void SetSelectedReports(TExprSelectedReports Value) noexcept { FSelectedReports = Value; }

    // Appends a non-empty text.
    void AddString(const std::string& S);
    void DeleteLastAdded();
    // Binds Obj to the last added text that reads as its name.
    void SetObject(TAbsElement* Obj);
    // Turns the added texts into an expression, numbers and keeps it, and
    // empties the added texts; nullptr when nothing was added.
    TBaseExpression* MakeExpression(const TLoc& Loc, TExprType Typ, int32_t ParamIndex, TAbsElement* ObjBefore,
                                    bool IsReported);

private:
    TAnalysisGlobals& FRun;
    IAutoStringList FAddedStrings;
    TCommentsBag FCommentsBag;
    std::vector<std::unique_ptr<TBaseExpression>> FRawExpressions;
    TExprSelectedReports FSelectedReports;
};

// The expression numbered ID in the current run's manager; nullptr outside a
// run, for 0 and for unknown numbers.
TBaseExpression* RecordedExpression(const TAnalysisGlobals& Run, uint32_t ID);

}  // namespace orl
