#include "source/PIncludeFileCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileLookup.h"

namespace orl {
namespace {

TEST(IncludeFileCache, KeepsCopiesOfTheFirstTenFiles) {
    TIncludeFileCache cache;
    TStringList lines;
    lines.Add("{$DEFINE X}");
    lines.SetEncoding(TEncoding::Utf8);
    cache.AddToCache("/src/Defs.inc", lines);
    lines.Add("changed later");  // the cache holds its own copy

    TEncoding enc = TEncoding::Ansi;
    const TStringList* cached = cache.GetList("/src/Defs.inc", enc);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Count(), 1);
    EXPECT_EQ(enc, TEncoding::Utf8);
    // Paths are those of the files found, spelled as on disk: one in
    // another letter case is another file.
    EXPECT_EQ(cache.GetList("/SRC/defs.INC", enc), nullptr);

    TStringList other;
    other.Add("other");
    cache.AddToCache("/src/Defs.inc", other);  // the same path keeps its first lines
    EXPECT_EQ(cache.GetList("/src/Defs.inc", enc)->Get(0), "{$DEFINE X}");

    for (int i = 1; i < TIncludeFileCache::kSlots; ++i) cache.AddToCache("/f" + std::to_string(i), other);
    cache.AddToCache("/eleventh", other);
    EXPECT_TRUE(cache.IsCached("/f9"));
    EXPECT_FALSE(cache.IsCached("/eleventh"));  // no entry is ever replaced
    EXPECT_EQ(cache.GetList("/eleventh", enc), nullptr);
}

// Every module that includes a file gets the one text loaded first, not a copy.
TEST(IncludeFileCache, SharesOneTextPerFile) {
    TIncludeFileCache cache;
    auto first = std::make_shared<TLoadedText>();
    first->SetLines({"{$DEFINE X}", "const C = 1;"});
    first->Encoding = TEncoding::Utf8;
    cache.AddText("/src/Defs.inc", first);
    cache.AddText("/src/Defs.inc", std::make_shared<TLoadedText>());  // the first text stays
    const TSharedText got = cache.GetText("/src/Defs.inc");
    EXPECT_EQ(got.get(), first.get());
    EXPECT_EQ(cache.GetText("/src/other.inc"), nullptr);
    // defs.inc beside Defs.inc is a file of its own, with a text of its own.
    EXPECT_EQ(cache.GetText("/src/defs.inc"), nullptr);
    auto lower = std::make_shared<TLoadedText>();
    cache.AddText("/src/defs.inc", lower);
    EXPECT_EQ(cache.GetText("/src/defs.inc").get(), lower.get());
    EXPECT_EQ(cache.GetText("/src/Defs.inc").get(), first.get());
    TEncoding enc = TEncoding::Ansi;
    ASSERT_NE(cache.GetList("/src/Defs.inc", enc), nullptr);
    EXPECT_EQ(cache.GetList("/src/Defs.inc", enc)->Get(1), "const C = 1;");
    EXPECT_EQ(enc, TEncoding::Utf8);

    for (int i = 2; i < TIncludeFileCache::kSlots; ++i)
        cache.AddText("/f" + std::to_string(i), std::make_shared<TLoadedText>());
    EXPECT_NE(cache.GetText("/f9"), nullptr);
    cache.AddText("/eleventh", std::make_shared<TLoadedText>());
    EXPECT_EQ(cache.GetText("/eleventh"), nullptr);
}

// A file past the slots is read at each inclusion; a reading that is the
// same as the one held is that text, one that differs is held from then on,
// and both stay texts the cache holds (their passes are keyed by them).
TEST(IncludeFileCache, HoldsOneTextPerReadingOfAFilePastTheSlots) {
    TIncludeFileCache cache;
    for (int i = 0; i < TIncludeFileCache::kSlots; ++i)
        cache.AddText("/f" + std::to_string(i), std::make_shared<TLoadedText>());
    auto reading = [](const std::string& Text, TEncoding E) {
        auto t = std::make_shared<TLoadedText>();
        t->SetText(Text);
        t->Encoding = E;
        return t;
    };
    const auto first = reading("{$DEFINE A}\n", TEncoding::Ansi);
    EXPECT_EQ(cache.HeldAlike("/late.inc", *first), nullptr);
    cache.HoldReread("/late.inc", first);
    EXPECT_FALSE(cache.IsCached("/late.inc"));  // the slots stay as they are
    EXPECT_EQ(cache.GetText("/late.inc"), nullptr);
    EXPECT_TRUE(cache.HoldsText(first.get()));
    EXPECT_EQ(cache.HeldAlike("/late.inc", *reading("{$DEFINE A}\n", TEncoding::Ansi)).get(), first.get());
    // Another text, or the same bytes in another encoding, or another path.
    EXPECT_EQ(cache.HeldAlike("/late.inc", *reading("{$DEFINE B}\n", TEncoding::Ansi)), nullptr);
    EXPECT_EQ(cache.HeldAlike("/late.inc", *reading("{$DEFINE A}\n", TEncoding::Utf8)), nullptr);
    EXPECT_EQ(cache.HeldAlike("/Late.inc", *first), nullptr);
    const auto changed = reading("{$DEFINE B}\n", TEncoding::Ansi);
    cache.HoldReread("/late.inc", changed);
    EXPECT_EQ(cache.HeldAlike("/late.inc", *reading("{$DEFINE B}\n", TEncoding::Ansi)).get(), changed.get());
    EXPECT_TRUE(cache.HoldsText(first.get()));
    EXPECT_TRUE(cache.HoldsText(changed.get()));
    // A slot's path is never held apart.
    cache.HoldReread("/f0", reading("x\n", TEncoding::Ansi));
    EXPECT_EQ(cache.HeldAlike("/f0", *reading("x\n", TEncoding::Ansi)), nullptr);
}

// The run's answer is the file system's: a path in another letter case, a
// folder, a missing file and a Windows path, each asked twice.
// Released, a text's lines are those it was split into, whatever the
// breaks; lines given one by one stay as given.
TEST(LoadedText, LinesAfterTheReleaseOfTheLineIndexAreTheSame) {
    const std::vector<std::string> texts = {
        "", "a", "a\n", "a\r\n", "a\r", "\n\n", "\r\n\r\n", "a\r\rb\n\rc", "a\n\r\nb\r\n", "x\r\n\ny\r",
        std::string("n\0l\r\nz", 7)};
    for (const std::string& text : texts) {
        TLoadedText loaded;
        loaded.SetText(text);
        const std::vector<std::string_view> before = loaded.Lines;
        loaded.ReleaseLineIndex();
        ASSERT_EQ(loaded.LineCount(), before.size()) << text;
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(loaded.LineAt(i), before[i]) << text << " " << i;
    }
    TLoadedText given;
    given.SetLines({"a\r", "", "b"});
    given.ReleaseLineIndex();
    ASSERT_EQ(given.LineCount(), 3u);
    EXPECT_EQ(given.LineAt(0), "a\r");
    EXPECT_EQ(given.LineAt(1), "");
    EXPECT_EQ(given.LineAt(2), "b");
}

TEST(IncludeFileCache, SourceFileExistsAnswersAsTheFileSystem) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("orl_exists_" + std::to_string(::getpid()));
    fs::create_directories(root / "Inc");
    std::ofstream(root / "Inc" / "Defines.inc") << "{$DEFINE X}\n";
    TIncludeFileCache cache;
    const std::string base = root.string();
    for (const std::string& path : {base + "/Inc/Defines.inc", base + "/inc/DEFINES.INC", base + "\\Inc\\Defines.inc",
                                    base + "/Inc", base + "/Inc/Missing.inc", base + "/Nowhere/Defines.inc"}) {
        SCOPED_TRACE(path);
        const bool expected = FileExists(path);
        EXPECT_EQ(cache.SourceFileExists(path), expected);
        EXPECT_EQ(cache.SourceFileExists(path), expected);
    }
    EXPECT_TRUE(cache.SourceFileExists(base + "/inc/DEFINES.INC"));
    EXPECT_FALSE(cache.SourceFileExists(base + "/Inc"));
    fs::remove_all(root);
}

