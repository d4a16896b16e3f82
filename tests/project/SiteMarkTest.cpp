// The mark of a site: what it lists is all a run erases, never through a
// link, and what a user added to a site goes back into the new one.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "project/FolderEraser.h"
#include "project/SiteMark.h"
#include "tests/FolderWatch.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

using orl::testing::TempFolder;

class SiteMarkTest : public ::testing::Test {
protected:
    const TempFolder Dir;
};

TEST_F(SiteMarkTest, AFolderIsTakenOnlyWhenEmptyOrMarked) {
    const struct {
        const char* Name;
        const char* Mark;  // nullptr: none
        bool OtherFile;
        const char* Why;   // empty: taken
    } cases[] = {
        {"missing", nullptr, false, ""},
        {"empty", nullptr, false, ""},
        {"marked", "Ortolane site 1\nMade by Ortolane\nHome.htm\n", true, ""},
        {"foreign", nullptr, true, "holds no _Ortolane.site"},
        {"damaged mark", "Something else\nHome.htm\n", true, "is not a mark this program wrote"},
        {"empty mark file", "", false, "is not a mark this program wrote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Dir / c.Name;
        if (std::string(c.Name) != "missing") fs::create_directories(folder);
        if (c.Mark != nullptr) Dir.Write(std::string(c.Name) + "/_Ortolane.site", c.Mark);
        if (c.OtherFile) Dir.Write(std::string(c.Name) + "/id_ed25519", "secret");
        const std::string why = WhyNotASiteFolder(folder);
        if (*c.Why == 0) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
}

TEST_F(SiteMarkTest, TheMarkKeepsOddNamesAndDropsPathsThatLeaveTheFolder) {
    const std::string site = Dir / "site";
    fs::create_directories(site);
    WriteSiteMark(site, {"a%b.htm", "line\nbreak.htm", "sub/", "sub/x.css"});
    TSitePaths read;
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, (TSitePaths{"a%b.htm", "line\nbreak.htm", "sub/", "sub/x.css"}));
    Dir.Write("site/_Ortolane.site",
              "Ortolane site 1\nMade by Ortolane\n../outside.txt\n/etc/passwd\nsub/../../x\n./a\nok.htm\n");
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, TSitePaths{"ok.htm"});
}

// A listed file is the run's only as the run left it: one written since
// (by someone else, or under a mark copied from another site) is neither
// read as listed nor erased; one that is gone, or listed by a mark without
// sizes and times (an earlier version's), is taken as listed.
// A run that rewrites one file of the site (a stopped run's report) lists
// that file alone by its path while it writes it, then stamps it as it is:
// every other line stays as it was, so a file someone changed since the
// site was made is still not the run's, and no other file is looked at.
TEST_F(SiteMarkTest, OneFileRewrittenIsRestampedAndTheOthersKeepTheirStamps) {
    const std::string site = Dir / "site";
    for (const char* name : {"Page.htm", "Edited.htm", "_Status.txt"}) Dir.Write(std::string("site/") + name, "old");
    WriteSiteMark(site, {"Page.htm", "Edited.htm", "_Status.txt"}, true, "Main");
    Dir.Write("site/Edited.htm", "the user's own");
    const std::string before = TempFolder::Read(site + "/_Ortolane.site");
    EXPECT_FALSE(ListFileByNameWhileRewritten(site, "Absent.txt", "Main"));
    EXPECT_FALSE(RestampSiteFile(site, "Absent.txt", "Main"));
    EXPECT_EQ(TempFolder::Read(site + "/_Ortolane.site"), before);

    ASSERT_TRUE(ListFileByNameWhileRewritten(site, "_Status.txt", "Main"));
    Dir.Write("site/_Status.txt", "the stopped run's report");
    TSitePaths read;
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, (TSitePaths{"Page.htm", "_Status.txt"}));
    ASSERT_TRUE(RestampSiteFile(site, "_Status.txt", "Main"));
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, (TSitePaths{"Page.htm", "_Status.txt"}));
    const std::string mark = TempFolder::Read(site + "/_Ortolane.site");
    EXPECT_NE(mark.find("\n_Status.txt\n/ 24 "), std::string::npos) << mark;
    EXPECT_NE(mark.find("\nEdited.htm\n/ 3 "), std::string::npos) << mark;
    const int fd = ::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::optional<TNamedSite> named = MarkedSiteAt(fd);
    ::close(fd);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->Site, "Main");
}

