#pragma once
// The output folder of a run: which folders a run may write into, the lock
// that keeps two runs out of one output folder, and the folder beside the
// old site in which a new site is built and then put in its place, so that a
// run that fails, is stopped or is killed leaves the last good site as it was.
// Every path here is a native path.

#include <functional>
#include <string>
#include <vector>

namespace orl {

// A file or folder that an output folder must neither be nor hold.
struct TProtectedPath {
    std::string Path;
    std::string What;  // "the project file", "the templates folder" …
};

// Why a run must not write into Folder (no trailing delimiter), as the end of
// a sentence ("it holds the project file /p/A.orp"); empty when it may. A
// folder of the system's own ("/", "/etc", "/usr" …), the home folder, the
// documents folder, a symbolic link, a folder that is or holds one of
// Protected, and a folder inside TemplatesFolder (when not empty) are refused.
std::string WhyNotAnOutputFolder(const std::string& Folder, const std::vector<TProtectedPath>& Protected,
                                 const std::string& TemplatesFolder);

// The lock of one output folder for the whole run: an exclusive lock on the
// file "." + Name + ".lock" in Root, which names the run that holds it. It
// goes with the process, so a killed run leaves no lock behind.
class TOutputLock {
public:
    // Raises EOwnHandledError naming the run that holds the lock, with
    // OutputDir, when another run has it.
    TOutputLock(const std::string& Root, const std::string& Name, const std::string& OutputDir);
    ~TOutputLock();
    TOutputLock(const TOutputLock&) = delete;
    TOutputLock& operator=(const TOutputLock&) = delete;

private:
    int FFd = -1;
};

// The folders "." + Name + ".new-XXXXXX" in Root: new sites being built, or
// old ones not yet erased, left by runs that were killed. Only to be called
// while holding the lock. A folder that HandOver, when given, takes (true)
// is left to it to erase.
void RemoveStagingLeftovers(const std::string& Root, const std::string& Name,
                            const std::function<bool(const std::string&)>& HandOver = {});
// A new, empty staging folder beside the output folder (same file system).
// Raises EOwnHandledError when it cannot be made.
std::string MakeStagingFolder(const std::string& Root, const std::string& Name);
// Puts the site built in Staging in the place of OutputDir and erases the
// old site: the two folders swap places in one step where the file system
// can, so that the output folder always holds a complete site.
void PutStagedSiteInPlace(const std::string& Staging, const std::string& OutputDir);
// The same, but what is left to erase (the old site, or the staging folder
// when the site was copied) is left to the caller, who erases it with
// RemoveStagingFolder while doing other work: returns that folder, named as
// a leftover that the next run erases if this one is killed first; empty
// when there is none.
std::string SwapStagedSiteIntoPlace(const std::string& Staging, const std::string& OutputDir);
// Removes a staging folder and everything in it (links are removed, never
// followed). No error when it is gone.
void RemoveStagingFolder(const std::string& Staging);

}  // namespace orl
