#pragma once
// A new site built inside its output folder (a mount point, which no rename
// reaches) takes the old site's place entry by entry. A kill between two of
// those steps would leave a site that is neither the old nor the new one:
// the steps are written down first, in the file "_Ortolane.swap" of the
// output folder, and the next run completes them before anything else.

#include <string>

#include "project/SiteMark.h"

namespace orl {

// Puts the entries of the staging folder StagingFd (named StagingName in the
// open output folder OutFd) in place of the old site's, the mark last; the
// old entries, and the old site's listed entries that the new one has not,
// go into the staging folder, which then holds the old site with its mark.
// Raises EOwnHandledError naming OutputDir when a step fails; the journal
// then stays, for the next run to complete the swap.
void SwapEntriesJournaled(int OutFd, int StagingFd, const std::string& StagingName, const std::string& OutputDir);

// Completes the swap a killed run left in the output folder OutputDir, if
// any: afterwards the folder holds the new site whole, and the staging
// folder the old one, to be erased as a leftover. Only to be called while
// holding the output folder's lock. Returns what went wrong (empty when
// nothing did, or there was nothing to do).
std::string CompleteInterruptedSwap(const std::string& OutputDir);

// Whether the output folder OutputDir holds a file named as the journal
// that is not one this program wrote (CompleteInterruptedSwap leaves it).
bool HoldsForeignSwapFile(const std::string& OutputDir);

}  // namespace orl
