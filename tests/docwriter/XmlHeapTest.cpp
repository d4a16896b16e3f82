// The heap libxml2 and libxslt allocate from: blocks of every size keep what
// is written to them, blocks of the process's heap still go back to it, and
// freed blocks are taken again (by the thread that freed them, and by the
// threads after one that ended). A document worker's own small blocks come
// from it too; under a limit of address space it takes what it can.

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "docwriter/xml/GTagDoc_Export.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlHeap.h"

namespace orl {
namespace {

class XmlHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseXmlHeap();
        if (!XmlHeapInUse()) GTEST_SKIP() << "no address space for the heap here";
    }
};

void Fill(void* Block, std::size_t Bytes, unsigned char Seed) {
    auto* P = static_cast<unsigned char*>(Block);
    for (std::size_t I = 0; I < Bytes; ++I) P[I] = static_cast<unsigned char>(Seed + I * 7);
}

bool Holds(const void* Block, std::size_t Bytes, unsigned char Seed) {
    const auto* P = static_cast<const unsigned char*>(Block);
    for (std::size_t I = 0; I < Bytes; ++I)
        if (P[I] != static_cast<unsigned char>(Seed + I * 7)) return false;
    return true;
}

TEST_F(XmlHeapTest, BlocksOfEverySizeAreAlignedDistinctAndKeepTheirBytes) {
    // Every class's edges, and sizes beyond the largest class.
    std::vector<std::size_t> Sizes = {0, 1, 8, 15, 16, 17, 31, 32, 33, 112, 113, 120, 121, 127, 128, 129, 500};
    Sizes.insert(Sizes.end(), {XmlHeapLargestBlock - 1, XmlHeapLargestBlock, XmlHeapLargestBlock + 1, 4096, 100000});
    std::vector<std::pair<void*, std::size_t>> Blocks;
    for (int Round = 0; Round < 50; ++Round)
        for (std::size_t Size : Sizes) {
            void* Block = XmlHeapMalloc(Size);
            ASSERT_NE(Block, nullptr);
            // On 16 bytes as the process's heap, but nodes' blocks (on their
            // pointers' eight).
            const bool Node = InXmlHeap(Block) && XmlHeapBlockBytes(Block) == sizeof(xmlNode);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % (Node ? 8 : 16), 0u) << Size;
            EXPECT_EQ(InXmlHeap(Block), Size <= XmlHeapLargestBlock) << Size;
            if (InXmlHeap(Block)) {
                EXPECT_GE(XmlHeapBlockBytes(Block), Size);
            }
            Fill(Block, Size, static_cast<unsigned char>(Blocks.size()));
            Blocks.emplace_back(Block, Size);
        }
    for (std::size_t I = 0; I < Blocks.size(); ++I)
        EXPECT_TRUE(Holds(Blocks[I].first, Blocks[I].second, static_cast<unsigned char>(I))) << Blocks[I].second;
    std::set<void*> Distinct;
    for (const auto& B : Blocks) Distinct.insert(B.first);
    EXPECT_EQ(Distinct.size(), Blocks.size());
    for (const auto& B : Blocks) XmlHeapFree(B.first);
}

