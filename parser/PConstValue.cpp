/*
 * Computes constant expressions as far as the parser can know them: untyped integers by value,
 * reals only as being real, typed operands only by their type. Prefixed and Combine take operands
 * that the factories made and give a new value; what they cannot work out becomes Unknown, and so
 * does a result built on it. Integers are held in 128 bits, so the signed and unsigned 64-bit
 * ranges fit side by side and a sum can be checked after it is computed.
 */
#include "parser/PConstValue.h"

#include "model/PCodElem.h"

namespace orl {

namespace {

// The Int64 and UInt64 ranges taken together, from -2^63 to 2^64 - 1.
constexpr __int128 kLowest = -(static_cast<__int128>(1) << 63);
constexpr __int128 kHighest = (static_cast<__int128>(1) << 64) - 1;

// The order of the integer kinds by the values they hold; 0 for no integer.
int IntegerRank(TPascalKindOfType Kind) {
    // Odd ranks are signed kinds and even ranks unsigned ones, which Holds relies on, so a new
    // kind must keep that pattern.
    switch (Kind) {
    case ktInt8: return 1;
    case ktUInt8: return 2;
    case ktInt16: return 3;
    case ktUInt16: return 4;
    case ktInt32: return 5;
    case ktUInt32: return 6;
    case ktInt64: return 7;
    case ktUInt64: return 8;
    default: return 0;
    }
}

int RankOf(const TPascalType* Type) { return Type != nullptr ? IntegerRank(Type->PasTypeKind()) : 0; }

// An integer type as arithmetic has it: below 32 bits an Integer.
TConstValue Computed(TPascalType* Type, const TConstTypes& Types) {
    // Rank 0 is below Integer's rank too, so callers first rule out types that are no integers.
    // UInt32 and the 64-bit types stay as they are.
    if (RankOf(Type) < IntegerRank(ktInt32) && Types.Integer != nullptr) return TConstValue::Typed(Types.Integer);
    return TConstValue::Typed(Type);
}

// Whether an integer kind's values include Value.
bool Holds(TPascalKindOfType Kind, __int128 Value) {
    const TPascalKindOfType smallest = TConstValue::KindOfInteger(Value);
    if (smallest == ktUnknown || IntegerRank(Kind) == 0) return false;
    const bool unsignedKind = IntegerRank(Kind) % 2 == 0;
    // For 200 the smallest kind is UInt8 of rank 2, so Int16 (3) holds it and Int8 (1) does not.
    // The ranks alone would let UInt32 hold -1, hence the test of the sign.
    return !(Value < 0 && unsignedKind) && IntegerRank(Kind) >= IntegerRank(smallest);
}

bool TakesReals(TConstOp Op) {
    return Op == TConstOp::Plus || Op == TConstOp::Minus || Op == TConstOp::Times || Op == TConstOp::Divide;
}

bool IsNumber(const TConstValue& V) {
    return V.Form() == TConstValue::TForm::Integer || V.Form() == TConstValue::TForm::Real;
}

TConstValue Arithmetic(TConstOp Op, __int128 L, __int128 R) {
    __int128 v = 0;
    switch (Op) {
    case TConstOp::Plus: v = L + R; break;
    case TConstOp::Minus: v = L - R; break;
    case TConstOp::Times:
        // Sums and differences of values in the 64-bit ranges fit 128 bits, but the square of 2^64
        // - 1 does not, so the product needs its own overflow check.
        if (__builtin_mul_overflow(L, R, &v)) return TConstValue::Unknown();
        break;
    case TConstOp::IntDiv:
        if (R == 0) return TConstValue::Unknown();
        v = L / R;  // toward zero, as div
        break;
    case TConstOp::Mod:
        if (R == 0) return TConstValue::Unknown();
        v = L % R;  // of the left operand's sign, as mod
        break;
    case TConstOp::Shl:
        // L is below 2^64 and the shift at most 63, so the result stays below 2^127. 1 shl 63 is
        // kept, while 2 shl 63 is 2^64 and is turned down by Integer.
        if (R < 0 || R >= 64 || L < 0) return TConstValue::Unknown();
        v = L << static_cast<int>(R);
        break;
    case TConstOp::Shr:
        if (R < 0 || R >= 64 || L < 0) return TConstValue::Unknown();
        v = L >> static_cast<int>(R);
        break;
    case TConstOp::And: v = L & R; break;
    case TConstOp::Or: v = L | R; break;
    case TConstOp::Xor: v = L ^ R; break;
    default: return TConstValue::Unknown();
    }
    return TConstValue::Integer(v);
}

}  // namespace

TConstValue TConstValue::Integer(__int128 Value) {
    if (Value < kLowest || Value > kHighest) return Unknown();
    TConstValue v(TForm::Integer);
    v.FInt = Value;
    return v;
}

TConstValue TConstValue::IntegerRange(__int128 Low, __int128 High) {
    if (Low == High) return Integer(Low);
    if (Low < kLowest || High > kHighest || Low > High) return Unknown();
    TConstValue v(TForm::IntegerRange);
    v.FInt = Low;
    v.FHigh = High;
    return v;
}

TConstValue TConstValue::OfIntegerLiteral(std::string_view Text) {
    unsigned base = 10;
    std::size_t at = 0;
    if (!Text.empty() && (Text[0] == '$' || Text[0] == '%' || Text[0] == '&')) {
        base = Text[0] == '$' ? 16 : Text[0] == '%' ? 2 : 8;
        at = 1;
    }
    __int128 value = 0;
    bool digits = false;
    for (; at < Text.size(); ++at) {
        const char c = Text[at];
        if (c == '_') continue;
        unsigned d = 0;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return Unknown();
        if (d >= base) return Unknown();
        value = value * base + d;
        // Checked after each digit, so the next multiplication by at most 16 cannot overflow 128
        // bits. For $FF the value goes from 15 to 255.
        if (value > kHighest) return Unknown();
        digits = true;
    }
    return digits ? Integer(value) : Unknown();
}

TPascalKindOfType TConstValue::KindOfInteger(__int128 Value) {
    struct TRange {
        TPascalKindOfType Kind;
        __int128 Low, High;
    };
    static constexpr TRange kRanges[] = {
        {ktInt8, -0x80, 0x7F},
        {ktUInt8, 0, 0xFF},
        {ktInt16, -0x8000, 0x7FFF},
        {ktUInt16, 0, 0xFFFF},
        {ktInt32, -static_cast<__int128>(0x80000000), 0x7FFFFFFF},
        {ktUInt32, 0, 0xFFFFFFFF},
        {ktInt64, kLowest, (static_cast<__int128>(1) << 63) - 1},
        {ktUInt64, 0, kHighest},
    };
    // The first match wins, so the table's order decides: 127 gives Int8, 128 UInt8 and 256 Int16.
    for (const TRange& r : kRanges)
        if (Value >= r.Low && Value <= r.High) return r.Kind;
    return ktUnknown;
}

TConstValue TConstValue::Prefixed(TConstOp Op, const TConstValue& V, const TConstTypes& Types) {
    if (Op == TConstOp::Address) return Unknown();
    switch (V.FForm) {
    case TForm::Integer:
        // Integer checks the range again: the negative of 2^64 - 1 lies below -2^63 and becomes
        // Unknown.
        if (Op == TConstOp::Minus) return Integer(-V.FInt);
        if (Op == TConstOp::Not) return Integer(~V.FInt);
        return V;
    case TForm::Real:
        return Op == TConstOp::Not ? Unknown() : V;
    case TForm::Typed:
        return RankOf(V.FType) != 0 ? Computed(V.FType, Types) : Unknown();
    default:
        return Unknown();
    }
}

TConstValue TConstValue::Combine(TConstOp Op, const TConstValue& L, const TConstValue& R, const TConstTypes& Types) {
    if (Op == TConstOp::Other) return Unknown();
    const bool lTyped = L.FForm == TForm::Typed, rTyped = R.FForm == TForm::Typed;
    if (lTyped || rTyped) {
        // A typed integer operand makes the result its type, the wider of
        // two; an untyped operand joins it as it is.
        if ((lTyped && RankOf(L.FType) == 0) || (rTyped && RankOf(R.FType) == 0)) return Unknown();
        // One side is typed and the other is no plain integer: a real makes the result real for
        // the four operators that take reals, a range or an unknown value makes it Unknown.
        if ((!lTyped && L.FForm != TForm::Integer) || (!rTyped && R.FForm != TForm::Integer)) {
            const bool real = (!lTyped && L.FForm == TForm::Real) || (!rTyped && R.FForm == TForm::Real);
            return real && TakesReals(Op) ? Real() : Unknown();
        }
        if (Op == TConstOp::Divide) return Real();
        // Equal ranks keep the left operand's type.
        TPascalType* wider = !rTyped || (lTyped && RankOf(L.FType) >= RankOf(R.FType)) ? L.FType : R.FType;
        const TConstValue typed = Computed(wider, Types);
        // An untyped value the typed operand's type cannot hold widens the
        // result to the 64-bit type that can (IOC_IN or SizeOf(T) with
        // IOC_IN = $80000000).
        const TConstValue& untyped = lTyped ? R : L;
        if (lTyped && rTyped) return typed;
        if (Holds(typed.FType->PasTypeKind(), untyped.FInt)) return typed;
        // For an Integer operand and $80000000, Int32 (rank 5) cannot hold a value whose smallest
        // kind is UInt32 (6), so the result is Int64. An Int64 operand and 2^63 give UInt64.
        TPascalType* wide = Holds(ktInt64, untyped.FInt) ? Types.Int64 : Types.UInt64;
        return wide != nullptr ? TConstValue::Typed(wide) : Unknown();
    }
    if (!IsNumber(L) || !IsNumber(R)) return Unknown();
    if (L.FForm == TForm::Real || R.FForm == TForm::Real || Op == TConstOp::Divide) {
        if (Op == TConstOp::Divide && R.FForm == TForm::Integer && R.FInt == 0) return Unknown();
        return TakesReals(Op) ? Real() : Unknown();
    }
    return Arithmetic(Op, L.FInt, R.FInt);
}

}  // namespace orl
