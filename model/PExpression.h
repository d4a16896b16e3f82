/*
 * Defines a small class family for recorded expressions: a common base with location, links and
 * flags, one class per kind of constant, and TExpression for compound ones. Callers work through
 * the base and ask ValueType before fetching a value, because a constant raises when asked for an
 * integer it does not hold. TExpression starts without a value and receives one through
 * SetFinalValue. Links to elements, structures, parents and the run are plain pointers that are
 * not owned, while a compound expression owns its children.
 */
#pragma once
// Recorded expressions: what the parser collected of an expression of
// interest (assignment, condition, index, parameter, constant, array bound).
// A constant expression keeps its value; a compound TExpression keeps its
// parts (texts as keys of the run's case-sensitive name table, their kinds
// and the elements they resolved to). An expression's ID is its index in the
// expression manager's list; 0 stands for none.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/PExpressionToken.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TExpression;
class TStringList;
class TStructure;

// ExprTypeToStr uses the ordinals as indices into its name table, so a new kind needs a name at
// the same position there.
enum TExprType : uint8_t {
    exNone, exArrayHighDeclaration, exArrayLowDeclaration, exAssignment, exAssignmentForLoop,
    exConstDeclaration, exDefaultParam, exIfCondition, exIndex, exParam, exToCondition,
    exUntilCondition, exWhileCondition
};

// The ordinals index the name table in VTypeToString. vtUnknown marks a value that has not been
// determined.
enum TExprValueType : uint8_t { vtUnknown, vtBoolean, vtEmptySet, vtFloat, vtInt64, vtNil, vtString };

// A tagged value: VType names the union member that may be read, and for vtString the text is
// found through VStringKey instead. Whoever fills it must set the tag and the member together.
struct TExprValue {
    int32_t VStringKey = 0;
    TExprValueType VType = vtUnknown;
    union {
        bool VBoolean;
        double VFloat;
        // The initialiser makes this the active member of a fresh value, so a default TExprValue
        // is unknown with all-zero integer content.
        int64_t VInt64 = 0;
    };
};
using TExprValueArray = std::vector<TExprValue>;

struct TFirstLast {
    int32_t First = 0;
    int32_t Last = 0;
};
using TFirstLastArray = std::vector<TFirstLast>;

// Ordinals are bit positions: eIsFinished is bit 1 (0x0002) and eIsReported bit 15 (0x8000). The
// sixteen flags fill TExprFlags completely, so one more needs a wider type.
enum TExprFlag : uint8_t {
    eIsElement, eIsFinished, eIsParam, eHasRawAnySubCall, eHasRawBrackets, eHasRawComma,
    eHasRawComparison, eHasRawConst, eHasRawDot, eHasRawHandledFunc, eHasRawParens,
    eHasRawSubParens, eHasRawVariable, eHasResult, eHighestParam, eIsReported
};
using TExprFlags = uint16_t;  // set of TExprFlag, bit n = ordinal n

std::string ExprTypeToStr(TExprType Typ);