// A node of libxml2's trees takes its own bytes, not the next sixteen's,
// and the requests just above and below it the classes around it: a
// document's tree is mostly nodes.
TEST_F(XmlHeapTest, ANodeTakesItsOwnBytes) {
    const struct {
        std::size_t Request, Bytes;
    } Cases[] = {{112, 112}, {113, sizeof(xmlNode)}, {sizeof(xmlNode), sizeof(xmlNode)}, {121, 128}, {128, 128}};
    for (const auto& C : Cases) {
        void* Block = XmlHeapMalloc(C.Request);
        ASSERT_TRUE(InXmlHeap(Block));
        EXPECT_EQ(XmlHeapBlockBytes(Block), C.Bytes) << C.Request;
        XmlHeapFree(Block);
    }
    // Nodes next to one another lie a node apart: by address, most of them.
    // So many are taken that what the tests before left free among them (a
    // block here and there, far apart) is a few of them.
    std::vector<void*> Nodes;
    for (int I = 0; I < 100000; ++I) Nodes.push_back(XmlHeapMalloc(sizeof(xmlNode)));
    std::vector<std::uintptr_t> At;
    for (void* N : Nodes) At.push_back(reinterpret_cast<std::uintptr_t>(N));
    std::sort(At.begin(), At.end());
    std::map<std::uintptr_t, int> Gaps;
    for (std::size_t I = 1; I < At.size(); ++I) ++Gaps[At[I] - At[I - 1]];
    const auto Commonest =
        std::max_element(Gaps.begin(), Gaps.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    EXPECT_EQ(Commonest->first, sizeof(xmlNode));
    for (void* N : Nodes) XmlHeapFree(N);
}

TEST_F(XmlHeapTest, ReallocKeepsTheBytesAcrossClassesAndHeaps) {
    struct TCase {
        std::size_t From, To;
    };
    // Within a class, to a larger class, to a smaller one, out of the heap's
    // classes and back into them.
    const TCase Cases[] = {{10, 16},   {16, 17},   {40, 1000}, {1000, 40},  {200, XmlHeapLargestBlock + 1},
                           {5000, 64}, {64, 8000}, {1, 2},     {300, 300}, {XmlHeapLargestBlock, 3}};
    for (const TCase& C : Cases) {
        void* Block = XmlHeapMalloc(C.From);
        Fill(Block, C.From, 3);
        void* Grown = XmlHeapRealloc(Block, C.To);
        ASSERT_NE(Grown, nullptr);
        EXPECT_TRUE(Holds(Grown, std::min(C.From, C.To), 3)) << C.From << " -> " << C.To;
        Fill(Grown, C.To, 5);
        EXPECT_TRUE(Holds(Grown, C.To, 5));
        XmlHeapFree(Grown);
    }
    void* FromNothing = XmlHeapRealloc(nullptr, 24);
    EXPECT_TRUE(InXmlHeap(FromNothing));
    XmlHeapFree(FromNothing);
}

TEST_F(XmlHeapTest, BlocksOfTheProcessHeapGoBackToIt) {
    // What the libraries had before the heap was theirs, and nothing at all.
    char* Old = static_cast<char*>(std::malloc(40));
    std::strcpy(Old, "from the process's heap");
    EXPECT_FALSE(InXmlHeap(Old));
    char* Grown = static_cast<char*>(XmlHeapRealloc(Old, 60));
    EXPECT_STREQ(Grown, "from the process's heap");
    XmlHeapFree(Grown);
    XmlHeapFree(nullptr);
    EXPECT_FALSE(InXmlHeap(nullptr));
    EXPECT_EQ(XmlHeapBlockBytes(&Old), 0u);
}

TEST_F(XmlHeapTest, AFreedBlockIsTakenAgainForItsClass) {
    void* First = XmlHeapMalloc(100);
    XmlHeapFree(First);
    EXPECT_EQ(XmlHeapMalloc(97), First);
    XmlHeapFree(First);
    // Another class does not take it.
    void* Other = XmlHeapMalloc(20);
    EXPECT_NE(Other, First);
    XmlHeapFree(Other);
}

// A process about to fork others starts the heap afresh: no block after it
// is one freed before, nor lies on a page that any block before it holds,
// so that a child taking its blocks writes (and copies) none of the pages it
// shares with its parent. Blocks made before are still freed as ever.
TEST_F(XmlHeapTest, AfterAFreshStartNoBlockSharesAPageWithTheBlocksBefore) {
    const std::vector<std::size_t> Sizes = {8, 24, 100, 120, 208, 512, 1000};
    std::vector<void*> Kept, Freed;
    for (int Round = 0; Round < 50; ++Round)
        for (const std::size_t Bytes : Sizes) {
            Kept.push_back(XmlHeapMalloc(Bytes));
            Freed.push_back(XmlHeapMalloc(Bytes));
        }
    for (void* Block : Freed) XmlHeapFree(Block);
    std::set<std::uintptr_t> PagesBefore;
    for (const std::vector<void*>* Blocks : {&Kept, &Freed})
        for (void* Block : *Blocks) {
            const auto At = reinterpret_cast<std::uintptr_t>(Block);
            for (std::uintptr_t Page = At / 4096; Page <= (At + XmlHeapBlockBytes(Block) - 1) / 4096; ++Page)
                PagesBefore.insert(Page);
        }
    StartXmlHeapAfresh();
    std::vector<void*> After;
    for (int Round = 0; Round < 60; ++Round)
        for (const std::size_t Bytes : Sizes) {
            void* Block = XmlHeapMalloc(Bytes);
            ASSERT_TRUE(InXmlHeap(Block));
            Fill(Block, Bytes, static_cast<unsigned char>(Round));
            After.push_back(Block);
            const auto At = reinterpret_cast<std::uintptr_t>(Block);
            for (std::uintptr_t Page = At / 4096; Page <= (At + Bytes - 1) / 4096; ++Page)
                EXPECT_EQ(PagesBefore.count(Page), 0u) << Bytes << " bytes at " << Block;
        }
    for (void* Block : Kept) XmlHeapFree(Block);
    for (void* Block : After) XmlHeapFree(Block);
}

TEST_F(XmlHeapTest, BlocksFreedOnAnotherThreadAndByAnEndedThreadServeLaterOnes) {
    // A thread frees what another made, then ends: its lists go to the
    // threads after it, which take those blocks before new ones.
    constexpr int Count = 2000;
    std::vector<void*> Made;
    for (int I = 0; I < Count; ++I) {
        Made.push_back(XmlHeapMalloc(208));
        Fill(Made.back(), 208, static_cast<unsigned char>(I));
    }
    std::thread([&Made] {
        for (void* Block : Made) XmlHeapFree(Block);
    }).join();
    const std::set<void*> Freed(Made.begin(), Made.end());
    std::vector<void*> Again;
    std::thread([&Again] {
        for (int I = 0; I < Count; ++I) Again.push_back(XmlHeapMalloc(200));
    }).join();
    int Reused = 0;
    for (void* Block : Again) Reused += Freed.count(Block) != 0 ? 1 : 0;
    EXPECT_EQ(Reused, Count);
    for (void* Block : Again) XmlHeapFree(Block);
}

TEST_F(XmlHeapTest, ManyThreadsAllocatingAndFreeingKeepEveryBlockTheirOwn) {
    std::vector<std::thread> Threads;
    std::vector<int> Damaged(8, 0);
    for (int T = 0; T < 8; ++T)
        Threads.emplace_back([T, &Damaged] {
            std::vector<std::pair<void*, std::size_t>> Live;
            for (int I = 0; I < 20000; ++I) {
                const std::size_t Size = static_cast<std::size_t>((I * 37 + T * 11) % 1100);
                void* Block = XmlHeapMalloc(Size);
                Fill(Block, Size, static_cast<unsigned char>(T));
                Live.emplace_back(Block, Size);
                if (I % 3 == 2) {
                    auto [Old, Bytes] = Live[Live.size() / 2];
                    if (!Holds(Old, Bytes, static_cast<unsigned char>(T))) ++Damaged[T];
                    XmlHeapFree(Old);
                    Live.erase(Live.begin() + static_cast<std::ptrdiff_t>(Live.size() / 2));
                }
            }
            for (auto [Block, Bytes] : Live) {
                if (!Holds(Block, Bytes, static_cast<unsigned char>(T))) ++Damaged[T];
                XmlHeapFree(Block);
            }
        });
    for (auto& Th : Threads) Th.join();
    for (int T = 0; T < 8; ++T) EXPECT_EQ(Damaged[T], 0) << T;
}

TEST_F(XmlHeapTest, TheLibrariesAllocateHereOnceItIsInUse) {
    const auto Export = TXmlExportDocument::LoadFromMemory("<Items><Item id=\"a\">x</Item></Items>", "heap.xml");
    ASSERT_TRUE(Export);
    EXPECT_TRUE(InXmlHeap(xmlDocGetRootElement(static_cast<xmlDocPtr>(Export->Handle()))));
    char* Copy = reinterpret_cast<char*>(xmlStrdup(BAD_CAST "copied"));
    EXPECT_TRUE(InXmlHeap(Copy));
    xmlFree(Copy);
    const std::string Out = TXslStylesheet::Compile(
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                "<xsl:value-of select=\"concat(/Items/Item/@id, /Items/Item)\"/>"
                                "</xsl:template></xsl:stylesheet>",
                                "heap.xsl")
                                ->Transform(*Export);
    EXPECT_EQ(Out, "ax");
}

// In a process of its own, where the range is new: threads that come and
// go one after another (a run's document threads, run after run) each
// holding a block of every class. The rest of the spans of each is taken
// by the next; were it left, each thread would take a span of every class
// (some 13,000 spans for these, 4 MB of the range a thread) and the range
// would run out after a thousand threads or so.
int ExitWithSpansOfEndedThreadsTaken() {
    UseXmlHeap();
    if (!XmlHeapInUse()) std::_Exit(77);
    std::vector<std::size_t> Sizes = {sizeof(xmlNode)};
    for (std::size_t Bytes = 16; Bytes <= XmlHeapLargestBlock; Bytes += 16) Sizes.push_back(Bytes);
    constexpr int Threads = 200;
    std::vector<void*> Held;
    std::size_t Needed = 0;
    for (const std::size_t Bytes : Sizes) Needed += (Threads * Bytes + 65535) / 65536;
    for (int T = 0; T < Threads; ++T)
        std::thread([&Held, &Sizes, T] {
            for (const std::size_t Bytes : Sizes) {
                void* Block = XmlHeapMalloc(Bytes);
                if (!InXmlHeap(Block)) std::_Exit(1);
                Fill(Block, Bytes, static_cast<unsigned char>(T));
                Held.push_back(Block);
            }
        }).join();
    // Spans of 64 KB from a page-aligned start: a span lies across two
    // windows of 64 KB at most.
    std::set<std::uintptr_t> Windows;
    for (void* Block : Held) Windows.insert(reinterpret_cast<std::uintptr_t>(Block) / 65536);
    if (Windows.size() > 2 * (Needed + Sizes.size())) std::_Exit(2);
    for (std::size_t I = 0; I < Held.size(); ++I)
        if (!Holds(Held[I], Sizes[I % Sizes.size()], static_cast<unsigned char>(I / Sizes.size()))) std::_Exit(3);
    std::_Exit(0);
}

TEST(XmlHeapOfEndedThreads, TheRestOfTheirSpansServesTheThreadsAfterThem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer every block is the sanitizer's: the heap takes no range";
#endif
    const std::string Style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithSpansOfEndedThreadsTaken(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, Style);
}

// In a process of its own (the heap is taken once a process): what it
// allocates after UseXmlHeapForCxxToo, as a document worker does.
int ExitWithCxxBlocksChecked() {
    auto* Before = new char[200];
    UseXmlHeapForCxxToo();
    if (!XmlHeapInUse() || !CxxBlocksInXmlHeap()) std::_Exit(77);
    if (InXmlHeap(Before)) std::_Exit(1);
    // Small blocks of the program come from this heap, and the one freed is
    // taken again for the next of its class.
    auto* Small = new char[200];
    auto* Word = new std::string(100, 'x');
    if (!InXmlHeap(Small) || !InXmlHeap(Word) || !InXmlHeap(Word->data())) std::_Exit(2);
    std::memset(Small, 7, 200);
    delete[] Small;
    auto* Again = new char[200];
    if (Again != Small) std::_Exit(3);
    // Larger ones, and those made before, are the process heap's and go
    // back to it.
    auto* Large = new char[XmlHeapLargestBlock + 1];
    if (InXmlHeap(Large)) std::_Exit(4);
    delete[] Large;
    delete[] Before;
    delete Word;
    delete[] Again;
    std::vector<std::string> Many(1000, std::string(40, 'y'));
    for (const std::string& S : Many)
        if (S != std::string(40, 'y') || !InXmlHeap(S.data())) std::_Exit(5);
    std::_Exit(0);
}

TEST(XmlHeapForCxx, AWorkersSmallBlocksComeFromTheHeapAndGoBackWhereTheyCameFrom) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer every block is the sanitizer's: the heap takes no range";
#endif
    const std::string Style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithCxxBlocksChecked(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, Style);
}

// Under a limit of address space below the heap's whole range, the heap
// still takes a part of what is left, and keeps the rest for the process.
int ExitWithHeapUnderLimit() {
    std::size_t Pages = 0;
    std::ifstream("/proc/self/statm") >> Pages;
    const rlim_t Bound = Pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{2} << 30);
    const rlimit Space{Bound, Bound};
    if (::setrlimit(RLIMIT_AS, &Space) != 0) std::_Exit(77);
    UseXmlHeap();
    if (!XmlHeapInUse()) std::_Exit(1);
    void* Block = XmlHeapMalloc(64);
    if (!InXmlHeap(Block)) std::_Exit(2);
    XmlHeapFree(Block);
    // A gigabyte of the process's own is still there to have.
    void* Own = std::malloc(std::size_t{1} << 30);
    if (Own == nullptr) std::_Exit(3);
    std::free(Own);
    std::_Exit(0);
}

TEST(XmlHeapUnderLimit, TheHeapTakesAPartOfWhatTheLimitLeaves) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer every block is the sanitizer's: the heap takes no range";
#endif
    const std::string Style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithHeapUnderLimit(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, Style);
}

}  // namespace
}  // namespace orl
