// The links a process keeps by element: the first kept stands, a full memo
// keeps no more (and hands back the caller's own), a numbered element's
// link is kept from its second time, kept links stay in place
// as the memo grows, and threads asking and keeping at once see one link
// for each element.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "docwriter/site/NLinkMemo.h"

namespace orl {
namespace {

// Made-up addresses 16 bytes apart (I = 1 gives 0x1010) with no object behind them: they serve as
// distinct keys and must not be dereferenced.
const TAbsElement* ElementNo(std::size_t I) { return reinterpret_cast<const TAbsElement*>(0x1000 + 16 * I); }
// A range of its own: the highest ElementNo used here, 100000, gives 0x187A00, well below
// 0x900000, so a queued element can't be mistaken for a key.
TAbsElement* Queued(std::size_t I) { return reinterpret_cast<TAbsElement*>(0x900000 + 16 * I); }

TLinkMemo::TLink LinkOf(const std::string& Html, TAbsElement* First = nullptr, TAbsElement* Second = nullptr) {
    TLinkMemo::TLink Link;
    Link.Html = Html;
    Link.Queued = {First, Second};
    return Link;
}

TEST(LinkMemo, KeepsTheFirstLinkOfAnElementWithWhatItQueued) {
    TLinkMemo Memo;
    EXPECT_EQ(Memo.Find(ElementNo(1)), nullptr);
    auto First = LinkOf("<a>One</a>", Queued(1), Queued(2));
    const TLinkMemo::TLink& Kept = Memo.Keep(ElementNo(1), std::move(First));
    EXPECT_EQ(Kept.Html, "<a>One</a>");
    auto Second = LinkOf("<a>Other</a>");
    // Compares addresses, not text: the second Keep must return the very object kept first.
    EXPECT_EQ(&Memo.Keep(ElementNo(1), std::move(Second)), &Kept);
    const TLinkMemo::TLink* Found = Memo.Find(ElementNo(1));
    ASSERT_EQ(Found, &Kept);
    EXPECT_EQ(Found->Html, "<a>One</a>");
    EXPECT_EQ(Found->Queued[0], Queued(1));
    EXPECT_EQ(Found->Queued[1], Queued(2));
    EXPECT_EQ(Memo.Find(ElementNo(2)), nullptr);
}

TEST(LinkMemo, AFullMemoKeepsNoMoreAndGivesTheCallersLinkBack) {
    TLinkMemo Memo(2);
    auto A = LinkOf("a");
    auto B = LinkOf("b");
    Memo.Keep(ElementNo(1), std::move(A));
    Memo.Keep(ElementNo(2), std::move(B));
    auto C = LinkOf("c", Queued(3));
    const TLinkMemo::TLink& Given = Memo.Keep(ElementNo(3), std::move(C));
    // With both places taken, Keep returns a reference to C itself, so C has to be a named
    // variable that outlives Given.
    EXPECT_EQ(&Given, &C);
    EXPECT_EQ(Given.Html, "c");
    EXPECT_EQ(Given.Queued[0], Queued(3));
    EXPECT_EQ(Memo.Find(ElementNo(3)), nullptr);
    ASSERT_NE(Memo.Find(ElementNo(2)), nullptr);
    EXPECT_EQ(Memo.Find(ElementNo(2))->Html, "b");
}

TEST(LinkMemo, ALinkOfANumberedElementIsKeptFromItsSecondTimeOneWithoutNumberAtOnce) {
    TLinkMemo Memo;
    // Out of order and far apart, so that a number is met below an earlier one and after a large
    // gap.
    for (const std::uint32_t Number : {7u, 1u, 100000u}) {
        auto First = LinkOf("first " + std::to_string(Number));
        const TLinkMemo::TLink& Given = Memo.Keep(ElementNo(Number), std::move(First), Number);
        EXPECT_EQ(&Given, &First) << Number;
        EXPECT_EQ(Memo.Find(ElementNo(Number)), nullptr) << Number;
        // A temporary will do from here on, as the memo now keeps the link; in the first call the
        // returned reference would have dangled.
        const TLinkMemo::TLink& Kept = Memo.Keep(ElementNo(Number), LinkOf("second"), Number);
        EXPECT_EQ(Memo.Find(ElementNo(Number)), &Kept) << Number;
        EXPECT_EQ(&Memo.Keep(ElementNo(Number), LinkOf("third"), Number), &Kept) << Number;
        EXPECT_EQ(Kept.Html, "second") << Number;
    }
    // Number 0 stands for an element without a number.
    const TLinkMemo::TLink& Unnumbered = Memo.Keep(ElementNo(9), LinkOf("at once"), 0);
    EXPECT_EQ(Memo.Find(ElementNo(9)), &Unnumbered);
}

TEST(LinkMemo, KeptLinksStayInPlaceAsTheMemoGrows) {
    TLinkMemo Memo;
    // This pointer is held across 4999 further Keeps, so it would dangle if growth moved the
    // links.
    const TLinkMemo::TLink* First = &Memo.Keep(ElementNo(0), LinkOf("first"));
    for (std::size_t I = 1; I < 5000; ++I) Memo.Keep(ElementNo(I), LinkOf(std::to_string(I)));
    EXPECT_EQ(Memo.Find(ElementNo(0)), First);
    EXPECT_EQ(First->Html, "first");
    EXPECT_EQ(Memo.Find(ElementNo(4999))->Html, "4999");
}

TEST(LinkMemo, ThreadsKeepingAndAskingAtOnceSeeOneLinkForEachElement) {
    TLinkMemo Memo;
    constexpr std::size_t Elements = 3000;
    std::vector<std::thread> Threads;
    // Sized before the threads start, and each thread writes only its own row, so Seen needs no
    // lock.
    std::vector<std::vector<const TLinkMemo::TLink*>> Seen(8, std::vector<const TLinkMemo::TLink*>(Elements));
    for (std::size_t T = 0; T < 8; ++T)
        Threads.emplace_back([&, T] {
            for (std::size_t K = 0; K < Elements; ++K) {
                // 7 and 3000 share no factor, so each thread visits every element once; the offset
                // starts thread 1 at 131 and thread 2 at 262.
                const std::size_t I = (K * 7 + T * 131) % Elements;
                const TLinkMemo::TLink* Link = Memo.Find(ElementNo(I));
                TLinkMemo::TLink Made = LinkOf("link " + std::to_string(I));
                // Another thread may keep this element between Find and Keep; Keep then returns
                // that thread's link, and Made is dropped.
                if (Link == nullptr) Link = &Memo.Keep(ElementNo(I), std::move(Made));
                Seen[T][I] = Link;
            }
        });
    for (auto& Th : Threads) Th.join();
    for (std::size_t I = 0; I < Elements; ++I) {
        ASSERT_NE(Seen[0][I], nullptr);
        EXPECT_EQ(Seen[0][I]->Html, "link " + std::to_string(I));
        for (std::size_t T = 1; T < 8; ++T) EXPECT_EQ(Seen[T][I], Seen[0][I]) << I;
    }
}

}  // namespace
}  // namespace orl
