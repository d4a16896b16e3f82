#include "project/SwapJournal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/FolderAt.h"
#include "project/SiteMark.h"

namespace orl {

namespace {

constexpr const char* kJournalHeader = "Ortolane swap 1\n";
// A journal lists a site's top entries: a forged one of any size must not
// take the memory of a run.
constexpr off_t kMaxJournalBytes = 16 << 20;

struct TSwapEntry {
    ino_t Ino = 0;  // the new site's entry, as it was in the staging folder
    std::string Name;
};

struct TJournal {
    std::string Staging;
    std::vector<TSwapEntry> Entries;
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
    if (text.compare(0, std::char_traits<char>::length(kJournalHeader), kJournalHeader) != 0) return false;
    size_t at = std::char_traits<char>::length(kJournalHeader);
    if (!ReadName(text, at, Journal.Staging) || !IsStagingName(Journal.Staging)) return false;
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

// The journal's steps, each done unless it is done already (the new entry
// is in the output folder): a run that completes another's swap does only
// what that one had not. Then the old site's listed entries that the new
// one has not go to the old site, and the journal goes.
void DoSwap(int OutFd, int StagingFd, const TJournal& Journal, const std::string& OutputDir) {
    std::set<std::string> fresh;
    for (const TSwapEntry& e : Journal.Entries) {
        fresh.insert(e.Name);
        if (InoAt(OutFd, e.Name) == e.Ino) continue;  // swapped already
        if (InoAt(StagingFd, e.Name) != e.Ino)
            throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " + OutputDir + "/" +
                                   Journal.Staging + "/" + e.Name + " is not the entry of the new site");
        const char* name = e.Name.c_str();
        const int done = ThereAt(OutFd, e.Name) ? ::renameat2(StagingFd, name, OutFd, name, RENAME_EXCHANGE)
                                                : RenameNoReplace(StagingFd, name, OutFd, name);
        if (done != 0)
            throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " + OutputDir + "/" +
                                   e.Name + ": " + Reason(errno));
    }
    TSitePaths listed;
    const std::string staging = PathThroughFolder(StagingFd);
    if (!staging.empty() && ReadSiteMark(staging, listed) == TSiteMarkState::Valid) {
        std::set<std::string> tops;
        for (const std::string& p : listed) tops.insert(p.substr(0, p.find('/')));
        for (const std::string& top : tops)
            if (!fresh.count(top)) (void)RenameNoReplace(OutFd, top.c_str(), StagingFd, top.c_str());
    }
    if (::unlinkat(OutFd, kSwapJournalName, 0) != 0 && errno != ENOENT)
        throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " + OutputDir + "/" +
                               kSwapJournalName + ": " + Reason(errno));
}

}  // namespace

void SwapEntriesJournaled(int OutFd, int StagingFd, const std::string& StagingName, const std::string& OutputDir) {
    TJournal journal;
    journal.Staging = StagingName;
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
    for (const TFolderEntry& e : ListFolderAt(out.Fd()))
        if (!e.IsFolder && e.Name.size() == part.size() + 6 && e.Name.compare(0, part.size(), part) == 0)
            (void)::unlinkat(out.Fd(), e.Name.c_str(), 0);
    TJournal journal;
    if (!ReadJournal(out.Fd(), journal)) {
        if (ThereAt(out.Fd(), kSwapJournalName))
            return OutputDir + "/" + kSwapJournalName + " is left as it is: it is not a journal this program wrote\n";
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
