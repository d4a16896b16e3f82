/*
 * Gathers flags from the operands, literals and operators of one argument and works out the
 * value's integer kind from them at the end. Flags are only ever set, so the order of operands
 * does not change the kind, one refusal is final, and each argument needs a fresh object.
 */
#include "parser/PArgumentArithmetic.h"

#include <optional>

#include "foundation/NumberLiteral.h"
#include "model/PCodElem.h"

namespace orl {

void TArgumentArithmetic::Operand(const TPascalType* Type) {
    FNamed = true;
    FTypes.push_back(Type);
    switch (Type->PasTypeKind()) {
    case ktInt8: case ktInt16: case ktInt32: FSigned = true; break;
    case ktInt64: FSigned64 = true; break;
    case ktUInt8: case ktUInt16: break;
    case ktUInt32: FUnsigned32 = true; break;
    case ktUInt64: FUnsigned64 = true; break;
    default: FRefused = true; break;
    }
}

void TArgumentArithmetic::UntypedConstant(TPascalKindOfType Kind) {
    if (Kind == ktInt64 || Kind == ktUInt64)
        FSigned64 = true;
    else if (Kind != ktInt8 && Kind != ktInt16 && Kind != ktInt32 && Kind != ktUInt8 && Kind != ktUInt16 &&
             Kind != ktUInt32)
        FRefused = true;
}

void TArgumentArithmetic::Literal(std::string_view Text) {
    // A literal takes the type of its value's range: only one beyond
    // Integer's (and Cardinal's) widens the arithmetic.
    const std::optional<TIntegerLiteral> literal = ReadIntegerLiteral(Text);
    if (!literal) {
        FRefused = true;
        return;
    }
    const std::uint64_t value = literal->Magnitude;
    if (value > 0xFFFFFFFFu) FSigned64 = true;
}

// The order of the tests matters. UInt64 with UInt8 stays ktUInt64, but UInt64 with Int32 also
// sets FSigned and falls to ktInt64. UInt32 gives ktInt64 beside Int32 and ktUInt32 beside UInt16;
// two UInt8 operands set no width flag and end as ktInt32.
TPascalKindOfType TArgumentArithmetic::ResultKind() const {
    if (!FArithmetic || FRefused || !FNamed) return ktUnknown;
    if (FUnsigned64 && !FSigned64 && !FSigned) return ktUInt64;
    if (FSigned64 || FUnsigned64) return ktInt64;
    if (FUnsigned32) return FSigned ? ktInt64 : ktUInt32;
    return ktInt32;
}

const TPascalType* TArgumentArithmetic::OperandTypeOf(TPascalKindOfType Kind) const {
    for (const TPascalType* type : FTypes)
        if (type->PasTypeKind() == Kind) return type;
    return nullptr;
}

}  // namespace orl
