#pragma once
// List algorithms: a random shuffle and the index of the smallest value; and
// the unsigned division by 100 of the status-bar's decimal output.

#include <cstdint>

namespace orl {

class TList;

// Puts the items into random order (each program run differently); swaps
// only, frees nothing.
void ShuffleObjectList(TList& List);
// Items are 32-bit signed integers stored as pointers: the index of the
// smallest, the first one on ties; 0 for an empty list.
int IndexOfMinimum(const TList& List);

inline std::uint32_t DivBy100(std::uint32_t Value) noexcept { return Value / 100u; }

}  // namespace orl
