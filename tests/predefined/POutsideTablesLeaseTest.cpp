// The outside units' tables live while a parse's lease does: built under a
// lease, they go with the last one and are built again for the next, giving
// the same answers; what they gave stays readable after they go; a thread
// holding no lease reads the process's own copy, whatever leases come and go;
// the pages of the tables' bytes leave the process with the last lease, and
// the bytes read the same after.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "predefined/EmbeddedData.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTables.h"
#include "predefined/POutsideTypes.h"

namespace orl {
namespace {

TOutsideUnitUsed Uses(std::string_view Unit) {
    return [Unit](std::string_view Name) { return Name == Unit; };
}

// Answers of both tables, as the parser asks them.
void ExpectTheTablesAnswers() {
    EXPECT_EQ(OutsideNameType("MB_OK", Uses("Windows")), "Integer");
    EXPECT_EQ(OutsideTypeRenamed("dword", Uses("Winapi.Windows")), "Cardinal");
    EXPECT_EQ(OutsideMemberType("TStringList", "Count"), "Integer");
    EXPECT_EQ(OutsideAncestor("TStringList"), "TStrings");
    EXPECT_EQ(OutsideClassMember("TStringList", "Sorted"), TOutsideMember::Member);
    EXPECT_EQ(OutsideClassMember("TStringList", "NoSuchMember"), TOutsideMember::NotMember);
}

TEST(OutsideTablesLease, TheTablesGoWithTheLastLeaseAndComeBackTheSame) {
    ASSERT_EQ(OutsideTablesLeased(), 0u);
    std::string_view ancestor;
    {
        const TOutsideTablesLease lease;
        ExpectTheTablesAnswers();
        EXPECT_EQ(OutsideTablesLeased(), 2u);
        ancestor = OutsideAncestor("TStringList");
    }
    EXPECT_EQ(OutsideTablesLeased(), 0u);
    EXPECT_EQ(ancestor, "TStrings");  // the table's bytes outlive its index
    {
        const TOutsideTablesLease lease;
        ExpectTheTablesAnswers();
        EXPECT_EQ(OutsideTablesLeased(), 2u);
    }
    EXPECT_EQ(OutsideTablesLeased(), 0u);
}

// How many of the whole pages of Bytes are in the process's memory (its
// page map's "present" bit), or -1 where the map cannot be read.
long PagesInMemory(std::string_view Bytes) {
    const int map = ::open("/proc/self/pagemap", O_RDONLY);
    if (map < 0) return -1;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(Bytes.data()) + page - 1) / page;
    const auto to = (reinterpret_cast<std::uintptr_t>(Bytes.data()) + Bytes.size()) / page;
    long present = 0;
    for (std::uintptr_t at = from; at < to; ++at) {
        std::uint64_t entry = 0;
        if (::pread(map, &entry, sizeof entry, static_cast<off_t>(at * sizeof entry)) != sizeof entry) {
            ::close(map);
            return -1;
        }
        present += static_cast<long>(entry >> 63);
    }
    ::close(map);
    return present;
}

TEST(OutsideTablesLease, TheTablesPagesLeaveTheProcessWithTheLastLease) {
    const std::optional<std::string_view> types = FindEmbeddedFile("outside/types.tbl");
    ASSERT_TRUE(types);
    ASSERT_GT(types->size(), 16u * 4096);
    std::string before;
    {
        const TOutsideTablesLease lease;
        ExpectTheTablesAnswers();
        before.assign(types->data(), types->size());  // every page read
        const long read = PagesInMemory(*types);
        if (read < 0) GTEST_SKIP() << "no page map to read";
        ASSERT_GT(read, 0);
    }
    EXPECT_EQ(PagesInMemory(*types), 0);
    // Read again from the program's file, as they were.
    EXPECT_EQ(*types, before);
    EXPECT_GT(PagesInMemory(*types), 0);
    const TOutsideTablesLease lease;
    ExpectTheTablesAnswers();
}

TEST(OutsideTablesLease, TheTablesStayWhileAnotherThreadsLeaseLives) {
    std::promise<void> leased, firstEnded;
    std::thread other([&] {
        const TOutsideTablesLease second;
        leased.set_value();
        firstEnded.get_future().wait();
        // Not the last lease that ended: the tables stayed.
        EXPECT_EQ(OutsideTablesLeased(), 2u);
        ExpectTheTablesAnswers();
    });
    {
        const TOutsideTablesLease first;
        ExpectTheTablesAnswers();
        leased.get_future().wait();
    }
    firstEnded.set_value();
    other.join();
    EXPECT_EQ(OutsideTablesLeased(), 0u);
}

TEST(OutsideTablesLease, AThreadWithoutALeaseReadsTheProcesssCopy) {
    // Read first with no lease, then while a lease of another thread comes
    // and goes: the answers hold throughout and no lease's tables are made.
    ExpectTheTablesAnswers();
    std::thread leased([] {
        const TOutsideTablesLease lease;
        EXPECT_EQ(OutsideMemberType("TStringList", "Count"), "Integer");
    });
    for (int i = 0; i < 200; ++i) ExpectTheTablesAnswers();
    leased.join();
    EXPECT_EQ(OutsideTablesLeased(), 0u);
    ExpectTheTablesAnswers();
}

}  // namespace
}  // namespace orl
