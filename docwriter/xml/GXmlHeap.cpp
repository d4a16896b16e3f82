#include "docwriter/xml/GXmlHeap.h"

#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <pthread.h>
#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <sys/resource.h>

namespace orl {

namespace {

// Classes of 16 bytes each, the process heap's alignment, up to the largest
// block, and one of 120 bytes: libxml2's nodes, which need no more than
// their pointers' alignment, took 128 each, and a document's tree is mostly
// nodes (a sixteenth of it was the classes' rounding).
constexpr std::size_t Granule = 16;
constexpr std::size_t NodeBytes = 120;
constexpr std::size_t NumClasses = XmlHeapLargestBlock / Granule + 1;

// The bytes of each class, smallest first.
constexpr auto ClassSizes = [] {
    std::array<std::uint16_t, NumClasses> Sizes{};
    std::size_t C = 0;
    for (std::size_t Bytes = Granule; Bytes <= XmlHeapLargestBlock; Bytes += Granule) {
        if (Bytes > NodeBytes && (C == 0 || Sizes[C - 1] < NodeBytes)) Sizes[C++] = NodeBytes;
        Sizes[C++] = static_cast<std::uint16_t>(Bytes);
    }
    return Sizes;
}();
static_assert(ClassSizes[NumClasses - 1] == XmlHeapLargestBlock && NodeBytes == sizeof(xmlNode));

// The class of a request of up to the largest block's bytes, by its bytes
// rounded up to eight.
constexpr auto SizeClasses = [] {
    std::array<std::uint8_t, XmlHeapLargestBlock / 8 + 1> Classes{};
    std::size_t C = 0;
    for (std::size_t Eighths = 0; Eighths < Classes.size(); ++Eighths) {
        while (ClassSizes[C] < Eighths * 8) ++C;
        Classes[Eighths] = static_cast<std::uint8_t>(C);
    }
    return Classes;
}();

// The range is cut into spans, each of one class; a span's class is kept in
// a table by its number.
constexpr std::size_t SpanBytes = 64 * 1024;
// Address space only: what is not in use costs nothing but its place in the
// table (a byte a span).
constexpr std::size_t RangeBytes = std::size_t{16} << 30;
// Under a limit of address space too small for the whole range, a quarter of
// what the process has left, down to this.
constexpr std::size_t LeastRangeBytes = 64 * 1024 * 1024;
// The range is made usable in steps as spans are taken.
constexpr std::size_t CommitStep = 4 * 1024 * 1024;

// The range; both 0 while there is none, so that no address is in it.
std::uintptr_t RangeStart = 0;
std::uintptr_t RangeSize = 0;
// Each span's class plus one; 0 for a span not yet taken.
unsigned char* SpanClass = nullptr;
std::size_t NumSpans = 0;

// What the threads share: the next span, and the lists of threads that
// ended. Made once and never freed, for threads that end after the
// process's static objects are gone.
struct TShared {
    std::mutex Lock;
    std::size_t SpansTaken = 0;
    std::size_t BytesUsable = 0;
    void* Left[NumClasses] = {};
    // The rests of spans that ended threads had not handed out, each linked
    // through its first block: threads come and go (a run's document
    // threads, run after run in one process), and each left up to a span of
    // every class it used, until the range was all taken.
    void* Rests[NumClasses] = {};
};
TShared* Shared = nullptr;

constexpr std::size_t ClassBytes(std::size_t Class) { return ClassSizes[Class]; }
// The class of a request of 1 to XmlHeapLargestBlock bytes.
inline std::size_t ClassOfRequest(std::size_t Bytes) { return SizeClasses[(Bytes + 7) / 8]; }

void*& NextOf(void* Block) { return *static_cast<void**>(Block); }

// The end of the blocks of Bytes in the span that holds Block.
char* SpanEnd(const void* Block, std::size_t Bytes) {
    const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Block) - RangeStart) / SpanBytes * SpanBytes;
    return reinterpret_cast<char*>(RangeStart + Start + SpanBytes / Bytes * Bytes);
}

bool InRange(const void* Block) { return reinterpret_cast<std::uintptr_t>(Block) - RangeStart < RangeSize; }