// Carries what every recorded expression has, whatever its kind. It can be instantiated itself and
// then has no value.
class TBaseExpression {
public:
    TBaseExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex,
                    int16_t ALastParentIndex);
    // Must be virtual, because children and simple constants are held and deleted through pointers
    // to this base.
    virtual ~TBaseExpression() = default;
    // Copying is ruled out: a copy would share the ID, which is meant to identify one entry, and
    // TExpression owns its children exclusively.
    TBaseExpression(const TBaseExpression&) = delete;
    TBaseExpression& operator=(const TBaseExpression&) = delete;

    uint32_t ID() const noexcept { return FID; }
    TAnalysisGlobals* Run() const noexcept { return FRun; }
    // A new expression has ID 0, meaning none, until this is called.
    void SetID(uint32_t Value) noexcept { FID = Value; }
    TExprFlags Flags() const noexcept { return FFlags; }
    const TLoc& Loc() const noexcept { return FLoc; }
    void SetLoc(const TLoc& Value) noexcept { FLoc = Value; }
    TAbsElement* ObjBefore() const noexcept { return FObjBefore; }
    void SetObjBefore(TAbsElement* Value) noexcept { FObjBefore = Value; }
    int16_t ParamIndex() const noexcept { return FParamIndex; }
    void SetParamIndex(int16_t Value) noexcept { FParamIndex = Value; }
    TExpression* Parent() const noexcept { return FParent; }
    void SetParent(TExpression* Value) noexcept { FParent = Value; }
    TStructure* Structure() const noexcept { return FStructure; }
    void SetStructure(TStructure* Value) noexcept { FStructure = Value; }
    TExprType Typ() const noexcept { return FTyp; }
    // Changing the kind does not revisit the finished flag, which a constant derives from its kind
    // at construction.
    void SetTyp(TExprType Value) noexcept { FTyp = Value; }
    int16_t FirstParentIndex() const noexcept { return FFirstParentIndex; }
    int16_t LastParentIndex() const noexcept { return FLastParentIndex; }

    bool HasFlag(TExprFlag F) const noexcept { return (FFlags >> F) & 1u; }
    // Integer promotion turns the operands into int, hence the cast back to the 16-bit set. The
    // other flags are left as they are.
    void SetFlag(TExprFlag F, bool On) noexcept {
        FFlags = static_cast<TExprFlags>(On ? (FFlags | (1u << F)) : (FFlags & ~(1u << F)));
    }
    bool IsElement() const noexcept { return HasFlag(eIsElement); }
    bool IsFinished() const noexcept { return HasFlag(eIsFinished); }
    bool IsParam() const noexcept { return HasFlag(eIsParam); }
    bool HasRawAnySubCall() const noexcept { return HasFlag(eHasRawAnySubCall); }
    bool HasRawBrackets() const noexcept { return HasFlag(eHasRawBrackets); }
    bool HasRawComma() const noexcept { return HasFlag(eHasRawComma); }
    bool HasRawComparison() const noexcept { return HasFlag(eHasRawComparison); }
    bool HasRawConst() const noexcept { return HasFlag(eHasRawConst); }
    bool HasRawDot() const noexcept { return HasFlag(eHasRawDot); }
    bool HasRawHandledFunc() const noexcept { return HasFlag(eHasRawHandledFunc); }
    bool HasRawParens() const noexcept { return HasFlag(eHasRawParens); }
    bool HasRawSubParens() const noexcept { return HasFlag(eHasRawSubParens); }
    bool HasRawVariable() const noexcept { return HasFlag(eHasRawVariable); }
    bool HasResult() const noexcept { return HasFlag(eHasResult); }
    bool HighestParam() const noexcept { return HasFlag(eHighestParam); }
    bool IsReported() const noexcept { return HasFlag(eIsReported); }
    void SetHighestParam(bool Value) noexcept { SetFlag(eHighestParam, Value); }
    void SetHasResult(bool Value) noexcept { SetFlag(eHasResult, Value); }

    // True for compound expressions; test it before casting a base pointer to TExpression.
    bool IsExpression() const noexcept { return FIsExpression; }

    virtual std::string DebugDisplayAsString() const;
    virtual bool HasRawSymbol() const { return false; }
    // Constants inherit this mark, as they keep no part list; their text comes from
    // ValueAsStringKey.
    virtual std::string RawStringsToString() const { return "!"; }
    virtual std::string ShortDebugDisplayAsString() const;
    // The base (the manager's placeholder) has no value: these raise.
    virtual int64_t ValueAsInt64() const;
    virtual int32_t ValueAsStringKey() const;
    virtual TExprToken ValueAsToken() const { return etNone; }
    virtual TExprValueType ValueType() const { return vtUnknown; }
    std::string VTypeToString() const;

protected:
    // Class tag of the long debug text.
    virtual const char* DebugTag() const { return "BX"; }
    // Sets HasResult, and IsFinished unless the expression is a parameter.
    void MarkConstant(bool SetFinished);
    // Set in the TExpression constructor. DebugDisplayAsString relies on it for a static_cast, so
    // no other class may set it.
    bool FIsExpression = false;
    // The run whose tables hold the expression's texts.
    TAnalysisGlobals* FRun;

