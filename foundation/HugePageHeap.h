#pragma once
// The heap in huge pages, where the system gives them to a process that asks.
//
// The documents are made by worker processes forked from a process of one or
// two hundred megabytes (the model and the export's tree). A fork copies the
// page tables of all of it: 8 to 12 ms per fork with pages of 4 KB, under
// 1 ms with pages of 2 MB, and the last of sixteen workers started 45 ms
// after the first fork rather than 5. The C library puts its heap in huge
// pages on request (its tunable "glibc.malloc.hugetlb"), which it reads only
// as a program starts: the program starts itself again once with it.

namespace orl {

// Call first thing in main. Starts the program again (the same file, the
// same arguments, the same process) with its heap in huge pages, where the
// system gives huge pages on request, the C library can and the user did not
// choose otherwise; returns when it does not, and in the program started
// again, where the environment is the user's once more (the programs it
// starts see none of this).
void StartWithHugePageHeap(char** Argv);

}  // namespace orl