std::size_t ClassOf(const void* Block) {
    return SpanClass[(reinterpret_cast<std::uintptr_t>(Block) - RangeStart) / SpanBytes] - 1u;
}

// One thread's free lists, and for each class the rest of its newest span
// not yet handed out. Plain data, so that a thread reaches its own without a
// test for its construction; the thread's end is seen through a key.
struct TThreadLists {
    void* Free[NumClasses];
    char* Next[NumClasses];
    char* End[NumClasses];
    // New (its key not yet set), Live, or Ended: what an ending thread frees
    // goes to the others.
    unsigned char State;
};

constexpr unsigned char New = 0, Live = 1, Ended = 2;

constinit thread_local TThreadLists Lists{};

pthread_key_t ThreadEnd;

// What an ending thread freed, and the rest of its spans, serve the threads
// after it.
void HandOver(void* Data) {
    auto& L = *static_cast<TThreadLists*>(Data);
    std::lock_guard Guard(Shared->Lock);
    for (std::size_t C = 0; C < NumClasses; ++C) {
        while (void* Block = L.Free[C]) {
            L.Free[C] = NextOf(Block);
            NextOf(Block) = Shared->Left[C];
            Shared->Left[C] = Block;
        }
        if (L.Next[C] != L.End[C]) {
            NextOf(L.Next[C]) = Shared->Rests[C];
            Shared->Rests[C] = L.Next[C];
        }
        L.Next[C] = L.End[C] = nullptr;
    }
    L.State = Ended;
}

void SeeThread(TThreadLists& L) {
    L.State = Live;
    ::pthread_setspecific(ThreadEnd, &L);
}