private:
    uint32_t FID = 0;
    TExprFlags FFlags = 0;
    TLoc FLoc;
    // Like FParent and FStructure, a plain link that is not deleted here; the target has to
    // outlive its use through this object.
    TAbsElement* FObjBefore = nullptr;
    // -1 means no position has been assigned, which keeps it distinct from position 0.
    int16_t FParamIndex = -1;
    // Null for a root. Setting it does not enter this object in the parent's child list; that is a
    // separate step.
    TExpression* FParent = nullptr;
    TStructure* FStructure = nullptr;
    TExprType FTyp;
    // Together with FLastParentIndex fixed at construction, with no setter; both are 0 for a root
    // made by CreateRoot.
    int16_t FFirstParentIndex;
    int16_t FLastParentIndex;
};

// Has a result from the start but is not marked finished. Its value can be had as a bool or as
// text, not as an integer.
class TBooleanExpression : public TBaseExpression {
public:
    TBooleanExpression(TAnalysisGlobals* ARun, bool ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                       int16_t AFirstParentIndex = 0, int16_t ALastParentIndex = 0);
    bool Value() const noexcept { return FValue; }
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override;
    int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return etConstBoolean; }
    TExprValueType ValueType() const override { return vtBoolean; }

protected:
    const char* DebugTag() const override { return "TBX"; }

private:
    bool FValue;
};

// The one constant class whose ValueAsInt64 returns a number instead of raising.
class TInt64Expression : public TBaseExpression {
public:
    TInt64Expression(TAnalysisGlobals* ARun, int64_t ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                     int16_t AFirstParentIndex = 0, int16_t ALastParentIndex = 0);
    int64_t Value() const noexcept { return FValue; }
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override { return FValue; }
    int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return etConstInteger; }
    TExprValueType ValueType() const override { return vtInt64; }

protected:
    const char* DebugTag() const override { return "TIX"; }

private:
    int64_t FValue;
};

// Holds the number as a double; its text form is produced when needed.
class TFloatExpression : public TBaseExpression {
public:
    TFloatExpression(TAnalysisGlobals* ARun, double ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                     int16_t AFirstParentIndex = 0, int16_t ALastParentIndex = 0);
    double Value() const noexcept { return FValue; }
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override;
    int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return etConstFloat; }
    TExprValueType ValueType() const override { return vtFloat; }

protected:
    const char* DebugTag() const override { return "TFX"; }

private:
    double FValue;
};

// The kind alone says everything, so there is no value field.
class TNilExpression : public TBaseExpression {
public:
    TNilExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex = 0,
                   int16_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override;
    int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return etNil; }
    TExprValueType ValueType() const override { return vtNil; }

protected:
    const char* DebugTag() const override { return "TNX"; }
};

// Stands for [] and, like nil, needs no value field.
class TEmptySetExpression : public TBaseExpression {
public:
    TEmptySetExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex = 0,
                        int16_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override;
    int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return etEmptySet; }
    TExprValueType ValueType() const override { return vtEmptySet; }

protected:
    const char* DebugTag() const override { return "TESX"; }
};

class TLiteralStringExpression : public TBaseExpression {
public:
    // ARawValue is the literal's text without its quotes.
    TLiteralStringExpression(TAnalysisGlobals* ARun, const std::string& ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                             int16_t AFirstParentIndex = 0, int16_t ALastParentIndex = 0);
    // Returns the table key, not the text; this is the same number that ValueAsStringKey gives.
    int32_t Value() const noexcept { return FValue; }
    std::string ShortDebugDisplayAsString() const override;
    int64_t ValueAsInt64() const override;
    int32_t ValueAsStringKey() const override { return FValue; }
    TExprToken ValueAsToken() const override { return etConstString; }
    TExprValueType ValueType() const override { return vtString; }

protected:
    const char* DebugTag() const override { return "TLX"; }

private:
    int32_t FValue;  // key of the text in the case-sensitive table
};

