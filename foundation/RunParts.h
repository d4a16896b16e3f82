#pragma once
// The per-run state of the layers above a run's owner. Each layer keeps what
// belongs to one run in a part of a type of its own; the part is made (value-
// initialised) on first use and freed with the run, so a new run starts from
// fresh parts by construction instead of by resetting process-wide variables.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace orl {

// The most part types a program may have.
inline constexpr std::size_t kMaxRunParts = 64;

namespace detail {
// A number per part type below kMaxRunParts, handed out once as the type is
// first used (the program stops when it would run out).
std::size_t NewRunPartIndex();
template <class T>
inline const std::size_t kRunPartIndex = NewRunPartIndex();
}  // namespace detail

class TRunParts {
public:
    TRunParts() = default;
    TRunParts(const TRunParts&) = delete;
    TRunParts& operator=(const TRunParts&) = delete;
    // Freed in the reverse order of their making.
    ~TRunParts() {
        for (auto it = FOrder.rbegin(); it != FOrder.rend(); ++it) FFree[*it](FParts[*it]);
    }

    template <class T>
    T& Get() {
        void* part = FParts[detail::kRunPartIndex<T>];
        if (part != nullptr) [[likely]]
            return *static_cast<T*>(part);
        return Make<T>();
    }

private:
    template <class T>
    [[gnu::noinline, gnu::cold]] T& Make() {
        const std::size_t index = detail::kRunPartIndex<T>;
        auto part = std::make_unique<T>();
        FOrder.reserve(FOrder.size() + 1);
        FParts[index] = part.get();
        FFree[index] = [](void* p) { delete static_cast<T*>(p); };
        FOrder.push_back(index);
        return *part.release();
    }

    std::array<void*, kMaxRunParts> FParts{};
    std::array<void (*)(void*), kMaxRunParts> FFree{};
    std::vector<std::size_t> FOrder;
};

}  // namespace orl
