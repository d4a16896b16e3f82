#pragma once
// The heap in huge pages, where the system gives them to a process that asks.
//
// The documents are made by worker processes forked from a process of one or
// two hundred megabytes (the model and the export's tree). A fork copies the
// page tables of all of it: 8 to 12 ms per fork with pages of 4 KB, under
// 1 ms with pages of 2 MB, and the last of sixteen workers started 45 ms
// after the first fork rather than 5. The C library puts its heap in huge
// pages on request (its tunable "glibc.malloc.hugetlb"), which it reads only
// as a program starts.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace orl {

// The variables to add to the environment of a program of this project that
// is started, so that it starts with its heap in huge pages; none where the
// system gives huge pages only unasked or never, the C library cannot, or
// the user's own tunables choose otherwise. The program started gives them
// up at once (StartWithHugePageHeap): what it starts sees the environment
// this one has.
std::vector<std::pair<std::string, std::string>> HugePageHeapEnvironment();

// Call first thing in main. In a program started with those variables, puts
// the environment back as it was and holds huge pages back until the heap is
// large (HoldHugePagesUntilHeapIsLarge). Otherwise, where they would be set,
// starts the program again with them (the same file, the same arguments, the
// same process), and returns only when it could not.
void StartWithHugePageHeap(char** Argv);

// A page of 2 MB is taken whole the first time any byte of it is written,
// however little of it the heap then uses: a small run's peak grew by 2 to
// 3.5 MB that way (a program of three lines 17.3 MB against 15.2, a library
// of 15,000 lines 32.0 against 28.6), where a fork of its heap in pages of
// 4 KB takes half a millisecond. So the process gets no huge pages until its
// heap has grown by kHugePagesFromHeapSize from where it was when this was
// called (a fork of that much in small pages: some 1.5 ms); the heap's parts
// the C library asked huge pages for get them once they are let in, for
// what is first written to after. Programs started while they are held back
// start so too (the system keeps the setting across exec). Where the system
// cannot hold them back, nothing changes.
inline constexpr std::size_t kHugePagesFromHeapSize = 64u * 1024 * 1024;
void HoldHugePagesUntilHeapIsLarge();

// Lets huge pages in once the heap is past that size (or at once with
// Anyway); does nothing when none are held back. Called by what watches the
// heap grow (THeapPrefaulter), on any thread.
void LetHugePagesInOnceHeapIsLarge(bool Anyway = false);

// Whether huge pages are held back now.
bool HugePagesHeldBack();

}  // namespace orl
