#pragma once
// The per-run state of the layers above a run's owner. Each layer keeps what
// belongs to one run in a part of a type of its own; the part is made (value-
// initialised) on first use and freed with the run, so a new run starts from
// fresh parts by construction instead of by resetting process-wide variables.

#include <cstddef>
#include <memory>
#include <vector>

namespace orl {

namespace detail {
// A number per part type, handed out once as the type is first used.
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
        for (auto it = FOrder.rbegin(); it != FOrder.rend(); ++it) FParts[*it].Free(FParts[*it].Object);
    }

    template <class T>
    T& Get() {
        const std::size_t index = detail::kRunPartIndex<T>;
        if (index < FParts.size() && FParts[index].Object != nullptr) [[likely]]
            return *static_cast<T*>(FParts[index].Object);
        return Make<T>(index);
    }

private:
    struct TPart {
        void* Object = nullptr;
        void (*Free)(void*) = nullptr;
    };

    template <class T>
    T& Make(std::size_t index) {
        if (index >= FParts.size()) FParts.resize(index + 1);
        auto part = std::make_unique<T>();
        FOrder.reserve(FOrder.size() + 1);
        FParts[index] = TPart{part.get(), [](void* p) { delete static_cast<T*>(p); }};
        FOrder.push_back(index);
        return *part.release();
    }

    std::vector<TPart> FParts;
    std::vector<std::size_t> FOrder;
};

}  // namespace orl
