#pragma once
// What a true constant's value, or a part of it, computes to as the climb
// reads it, by the compiler's rules for constant expressions: an integer or
// a real of no type but its value's (a literal, an untyped constant named,
// 64 * 8), a value of a type (Int64(1), a constant of a type, and what they
// make: Int64(1) shl 47, 10 * SIZE_MB), or nothing known (a call, a string,
// a set, a name not found). An untyped integer is of the smallest integer
// type that holds its value.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/PGlobals_Model.h"

namespace orl {

class TPascalType;

// The run's types a computation may give: an Integer for types below 32
// bits, the 64-bit types for an untyped operand a typed one cannot hold.
struct TConstTypes {
    TPascalType* Integer = nullptr;
    TPascalType* Int64 = nullptr;
    TPascalType* UInt64 = nullptr;
};

// The operators of a constant expression, as the climb takes them.
enum class TConstOp : std::uint8_t {
    None, Plus, Minus, Not, Address,                   // prefixes (Plus, Minus binary too)
    Times, Divide, IntDiv, Mod, Shl, Shr, And, Or, Xor,  // arithmetic
    Other                                              // a range, a comparison, in, is, as
};

class TConstValue {
public:
    enum class TForm : std::uint8_t { Nothing, Unknown, Integer, IntegerRange, Real, Typed };

    static TConstValue Nothing() { return {}; }
    static TConstValue Unknown() { return TConstValue(TForm::Unknown); }
    static TConstValue Real() { return TConstValue(TForm::Real); }
    // Integers beyond the 64-bit types' range are nothing known.
    static TConstValue Integer(__int128 Value);
    // One of the integers from Low to High, which not known (a conditional
    // value's): of the type that holds them all, nothing to compute with.
    static TConstValue IntegerRange(__int128 Low, __int128 High);
    // A value of Type; one of an integer type of fewer than 32 bits computes
    // as an Integer.
    static TConstValue Typed(TPascalType* Type) {
        TConstValue v(TForm::Typed);
        v.FType = Type;
        return v;
    }
    // The integer literal's value: decimal, $ hexadecimal, % binary, & octal,
    // digits parted by "_"; nothing known where the text is none.
    static TConstValue OfIntegerLiteral(std::string_view Text);

    TForm Form() const { return FForm; }
    bool Read() const { return FForm != TForm::Nothing; }
    __int128 Int() const { return FInt; }
    // Of an integer, its value; of a range, its lowest and highest.
    __int128 Low() const { return FInt; }
    __int128 High() const { return FForm == TForm::IntegerRange ? FHigh : FInt; }
    TPascalType* Type() const { return FType; }

    static TConstValue Prefixed(TConstOp Op, const TConstValue& V, const TConstTypes& Types);
    static TConstValue Combine(TConstOp Op, const TConstValue& L, const TConstValue& R, const TConstTypes& Types);

    // The smallest integer kind that holds Value, the signed one of each
    // width first; ktUnknown beyond the 64-bit types.
    static TPascalKindOfType KindOfInteger(__int128 Value);

private:
    TConstValue() = default;
    explicit TConstValue(TForm Form) : FForm(Form) {}

    TForm FForm = TForm::Nothing;
    __int128 FInt = 0;
    __int128 FHigh = 0;
    TPascalType* FType = nullptr;
};

}  // namespace orl
