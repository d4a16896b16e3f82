// Built into ORLCMD_refusing_workers, ORLCMD for the tests: its document
// workers are refused the blocks libxml2 and libxslt ask for as a worker
// short of memory is. ORTOLANE_TEST_REFUSE_AFTER=N grants each worker its
// first N blocks of theirs and refuses every one after; with
// ORTOLANE_TEST_REFUSED_TOUCHED=1 the libraries are taken to write into the
// first block they are refused, as libxml2 does with some, and the worker
// ends by SIGSEGV. The program the user runs has none of this.

#include <libxml/xmlmemory.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "docwriter/xml/GXmlHeap.h"

namespace {

xmlFreeFunc RealFree = nullptr;
xmlMallocFunc RealMalloc = nullptr;
xmlReallocFunc RealRealloc = nullptr;
xmlStrdupFunc RealStrdup = nullptr;

pid_t Run = 0;          // the run's own process, which is granted every block
pid_t CountedFor = 0;   // the worker Granted counts for
long Granted = 0;
long Grants = -1;       // blocks granted to each worker; every one when negative
bool Touched = false;

bool Grant() {
    if (Grants < 0) return true;
    const pid_t Self = ::getpid();
    if (Self == Run) return true;
    if (Self != CountedFor) {
        CountedFor = Self;
        Granted = 0;
    }
    if (Granted < Grants) {
        ++Granted;
        return true;
    }
    orl::NoteRefusedXmlAllocation();
    if (Touched) {
        // The write into the block refused ends the worker as the fault
        // would, with the signal's own action: a sanitizer's handler would
        // report it first, and its checks take the write itself for a fault
        // of this program.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return false;
}

void* Malloc(std::size_t Bytes) { return Grant() ? RealMalloc(Bytes) : nullptr; }
void* Realloc(void* Block, std::size_t Bytes) { return Grant() ? RealRealloc(Block, Bytes) : nullptr; }
char* Strdup(const char* Text) { return Grant() ? RealStrdup(Text) : nullptr; }

// Before main: the run's own call of UseXmlHeap does nothing then, and the
// libraries keep the functions above, which hand on to the heap's.
const bool Installed = [] {
    if (const char* Value = std::getenv("ORTOLANE_TEST_REFUSE_AFTER")) Grants = std::strtol(Value, nullptr, 10);
    const char* TouchedValue = std::getenv("ORTOLANE_TEST_REFUSED_TOUCHED");
    Touched = TouchedValue != nullptr && std::strcmp(TouchedValue, "1") == 0;
    Run = ::getpid();
    orl::UseXmlHeap();
    xmlMemGet(&RealFree, &RealMalloc, &RealRealloc, &RealStrdup);
    xmlMemSetup(RealFree, Malloc, Realloc, Strdup);
    return true;
}();

}  // namespace
