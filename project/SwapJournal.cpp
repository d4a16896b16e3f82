#include "project/SwapJournal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/MountPoint.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/FolderAt.h"
#include "project/SiteMark.h"

namespace orl {

namespace {

constexpr const char* kJournalHeader = "Ortolane swap 2\n";
// A journal lists a site's top entries: a forged one of any size must not
// take the memory of a run.
constexpr off_t kMaxJournalBytes = 16 << 20;

struct TSwapEntry {
    ino_t Ino = 0;  // the new site's entry, as it was in the staging folder
    std::string Name;
};

struct TJournal {
    std::string Staging;
    // The staging folder as the run made it: a folder that only has its
    // name is never taken for it.
    dev_t StagingDev = 0;
    ino_t StagingIno = 0;
    std::vector<TSwapEntry> Entries;  // the mark last
};

std::string Reason(int Error) { return std::error_code(Error, std::generic_category()).message(); }

// A name of one entry of the folder itself.
bool IsEntryName(const std::string& Name) {
    return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Each name with its length first: a name may hold a line break.
std::string JournalText(const TJournal& Journal) {
    std::string text = kJournalHeader;
    text += std::to_string(Journal.Staging.size()) + " " + Journal.Staging + "\n";
    text += std::to_string(Journal.StagingDev) + " " + std::to_string(Journal.StagingIno) + "\n";
    for (const TSwapEntry& e : Journal.Entries)
        text += std::to_string(e.Ino) + " " + std::to_string(e.Name.size()) + " " + e.Name + "\n";
    return text;
}

// Reads "<number> " at At; false when there is none.
bool ReadNumber(const std::string& Text, size_t& At, unsigned long long& Value) {
    const size_t space = Text.find(' ', At);
    if (space == std::string::npos || space == At || space - At > 20) return false;
    Value = 0;
    for (size_t i = At; i < space; ++i) {
        if (Text[i] < '0' || Text[i] > '9') return false;
        Value = Value * 10 + static_cast<unsigned>(Text[i] - '0');
    }
    At = space + 1;
    return true;
}

bool ReadName(const std::string& Text, size_t& At, std::string& Name) {
    unsigned long long length = 0;
    if (!ReadNumber(Text, At, length) || length > Text.size() - At || At + length >= Text.size() ||
        Text[At + length] != '\n')
        return false;
    Name = Text.substr(At, length);
    At += length + 1;
    return IsEntryName(Name);
}

// The journal of the open output folder OutFd; false when there is none or
// it is not one this program wrote.
bool ReadJournal(int OutFd, TJournal& Journal) {
    const int fd = ::openat(OutFd, kSwapJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxJournalBytes) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    // Written by this program, for this user: never one that someone else
    // put there.
    if (st.st_uid != ::geteuid()) return false;
    if (text.compare(0, std::char_traits<char>::length(kJournalHeader), kJournalHeader) != 0) return false;
    size_t at = std::char_traits<char>::length(kJournalHeader);
    if (!ReadName(text, at, Journal.Staging) || !IsStagingName(Journal.Staging)) return false;
    unsigned long long dev = 0, ino = 0;
    if (!ReadNumber(text, at, dev)) return false;
    const size_t end = text.find('\n', at);
    if (end == std::string::npos || end == at || end - at > 20) return false;
    for (size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        ino = ino * 10 + static_cast<unsigned>(text[i] - '0');
    }
    at = end + 1;
    Journal.StagingDev = static_cast<dev_t>(dev);
    Journal.StagingIno = static_cast<ino_t>(ino);
    while (at < text.size()) {
        TSwapEntry e;
        unsigned long long ino = 0;
        if (!ReadNumber(text, at, ino) || !ReadName(text, at, e.Name)) return false;
        e.Ino = static_cast<ino_t>(ino);
        Journal.Entries.push_back(std::move(e));
    }
    return true;
}

ino_t InoAt(int DirFd, const std::string& Name) {
    struct stat st {};
    return ::fstatat(DirFd, Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_ino : 0;
}

bool ThereAt(int DirFd, const std::string& Name) {
    struct stat st {};
    return ::fstatat(DirFd, Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether Listed (a site's mark) lists the entry Top of the site's folder:
// a file or folder of that name, or what is in it.
bool ListsTop(const TSitePaths& Listed, const std::string& Top) {
    if (Listed.count(Top) != 0) return true;
    const auto below = Listed.lower_bound(Top + "/");
    return below != Listed.end() && below->compare(0, Top.size() + 1, Top + "/") == 0;
}

// The mark of the open folder Fd; None when it has none or it cannot be
// read through the folder opened.
TSiteMarkState MarkAt(int Fd, TSitePaths& Listed) {
    const std::string through = PathThroughFolder(Fd);
    if (through.empty()) return TSiteMarkState::Damaged;
    return ReadSiteMark(through, Listed);
}

[[noreturn]] void ThrowCannotSwap(const std::string& OutputDir, const std::string& Why) {
    throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " + Why);
}

// The journal's steps, each done unless it is done already (the new entry
// is in the output folder): a run that completes another's swap does only
// what that one had not. The old site's listed entries that the new one
// has not go to the old site before the mark: until the mark is swapped,
// the output folder's mark is the old site's, and it alone tells what of
// the output folder is the site's. Then the journal goes.
void DoSwap(int OutFd, int StagingFd, const TJournal& Journal, const std::string& OutputDir) {
    TSitePaths listed;
    (void)MarkAt(OutFd, listed);
    std::set<std::string> fresh;
    const TSwapEntry* mark = nullptr;
    for (const TSwapEntry& e : Journal.Entries) {
        fresh.insert(e.Name);
        if (e.Name == kSiteMarkName) {
            mark = &e;
            continue;
        }
        if (InoAt(OutFd, e.Name) == e.Ino) continue;  // swapped already
        if (InoAt(StagingFd, e.Name) != e.Ino)
            ThrowCannotSwap(OutputDir, OutputDir + "/" + Journal.Staging + "/" + e.Name + " is not the entry of the new site");
        const char* name = e.Name.c_str();
        const int done = ThereAt(OutFd, e.Name) ? ::renameat2(StagingFd, name, OutFd, name, RENAME_EXCHANGE)
                                                : RenameNoReplace(StagingFd, name, OutFd, name);
        if (done != 0) ThrowCannotSwap(OutputDir, OutputDir + "/" + e.Name + ": " + Reason(errno));
    }
    std::set<std::string> tops;
    for (const std::string& p : listed) tops.insert(p.substr(0, p.find('/')));
    for (const std::string& top : tops)
        if (!fresh.count(top)) (void)RenameNoReplace(OutFd, top.c_str(), StagingFd, top.c_str());
    if (mark != nullptr && InoAt(OutFd, kSiteMarkName) != mark->Ino) {
        const int done = ThereAt(OutFd, kSiteMarkName)
                             ? ::renameat2(StagingFd, kSiteMarkName, OutFd, kSiteMarkName, RENAME_EXCHANGE)
                             : RenameNoReplace(StagingFd, kSiteMarkName, OutFd, kSiteMarkName);
        if (done != 0) ThrowCannotSwap(OutputDir, OutputDir + "/" + kSiteMarkName + ": " + Reason(errno));
    }
    if (::unlinkat(OutFd, kSwapJournalName, 0) != 0 && errno != ENOENT)
        ThrowCannotSwap(OutputDir, OutputDir + "/" + kSwapJournalName + ": " + Reason(errno));
}

// Why the journal of an earlier run must not be completed, the staging
// folder StagingFd opened: empty when it may. It may only when the staging
// folder is the one that run made (its name, device and inode, its owner,
// the new site's mark in it) and every step left to do moves only what the
// site's own mark lists: a journal and a staging folder that someone put
// there never move a user's file, nor make a mark that lists one.
std::string WhyNotToComplete(int OutFd, int StagingFd, const TJournal& Journal, const std::string& OutputDir) {
    std::string outDir = OutputDir;
    while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
    const std::string outName = std::filesystem::path(outDir).filename().string();
    if (Journal.Staging.compare(0, outName.size() + 6, "." + outName + ".new-") != 0)
        return "the folder it names, " + Journal.Staging + ", is not one of this output folder's";
    struct stat st {};
    if (::fstat(StagingFd, &st) != 0 || st.st_dev != Journal.StagingDev || st.st_ino != Journal.StagingIno)
        return "the folder " + Journal.Staging + " is not the one the run that wrote it made";
    if (st.st_uid != ::geteuid()) return "the folder " + Journal.Staging + " belongs to someone else";
    if (IsMountedFolder(OutFd, StagingFd)) return "a file system is mounted on " + Journal.Staging;
    if (ThereAt(StagingFd, kBuildingMarkName)) return "the site in " + Journal.Staging + " was never complete";
    if (Journal.Entries.empty() || Journal.Entries.back().Name != kSiteMarkName)
        return "it does not end with the new site's mark";
    const TSwapEntry& mark = Journal.Entries.back();
    TSitePaths fresh, listed;
    struct stat markSt {};
    if (::fstatat(StagingFd, kSiteMarkName, &markSt, AT_SYMLINK_NOFOLLOW) != 0 || markSt.st_ino != mark.Ino ||
        markSt.st_uid != ::geteuid() || MarkAt(StagingFd, fresh) != TSiteMarkState::Valid)
        return "the new site's mark is not in " + Journal.Staging;
    if (MarkAt(OutFd, listed) == TSiteMarkState::Damaged) return "the output folder's mark cannot be read";
    std::set<std::string> names;
    for (const TSwapEntry& e : Journal.Entries) {
        if (!names.insert(e.Name).second) return "it names " + e.Name + " twice";
        if (&e == &mark || InoAt(OutFd, e.Name) == e.Ino) continue;
        if (InoAt(StagingFd, e.Name) != e.Ino || !ListsTop(fresh, e.Name))
            return Journal.Staging + "/" + e.Name + " is not an entry of the new site";
        // What would go into the staging folder in its place, to be erased
        // with the old site, is only ever the site's own.
        if (ThereAt(OutFd, e.Name) && !ListsTop(listed, e.Name))
            return OutputDir + "/" + e.Name + " is not a file of the site (its mark does not list it)";
    }
    // The mark that goes in lists only what the new site brings.
    for (const std::string& p : fresh)
        if (!names.count(p.substr(0, p.find('/'))))
            return "the new site's mark lists " + p + ", which is not the new site's";
    return {};
}

}  // namespace

void SwapEntriesJournaled(int OutFd, int StagingFd, const std::string& StagingName, const std::string& OutputDir) {
    TJournal journal;
    journal.Staging = StagingName;
    struct stat st {};
    if (::fstat(StagingFd, &st) != 0) ThrowCannotSwap(OutputDir, Reason(errno));
    journal.StagingDev = st.st_dev;
    journal.StagingIno = st.st_ino;
    for (TFolderEntry& e : ListFolderAt(StagingFd)) {
        const ino_t ino = InoAt(StagingFd, e.Name);
        if (ino != 0) journal.Entries.push_back({ino, std::move(e.Name)});
    }
    // The mark last: until then the output folder's mark lists the old site.
    std::stable_partition(journal.Entries.begin(), journal.Entries.end(),
                          [](const TSwapEntry& e) { return e.Name != kSiteMarkName; });
    ReplaceFileBytesAt(OutFd, kSwapJournalName, JournalText(journal), OutputDir + "/" + kSwapJournalName);
    DoSwap(OutFd, StagingFd, journal, OutputDir);
}

std::string CompleteInterruptedSwap(const std::string& OutputDir) {
    const TOpenFolder out(OpenFolderAt(AT_FDCWD, OutputDir.c_str()));
    if (out.Fd() < 0) return {};
    // What a kill while the journal itself was written left.
    const std::string part = std::string(".") + kSwapJournalName + ".part-";
    std::vector<std::string> parts;
    ForEachNameAt(out.Fd(), [&](const char* Name) {
        if (IsTempNameOf(Name, part)) parts.emplace_back(Name);
    });
    // Only a file: a folder of that name is not removed (unlinkat fails on it).
    for (const std::string& name : parts) (void)::unlinkat(out.Fd(), name.c_str(), 0);
    TJournal journal;
    if (!ReadJournal(out.Fd(), journal)) {
        if (ThereAt(out.Fd(), kSwapJournalName))
            return OutputDir + "/" + kSwapJournalName + " is left as it is: it is not a journal this program wrote\n";
        return {};
    }
    // The new site's mark in place: all the rest was done before it.
    if (!journal.Entries.empty() && journal.Entries.back().Name == kSiteMarkName &&
        InoAt(out.Fd(), kSiteMarkName) == journal.Entries.back().Ino) {
        if (::unlinkat(out.Fd(), kSwapJournalName, 0) != 0 && errno != ENOENT)
            return OutputDir + "/" + kSwapJournalName + ": " + Reason(errno) + "\n";
        return {};
    }
    const TOpenFolder staging(OpenFolderAt(out.Fd(), journal.Staging.c_str()));
    if (staging.Fd() < 0) {
        // Nothing is left to complete with: the new site's entries that are
        // in place stay there.
        (void)::unlinkat(out.Fd(), kSwapJournalName, 0);
        return OutputDir + "/" + journal.Staging + ": " + Reason(errno) +
               " (the new site of a run that was stopped while it went in place)\n";
    }
    if (const std::string why = WhyNotToComplete(out.Fd(), staging.Fd(), journal, OutputDir); !why.empty())
        return OutputDir + "/" + kSwapJournalName + " is left as it is, and nothing of it is done: " + why + "\n";
    try {
        DoSwap(out.Fd(), staging.Fd(), journal, OutputDir);
    } catch (const std::exception& e) {
        return std::string(e.what()) + "\n";
    }
    return {};
}

bool HoldsForeignSwapFile(const std::string& OutputDir) {
    const TOpenFolder out(OpenFolderAt(AT_FDCWD, OutputDir.c_str()));
    TJournal journal;
    return out.Fd() >= 0 && ThereAt(out.Fd(), kSwapJournalName) && !ReadJournal(out.Fd(), journal);
}

}  // namespace orl
