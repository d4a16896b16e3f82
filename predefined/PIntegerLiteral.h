#pragma once
// The kind of integer type that an integer literal needs: the smallest type
// that holds its value, the signed type of each width first.

#include <cstdint>
#include <string_view>

#include "model/PGlobals_Model.h"

namespace orl {

// In the order the ranges are tried.
enum class TIntegerLiteralKind : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64 };

// Classifies the text of an integer literal: leading blanks, an optional sign,
// then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X",
// and nothing after them. Hexadecimal digits are an unsigned value, so
// $FFFFFFFFFFFFFFFF is UInt64, not the bit pattern of -1. Negated says that a
// minus sign stood before the literal as a token of its own, as the tokenizer
// delivers "-128". A text that is no integer, or whose value no 64-bit type
// holds, gives UInt64.
TIntegerLiteralKind ClassifyIntegerLiteral(std::string_view text, bool negated = false);

// The same answer as a kind of type (ktInt8 .. ktUInt64), which the constant
// parser stores for a constant declared without a type.
TPascalKindOfType GetIntegerLiteralKind(std::string_view text, bool negated = false);

}  // namespace orl