// A block of Class when the thread's list and span are used up: the lists
// of ended threads, else the rest of a span one of them left, else a new
// span; nullptr when the range is full.
void* Refill(TThreadLists& L, std::size_t Class) {
    std::lock_guard Guard(Shared->Lock);
    if (void* Block = Shared->Left[Class]) {
        Shared->Left[Class] = nullptr;
        L.Free[Class] = NextOf(Block);
        return Block;
    }
    if (void* Rest = Shared->Rests[Class]) {
        Shared->Rests[Class] = NextOf(Rest);
        L.Next[Class] = static_cast<char*>(Rest) + ClassBytes(Class);
        L.End[Class] = SpanEnd(Rest, ClassBytes(Class));
        return Rest;
    }
    if (Shared->SpansTaken == NumSpans) return nullptr;
    const std::size_t Offset = Shared->SpansTaken * SpanBytes;
    if (Offset + SpanBytes > Shared->BytesUsable) {
        if (::mprotect(reinterpret_cast<void*>(RangeStart + Shared->BytesUsable), CommitStep,
                       PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        Shared->BytesUsable += CommitStep;
    }
    SpanClass[Shared->SpansTaken++] = static_cast<unsigned char>(Class + 1);
    char* Span = reinterpret_cast<char*>(RangeStart + Offset);
    const std::size_t Bytes = ClassBytes(Class);
    L.Next[Class] = Span + Bytes;
    L.End[Class] = Span + SpanBytes / Bytes * Bytes;
    return Span;
}

// Forks come while other threads may hold the lock: the child gets it free.
void LockForFork() { Shared->Lock.lock(); }
void UnlockAfterFork() { Shared->Lock.unlock(); }

// The bytes of address space the process may still map, as far as a limit
// (ulimit -v) says; the whole range's where there is none.
std::size_t AddressSpaceLeft() {
    rlimit Limit{};
    if (::getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return RangeBytes;
    std::size_t Pages = 0;
    std::ifstream("/proc/self/statm") >> Pages;
    const std::size_t Used = Pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return Limit.rlim_cur > Used ? Limit.rlim_cur - Used : 0;
}

bool ReserveRange() {
    std::size_t Bytes = RangeBytes;
    if (const std::size_t Left = AddressSpaceLeft(); Left < 4 * RangeBytes)
        Bytes = Left / 4 / SpanBytes * SpanBytes;
    if (Bytes < LeastRangeBytes) return false;
    void* Range = ::mmap(nullptr, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Range == MAP_FAILED) return false;
    const std::size_t Spans = Bytes / SpanBytes;
    void* Table = ::mmap(nullptr, Spans, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Table == MAP_FAILED) {
        ::munmap(Range, Bytes);
        return false;
    }
    // Spans are counted from the range's start, on a page as every mapping:
    // each block is aligned as the class's size, on 16 bytes at least but
    // in the nodes' class (on eight).
    if (::pthread_key_create(&ThreadEnd, HandOver) != 0) {
        ::munmap(Table, Spans);
        ::munmap(Range, Bytes);
        return false;
    }
    SpanClass = static_cast<unsigned char*>(Table);
    NumSpans = Spans;
    Shared = new TShared;
    ::pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork);
    RangeStart = reinterpret_cast<std::uintptr_t>(Range);
    RangeSize = Bytes;
    return true;
}

bool InUse = false;
bool CxxBlocksHere = false;

thread_local std::uint64_t Refused = 0;
std::atomic<std::atomic<std::uint32_t>*> RefusalFlag{nullptr};

void CountRefusal() {
    ++Refused;
    if (std::atomic<std::uint32_t>* Flag = RefusalFlag.load(std::memory_order_relaxed))
        Flag->store(1, std::memory_order_relaxed);
}

void* Counted(void* Block) {
    if (Block == nullptr) CountRefusal();
    return Block;
}

// A block when the thread's list of its class is empty: from the class's
// newest span, the lists of ended threads or a new span; from the process's
// heap for any other request, and when the range is full or there is none.
[[gnu::noinline]] void* MallocSlowly(std::size_t Bytes) {
    if (Bytes == 0) return XmlHeapMalloc(1);
    if (Bytes > XmlHeapLargestBlock || RangeSize == 0) return Counted(std::malloc(Bytes));
    const std::size_t Class = ClassOfRequest(Bytes);
    TThreadLists& L = Lists;
    if (L.Next[Class] != L.End[Class]) {
        char* Block = L.Next[Class];
        L.Next[Class] = Block + ClassBytes(Class);
        return Block;
    }
    if (L.State == Ended) return Counted(std::malloc(Bytes));
    if (L.State == New) SeeThread(L);
    if (void* Block = Refill(L, Class)) return Block;
    return Counted(std::malloc(Bytes));
}

}  // namespace

void* XmlHeapMalloc(std::size_t Bytes) {
    // Bytes - 1 wraps for 0, which takes the slow way to the first class.
    if (Bytes - 1 < XmlHeapLargestBlock) [[likely]] {
        const std::size_t Class = ClassOfRequest(Bytes);
        TThreadLists& L = Lists;
        if (void* Block = L.Free[Class]) {
            L.Free[Class] = NextOf(Block);
            return Block;
        }
    }
    return MallocSlowly(Bytes);
}

namespace {

// A block freed by a thread whose lists are not yet known to its end, or
// whose end is under way.
[[gnu::noinline]] void FreeSlowly(void* Block, std::size_t Class) {
    TThreadLists& L = Lists;
    if (L.State == Ended) {
        std::lock_guard Guard(Shared->Lock);
        NextOf(Block) = Shared->Left[Class];
        Shared->Left[Class] = Block;
        return;
    }
    SeeThread(L);
    NextOf(Block) = L.Free[Class];
    L.Free[Class] = Block;
}

}  // namespace

void XmlHeapFree(void* Block) {
    if (!InRange(Block)) {
        std::free(Block);
        return;
    }
    const std::size_t Class = ClassOf(Block);
    TThreadLists& L = Lists;
    if (L.State != Live) [[unlikely]] {
        FreeSlowly(Block, Class);
        return;
    }
    NextOf(Block) = L.Free[Class];
    L.Free[Class] = Block;
}

void* XmlHeapRealloc(void* Block, std::size_t Bytes) {
    if (Block == nullptr) return XmlHeapMalloc(Bytes);
    // A block of the process's heap stays one.
    if (!InRange(Block)) return Bytes == 0 ? std::realloc(Block, Bytes) : Counted(std::realloc(Block, Bytes));
    const std::size_t Has = ClassBytes(ClassOf(Block));
    if (Bytes <= Has) return Block;
    void* Moved = XmlHeapMalloc(Bytes);
    if (Moved == nullptr) return nullptr;
    std::memcpy(Moved, Block, Has);
    XmlHeapFree(Block);
    return Moved;
}

char* XmlHeapStrdup(const char* Text) {
    const std::size_t Bytes = std::strlen(Text) + 1;
    auto* Copy = static_cast<char*>(XmlHeapMalloc(Bytes));
    if (Copy != nullptr) std::memcpy(Copy, Text, Bytes);
    return Copy;
}

bool InXmlHeap(const void* Block) { return InRange(Block); }

std::size_t XmlHeapBlockBytes(const void* Block) { return InRange(Block) ? ClassBytes(ClassOf(Block)) : 0; }

void UseXmlHeap() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        bool Sanitized = false;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        Sanitized = true;
#endif
#endif
        // Without the range every block is the process heap's; the functions
        // are the libraries' all the same, to count the blocks refused.
        const bool Range = !Sanitized && ReserveRange();
        // Blocks the libraries have already are the process heap's, and go
        // back to it when freed.
        if (xmlMemSetup(XmlHeapFree, XmlHeapMalloc, XmlHeapRealloc, XmlHeapStrdup) == 0) InUse = Range;
    });
}