// A module's file is named as spelled on disk: of two spellings that differ
// only in case the exact one, else the first in byte order. The answer is the
// one SourceFileExists gave, whichever is asked first, and stays for the run:
// a file added later to a folder listed already is not seen.
TEST(IncludeFileCache, SourceFileSpellingFollowsTheFileFound) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("orl_spelling_" + std::to_string(::getpid()));
    fs::create_directories(root / "Src");
    for (const char* name : {"Unit1.pas", "UNIT1.pas", "Foo.WinApi.pas"}) std::ofstream(root / "Src" / name) << "unit X;\n";
    const std::string src = (root / "Src").string() + "/";
    struct TCase {
        const char* Name;
        const char* Spelled;
    };
    const TCase cases[] = {
        {"Unit1.pas", "Unit1.pas"}, {"UNIT1.pas", "UNIT1.pas"},           {"unit1.pas", "UNIT1.pas"},
        {"UNIT1.PAS", "UNIT1.pas"}, {"Foo.WinAPI.pas", "Foo.WinApi.pas"}, {"Missing.pas", ""},
    };
    for (const bool existsFirst : {true, false}) {
        TIncludeFileCache cache;
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (existsFirst ? " (exists asked first)" : ""));
            if (existsFirst) {
                EXPECT_EQ(cache.SourceFileExists(src + c.Name), *c.Spelled != 0);
            }
            EXPECT_EQ(cache.SourceFileSpelling(src + c.Name), c.Spelled);
            EXPECT_EQ(cache.SourceFileExists(src + c.Name), *c.Spelled != 0);
        }
        std::ofstream(root / "Src" / "Late.pas") << "unit Late;\n";
        EXPECT_EQ(cache.SourceFileSpelling(src + "late.pas"), "");
        EXPECT_FALSE(cache.SourceFileExists(src + "Late.pas"));
        fs::remove(root / "Src" / "Late.pas");
    }
    fs::remove_all(root);
}