TEST_F(SiteMarkTest, AFileNoLongerAsTheMarkSaysIsNotTheRuns) {
    const std::string site = Dir / "site";
    TSitePaths listed{"sub/"};
    for (const char* name : {"Same.htm", "Rewritten.htm", "Grown.htm", "Tab\tname.htm", "Gone.htm", "sub/Deep.htm",
                             "Folder.htm"}) {
        Dir.Write(std::string("site/") + name, "old");
        listed.insert(name);
    }
    WriteSiteMark(site, listed);
    const std::string mark = TempFolder::Read(site + "/_Ortolane.site");
    // The size and time on a line of their own, after the file's, which an
    // earlier version skips (no path starts with "/").
    EXPECT_NE(mark.find("\nTab\tname.htm\n/ 3 "), std::string::npos) << mark;
    // The same size, another time; another size; a folder in a file's place.
    const auto touched = fs::last_write_time(site + "/Rewritten.htm") + std::chrono::seconds(3);
    Dir.Write("site/Rewritten.htm", "new");
    fs::last_write_time(site + "/Rewritten.htm", touched);
    Dir.Write("site/Grown.htm", "longer");
    fs::last_write_time(site + "/Grown.htm", fs::last_write_time(site + "/Same.htm"));
    fs::remove(site + "/Gone.htm");
    fs::remove(site + "/Folder.htm");
    fs::create_directories(site + "/Folder.htm");
    TSitePaths read;
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, (TSitePaths{"Same.htm", "Tab\tname.htm", "Gone.htm", "sub/", "sub/Deep.htm"}));
    EXPECT_EQ(EraseMarkedFiles(site), "");
    EXPECT_FALSE(fs::exists(site + "/Same.htm"));
    EXPECT_FALSE(fs::exists(site + "/sub"));
    EXPECT_EQ(TempFolder::Read(site + "/Rewritten.htm"), "new");
    EXPECT_EQ(TempFolder::Read(site + "/Grown.htm"), "longer");
    EXPECT_TRUE(fs::is_directory(site + "/Folder.htm"));

    // A copy of the mark beside files of the same names is no mark of theirs.
    WriteSiteMark(site, {"Rewritten.htm"});
    Dir.Write("other/Rewritten.htm", "mine");
    fs::copy_file(site + "/_Ortolane.site", Dir / "other/_Ortolane.site");
    EXPECT_EQ(EraseMarkedFiles(Dir / "other"), "");
    EXPECT_EQ(TempFolder::Read(Dir / "other/Rewritten.htm"), "mine");

    // Listed by path alone, as a run writing in place lists them: taken.
    ListByNameWhileRewritten(site);
    Dir.Write("site/Rewritten.htm", "rewritten by the run");
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, TSitePaths{"Rewritten.htm"});
    // A stamp only ever belongs to the file on the line before.
    Dir.Write("site/_Ortolane.site",
              "Ortolane site 1\nMade by Ortolane\nGrown.htm\nOdd\tname\t12\n../out.htm\n/ 6 0\nsub/\n/ 6 0\n");
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, (TSitePaths{"Grown.htm", "Odd\tname\t12", "sub/"}));
}

// A listed name longer than any file's can be names nothing: the erase
// neither fails on it nor keeps the folder for it.
TEST_F(SiteMarkTest, ANameNoFileCanHaveIsNotAFailureToErase) {
    const std::string site = Dir / "site";
    Dir.Write("site/Home.htm", "home");
    Dir.Write("site/_Ortolane.site", "Ortolane site 1\nMade by Ortolane\nHome.htm\n" + std::string(5000, 'n') +
                                         "\nsub/" + std::string(256, 'm') + "\n");
    EXPECT_EQ(EraseMarkedFiles(site), "");
    EXPECT_FALSE(fs::exists(site + "/Home.htm"));
    EXPECT_FALSE(fs::exists(site + "/_Ortolane.site"));
}

