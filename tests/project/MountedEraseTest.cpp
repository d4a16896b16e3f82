// An erase never goes into a folder where a file system is mounted: what is
// mounted there is kept with all it holds, and reported, however the folder
// around it is erased (a folder a run was building, an old site as its mark
// lists, a user's folder going back into the new site) and whichever file
// system it is (another one, or the same one again through a bind mount).
// Mounting needs the right to: without it every case skips and says so.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "project/FolderEraser.h"
#include "project/RunFolder.h"
#include "project/SiteMark.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

using orl::testing::TempFolder;

// A file system mounted on a folder, unmounted with the object (before the
// folder around it is removed: the guard is made after the folder).
class TMount {
public:
    // A tmpfs on Folder, or, with BindOf, that folder bound there; Folder
    // lies in the test's folder Below.
    TMount(const std::string& Folder, const std::string& Below, const std::string& BindOf = {})
        : FFolder(Folder), FBelow(Below + "/") {
        fs::create_directories(Folder);
        const int done = BindOf.empty() ? ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=1m")
                                        : ::mount(BindOf.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr);
        if (done == 0) FMounted = true;
        else FWhy = std::string("mounting is not allowed here (") + std::strerror(errno) + ")";
    }
    ~TMount() {
        if (!FMounted || ::umount2(FFolder.c_str(), MNT_DETACH) == 0) return;
        // Moved with a folder around it (an erase that took it along): found
        // where it is now, below the test's folder, and unmounted there.
        std::ifstream mounts("/proc/self/mountinfo");
        for (std::string line; std::getline(mounts, line);) {
            std::istringstream fields(line);
            std::string id, parent, device, root, point;
            fields >> id >> parent >> device >> root >> point;
            if (point.compare(0, FBelow.size(), FBelow) == 0) (void)::umount2(point.c_str(), MNT_DETACH);
        }
    }
    TMount(const TMount&) = delete;
    TMount& operator=(const TMount&) = delete;
    bool Mounted() const { return FMounted; }
    const std::string& Why() const { return FWhy; }

private:
    std::string FFolder;
    std::string FBelow;
    bool FMounted = false;
    std::string FWhy;
};

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class MountedEraseTest : public ::testing::Test {
protected:
    const TempFolder Dir;
};

TEST_F(MountedEraseTest, WhatIsMountedInAFolderBeingErasedIsKeptAndReported) {
    const std::string out = Dir / "Run";
    const std::string staging = Dir / ".Run.new-abcdef";
    const struct {
        const char* Name;
        const char* Mounted;  // below the staging folder
        std::function<void()> Prepare;
    } ways[] = {
        // The leftover of a killed run, erased whole.
        {"a folder a run was building", "sub/mnt", [&] {
             Dir.Write(".Run.new-abcdef/Home.htm", "half");
             ASSERT_TRUE(MarkAsBuilding(staging));
         }},
        // An old site whose mark lists files below the mount.
        {"an old site listing files in it", "sub/mnt", [&] {
             Dir.Write(".Run.new-abcdef/Home.htm", "old");
             WriteSiteMark(staging, {"Home.htm", "sub/", "sub/mnt/", "sub/mnt/data.txt", "sub/mnt/deep/x.htm"});
         }},
        // A user's folder of the old site, going back into the new one.
        {"an old site with it as a user's folder", "notes", [&] {
             Dir.Write(".Run.new-abcdef/Home.htm", "old");
             Dir.Write("Run/notes/other.txt", "new site's folder of that name");
             WriteSiteMark(staging, {"Home.htm"});
         }},
    };
    for (const bool bind : {false, true}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.Name) + (bind ? ", bound" : ", tmpfs"));
            fs::remove_all(out);
            fs::remove_all(staging);
            fs::create_directories(out);
            Dir.Write("Run/Home.htm", "new");
            const std::string mountAt = staging + "/" + way.Mounted;
            fs::create_directories(Dir / "elsewhere");
            const TMount mount(mountAt, Dir.Path().string(), bind ? Dir / "elsewhere" : std::string());
            if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
            Dir.Write(".Run.new-abcdef/" + std::string(way.Mounted) + "/data.txt", "mounted");
            Dir.Write(".Run.new-abcdef/" + std::string(way.Mounted) + "/deep/x.htm", "mounted too");
            way.Prepare();
            const std::string report = RetireOldSite(staging, out);
            EXPECT_TRUE(Contains(report, mountAt + " is left as it is: a file system is mounted there")) << report;
            EXPECT_EQ(TempFolder::Read(mountAt + "/data.txt"), "mounted");
            EXPECT_EQ(TempFolder::Read(mountAt + "/deep/x.htm"), "mounted too");
            EXPECT_EQ(TempFolder::Read(out + "/Home.htm"), "new");
            // What the run made around it is gone all the same.
            EXPECT_FALSE(fs::exists(staging + "/Home.htm"));
            // Through the erasing process, as a run hands its old sites over.
            {
                TFolderEraserProcess eraser;
                ASSERT_TRUE(eraser.Running());
                way.Prepare();
                ASSERT_TRUE(eraser.Hand(staging, out));
                ASSERT_TRUE(eraser.WaitErased(-1));
                EXPECT_TRUE(Contains(eraser.TakeFailures(), mountAt + " is left as it is")) << way.Name;
            }
            EXPECT_EQ(TempFolder::Read(mountAt + "/data.txt"), "mounted");
        }
        // The folder itself mounted on: not a folder a run made.
        SCOPED_TRACE(bind ? "the folder itself, bound" : "the folder itself, tmpfs");
        fs::remove_all(staging);
        const TMount mount(staging, Dir.Path().string(), bind ? Dir / "elsewhere" : std::string());
        if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
        Dir.Write(".Run.new-abcdef/data.txt", "mounted");
        ASSERT_TRUE(MarkAsBuilding(staging));
        EXPECT_TRUE(Contains(RetireOldSite(staging, out), staging + " is left as it is: a file system is mounted"));
        EXPECT_TRUE(Contains(RemoveStagingFolder(staging), staging + " is left as it is"));
        EXPECT_EQ(TempFolder::Read(staging + "/data.txt"), "mounted");
    }
}

}  // namespace
}  // namespace orl