std::uint64_t RefusedXmlAllocations() { return Refused; }

void NoteRefusedXmlAllocation() { CountRefusal(); }

void TellRefusedXmlAllocationsTo(std::atomic<std::uint32_t>* Flag) { RefusalFlag.store(Flag); }

bool XmlHeapInUse() { return InUse; }

void UseXmlHeapForCxxToo() {
    UseXmlHeap();
    CxxBlocksHere = InUse;
}

bool CxxBlocksInXmlHeap() { return CxxBlocksHere; }

void StartXmlHeapAfresh() {
    if (Shared == nullptr) return;
    std::lock_guard Guard(Shared->Lock);
    for (std::size_t C = 0; C < NumClasses; ++C) {
        Shared->Left[C] = nullptr;
        Shared->Rests[C] = nullptr;
        Lists.Free[C] = nullptr;
        Lists.Next[C] = Lists.End[C] = nullptr;
    }
}

}  // namespace orl

// The program's own small blocks, from this heap where UseXmlHeapForCxxToo
// asked for it, else from the process's heap as the C++ library's would be.
// A block of either kind goes back where it came from.
// A sanitizer's own operator new sees every block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORTOLANE_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORTOLANE_SANITIZED_HEAP 1
#endif
#endif
#ifndef ORTOLANE_SANITIZED_HEAP
namespace {

void* NewBlock(std::size_t Bytes) {
    if (orl::CxxBlocksHere && Bytes - 1 < orl::XmlHeapLargestBlock) {
        if (void* Block = orl::XmlHeapMalloc(Bytes)) return Block;
    }
    for (;;) {
        if (void* Block = std::malloc(Bytes != 0 ? Bytes : 1)) return Block;
        const std::new_handler Handler = std::get_new_handler();
        if (Handler == nullptr) throw std::bad_alloc();
        Handler();
    }
}

void* NewBlockOrNull(std::size_t Bytes) noexcept {
    try {
        return NewBlock(Bytes);
    } catch (...) {
        return nullptr;
    }
}

void DeleteBlock(void* Block) noexcept {
    if (orl::InRange(Block)) orl::XmlHeapFree(Block);
    else std::free(Block);
}

}  // namespace

void* operator new(std::size_t Bytes) { return NewBlock(Bytes); }
void* operator new[](std::size_t Bytes) { return NewBlock(Bytes); }
void* operator new(std::size_t Bytes, const std::nothrow_t&) noexcept { return NewBlockOrNull(Bytes); }
void* operator new[](std::size_t Bytes, const std::nothrow_t&) noexcept { return NewBlockOrNull(Bytes); }
void operator delete(void* Block) noexcept { DeleteBlock(Block); }
void operator delete[](void* Block) noexcept { DeleteBlock(Block); }
void operator delete(void* Block, std::size_t) noexcept { DeleteBlock(Block); }
void operator delete[](void* Block, std::size_t) noexcept { DeleteBlock(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { DeleteBlock(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { DeleteBlock(Block); }
#endif
