#pragma once
// The type that integer arithmetic gives an argument of an overloaded call:
// the compiler computes in Integer at least (Byte - Byte is an Integer), in
// Int64 where an operand is 64-bit, and in Int64 where a Cardinal meets a
// signed operand.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/PGlobals_Model.h"

namespace orl {

class TPascalType;

class TArgumentArithmetic {
public:
    // An operator of integer arithmetic: + - * div mod shl shr and or xor.
    void Operator() { FArithmetic = true; }
    // An operand or operator that makes the value something else than an
    // integer computed from integers (a real, a comparison, a string, a
    // name of no known type): nothing is concluded.
    void Refuse() { FRefused = true; }
    // An operand that names something of that type.
    void Operand(const TPascalType* Type);
    // A constant of no declared type, whose value is of that kind.
    void UntypedConstant(TPascalKindOfType Kind);
    // An integer literal, as written.
    void Literal(std::string_view Text);
    // The kind of the value, or ktUnknown where the argument is no integer
    // arithmetic with a named operand.
    TPascalKindOfType ResultKind() const;
    // The first operand's type of the result's kind (NativeInt - NativeInt
    // is a NativeInt), nil where none is.
    const TPascalType* OperandTypeOf(TPascalKindOfType Kind) const;

private:
    bool FArithmetic = false;
    bool FRefused = false;
    bool FNamed = false;
    bool FSigned = false;     // an operand of a signed type
    bool FUnsigned32 = false; // a Cardinal
    bool FSigned64 = false;
    bool FUnsigned64 = false;
    std::vector<const TPascalType*> FTypes;
};

}  // namespace orl
