#pragma once
// First-in first-out queue of object references that it does not own, with a
// membership test.

#include <deque>

#include "foundation/ListErrors.h"

namespace orl {

class TExtObjectQueue {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool AtLeast(int N) const noexcept { return Count() >= N; }
    void Push(void* Obj) { FItems.push_back(Obj); }
    // Removes and returns the oldest entry; EListError on an empty queue.
    void* PopItem() {
        void* p = Peek();
        FItems.pop_front();
        return p;
    }
    void* Pop() { return PopItem(); }
    void* Peek() const {
        if (FItems.empty()) throw EListError("Queue is empty");
        return FItems.front();
    }
    // Whether Obj is in the queue (by identity).
    bool Exists(const void* Obj) const noexcept {
        for (void* p : FItems)
            if (p == Obj) return true;
        return false;
    }
    void Clear() noexcept { FItems.clear(); }

private:
    std::deque<void*> FItems;
};

}  // namespace orl
