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
// the environment back as it was. Otherwise, where they would be set, starts
// the program again with them (the same file, the same arguments, the same
// process), and returns only when it could not.
void StartWithHugePageHeap(char** Argv);

}  // namespace orl