// The block told to the user: each failure once, and never the header alone.
TEST_F(SiteMarkTest, TheEraseReportHasEachFailureOnceAndNeverAHeaderAlone) {
    const std::string header = "Not all of the old site could be erased (the next run tries again):\n";
    const struct {
        std::vector<std::string> Reports;
        std::string Told;
    } cases[] = {
        {{}, ""},
        {{"", "\n", " \n\n"}, ""},
        {{"/o/a.htm: Operation not permitted"}, header + "  /o/a.htm: Operation not permitted\n"},
        {{"/o/a.htm: Operation not permitted\n\n/o/b.htm: Busy\n", "/o/a.htm: Operation not permitted\n"},
         header + "  /o/a.htm: Operation not permitted\n  /o/b.htm: Busy\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(OldSiteEraseReport(c.Reports, "  "), c.Told);
}

// A NUL ends the name the system is given, so a part "..\0x" is "..": such
// an entry reached out of the folder, the erase following it.
TEST_F(SiteMarkTest, EntriesWithANulNeitherAreReadNorReachOutOfTheFolder) {
    const std::string site = Dir / "out/site";
    Dir.Write("victim.txt", "victim");
    Dir.Write("out/site/sub/page.htm", "page");
    fs::create_directories(Dir / "out/site/..x");
    using namespace std::string_literals;
    for (const std::string& entry : {"..\0/..\0/victim.txt"s, "..\0x/..\0y/victim.txt"s,
                                     "sub/..\0/..\0/..\0/victim.txt"s, "..x/..\0/..\0/..\0/victim.txt"s}) {
        SCOPED_TRACE(entry.size());
        Dir.Write("out/site/_Ortolane.site", "Ortolane site 1\nMade by Ortolane\n" + entry + "\nsub/page.htm\n");
        TSitePaths read;
        ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
        EXPECT_EQ(read, TSitePaths{"sub/page.htm"});
        EXPECT_EQ(EraseMarkedFiles(site), "");
        EXPECT_EQ(TempFolder::Read(Dir / "victim.txt"), "victim");
        Dir.Write("out/site/sub/page.htm", "page");
    }
}

// A mark that is no plain file, or is larger than any this program writes,
// is damaged at once: not waited for, not read whole.
TEST_F(SiteMarkTest, AMarkThatIsNoPlainFileOrTooLargeIsDamagedAtOnce) {
    Dir.Write("elsewhere/_Ortolane.site", "Ortolane site 1\nMade by Ortolane\nHome.htm\n");
    const struct {
        const char* Name;
        std::function<void(const std::string& Mark)> Make;
        const char* Why;
    } cases[] = {
        {"link", [&](const std::string& m) { fs::create_symlink(Dir / "elsewhere/_Ortolane.site", m); },
         "is a symbolic link"},
        {"fifo", [](const std::string& m) { ASSERT_EQ(::mkfifo(m.c_str(), 0600), 0); }, "is not a plain file"},
        {"folder", [](const std::string& m) { fs::create_directories(m + "/x"); }, "is not a plain file"},
        {"huge", [](const std::string& m) {
             std::ofstream(m) << "Ortolane site 1\nMade by Ortolane\nHome.htm\n";
             fs::resize_file(m, 64ull << 30);  // sparse: no disk taken
         }, "is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string site = Dir / c.Name;
        fs::create_directories(site);
        c.Make(site + "/_Ortolane.site");
        const std::string mark = site + "/_Ortolane.site";
        auto read = std::async(std::launch::async, [&site] {
            TSitePaths paths;
            std::string why;
            const TSiteMarkState state = ReadSiteMark(site, paths, &why);
            return std::make_pair(state, why);
        });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let a reader stuck on the FIFO go, so that the test ends.
            const int fd = ::open(mark.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "the mark was waited for";
        }
        const auto [state, why] = read.get();
        EXPECT_EQ(state, TSiteMarkState::Damaged);
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        EXPECT_NE(WhyNotASiteFolder(site).find("is not a mark this program wrote"), std::string::npos);
        EXPECT_EQ(EraseMarkedFiles(site), "");
    }
    EXPECT_TRUE(fs::exists(Dir / "elsewhere/_Ortolane.site"));
    EXPECT_TRUE(fs::exists(Dir / "folder/_Ortolane.site/x"));
}

TEST_F(SiteMarkTest, AnOverLongLineIsNoEntryAndTheRestStays) {
    const std::string site = Dir / "site";
    Dir.Write("site/_Ortolane.site",
              "Ortolane site 1\nMade by Ortolane\n" + std::string(1 << 20, 'a') + "\nHome.htm\n");
    TSitePaths read;
    ASSERT_EQ(ReadSiteMark(site, read), TSiteMarkState::Valid);
    EXPECT_EQ(read, TSitePaths{"Home.htm"});
}

TEST_F(SiteMarkTest, OnlyWhatTheMarkListsIsErasedAndNoLinkIsFollowed) {
    const std::string site = Dir / "site";
    Dir.Write("outside/keep.txt", "keep");
    Dir.Write("outside/x.htm", "outside");
    Dir.Write("site/Home.htm", "page");
    Dir.Write("site/sub/page.htm", "page");
    Dir.Write("site/sub/mine.txt", "mine");
    Dir.Write("site/own/deep.htm", "page");
    Dir.Write("site/Mine.txt", "mine");
    fs::create_symlink(Dir / "outside/keep.txt", site + "/link.txt");
    // A listed folder that became a link: what is below it is not erased.
    fs::create_directory_symlink(Dir / "outside", site + "/linked");
    WriteSiteMark(site, {"Home.htm", "sub/", "sub/page.htm", "own/", "own/deep.htm", "link.txt", "linked/",
                         "linked/x.htm", "gone.htm"});
    EXPECT_EQ(EraseMarkedFiles(site), "");
    EXPECT_FALSE(fs::exists(site + "/Home.htm"));
    EXPECT_FALSE(fs::exists(site + "/own"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(site + "/link.txt")));
    EXPECT_FALSE(fs::exists(site + "/_Ortolane.site"));
    EXPECT_EQ(TempFolder::Read(site + "/Mine.txt"), "mine");
    EXPECT_EQ(TempFolder::Read(site + "/sub/mine.txt"), "mine");  // its folder stays for it
    EXPECT_EQ(TempFolder::Read(Dir / "outside/keep.txt"), "keep");
    EXPECT_EQ(TempFolder::Read(Dir / "outside/x.htm"), "outside");
}

// Many files in more folders than an erase holds open at once: the same
// erase, and nothing left open.
TEST_F(SiteMarkTest, AnEraseOfManyFilesInManyFoldersIsTheSameErase) {
    const std::string site = Dir / "site";
    Dir.Write("outside/keep.txt", "keep");
    TSitePaths listed;
    for (int f = 0; f < 100; ++f) {
        const std::string folder = "f" + std::to_string(f) + "/";
        listed.insert(folder);
        for (int i = 0; i < 30; ++i) {
            Dir.Write("site/" + folder + std::to_string(i) + ".htm", std::string(2048, 'x'));
            listed.insert(folder + std::to_string(i) + ".htm");
        }
    }
    Dir.Write("site/f7/mine.txt", "mine");
    Dir.Write("site/f90/mine.txt", "mine");
    ASSERT_EQ(::mkfifo((site + "/f80/pipe").c_str(), 0600), 0);
    fs::create_symlink(Dir / "outside/keep.txt", site + "/f95/link.txt");
    fs::remove_all(site + "/f99");
    fs::create_directory_symlink(Dir / "outside", site + "/f99");
    for (const char* p : {"f80/pipe", "f95/link.txt", "f99/keep.txt"}) listed.insert(p);
    WriteSiteMark(site, listed);
    const auto open = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = open();
    EXPECT_EQ(EraseMarkedFiles(site), "");
    EXPECT_EQ(open(), before);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(site)) left.push_back(e.path().lexically_relative(site).string());
    std::sort(left.begin(), left.end());
    // The link put in a folder's place is no folder of the run's: it stays.
    EXPECT_EQ(left, (std::vector<std::string>{"f7", "f7/mine.txt", "f90", "f90/mine.txt", "f99"}));
    EXPECT_EQ(TempFolder::Read(Dir / "outside/keep.txt"), "keep");
}

// The folder a run writes into may be reached through a link: what it holds
// is listed all the same (else a user's files there would look new, the
// run's), and no link in it is followed.
TEST_F(SiteMarkTest, AFolderIsListedThroughALinkToItAndNoLinkInItIsFollowed) {
    Dir.Write("real/user.txt", "mine");
    Dir.Write("real/sub/page.htm", "page");
    Dir.Write("outside/secret.txt", "secret");
    fs::create_directory_symlink(Dir / "outside", Dir / "real/out");
    fs::create_directory_symlink(Dir / "real", Dir / "site");
    const TFolderState state = TakeFolderState(Dir / "site");
    std::vector<std::string> listed;
    for (const auto& [path, stamp] : state) listed.push_back(path + (stamp.IsFolder ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"out", "sub/", "sub/page.htm", "user.txt"}));
    EXPECT_EQ(state.at("user.txt").Size, 4);
}

TEST_F(SiteMarkTest, KeptFilesStayListed) {
    const std::string site = Dir / "site";
    Dir.Write("site/Run.chm", "chm");
    Dir.Write("site/Run.log", "log");
    Dir.Write("site/Home.htm", "page");
    WriteSiteMark(site, {"Run.chm", "Run.log", "Home.htm"});
    EXPECT_EQ(EraseMarkedFiles(site, [](const std::string& p) { return p != "Home.htm"; }), "");
    TSitePaths left;
    ASSERT_EQ(ReadSiteMark(site, left), TSiteMarkState::Valid);
    EXPECT_EQ(left, (TSitePaths{"Run.chm", "Run.log"}));
    EXPECT_FALSE(fs::exists(site + "/Home.htm"));
}

TEST_F(SiteMarkTest, RecordedAreTheFilesMadeOrRewrittenAndTheNewFolders) {
    const std::string site = Dir / "site";
    Dir.Write("site/Mine.txt", "mine");
    Dir.Write("site/notes/n.txt", "n");
    Dir.Write("site/Old.htm", "old");
    WriteSiteMark(site, {"Old.htm", "Vanished.htm"});
    const TFolderState before = TakeFolderState(site);
    Dir.Write("site/New.htm", "new");
    Dir.Write("site/notes/Made.htm", "made");
    Dir.Write("site/img/a.png", "png");
    fs::remove(site + "/Mine.txt");
    Dir.Write("site/Mine.txt", "replaced by the run");  // a new file of that name
    RecordSiteFiles(site, before);
    TSitePaths listed;
    ASSERT_EQ(ReadSiteMark(site, listed), TSiteMarkState::Valid);
    EXPECT_EQ(listed, (TSitePaths{"Mine.txt", "New.htm", "Old.htm", "img/", "img/a.png", "notes/Made.htm"}));
}

// Told what the run wrote, the mark lists just that (and what it listed
// before): what someone else added meanwhile, new folders of theirs too, is
// not the run's, and a folder of theirs that the run wrote into stays theirs.
// The same from a listing of before that stamps no file (as a run takes it).
TEST_F(SiteMarkTest, ToldWhatTheRunWroteOnlyThatIsRecorded) {
    for (const bool stampsAll : {true, false}) {
        SCOPED_TRACE(stampsAll ? "every file stamped before" : "no file stamped before");
        const std::string name = stampsAll ? "site/" : "site2/";
        const std::string site = Dir / name.substr(0, name.size() - 1);
        Dir.Write(name + "Old.htm", "old");
        Dir.Write(name + "theirs/Notes.txt", "notes");
        WriteSiteMark(site, {"Old.htm", "Vanished.htm"});
        const TFolderState before = stampsAll ? TakeFolderState(site) : TakeFolderState(site, {});
        Dir.Write(name + "New.htm", "made by the run");
        Dir.Write(name + "img/a.png", "made by the run");
        Dir.Write(name + "theirs/b.css", "made by the run");
        Dir.Write(name + "Added.txt", "added meanwhile");
        Dir.Write(name + "added/c.txt", "added meanwhile");
        Dir.Write(name + "img/d.png", "added meanwhile");
        const TSitePaths written{"New.htm", "img/a.png", "theirs/b.css", "Never.htm"};
        RecordSiteFiles(site, before, &written);
        TSitePaths listed;
        ASSERT_EQ(ReadSiteMark(site, listed), TSiteMarkState::Valid);
        EXPECT_EQ(listed, (TSitePaths{"New.htm", "Old.htm", "img/", "img/a.png", "theirs/b.css"}));
    }
}

// A listing that stamps only the files it names still tells folders from
// files and links, and what became of a named file.
TEST_F(SiteMarkTest, AListingStampingOnlyNamedFilesTellsTheirChanges) {
    const std::string site = Dir / "site";
    Dir.Write("site/Kept.txt", "same");
    Dir.Write("site/Rewritten.txt", "old text");
    Dir.Write("site/Page.htm", "page");
    Dir.Write("site/sub/Kept.txt", "below");
    Dir.Write("outside/x.txt", "x");
    fs::create_directory_symlink(Dir / "outside", Dir / "site/link");
    const TFolderState before = TakeFolderState(site, {"Kept.txt", "Rewritten.txt", "Absent.txt"});
    std::vector<std::string> listed;
    for (const auto& [path, stamp] : before) listed.push_back(path + (stamp.IsFolder ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"Kept.txt", "Page.htm", "Rewritten.txt", "link", "sub/",
                                                "sub/Kept.txt"}));
    EXPECT_EQ(before.at("Kept.txt").Size, 4);
    EXPECT_NE(before.at("Kept.txt").Ino, 0u);
    EXPECT_EQ(before.at("Page.htm").Ino, 0u);      // not stamped
    EXPECT_EQ(before.at("sub/Kept.txt").Ino, 0u);  // named at the top only
    fs::remove(site + "/Rewritten.txt");
    Dir.Write("site/Rewritten.txt", "new text");  // the same size, another file
    Dir.Write("site/Absent.txt", "made");
    EXPECT_FALSE(ChangedSince(before, site, "Kept.txt"));
    EXPECT_TRUE(ChangedSince(before, site, "Rewritten.txt"));
    EXPECT_TRUE(ChangedSince(before, site, "Absent.txt"));
}

