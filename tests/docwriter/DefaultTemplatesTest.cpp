// The default templates go into an empty or missing folder all at once: a
// run of another project reading the folder meanwhile (two first runs at
// once) finds every template or none.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "docwriter/site/NDefaultTemplates.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/docwriter/SiteTestSupport.h"

namespace orl {
namespace {

namespace fs = std::filesystem;
using testing_site::FreshFolder;

// How many of the default templates Dir holds as they are built in.
std::size_t TemplatesIn(const std::string& Dir) {
    std::size_t found = 0;
    for (const TTemplateFile& F : DefaultTemplateFiles()) {
        std::error_code Ec;
        const std::string Path = Dir + "/" + std::string(F.Name);
        if (fs::is_regular_file(Path, Ec) && ReadFileBytes(Path) == F.Bytes) ++found;
    }
    return found;
}

// The empty folder start-up makes, watched while the templates go in: no
// template ever appears in it one by one.
TEST(DefaultTemplates, AnEmptyFolderNeverHoldsSomeOfThem) {
    const std::string Dir = FreshFolder("templates_at_once") + "Templates/Default";
    fs::create_directories(Dir);
    const int Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(inotify_add_watch(Watch, Dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    EXPECT_TRUE(InstallDefaultTemplates(Dir + "/"));
    // The events of the writes are all queued by now.
    alignas(inotify_event) char Buffer[65536];
    int Appeared = 0;
    for (ssize_t N; (N = read(Watch, Buffer, sizeof Buffer)) > 0;)
        for (ssize_t At = 0; At < N;) {
            const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
            if (E->mask & (IN_CREATE | IN_MOVED_TO)) ++Appeared;
            At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
        }
    close(Watch);
    EXPECT_EQ(Appeared, 0);
    EXPECT_EQ(TemplatesIn(Dir), DefaultTemplateFiles().size());
    // Readable as a folder made with mkdir is, and nothing left beside it.
    struct stat St {};
    ASSERT_EQ(::stat(Dir.c_str(), &St), 0);
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    EXPECT_EQ(St.st_mode & 0777, 0777 & ~Mask);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(Dir).parent_path()), fs::directory_iterator()), 1);
}

// Several first runs at once: whichever installs them, each finds them all
// the moment its call returns.
TEST(DefaultTemplates, RunsAtOnceEachFindThemAll) {
    for (const bool Missing : {true, false}) {
        SCOPED_TRACE(Missing ? "missing folder" : "empty folder");
        const std::string Dir = FreshFolder(Missing ? "templates_race_missing" : "templates_race_empty") + "Default";
        if (!Missing) fs::create_directories(Dir);
        std::atomic<int> Ready{0}, Installed{0};
        std::vector<std::size_t> Found(8);
        std::vector<std::thread> Runs;
        for (std::size_t I = 0; I < Found.size(); ++I)
            Runs.emplace_back([&, I] {
                ++Ready;
                while (Ready.load() < static_cast<int>(Found.size())) {
                }
                if (InstallDefaultTemplates(Dir)) ++Installed;
                Found[I] = TemplatesIn(Dir);
            });
        for (std::thread& T : Runs) T.join();
        for (std::size_t F : Found) EXPECT_EQ(F, DefaultTemplateFiles().size());
        EXPECT_EQ(Installed.load(), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(Dir).parent_path()), fs::directory_iterator()), 1);
    }
}

// A folder holding only folders of the user's gets the templates beside
// them; one holding a file of the user's gets none.
TEST(DefaultTemplates, AFolderInUseKeepsWhatItHolds) {
    const std::string Dir = FreshFolder("templates_in_use") + "Default";
    fs::create_directories(Dir + "/Mine");
    WriteFileBytes(Dir + "/Mine/Keep.txt", "mine");
    EXPECT_TRUE(InstallDefaultTemplates(Dir));
    EXPECT_EQ(TemplatesIn(Dir), DefaultTemplateFiles().size());
    EXPECT_EQ(ReadFileBytes(Dir + "/Mine/Keep.txt"), "mine");
    const std::string Other = FreshFolder("templates_one_file") + "Default";
    fs::create_directories(Other);
    WriteFileBytes(Other + "/Home.xsl", "mine");
    EXPECT_FALSE(InstallDefaultTemplates(Other));
    EXPECT_EQ(ReadFileBytes(Other + "/Home.xsl"), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(Other), fs::directory_iterator()), 1);
}

// The export keeps references apart only for a folder whose .xsl files are
// the built-in ones, byte for byte: any change to one, one more or one fewer
// (as a site reads them: ".xsl" in any case, no hidden file) and the whole
// tree is loaded. Files of other kinds do not count.
TEST(DefaultTemplates, OnlyTheBuiltInXslFilesCountAsThem) {
    struct Case {
        const char* What;
        void (*Change)(const std::string& Dir);
        bool Held;
    };
    const Case Cases[] = {
        {"as installed", [](const std::string&) {}, true},
        {"a style sheet changed", [](const std::string& D) { WriteFileBytes(D + "/site.css", "p{}"); }, true},
        {"a hidden file", [](const std::string& D) { WriteFileBytes(D + "/.Mine.xsl", "x"); }, true},
        {"a comment changed",
         [](const std::string& D) {
             std::string T = ReadFileBytes(D + "/Common.xsl");
             T.replace(T.find("<!--") + 4, 1, "#");
             WriteFileBytes(D + "/Common.xsl", T);
         },
         false},
        {"one more", [](const std::string& D) { WriteFileBytes(D + "/Extra.XSL", "<x/>"); }, false},
        {"one fewer", [](const std::string& D) { fs::remove(D + "/Type.xsl"); }, false},
        {"one renamed", [](const std::string& D) { fs::rename(D + "/Type.xsl", D + "/type.xsl"); }, false},
        {"one a folder",
         [](const std::string& D) {
             fs::remove(D + "/Type.xsl");
             fs::create_directory(D + "/Type.xsl");
         },
         false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::string Dir = FreshFolder("templates_held") + "Default";
        ASSERT_TRUE(InstallDefaultTemplates(Dir));
        C.Change(Dir);
        EXPECT_EQ(HoldsDefaultXslTemplates(Dir), C.Held);
    }
    EXPECT_FALSE(HoldsDefaultXslTemplates(FreshFolder("templates_none") + "Default"));
}

}  // namespace
}  // namespace orl
