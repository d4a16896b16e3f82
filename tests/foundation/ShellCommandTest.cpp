// Starting an outside program with an argument vector.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"

namespace orl {
namespace {

TEST(ShellCommand, ArgumentsReachTheProgramUnchangedAndOutputIsKept) {
    char pattern[] = "/tmp/orl-shell-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    int code = -1;
    // Shell characters in an argument stay plain text.
    ASSERT_TRUE(ExecuteAndWait("/bin/echo", dir, {"a b", "$(touch x);", "*"}, dir + "/out.txt", code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/out.txt"), "a b $(touch x); *\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/x"));
    // The working folder is the one given.
    ASSERT_TRUE(ExecuteAndWait("/bin/pwd", dir, {}, dir + "/pwd.txt", code));
    EXPECT_EQ(ReadFileBytes(dir + "/pwd.txt"), std::filesystem::canonical(dir).string() + "\n");
    ASSERT_TRUE(ExecuteAndWait("/bin/false", dir, {}, "", code));
    EXPECT_EQ(code, 1);
    std::filesystem::remove_all(dir);
}

TEST(ShellCommand, AProgramThatCannotStartRaises) {
    int code = 0;
    try {
        ExecuteAndWait("/no/such/program", "", {"p.hhp"}, "", code);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().rfind("Error executing \"/no/such/program p.hhp\"", 0), 0u) << e.Message();
    }
}

}  // namespace
}  // namespace orl
