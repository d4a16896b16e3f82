// The journal of a new site going in place entry by entry: a run completes
// the one a killed run left, but a journal and a staging folder that
// someone else put in the output folder never move a user's file into a
// folder that is then erased, nor put in a mark that lists one.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "project/RunFolder.h"
#include "project/SiteMark.h"
#include "project/SwapJournal.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

using orl::testing::TempFolder;

struct TEntry {
    std::string Name;
    std::string InoOf;  // the file whose inode the entry names
};

ino_t InoOf(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Named(const std::string& Name) { return std::to_string(Name.size()) + " " + Name + "\n"; }

class SwapJournalTest : public ::testing::Test {
protected:
    // The journal as this program writes it (Version 2: with the staging
    // folder's device and inode, Dev and Ino when given), or as a build
    // before wrote it (Version 1).
    void WriteJournal(int Version, const std::string& Staging, const std::vector<TEntry>& Entries,
                      const std::string& Dev = {}, const std::string& Ino = {}) const {
        std::string text = "Ortolane swap " + std::to_string(Version) + "\n" + Named(Staging);
        if (Version > 1) {
            struct stat st {};
            ASSERT_EQ(::lstat((Out + "/" + Staging).c_str(), &st), 0);
            text += (Dev.empty() ? std::to_string(st.st_dev) : Dev) + " " +
                    (Ino.empty() ? std::to_string(st.st_ino) : Ino) + "\n";
        }
        for (const TEntry& e : Entries) text += std::to_string(InoOf(e.InoOf)) + " " + Named(e.Name);
        Dir.Write("Run/_Ortolane.swap", text);
    }
    // What a run does first in its output folder: the journal completed,
    // then the leftovers erased.
    std::string CompleteAndErase() const {
        const std::string completed = CompleteInterruptedSwap(Out);
        return completed + RemoveStagingLeftovers(Dir.Path().string(), "Run");
    }

    const TempFolder Dir;
    const std::string Out = Dir / "Run";
    const std::string Staging = Out + "/.Run.new-abcdef";
};

TEST_F(SwapJournalTest, APlantedJournalNeverMovesAUsersFile) {
    const struct {
        const char* Name;
        // Plants the staging folder's content (its mark listing the user's
        // files) and the journal.
        std::function<void()> Plant;
        // Planted by another user with write access to the output folder.
        bool OtherUser = false;
    } cases[] = {
        {"a journal of an earlier build, its staging folder's mark listing the user's file", [&] {
             WriteSiteMark(Staging, {"mine.txt", "notes/", "notes/n.txt"});
             WriteJournal(1, ".Run.new-abcdef", {});
         }},
        {"an earlier build's journal naming planted files' inodes", [&] {
             Dir.Write("Run/.Run.new-abcdef/mine.txt", "planted");
             Dir.Write("Run/.Run.new-abcdef/notes/n.txt", "planted");
             WriteSiteMark(Staging, {"mine.txt", "notes/", "notes/n.txt"});
             WriteJournal(1, ".Run.new-abcdef",
                          {{"mine.txt", Staging + "/mine.txt"}, {"notes", Staging + "/notes"}});
         }},
        {"no mark among the entries", [&] {
             WriteSiteMark(Staging, {"mine.txt"});
             WriteJournal(2, ".Run.new-abcdef", {});
         }},
        {"the planted mark as the last entry", [&] {
             WriteSiteMark(Staging, {"mine.txt", "notes/n.txt"});
             WriteJournal(2, ".Run.new-abcdef", {{"_Ortolane.site", Staging + "/_Ortolane.site"}});
         }},
        {"planted files' inodes, their mark last", [&] {
             Dir.Write("Run/.Run.new-abcdef/mine.txt", "planted");
             Dir.Write("Run/.Run.new-abcdef/notes/n.txt", "planted");
             WriteSiteMark(Staging, {"mine.txt", "notes/", "notes/n.txt"});
             WriteJournal(2, ".Run.new-abcdef",
                          {{"mine.txt", Staging + "/mine.txt"},
                           {"notes", Staging + "/notes"},
                           {"_Ortolane.site", Staging + "/_Ortolane.site"}});
         }},
        {"the user's files' own inodes", [&] {
             WriteSiteMark(Staging, {"mine.txt"});
             WriteJournal(2, ".Run.new-abcdef",
                          {{"mine.txt", Out + "/mine.txt"}, {"_Ortolane.site", Staging + "/_Ortolane.site"}});
         }, true},
        {"another folder's device and inode", [&] {
             Dir.Write("Run/.Run.new-abcdef/mine.txt", "planted");
             WriteSiteMark(Staging, {"mine.txt"});
             WriteJournal(2, ".Run.new-abcdef",
                          {{"mine.txt", Staging + "/mine.txt"}, {"_Ortolane.site", Staging + "/_Ortolane.site"}},
                          "1", "2");
         }},
        {"a staging folder still being built", [&] {
             Dir.Write("Run/.Run.new-abcdef/Home.htm", "planted");
             WriteSiteMark(Staging, {"Home.htm"});
             ASSERT_TRUE(MarkAsBuilding(Staging));
             WriteJournal(2, ".Run.new-abcdef",
                          {{"Home.htm", Staging + "/Home.htm"}, {"_Ortolane.site", Staging + "/_Ortolane.site"}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Dir.Path());
        fs::create_directories(Staging);
        Dir.Write("Run/Home.htm", "site");
        Dir.Write("Run/mine.txt", "mine");
        Dir.Write("Run/notes/n.txt", "my notes");
        WriteSiteMark(Out, {"Home.htm"});
        if (c.OtherUser) {
            if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
            ::chmod(Out.c_str(), 0777);
            const pid_t child = ::fork();
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
                (void)::rmdir(Staging.c_str());
                if (::mkdir(Staging.c_str(), 0700) != 0) ::_exit(1);
                c.Plant();
                ::_exit(0);
            }
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_EQ(status, 0);
            ::chmod(Out.c_str(), 0755);
        } else {
            c.Plant();
        }
        const std::string report = CompleteAndErase();
        EXPECT_EQ(TempFolder::Read(Out + "/mine.txt"), "mine") << report;
        EXPECT_EQ(TempFolder::Read(Out + "/notes/n.txt"), "my notes") << report;
        EXPECT_EQ(TempFolder::Read(Out + "/Home.htm"), "site") << report;
        // Nor does the output folder's mark come to list them.
        TSitePaths listed;
        ASSERT_EQ(ReadSiteMark(Out, listed), TSiteMarkState::Valid);
        EXPECT_EQ(listed, TSitePaths{"Home.htm"});
    }
}

// A run killed while its new site went in place, at any step: the next run
// completes the swap, and the user's file in the output folder stays.
TEST_F(SwapJournalTest, AJournalOfAKilledRunIsCompletedFromEachStep) {
    const std::vector<std::string> news = {"Home.htm", "sub", "_Ortolane.site"};
    for (size_t done = 0; done <= news.size(); ++done) {
        SCOPED_TRACE("steps done: " + std::to_string(done));
        fs::remove_all(Dir.Path());
        // The old site, with a folder the new one has not, and a user's file.
        Dir.Write("Run/Home.htm", "old");
        Dir.Write("Run/gone/page.htm", "old");
        Dir.Write("Run/mine.txt", "mine");
        WriteSiteMark(Out, {"Home.htm", "gone/", "gone/page.htm"}, true, "Run");
        // The new site, whole in its staging folder.
        fs::create_directories(Staging);
        ::chmod(Staging.c_str(), 0700);
        Dir.Write("Run/.Run.new-abcdef/Home.htm", "new");
        Dir.Write("Run/.Run.new-abcdef/sub/page.htm", "new");
        WriteSiteMark(Staging, {"Home.htm", "sub/", "sub/page.htm"}, true, "Run");
        std::vector<TEntry> entries;
        for (const std::string& name : news) entries.push_back({name, Staging + "/" + name});
        WriteJournal(2, ".Run.new-abcdef", entries);
        for (size_t i = 0; i < done; ++i) {
            const std::string from = Staging + "/" + news[i], to = Out + "/" + news[i];
            if (i == 2) fs::rename(Out + "/gone", Staging + "/gone");  // before the mark
            if (fs::exists(to)) ASSERT_EQ(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE), 0);
            else fs::rename(from, to);
        }
        const std::string report = CompleteAndErase();
        EXPECT_EQ(report, "");
        EXPECT_FALSE(fs::exists(Out + "/_Ortolane.swap"));
        EXPECT_EQ(TempFolder::Read(Out + "/Home.htm"), "new");
        EXPECT_EQ(TempFolder::Read(Out + "/sub/page.htm"), "new");
        EXPECT_FALSE(fs::exists(Out + "/gone"));
        EXPECT_EQ(TempFolder::Read(Out + "/mine.txt"), "mine");
        EXPECT_FALSE(fs::exists(Staging));
        TSitePaths listed;
        ASSERT_EQ(ReadSiteMark(Out, listed), TSiteMarkState::Valid);
        EXPECT_EQ(listed, (TSitePaths{"Home.htm", "sub/", "sub/page.htm"}));
    }
}

}  // namespace
}  // namespace orl
