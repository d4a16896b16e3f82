#include "foundation/HugePageHeap.h"

#include <gnu/libc-version.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace orl {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";
// Set for the program started again: "=" and the user's own tunables, or "-"
// for none.
constexpr const char* kStartedAgain = "ORTOLANE_HEAP_STARTED_AGAIN";

bool SanitizedHeap() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Huge pages for memory that asks for them ("always" gives them unasked,
// "never" not at all).
bool HugePagesOnRequest() {
    std::ifstream File("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string Line;
    return std::getline(File, Line) && Line.find("[madvise]") != std::string::npos;
}

// The tunable is in the C library from version 2.35.
bool LibraryHasTheTunable() {
    int Major = 0, Minor = 0;
    return std::sscanf(gnu_get_libc_version(), "%d.%d", &Major, &Minor) == 2 &&
           (Major > 2 || (Major == 2 && Minor >= 35));
}

// The heap's end when huge pages were held back; 0 while none are.
std::atomic<std::uintptr_t> HeldFromHeapEnd{0};

std::uintptr_t HeapEndNow() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

void RestoreTunables(const char* Own) {
    if (Own != nullptr) ::setenv(kTunables, Own, 1);
    else ::unsetenv(kTunables);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HugePageHeapEnvironment() {
    if (SanitizedHeap() || !LibraryHasTheTunable() || !HugePagesOnRequest()) return {};
    const char* Own = std::getenv(kTunables);
    if (Own != nullptr && std::strstr(Own, "glibc.malloc.hugetlb") != nullptr) return {};  // the user's choice
    const std::string Kept = Own != nullptr ? std::string(Own) : std::string();
    return {{kTunables, Kept.empty() ? std::string(kHugePages) : Kept + ":" + kHugePages},
            {kStartedAgain, Own != nullptr ? "=" + Kept : std::string("-")}};
}

void StartWithHugePageHeap(char** Argv) {
    if (const char* Mark = std::getenv(kStartedAgain)) {
        const std::string Own = Mark;
        ::unsetenv(kStartedAgain);
        RestoreTunables(Own.empty() || Own[0] != '=' ? nullptr : Own.c_str() + 1);
        HoldHugePagesUntilHeapIsLarge();
        return;
    }
    if (Argv == nullptr || Argv[0] == nullptr) return;
    const auto Variables = HugePageHeapEnvironment();
    if (Variables.empty()) return;
    const char* Own = std::getenv(kTunables);
    const std::string Kept = Own != nullptr ? std::string(Own) : std::string();
    const bool HadOwn = Own != nullptr;
    for (const auto& [Name, Value] : Variables) ::setenv(Name.c_str(), Value.c_str(), 1);
    ::execv("/proc/self/exe", Argv);
    // Not started again: on as it is.
    ::unsetenv(kStartedAgain);
    RestoreTunables(HadOwn ? Kept.c_str() : nullptr);
}

void HoldHugePagesUntilHeapIsLarge() {
    std::uintptr_t None = 0;
    const std::uintptr_t From = HeapEndNow();
    if (From == 0 || !HeldFromHeapEnd.compare_exchange_strong(None, From)) return;
    if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) HeldFromHeapEnd.store(0);
}

void LetHugePagesInOnceHeapIsLarge(bool Anyway) {
    std::uintptr_t From = HeldFromHeapEnd.load(std::memory_order_relaxed);
    if (From == 0) return;
    // A heap given back below where it was held from is small too (its
    // distance from there is no size).
    if (const std::uintptr_t End = HeapEndNow(); !Anyway && (End < From || End - From < kHugePagesFromHeapSize))
        return;
    // Once only, whichever thread gets here first.
    if (HeldFromHeapEnd.compare_exchange_strong(From, 0)) ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}

bool HugePagesHeldBack() { return HeldFromHeapEnd.load() != 0; }

}  // namespace orl
