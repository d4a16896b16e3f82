#pragma once
// The one reader of values: an array's bounds (array[0..N - 1, TKind] of),
// a subrange type (TPart = K1..K2 + 1), a variant record's labels (kA,
// kB..kC:), a case statement's labels, and a declaration's value (a
// constant's, a default parameter's, an initialised variable's, an
// enumeration value's). A bound is an ordinal type's name, a value or a
// range of values; the selectors after an operand are read by the
// designator's reading, calls are read as calls. What differs between
// these places is a policy given as data. The reader computes nothing
// itself: what a declaration keeps of its value (what it computes to, the
// kind it gives an untyped constant, the record fields it names) is its
// keeper's, told as the reader reads (TValueKeeper).

#include <cstdint>

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PConstValue.h"
#include "parser/PIdKinds.h"
#include "parser/PTokenReading.h"

namespace orl {

// What one place that reads values asks of the reader.
struct TValuePolicy {
    // Where the list of values ends, past what ends every one (the end of
    // the text, a ";", a "]", a reserved word no value holds): an array's
    // bounds at their "]" alone, a subrange where the type's text does ("=",
    // ")"), a variant's labels at their ":", a case label at its ":" or ",".
    // A declaration's value ends at a ")", "]" or ";" outside its own
    // brackets, and where it is one of a list (an enumeration's value, an
    // export's index) at a "," there too.
    enum class TEnd : std::uint8_t { Bracket, TypeText, VariantColon, CaseLabel, Value, ValueAtComma };

    TIdKinds Kinds;  // what a name may be
    // Whether an operand's first name is the scope's alone: what steers
    // around (a case's selector of another unit's enumeration) selects none
    // of it, so a constant of this unit named like one of its values is the
    // one meant (xwRemove = Other.xwRemove).
    bool ScopeNames;
    TEnd End;
    // Whether a literal other than 0 or a character is noted where code is
    // reported (an inline variable's bounds); labels are no code to note.
    bool NotesLiterals;
    // Whether the words are a declared value's: "@" takes an address,
    // "string", "library" and "on" are read in it, "is" and "as" test no
    // type there.
    bool DeclaredWords = false;
    // Whether hint directives may follow the value (deprecated, platform),
    // and a property's or an export's "name", "read" or "write" end it.
    bool HintDirectives = false;
};

inline constexpr TValuePolicy kArrayBounds{{}, false, TValuePolicy::TEnd::Bracket, true};
inline constexpr TValuePolicy kSubrangeBounds{{}, false, TValuePolicy::TEnd::TypeText, true};
inline constexpr TValuePolicy kVariantLabels{{}, false, TValuePolicy::TEnd::VariantColon, false};
inline constexpr TValuePolicy kCaseLabels{{ikConst}, true, TValuePolicy::TEnd::CaseLabel, false};
// A declared constant's value, a default parameter's, an initialised
// variable's, a directive's argument; a typed constant's value (and what
// stands in parentheses among a section's constants), read to its end with
// no hint after it; an enumeration's value or an export's index, one of a
// list.
// Its names are constants, types (a typecast, SizeOf(T)) and record fields.
inline constexpr TIdKinds kDeclaredValueNames{ikConst, ikRecordField, ikType};
inline constexpr TValuePolicy kDeclaredValue{kDeclaredValueNames, false, TValuePolicy::TEnd::Value, false, true, true};
inline constexpr TValuePolicy kTypedValue{kDeclaredValueNames, false, TValuePolicy::TEnd::Value, false, true, false};
inline constexpr TValuePolicy kListedValue{kDeclaredValueNames, false, TValuePolicy::TEnd::ValueAtComma, false, true,
                                           true};

// Whether the token at hand ends a value: not, where the place goes on at
// that token (a ")", "]" or ";", a "read" after a property's index), or past
// it (the end of the text, a reserved word, a list's comma).
enum class TValueEnd : std::uint8_t { None, AtToken, PastToken };

// What a bound named: the element its first operand's name gave (a
// constant, a typecast's type, the routine called) and the kind of its type
// (a literal's, a constant's).
struct TNamedValue {
    TAbsElement* Element = nullptr;
    TPascalKindOfType Kind = ktUnknown;
};

// What one value read named: its lower bound (or the value), and the
// upper one of a range.
struct TValueNamed {
    TNamedValue Lower;
    TNamedValue Upper;
    bool Range = false;
};

// Where a constant's kind stands before a conditional value's condition is
// read: the condition's literals give it none.
struct TValueKindSoFar {
    TPascalKindOfType Kind = ktUnknown;
    bool KindOfLiteral = false;
    bool Compound = false;
};

// What keeps a value as it is read (a declaration's constant): told of each
// literal, name, bracket and part as the reader meets it, and computing
// what operators make of the values read.
class TValueKeeper {
public:
    // A number or string literal at hand, not yet taken.
    virtual void Literal() = 0;
    // A name at hand the place decides alone (a record's field before
    // ":"): true, with the name taken and what it is (or nothing).
    virtual bool OwnName(TAbsElement*& Element) = 0;
    // What a name read is, and the value it gives.
    virtual TConstValue Named(TAbsElement* Element) = 0;
    // A parenthesis or a set's "[" at hand, not yet taken; its closing
    // bracket taken; a part after a comma or semicolon of it, or of the
    // value, about to begin; an operator or a conditional's word ending
    // the operand before it.
    virtual void Opens(bool Parenthesis) = 0;
    virtual void Closed() = 0;
    virtual void PartBegins() = 0;
    virtual void OperandEnds() = 0;
    virtual TConstValue Prefixed(TConstOp Op, const TConstValue& V) = 0;
    virtual TConstValue Combine(TConstOp Op, const TConstValue& L, const TConstValue& R) = 0;
    virtual TValueKindSoFar ConditionBegins() const = 0;
    virtual void ConditionRead(TValueKindSoFar Before) = 0;
    virtual TPascalKindOfType FirstValueRead(TValueKindSoFar Before) = 0;
    virtual TConstValue Conditional(TValueKindSoFar Before, const TConstValue& First, TPascalKindOfType FirstKind,
                                    const TConstValue& Second) = 0;

protected:
    ~TValueKeeper() = default;
};

class TCodeParser::TValueReading : public TTokenReading {
public:
    using TValue = TConstValue;

