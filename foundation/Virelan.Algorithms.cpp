/*
 * Shuffles a pointer list in place and finds the smallest of the integers stored in one.
 */
#include "foundation/Virelan.Algorithms.h"

#include <chrono>
#include <random>
#include <utility>

#include "foundation/PointerList.h"

namespace orl {

namespace {

// Seeded from the clock once per process.
std::mt19937& Generator() {
    static std::mt19937 gen(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return gen;
}

}  // namespace

void ShuffleObjectList(TList& List) {
    auto& items = List.Items();
    // Each position, from the last down, trades with a random one at or below it, itself included;
    // leaving itself out would make some orders impossible. Lists of zero or one item skip the
    // loop.
    for (int index = List.Count() - 1; index >= 1; --index) {
        std::uniform_int_distribution<int> pick(0, index);
        const int j = pick(Generator());
        if (j != index) std::swap(items[static_cast<std::size_t>(j)], items[static_cast<std::size_t>(index)]);
    }
}

int IndexOfMinimum(const TList& List) {
    std::int32_t minimum = 2147483647;
    int result = 0;
    for (int i = 0; i < List.Count(); ++i) {
        // The low 32 bits of the pointer are read as signed, so 0xFFFFFFFF counts as -1.
        const auto value = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(List.Items()[static_cast<std::size_t>(i)]));
        if (value < minimum) {
            minimum = value;
            result = i;
        }
    }
    return result;
}

}  // namespace orl