class TExpression : public TBaseExpression {
public:
    // SL holds the part texts, each with the element it resolved to as its
    // object (may be nullptr: no parts).
    TExpression(TAnalysisGlobals* ARun, TExpression* Parent, bool AnIsElement, bool AnIsParam, const TLoc& ALoc, bool AnIsReported,
                TExprType ATyp, int16_t AFirstParentIndex, int16_t ALastParentIndex, const TStringList* SL);
    static std::unique_ptr<TExpression> CreateRoot(TAnalysisGlobals* Run, const TStringList* SL, const TLoc& ALoc, bool AnIsReported,
                                                   TExprType ATyp);
    // A constant expression for one part (S2 empty) or a sign and a number
    // (or "[" "]"); nullptr when the parts form no constant.
    static std::unique_ptr<TBaseExpression> TryCreateSimpleExpression(TAnalysisGlobals* Run, const std::string& S1, const std::string& S2,
                                                                      const TLoc& Loc, bool IsReported,
                                                                      TExprType Typ);

    // Binds an element resolved after the expression was made to the last
    // unbound part that reads as its name.
    void LateSetObject(TAbsElement* Obj);

    // Gives direct access to the owning list, so a caller adds a child by moving its unique_ptr in
    // and should set the child's parent as well.
    std::vector<std::unique_ptr<TBaseExpression>>& Children() noexcept { return FChildren; }
    const TExprValue& FinalValue() const noexcept { return FFinalValue; }
    // Stores the value alone; the HasResult and IsFinished flags have to be set separately.
    void SetFinalValue(const TExprValue& Value) noexcept { FFinalValue = Value; }
    const std::vector<int32_t>& ProcessedStringsKey() const noexcept { return FProcessedStringsKey; }
    const TExprTokenArray& ProcessedTokens() const noexcept { return FProcessedTokens; }
    const std::vector<TAbsElement*>& RawObjects() const noexcept { return FRawObjects; }
    const std::vector<int32_t>& RawStringsKey() const noexcept { return FRawStringsKey; }
    const TExprTokenArray& RawTokens() const noexcept { return FRawTokens; }
    // Counts parts after joining, so A <= B has three even if < and = arrived separately.
    int NumRawParts() const noexcept { return static_cast<int>(FRawStringsKey.size()); }
    std::string RawString(int Index) const;

    std::string DebugDisplayAsString() const override;
    bool HasRawSymbol() const override;
    std::string RawStringsToString() const override;
    std::string ShortDebugDisplayAsString() const override;
    // Does not raise, unlike most constants. The result means something only while ValueType is
    // vtInt64, so check that first.
    int64_t ValueAsInt64() const override { return FFinalValue.VInt64; }
    // Meaningful for vtString; a value that was never set gives key 0.
    int32_t ValueAsStringKey() const override { return FFinalValue.VStringKey; }
    TExprToken ValueAsToken() const override;
    TExprValueType ValueType() const override { return FFinalValue.VType; }

    std::string RawTokensToString() const;
    std::string RawObjectsToString() const;
    std::string ProcessedStringsToString() const;
    std::string ProcessedTokensToString() const;
    // The final value as text; "??" while it is unknown.
    std::string FinalValueText() const;

protected:
    const char* DebugTag() const override { return "XXX"; }

private:
    // Called once, at the end of construction, when the raw lists are filled. It rewrites them in
    // place and sets the eHasRaw flags.
    void ClassifyRawTokens();

    // Destroying an expression destroys its children with it, so pointers to them must not be kept
    // longer than the parent.
    std::vector<std::unique_ptr<TBaseExpression>> FChildren;
    TExprValue FFinalValue;
    // Starts out equal to FRawStringsKey after the joining of parts.
    std::vector<int32_t> FProcessedStringsKey;
    TExprTokenArray FProcessedTokens;
    // Holds nullptr for literals and for parts without a resolved element; LateSetObject can fill
    // such an entry later.
    std::vector<TAbsElement*> FRawObjects;
    std::vector<int32_t> FRawStringsKey;
    // Literals are marked by the constructor, the other kinds by ClassifyRawTokens, and
    // LateSetObject updates the entry it binds.
    TExprTokenArray FRawTokens;
};

}  // namespace orl