// A module with no path of its own looks for a unit in the current folder
// under the empty search folder, as the file system finds a relative name:
// letter case ignored. The folder's listing then answers for every name it
// lacks, and never says a name is lacking that the lookup would find.
TEST(IncludeFileCache, TheEmptySearchFolderIsTheCurrentOne) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("orl_current_" + std::to_string(::getpid()));
    fs::create_directories(root / "Sub");
    std::ofstream(root / "Here.pas") << "unit Here;\n";
    std::ofstream(root / "Sub" / "Below.pas") << "unit Below;\n";
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    fs::current_path(root);
    struct TCase {
        const char* Name;
        bool Found;
    };
    const TCase cases[] = {{"Here.pas", true}, {"HERE.PAS", true}, {"here.pas", true},
                           {"Below.pas", false}, {"Sub", false},    {"Absent.pas", false}};
    TIncludeFileCache cache;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(cache.SourceFileExists(c.Name), c.Found);
        EXPECT_EQ(FileExists(c.Name), c.Found);
        const bool lacks = cache.FolderLacks("", TListedFolders::FoldedName(c.Name));
        if (c.Found) {
            EXPECT_FALSE(lacks);
        }
    }
    EXPECT_TRUE(cache.FolderLacks("", TListedFolders::FoldedName("Absent.pas")));
    EXPECT_TRUE(cache.FolderLacks("", TListedFolders::FoldedName("Below.pas")));
    EXPECT_EQ(cache.SourceFileSpelling("here.PAS"), "Here.pas");
    fs::current_path(before, ec);
    fs::remove_all(root);
}

}  // namespace
}  // namespace orl
