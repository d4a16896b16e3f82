#pragma once
// The heap of libxml2 and libxslt: the small blocks of their trees, node
// sets, texts and hashes come from free lists of each thread instead of the
// process's heap.
//
// A document's transformation makes and frees some thousand small blocks
// (result nodes, XPath objects, copies of names), and the process's heap took
// more than a quarter of the document's time for them: the worker processes
// run without its fast bins, so each block freed beyond its small per-thread
// cache was merged with its neighbours and each new one split off again.
// Here a block is taken from and given back to a list of its size class, and
// nothing is merged.
//
// The blocks lie in one range of address space reserved when the heap is
// taken, so that a block is known for one of these by its address alone: blocks the
// libraries had from the process's heap before (or have when the range is
// full, or are larger than the largest class) go back to it. Memory of the
// range is never given back to the system; what a thread frees it takes again
// for its next blocks, and the lists of a thread that ends, and the rest of
// the spans it took, go to the threads after it.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orl {

// Makes libxml2 and libxslt allocate through this heap from now on; once per
// process, every call after the first does nothing. Called while no other
// thread uses the libraries (the blocks they have go on as before). Without the address
// space for it (or in a build checked by a sanitizer, whose own heap should
// see every block) they keep the process's heap.
void UseXmlHeap();

// Whether the libraries allocate here.
bool XmlHeapInUse();

// The program's own small blocks (operator new) from this heap too, from now
// on, where the libraries' come from it. For a document worker: a process
// forked from the run shares its heap's pages with it, and every block the
// process's heap hands out from a free block among them writes its page, and
// so copies it (its lists run through the free blocks themselves); this
// heap's blocks lie in pages of their own.
void UseXmlHeapForCxxToo();
bool CxxBlocksInXmlHeap();

// For a process about to fork others that share its pages: the blocks its
// threads freed and the rest of the spans they took are used no more, and
// every block from now on comes from a span of its own, which no process
// forked before shares. Each child would otherwise write every page that
// holds a free block it takes (the lists run through the blocks), copying
// them all; left so, they are one copy for the parent and its children.
void StartXmlHeapAfresh();

// The blocks the libraries were refused on this thread so far (once
// UseXmlHeap was called), from this heap or the process's: a failure of
// theirs that comes with one is memory that ran out, whatever they say of
// it. NoteRefusedXmlAllocation counts one more, for allocation functions
// put before these.
std::uint64_t RefusedXmlAllocations();
void NoteRefusedXmlAllocation();

// A flag set on every block refused from now on, by any thread, or none
// (nullptr). In memory shared with another process (a document worker's
// with the run's), it tells that process that memory ran out here even when
// a library that was refused a block dereferenced it and a signal ended this
// one: the flag is set before the library sees the refusal, and nothing is
// run in the signal's wake.
void TellRefusedXmlAllocationsTo(std::atomic<std::uint32_t>* Flag);

// Whether Block is one of this heap's (not one of the process's heap).
bool InXmlHeap(const void* Block);

// The bytes a block of this heap can hold (its class's); 0 for another.
std::size_t XmlHeapBlockBytes(const void* Block);

// The largest request this heap serves itself; larger ones go to the
// process's heap.
inline constexpr std::size_t XmlHeapLargestBlock = 1024;

// The entry points the libraries are given, for tests.
void* XmlHeapMalloc(std::size_t Bytes);
void* XmlHeapRealloc(void* Block, std::size_t Bytes);
void XmlHeapFree(void* Block);
char* XmlHeapStrdup(const char* Text);

}  // namespace orl