// A run killed while it replaced a file leaves the new one beside it under a
// hidden name; the next run removes such a file only beside one the site
// lists (or its mark), never beside a user's.
TEST_F(SiteMarkTest, WhatAKilledWriteLeftBesideTheSitesFilesGoes) {
    const std::string site = Dir / "site";
    const char* ofTheRun[] = {".Home.htm.part-Ab12Cd", "sub/.x.css.part-XYZ123", "._Ortolane.site.part-QWErty",
                              ".New.htm.part-000aaa"};
    const char* notOfTheRun[] = {".Mine.txt.part-abcdef", ".Home.htm.part-abc", ".Home.htm.part-abc-de",
                                 ".Gone.htm.part-abcdef", "Home.htm.part-abcdef"};
    Dir.Write("site/Home.htm", "page");
    Dir.Write("site/sub/x.css", "css");
    Dir.Write("site/Mine.txt", "mine");
    for (const char* f : ofTheRun) Dir.Write(std::string("site/") + f, "half");
    for (const char* f : notOfTheRun) Dir.Write(std::string("site/") + f, "mine");
    WriteSiteMark(site, {"Home.htm", "sub/", "sub/x.css"});
    const TFolderState before = TakeFolderState(site);
    Dir.Write("site/New.htm", "made by this run");
    RecordSiteFiles(site, before);
    for (const char* f : ofTheRun) EXPECT_FALSE(fs::exists(site + "/" + f)) << f;
    for (const char* f : notOfTheRun) EXPECT_EQ(TempFolder::Read(site + "/" + f), "mine") << f;
    TSitePaths listed;
    ASSERT_EQ(ReadSiteMark(site, listed), TSiteMarkState::Valid);
    EXPECT_EQ(listed, (TSitePaths{"Home.htm", "New.htm", "sub/", "sub/x.css"}));

    // In an old site it is erased with the site, not taken back into the new.
    const std::string out = Dir / "Run";
    Dir.Write(".Run.new-abcdef/Home.htm", "old");
    Dir.Write(".Run.new-abcdef/.Home.htm.part-Ab12Cd", "half");
    Dir.Write(".Run.new-abcdef/._Ortolane.site.part-QWErty", "half");
    Dir.Write("Run/Home.htm", "new");
    WriteSiteMark(Dir / ".Run.new-abcdef", {"Home.htm"});
    EXPECT_EQ(RetireOldSite(Dir / ".Run.new-abcdef", out), "");
    EXPECT_FALSE(fs::exists(Dir / ".Run.new-abcdef"));
    EXPECT_FALSE(fs::exists(out + "/.Home.htm.part-Ab12Cd"));
    EXPECT_FALSE(fs::exists(out + "/._Ortolane.site.part-QWErty"));
    for (const fs::directory_entry& e : fs::directory_iterator(Dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".kept-"), std::string::npos) << e.path();
}

