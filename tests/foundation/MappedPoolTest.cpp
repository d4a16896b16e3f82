// A pool mapped apart from the process's heap: a map built in it takes no
// block of the heap, and its pages leave the process with the pool.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/MappedPool.h"

namespace orl {
namespace {

std::uintptr_t Address(const void* P) { return reinterpret_cast<std::uintptr_t>(P); }

struct THeapRange {
    std::uintptr_t Start = 0, End = 0;
};

// The process heap's range, as the system maps it.
THeapRange Heap() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    THeapRange range;
    while (std::getline(maps, line))
        if (line.find("[heap]") != std::string::npos) {
            range.Start = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
            range.End = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
        }
    return range;
}

// Whether the page of P is mapped in the process.
bool Mapped(const void* P) {
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char State = 0;
    return ::mincore(reinterpret_cast<void*>(Address(P) & ~(Page - 1)), 1, &State) == 0 || errno != ENOMEM;
}

TEST(MappedPool, AMapOfLongKeysTakesNoHeapBlockAndItsPagesGoWithThePool) {
    std::vector<const void*> blocks;
    {
        TMappedPool pool;
        std::pmr::unordered_map<std::pmr::string, int> map{&pool};
        for (int i = 0; i < 20000; ++i) map.try_emplace(std::pmr::string(("a key longer than the short ones " + std::to_string(i)).c_str()), i);
        const THeapRange heap = Heap();
        for (const auto& [key, value] : map) {
            blocks.push_back(key.data());
            blocks.push_back(&value);
        }
        ASSERT_EQ(map.at("a key longer than the short ones 19999"), 19999);
        for (const void* b : blocks) {
            EXPECT_FALSE(Address(b) >= heap.Start && Address(b) < heap.End) << b;
            EXPECT_TRUE(Mapped(b));
            if (::testing::Test::HasFailure()) break;
        }
    }
    for (const void* b : blocks) {
        EXPECT_FALSE(Mapped(b)) << b;
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace orl
