#include "predefined/POutsideTables.h"

#include <vector>

#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

thread_local int tLeasesHere = 0;
int gLeases = 0;                         // under Lock
std::vector<void (*)()> gReleases;       // under Lock
std::atomic<std::size_t> gLeased{0};

}  // namespace

namespace outside_detail {

int LeasesHere() { return tLeasesHere; }

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

void AtLastLease(void (*Release)()) { gReleases.push_back(Release); }

void CountLeased(int Delta) { gLeased.fetch_add(static_cast<std::size_t>(Delta), std::memory_order_relaxed); }

}  // namespace outside_detail

TOutsideTablesLease::TOutsideTablesLease() {
    std::lock_guard Guard(outside_detail::Lock());
    ++gLeases;
    ++tLeasesHere;
}

TOutsideTablesLease::~TOutsideTablesLease() {
    std::lock_guard Guard(outside_detail::Lock());
    --tLeasesHere;
    if (--gLeases > 0) return;
    for (void (*release)() : gReleases) release();
    gReleases.clear();
    // The tables' bytes were read while the lease lasted, the System tables'
    // too (a parse loads its predefined environment under it).
    ReleaseEmbeddedPages();
}

std::size_t OutsideTablesLeased() { return gLeased.load(std::memory_order_relaxed); }

}  // namespace orl