TEST_F(SiteMarkTest, AnOldSiteGoesAndWhatAUserAddedReturnsToTheNewOne) {
    const std::string out = Dir / "Run";
    const std::string old = Dir / ".Run.new-abcdef";
    Dir.Write("Run/Home.htm", "new");
    Dir.Write("Run/sub/page.htm", "new");
    Dir.Write(".Run.new-abcdef/Home.htm", "old");
    Dir.Write(".Run.new-abcdef/sub/page.htm", "old");
    Dir.Write(".Run.new-abcdef/sub/mine.txt", "mine in sub");
    Dir.Write(".Run.new-abcdef/notes/n.txt", "notes");
    Dir.Write(".Run.new-abcdef/Mine.txt", "mine");
    // A folder of the old site that the new one has not, with a user's file.
    Dir.Write(".Run.new-abcdef/gone/page.htm", "old");
    Dir.Write(".Run.new-abcdef/gone/mine.txt", "mine in gone");
    WriteSiteMark(old, {"Home.htm", "sub/", "sub/page.htm", "gone/", "gone/page.htm"});
    EXPECT_EQ(RetireOldSite(old, out), "");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(TempFolder::Read(out + "/Home.htm"), "new");
    EXPECT_EQ(TempFolder::Read(out + "/sub/page.htm"), "new");
    EXPECT_EQ(TempFolder::Read(out + "/sub/mine.txt"), "mine in sub");
    EXPECT_EQ(TempFolder::Read(out + "/notes/n.txt"), "notes");
    EXPECT_EQ(TempFolder::Read(out + "/Mine.txt"), "mine");
    EXPECT_EQ(TempFolder::Read(out + "/gone/mine.txt"), "mine in gone");
    EXPECT_FALSE(fs::exists(out + "/gone/page.htm"));

    // A user's file that the new site has a name of is kept apart.
    Dir.Write(".Run.new-ghijkl/Extra.htm", "mine");
    Dir.Write("Run/Extra.htm", "new");
    WriteSiteMark(Dir / ".Run.new-ghijkl", {});
    const std::string report = RetireOldSite(Dir / ".Run.new-ghijkl", out);
    EXPECT_NE(report.find("kept in " + (Dir / "Run.kept-")), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(Dir / ".Run.new-ghijkl"));
    EXPECT_EQ(TempFolder::Read(out + "/Extra.htm"), "new");

    // A folder a run was building is the run's alone.
    Dir.Write(".Run.new-mnopqr/half.htm", "half");
    ASSERT_TRUE(MarkAsBuilding(Dir / ".Run.new-mnopqr"));
    EXPECT_EQ(RetireOldSite(Dir / ".Run.new-mnopqr", out), "");
    EXPECT_FALSE(fs::exists(Dir / ".Run.new-mnopqr"));
}

