/*
 * Keeps pointers in a vector whose length is the capacity, while FCount says how many leading
 * slots are in use. Add calls Grow when no slot is free, and Clear uses Grow to return to the
 * starting storage. Reading is bounded by FCount but SetListValue by the capacity, so a slot can
 * be filled first and brought into use by SetCount.
 */
#include "foundation/Virelan.List.h"

#include <algorithm>

#include "foundation/ListErrors.h"

namespace orl {

TVirList::TVirList(std::int64_t InitialCapacity)
    : FInitialCapacity(InitialCapacity < 0 ? 0 : InitialCapacity),
      FList(static_cast<std::size_t>(FInitialCapacity), nullptr) {}

void TVirList::Grow() {
    // An empty vector grows from the initial capacity instead of zero: an initial 10 gives 26
    // slots.
    const std::int64_t c = FList.empty() ? FInitialCapacity : Capacity();
    std::int64_t step;
    // Capacity 4 grows to 8, 8 to 24 and 200 to 250. The step is at least 4, so Add finds a free
    // slot afterwards.
    if (c < 8) step = 4;
    else if (c <= 128) step = 16;
    else if (c < 8388608) step = c / 4;
    else if (c < 134217728) step = c / 8;
    else step = 16777216;
    FList.resize(static_cast<std::size_t>(c + step), nullptr);
}

std::int64_t TVirList::Add(void* P) {
    if (FCount == Capacity()) Grow();
    FList[static_cast<std::size_t>(FCount)] = P;
    return FCount++;
}

std::int64_t TVirList::AddUnique(void* P) {
    if (IndexOf(P) != -1) return -1;
    return Add(P);
}

void TVirList::Clear() {
    FCount = 0;
    // Lists cleared over and over keep their storage when it already has the
    // size a cleared list starts with.
    const std::int64_t c = FInitialCapacity;
    // Must agree with Grow's steps for capacities up to 128; larger ones fail the next test
    // whatever stands here.
    const std::int64_t fresh = c + (c < 8 ? 4 : c <= 128 ? 16 : 0);
    if (c <= 128 && Capacity() == fresh) {
        std::fill(FList.begin(), FList.end(), nullptr);
        return;
    }
    // The vector has to be empty before Grow, which would otherwise build on the current capacity.
    FList.clear();
    FList.shrink_to_fit();
    Grow();
}

void TVirList::CopyList(const TVirList* Source) {
    if (Source == nullptr || Source == this) return;
    FCount = Source->FCount;
    // The capacity shrinks or grows to exactly Source's count, so the next Add has to grow.
    FList.assign(Source->FList.begin(), Source->FList.begin() + Source->FCount);
}

void TVirList::Delete(std::int64_t Index) {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
    FList[static_cast<std::size_t>(FCount)] = nullptr;
}

std::int64_t TVirList::IndexOf(const void* P) const noexcept {
    const auto last = FList.begin() + FCount;
    const auto it = std::find(FList.begin(), last, P);
    return it == last ? -1 : it - FList.begin();
}

void TVirList::RemoveNil() {
    const auto first = FList.begin();
    // A stable partition keeps the order of the remaining items, though their indexes may change;
    // the capacity stays.
    const auto kept = std::stable_partition(first, first + FCount, [](void* p) { return p != nullptr; });
    const std::int64_t newCount = kept - first;
    std::fill(first + newCount, first + FCount, nullptr);
    FCount = newCount;
}

void* TVirList::GetListValue(std::int64_t Index) const {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    return FList[static_cast<std::size_t>(Index)];
}

void TVirList::SetListValue(std::int64_t Index, void* P) {
    if (Index < 0 || Index >= Capacity()) ListIndexError(Index);
    FList[static_cast<std::size_t>(Index)] = P;
}

void TVirList::SetCount(std::int64_t Value) {
    if (Value < 0) ListIndexError(Value);
    if (Value > Capacity()) FList.resize(static_cast<std::size_t>(Value), nullptr);
    // Lowering the count leaves the pointers behind it in place, and raising it again brings them
    // back.
    FCount = Value;
}

}  // namespace orl