    TValueReading(TCodeParser& Parser, const TValuePolicy& Policy, TValueKeeper* Keeper = nullptr);
    TValueReading(const TValueReading&) = delete;
    TValueReading& operator=(const TValueReading&) = delete;

    // One value from the token at hand up to what follows it, left current
    // and read; what the value's operands steer by ends with it.
    TValueNamed ReadValue();
    // Values joined by commas from the token at hand to where the list
    // ends, left current.
    void ReadList();
    // How many parentheses are open where reading stopped.
    int OpenParens() const { return FOpenParens; }
    // One expression of a kept value from the token at hand, left current;
    // what it computes to.
    TConstValue ReadExpression();
    // Whether the reading stands where the policy's list ends, and how.
    bool AtEnd() const { return EndAt() != TValueEnd::None; }
    TValueEnd EndAt() const;

    TOperatorLevel BinaryLevel() const;
    TConstOp TakeBinary();
    bool TakePrefix(TConstOp& Op);
    void Nest() { P.CheckNestingRoom(); }
    void TakeConditionalWord();
    TConstValue Operand(TMark);
    TConstValue Prefixed(TConstOp Op, const TConstValue& V, TMark) {
        return FKeeper != nullptr ? FKeeper->Prefixed(Op, V) : TConstValue::Unknown();
    }
    TConstValue Combine(TConstOp Op, const TConstValue& L, const TConstValue& R, TMark) {
        return FKeeper != nullptr ? FKeeper->Combine(Op, L, R) : TConstValue::Unknown();
    }
    TValueKindSoFar ConditionBegins() const { return FKeeper != nullptr ? FKeeper->ConditionBegins() : TValueKindSoFar{}; }
    void ConditionRead(TValueKindSoFar Before) {
        if (FKeeper != nullptr) FKeeper->ConditionRead(Before);
    }
    TPascalKindOfType FirstValueRead(TValueKindSoFar Before) {
        return FKeeper != nullptr ? FKeeper->FirstValueRead(Before) : ktUnknown;
    }

private:
    friend class TTokenReading;
    TConstValue Primary();
    TConstValue Parenthesis();
    TConstValue Set();
    TConstValue NameWithSelectors(bool First);
    bool Name(bool First, bool Member, int Steers);
    TAbsElement* LookUp(bool Member);
    TConstValue Literal(TPascalKindOfType Kind, bool First, const TConstValue& V);
    void TakeSeparator();
    // Whether selectors followed what was read when the token count stood
    // at Before: then the value is nothing known.
    TConstValue Selected(const TConstValue& V, std::uint32_t Before) const {
        return ctx.TokenNumber() == Before ? V : TConstValue::Unknown();
    }
    bool Tail(TAbsElement* Element, bool Callable, bool Steers);
    bool LocIsReportedHere() const;
    TNamedValue& BoundAtHand() { return FNamed.Range ? FNamed.Upper : FNamed.Lower; }

    TCodeParser& P;
    TParserContext& ctx;
    const TValuePolicy& FPolicy;
    TValueKeeper* const FKeeper;
    TRangeSteering FRange;
    // Where the steering stood as the operand at hand began, and as the
    // last operand read did; how many operators and commas have joined
    // operands so far; how many parentheses are open.
    int FOperandSteers = 0;
    int FLeftSteers = 0;
    int FJoins = 0;
    int FOpenParens = 0;
    // How deep in parentheses the operand at hand stands.
    int FNesting = 0;
    // How many parentheses and sets of a kept value are open.
    int FOwnBrackets = 0;
    // The element the last name gave, and the value it gave a keeper.
    TAbsElement* FSole = nullptr;
    TConstValue FNamedValue = TConstValue::Nothing();
    // What the value at hand named so far, and whether its bound at hand
    // has had its first operand.
    TValueNamed FNamed;
    bool FFirstTaken = false;
};

}  // namespace orl