// The names that leave Folder (removed or moved away) while Act runs, in
// the order they leave it.
std::vector<std::string> NamesLeavingWhile(const std::string& Folder, const std::function<void()>& Act) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::vector<std::string> names;
    if (fd < 0 || ::inotify_add_watch(fd, Folder.c_str(), IN_DELETE | IN_MOVED_FROM) < 0) {
        ADD_FAILURE() << "cannot watch " << Folder;
        if (fd >= 0) ::close(fd);
        return names;
    }
    Act();
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && (e->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) names.emplace_back(e->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(fd);
    return names;
}

// The mark that makes a folder the program's (of a site a run was
// building, of an old site) is the last of it to go: a kill at any moment
// before leaves a folder the next run still knows for one it made.
TEST_F(SiteMarkTest, TheMarkThatMakesAFolderTheProgramsGoesLast) {
    const std::string out = Dir / "Run";
    Dir.Write("Run/Home.htm", "new");
    const struct {
        const char* What;
        bool Building;
        const char* Mark;
    } cases[] = {{"a site a run was building", true, kBuildingMarkName},
                 {"an old site with a user's files", false, kSiteMarkName}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string name = c.Building ? ".Run.new-bbbbbb" : ".Run.new-oooooo";
        const std::string old = Dir / name;
        TSitePaths listed;
        for (int i = 0; i < 400; ++i) {
            const std::string page = "p" + std::to_string(i) + ".htm";
            Dir.Write(name + "/" + page, "old");
            listed.insert(page);
            if (!c.Building) Dir.Write(name + "/mine" + std::to_string(i) + ".txt", "mine");
        }
        if (c.Building) ASSERT_TRUE(MarkAsBuilding(old));
        else WriteSiteMark(old, listed);
        const std::vector<std::string> gone =
            NamesLeavingWhile(old, [&] { EXPECT_EQ(RetireOldSite(old, out), ""); });
        EXPECT_FALSE(fs::exists(old));
        ASSERT_FALSE(gone.empty());
        EXPECT_EQ(gone.back(), c.Mark);
        EXPECT_EQ(std::count(gone.begin(), gone.end(), std::string(c.Mark)), 1);
    }
}

