// The outside units' tables live while a parse's lease does: built under a
// lease, they go with the last one and are built again for the next, giving
// the same answers; what they gave stays readable after they go; a thread
// holding no lease reads the process's own copy, whatever leases come and go.

#include <gtest/gtest.h>

#include <future>
#include <string_view>
#include <thread>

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
