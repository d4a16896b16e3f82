/*
 * Checks registry lookups answered from the text files of a Wine prefix. The free functions go
 * through the current provider, which finds its files by the prefix set in the program or, failing
 * that, by WINEPREFIX. The fixture points the lookups at a stored prefix before each test and
 * undoes that afterwards, because prefix and provider are shared by the whole process. The parser
 * is also tested alone on text in memory, and a fake provider shows that the lookups can be
 * redirected.
 */
#include "foundation/Virelan.RegistryUtils.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/WinePrefix.h"
#include "foundation/WineRegistry.h"

namespace orl {
namespace {

const std::string Prefix = std::string(ORTOLANE_FIXTURES_DIR) + "/foundation/wineprefix";
const std::string BdsKey = "Software\\Embarcadero\\BDS\\22.0";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { SetWinePrefix(Prefix); }
    // Both settings outlast a test, so both are reset here; a provider left installed would answer
    // the lookups of whichever test runs next.
    void TearDown() override {
        SetWinePrefix("");
        SetRegistryProvider(nullptr);
    }
};

TEST_F(Registry, ReadsStringValuesOfTheWinePrefix) {
    struct Case {
        HKEY root;
        std::string key;
        const char* name;
        const char* value;
    };
    // Key and value names match in any case, and a trailing backslash on the key is ignored. An
    // empty name reads the key's default value, text comes back as UTF-8, and %BDS% is returned
    // unexpanded. An absent value and one of a non-string type both give an empty string, so
    // callers of ReadRegistryString cannot tell them apart.
    const Case cases[] = {
        {HKEY_CURRENT_USER, BdsKey, "RootDir", "C:\\Program Files (x86)\\Embarcadero\\Studio\\22.0\\"},
        {HKEY_CURRENT_USER, "software\\EMBARCADERO\\bds\\22.0\\", "rootdir",
         "C:\\Program Files (x86)\\Embarcadero\\Studio\\22.0\\"},
        {HKEY_LOCAL_MACHINE, BdsKey, "RootDir", "C:\\Program Files (x86)\\Embarcadero\\Studio\\22.0-machine\\"},
        {HKEY_CURRENT_USER, BdsKey, "Quoted", "say \"hi\"\tnow"},
        {HKEY_CURRENT_USER, BdsKey, "Accents", "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xADx"},
        {HKEY_CURRENT_USER, BdsKey, "", "the default"},
        {HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "BDSLIB", "%BDS%\\lib"},
        {HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "Expand", "C:\\Delphi\\bin"},
        {HKEY_CURRENT_USER, BdsKey + "\\Globals", "DefaultProjectsDirectory",
         "C:\\Users\\dev\\Documents\\Embarcadero\\Studio\\Projects"},
        {HKEY_CURRENT_USER, "Software\\Odd\\Key]Name", "x", "y"},
        // absent: missing values and keys, and values of other types
        {HKEY_CURRENT_USER, BdsKey, "Missing", ""},
        {HKEY_CURRENT_USER, "Software\\Nothing", "RootDir", ""},
        {HKEY_CURRENT_USER, BdsKey, "ProductVersion", ""},
        {HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "List", ""},
        {HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "Blob", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadRegistryString(c.root, c.key, c.name), c.value) << c.key << " " << c.name;
}

TEST_F(Registry, KeysExistWithTheirAncestors) {
    // A key's ancestors exist too, but only whole path components count: "BD" is merely the start
    // of "BDS" and is absent. The empty path is no key either.
    const std::pair<std::string, bool> cases[] = {
        {BdsKey, true},          {"Software\\Embarcadero", true}, {"SOFTWARE", true},
        {BdsKey + "\\Globals", true}, {"Software\\Embarcadero\\BD", false}, {"", false},
    };
    for (const auto& [key, exists] : cases) EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, key), exists) << key;
    // The same path exists under the current user, so this shows that the two roots are kept
    // apart.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, BdsKey + "\\Globals"));
}