// Killed while a user's files go back from the old site into the new one,
// the retiring leaves a folder the next retiring knows for the program's
// and completes: every file of the user's ends in the new site, none stays
// behind in a folder no run would touch again.
TEST_F(SiteMarkTest, AnOldSiteKilledWhileItsUsersFilesGoBackIsCompletedNextTime) {
    const std::string out = Dir / "Run";
    const std::string old = Dir / ".Run.new-abcdef";
    constexpr int kMine = 3000;
    TSitePaths listed;
    for (int i = 0; i < 50; ++i) {
        const std::string page = "p" + std::to_string(i) + ".htm";
        Dir.Write(".Run.new-abcdef/" + page, "old");
        listed.insert(page);
    }
    for (int i = 0; i < kMine; ++i) Dir.Write(".Run.new-abcdef/mine" + std::to_string(i) + ".txt", "mine");
    Dir.Write("Run/Home.htm", "new");
    WriteSiteMark(old, listed);
    // Forked before the watching thread starts: the child allocates.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char c = 0;
        if (::read(go[0], &c, 1) != 1) ::_exit(1);
        (void)RetireOldSite(old, out);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    {
        // The first of the user's files back in the new site sets the kill off.
        test::TOnEntryMade kill(
            out, [](const std::string& Name) { return Name.rfind("mine", 0) == 0; },
            [child](const std::string&) { ::kill(child, SIGKILL); });
        ASSERT_TRUE(kill.Watching());
        ASSERT_EQ(::write(go[1], "G", 1), 1);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    }
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(RetireOldSite(old, out), "");
    EXPECT_FALSE(fs::exists(old));
    int mine = 0;
    for (const auto& e : fs::directory_iterator(out)) mine += e.path().filename().string().rfind("mine", 0) == 0;
    EXPECT_EQ(mine, kMine);
    EXPECT_FALSE(fs::exists(out + "/p0.htm"));
    EXPECT_EQ(TempFolder::Read(out + "/Home.htm"), "new");
}

// A user's folder in the old site swapped for a link to other files, again
// and again while what it holds goes back into the new site: what the link
// leads to is never taken.
TEST_F(SiteMarkTest, AFolderSwappedForALinkWhileFilesGoBackIsNotFollowed) {
    const std::string old = Dir / ".Run.new-abcdef";
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "n" + std::to_string(i) + ".txt";
        Dir.Write(".Run.new-abcdef/notes/" + name, "mine");
        Dir.Write("outside/" + name, "other");
    }
    Dir.Write(".Run.new-abcdef/Home.htm", "old");
    Dir.Write("Run/Home.htm", "new");
    fs::create_directories(Dir / "Run/notes");
    WriteSiteMark(old, {"Home.htm"});
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string notes = old + "/notes", aside = Dir / "aside";
        while (!done) {
            if (::rename(notes.c_str(), aside.c_str()) != 0) continue;
            (void)::symlink((Dir / "outside").c_str(), notes.c_str());
            std::this_thread::yield();
            (void)::unlink(notes.c_str());
            (void)::rename(aside.c_str(), notes.c_str());
        }
    });
    (void)RetireOldSite(old, Dir / "Run");
    done = true;
    swapper.join();
    int left = 0;
    for (const auto& e : fs::directory_iterator(Dir / "outside")) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, kFiles);
}

// The old site swapped for a link to someone else's folder while it is
// erased, again and again: what is reported as kept is only ever the
// folder that was handed over, never the link (a user who empties the
// folder told of would empty the other one).
TEST_F(SiteMarkTest, AnOldSiteSwappedForALinkIsNeverReportedAsKeptFiles) {
    const std::string out = Dir / "Run";
    const std::string old = Dir / ".Run.new-abcdef";
    const std::string aside = Dir / "aside";
    Dir.Write("other/Extra.htm", "other's");
    Dir.Write("Run/Extra.htm", "new");
    int kept = 0;
    for (int round = 0; round < 300; ++round) {
        fs::remove_all(old);
        Dir.Write(".Run.new-abcdef/Extra.htm", "mine");  // the new site has that name: kept apart
        WriteSiteMark(old, {});
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!done) {
                if (::rename(old.c_str(), aside.c_str()) != 0) {
                    std::this_thread::yield();
                    continue;
                }
                (void)::symlink((Dir / "other").c_str(), old.c_str());
                for (int i = 0; i < 20 && !done; ++i) std::this_thread::yield();
                (void)::unlink(old.c_str());
                (void)::rename(aside.c_str(), old.c_str());
                std::this_thread::yield();
            }
        });
        const std::string report = RetireOldSite(old, out);
        done = true;
        swapper.join();
        const size_t at = report.find("kept in ");
        if (at != std::string::npos) {
            ++kept;
            std::string folder = report.substr(at + 8);
            while (!folder.empty() && folder.back() == '\n') folder.pop_back();
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder))) << report;
            EXPECT_EQ(TempFolder::Read(folder + "/Extra.htm"), "mine") << report;
        }
        for (const auto& e : fs::directory_iterator(Dir.Path())) {
            if (e.path().filename().string().rfind("Run.kept-", 0) != 0) continue;
            EXPECT_FALSE(fs::is_symlink(e.symlink_status())) << e.path();
            fs::remove_all(e.path());  // a link is removed, never followed
        }
        EXPECT_EQ(TempFolder::Read(Dir / "other/Extra.htm"), "other's");
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(kept, 0);
}

