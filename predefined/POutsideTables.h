#pragma once
// How long the tables of outside units' types and members live. The parser
// alone reads them, yet once built they stayed for the process: some 0.4 MB
// of indexes a small library's run held through its export and documents.
// Now a parse holds a lease, and a table built while its thread holds one
// goes when the last lease of the process ends; the next parse builds it
// again. A thread that holds no lease reads a copy kept for the process, as
// before. What the tables give (names, types) lies in the program's
// embedded bytes, and outlives both.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace orl {

// Ends on the thread that made it.
class TOutsideTablesLease {
public:
    TOutsideTablesLease();
    ~TOutsideTablesLease();
    TOutsideTablesLease(const TOutsideTablesLease&) = delete;
    TOutsideTablesLease& operator=(const TOutsideTablesLease&) = delete;
};

// How many of the tables are built under leases now (for tests).
std::size_t OutsideTablesLeased();

namespace outside_detail {

// Leases the calling thread holds.
int LeasesHere();
std::mutex& Lock();
// Under Lock: Release runs when the last lease ends (and is then forgotten).
void AtLastLease(void (*Release)());
void CountLeased(int Delta);

}  // namespace outside_detail

// The table Read builds: the lease's, or the process's where the calling
// thread holds no lease.
template <class T>
const T& LeasedOutsideTable(T (*Read)()) {
    if (outside_detail::LeasesHere() == 0) {
        static const T kept = Read();
        return kept;
    }
    // While this thread holds a lease, the last lease cannot end.
    static std::atomic<const T*> built{nullptr};
    static std::unique_ptr<const T> leased;
    if (const T* table = built.load(std::memory_order_acquire)) return *table;
    std::lock_guard Guard(outside_detail::Lock());
    if (!leased) {
        leased = std::make_unique<const T>(Read());
        built.store(leased.get(), std::memory_order_release);
        outside_detail::CountLeased(1);
        outside_detail::AtLastLease([] {
            built.store(nullptr, std::memory_order_release);
            leased.reset();
            outside_detail::CountLeased(-1);
        });
    }
    return *leased;
}

}  // namespace orl