TEST_F(Registry, KeepsTheTypesOfOtherValues) {
    // Asking the provider directly keeps what ReadRegistryString turns into an empty string: the
    // number (0x16 is 22), the list of strings and the raw bytes.
    auto provider = GetRegistryProvider();
    const auto dword = provider->ReadValue(HKEY_CURRENT_USER, BdsKey, "ProductVersion");
    ASSERT_TRUE(dword);
    EXPECT_EQ(dword->Type, REG_DWORD);
    EXPECT_EQ(dword->Number, 0x16u);
    const auto list = provider->ReadValue(HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "List");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Strings, (std::vector<std::string>{"a", "b"}));
    const auto blob = provider->ReadValue(HKEY_CURRENT_USER, BdsKey + "\\Environment Variables", "Blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->Data, "\xDE\xAD\xBE\xEF");
}

TEST_F(Registry, WithoutAPrefixEveryKeyIsAbsent) {
    SetWinePrefix("");
    const char* env = std::getenv("WINEPREFIX");
    // The text is copied because the pointer from getenv may not survive the changes to the
    // environment below; afterwards env serves only to tell whether the variable was set.
    const std::string saved = env ? env : "";
    // Clearing the program's prefix is not enough: a WINEPREFIX inherited from the caller's
    // environment would still supply keys.
    unsetenv("WINEPREFIX");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, BdsKey));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, BdsKey, "RootDir"), "");

    setenv("WINEPREFIX", Prefix.c_str(), 1);  // the environment names the prefix
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, BdsKey));

    testing::TempFolder empty;  // a prefix without registry files
    // WINEPREFIX still names the stored prefix, which has the key, so its absence here shows that
    // a prefix set in the program takes precedence over the environment.
    SetWinePrefix(empty.Path().string());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, BdsKey));
    if (env)
        setenv("WINEPREFIX", saved.c_str(), 1);
    else
        unsetenv("WINEPREFIX");
}

TEST_F(Registry, ReadsAChangedFileAgain) {
    testing::TempFolder prefix;
    // The doubled backslash of the file format is doubled again for the C++ literal: the file
    // holds [Software\\A], which is read as the key Software\A.
    prefix.Write("user.reg", "[Software\\\\A] 1\n\"v\"=\"1\"\n");
    SetWinePrefix(prefix.Path().string());
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\A", "v"), "1");
    prefix.Write("user.reg", "[Software\\\\A] 1\n\"v\"=\"2 changed\"\n");
    // Two writes in quick succession can get the same timestamp. Moving the time five seconds
    // ahead makes the change visible to a reader that compares file times.
    std::filesystem::last_write_time(prefix.Path() / "user.reg",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\A", "v"), "2 changed");
}

TEST(RegistryHive, SkipsLinesItDoesNotUnderstand) {
    // A line that cannot be read costs only itself, so "ok" is still found after three bad ones. A
    // broken key header also ends the key before it: "lost" must not be attributed to K, and
    // Broken must not come into being.
    const auto hive = TRegistryHive::Parse(
        "\"orphan\"=\"before any key\"\n"
        "[Software\\\\K] 1\n"
        "garbage line\n"
        "\"bad\"=dword:zz\n"
        "\"unterminated\"=\"abc\n"
        "\"ok\"=\"fine\"\n"
        "[Software\\\\Broken\n"
        "\"lost\"=\"x\"\n");
    EXPECT_TRUE(hive.FindValue("Software\\K", "ok"));
    EXPECT_FALSE(hive.FindValue("Software\\K", "bad"));
    EXPECT_FALSE(hive.FindValue("Software\\K", "unterminated"));
    EXPECT_FALSE(hive.FindValue("Software\\K", "lost"));
    EXPECT_FALSE(hive.KeyExists("Software\\Broken"));
}

// KeyExists ignores the root and matches "K" exactly, case included. ReadValue gives the same
// string for every request without asking whether the key exists.
class FakeRegistry : public IRegistryProvider {
public:
    bool KeyExists(HKEY, std::string_view key) const override { return key == "K"; }
    std::optional<TRegistryValue> ReadValue(HKEY, std::string_view, std::string_view) const override {
        TRegistryValue v;
        v.Type = REG_SZ;
        v.Text = "from fake";
        return v;
    }
};

TEST_F(Registry, AnotherProviderCanStandIn) {
    // The fixture has already set the stored prefix, yet the answers now come from the fake;
    // TearDown removes it again.
    SetRegistryProvider(std::make_shared<FakeRegistry>());
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "K"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "K", "n"), "from fake");
}

}  // namespace
}  // namespace orl