// The old site is erased as the folder the run moved there, by its device
// and inode: another folder put in its name afterwards is left as it is,
// here and in the erasing process.
TEST_F(SiteMarkTest, AFolderPutInTheOldSitesPlaceIsLeftAsItIs) {
    const std::string out = Dir / "Run";
    const std::string old = Dir / ".Run.new-abcdef";
    Dir.Write("Run/Home.htm", "new");
    Dir.Write(".Run.new-abcdef/Home.htm", "old");
    WriteSiteMark(old, {"Home.htm"});
    struct stat st {};
    ASSERT_EQ(::lstat(old.c_str(), &st), 0);
    const TFolderId moved{st.st_dev, st.st_ino};
    fs::rename(old, Dir / "moved-away");
    Dir.Write(".Run.new-abcdef/Home.htm", "someone else's");
    WriteSiteMark(old, {"Home.htm"});
    EXPECT_NE(RetireOldSite(old, out, moved).find("is left as it is: it is not the folder the run moved there"),
              std::string::npos);
    {
        TFolderEraserProcess eraser;
        ASSERT_TRUE(eraser.Hand(old, out, moved));
        ASSERT_TRUE(eraser.WaitErased(-1));
        EXPECT_NE(eraser.TakeFailures().find("it is not the folder the run moved there"), std::string::npos);
    }
    EXPECT_EQ(TempFolder::Read(old + "/Home.htm"), "someone else's");
    // The folder moved is erased as such, wherever it went.
    fs::remove_all(old);
    fs::rename(Dir / "moved-away", old);
    {
        TFolderEraserProcess eraser;
        ASSERT_TRUE(eraser.Hand(old, out, moved));
        ASSERT_TRUE(eraser.WaitErased(-1));
        EXPECT_EQ(eraser.TakeFailures(), "");
    }
    EXPECT_FALSE(fs::exists(old));
}

// An old site that a user's files went into, and that someone else with
// write access marks as a folder being built: it is still erased only as
// its mark lists, and the user's files go back (the other one's file is
// kept apart, as a file added to the old site is).
TEST_F(SiteMarkTest, ABuildingMarkOfSomeoneElsesErasesNoOldSiteWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
    const std::string out = Dir / "Run";
    const std::string old = Dir / ".Run.new-abcdef";
    Dir.Write("Run/Home.htm", "new");
    Dir.Write(".Run.new-abcdef/Home.htm", "old");
    Dir.Write(".Run.new-abcdef/Mine.txt", "mine");
    WriteSiteMark(old, {"Home.htm"});
    ::chmod(old.c_str(), 0777);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        ::_exit(MarkAsBuilding(old) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    const std::string report = RetireOldSite(old, out);
    EXPECT_EQ(TempFolder::Read(out + "/Mine.txt"), "mine") << report;
    EXPECT_EQ(TempFolder::Read(out + "/Home.htm"), "new");
}

// Only a folder that a run made is erased: one that just has the name of a
// folder a run builds in, or that is no staging folder at all, stays.
TEST_F(SiteMarkTest, AFolderOnlyNamedLikeOneARunBuildsInStays) {
    const std::string out = Dir / "Run";
    fs::create_directories(out);
    for (const char* name : {".Run.new-abcdef", "Run", "Mine"}) {
        SCOPED_TRACE(name);
        Dir.Write(std::string(name) + "/precious.txt", "mine");
        const std::string report = RetireOldSite(Dir / name, out);
        EXPECT_NE(report.find("left as it is"), std::string::npos) << report;
        EXPECT_EQ(TempFolder::Read(Dir / name + "/precious.txt"), "mine");
    }
    // A link of that name to a site: nothing there is erased or taken back.
    Dir.Write("other/Home.htm", "other site");
    Dir.Write("other/Mine.txt", "mine");
    WriteSiteMark(Dir / "other", {"Home.htm"});
    fs::create_directory_symlink(Dir / "other", Dir / ".Run.new-linked");
    EXPECT_NE(RetireOldSite(Dir / ".Run.new-linked", out).find("left as it is"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(Dir / "other/Home.htm"), "other site");
    EXPECT_EQ(TempFolder::Read(Dir / "other/Mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(out + "/Mine.txt"));
    // An empty one is gone: nothing of anyone's is lost.
    fs::create_directories(Dir / ".Run.new-ghijkl");
    EXPECT_EQ(RetireOldSite(Dir / ".Run.new-ghijkl", out), "");
    EXPECT_FALSE(fs::exists(Dir / ".Run.new-ghijkl"));
}

}  // namespace
}  // namespace orl
