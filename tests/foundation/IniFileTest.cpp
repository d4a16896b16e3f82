/*
 * Checks how ini files are read, changed in memory and written back. Most tests open a file in an
 * inner scope, change it and let the destructor save it, then compare the bytes on disk or open
 * the file again. Sections and keys are found in any letter case, while the file keeps the
 * spelling it has. The remaining tests cover bytes that come from elsewhere than a file, the
 * reading of numbers and the index in numbered keys.
 */
#include "foundation/Virelan.IniFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(IniFile, OnlyReadingLeavesTheFileUntouched) {
    TempFolder tmp;
    // A rewrite would show in these bytes: they mix LF and CRLF line ends and have spaces around a
    // key and its value, which reading strips.
    const std::string bytes =
        "\xEF\xBB\xBF; settings\n[General]\n  Name = caf\xC3\xA9 \nFlag=1\n\n[Parser]\nDefines=A;B\r\n";
    const std::string path = tmp.Write("p.orp", bytes);
    // Comparing the bytes alone would miss a rewrite with the same content, so the time of the
    // last write is kept too.
    const auto stamp = fs::last_write_time(path);
    {
        TExtendedIniFile ini(path);
        EXPECT_EQ(ini.ReadString("general", "NAME", ""), "caf\xC3\xA9");
        EXPECT_TRUE(ini.ReadBool("General", "Flag", false));
        EXPECT_EQ(ini.ReadString("Parser", "Defines", ""), "A;B");
        EXPECT_EQ(ini.ReadString("Parser", "Missing", "dflt"), "dflt");
        // Erasing or deleting what is not there changes nothing, so it must not mark the file for
        // saving.
        ini.EraseSection("NoSuchSection");
        ini.DeleteKey("General", "NoSuchKey");
        EXPECT_FALSE(ini.Dirty());
    }
    EXPECT_EQ(TempFolder::Read(path), bytes);
    EXPECT_EQ(fs::last_write_time(path), stamp);
}

TEST(IniFile, WritesCrLfAnsiUnlessALineNeedsUtf8) {
    TempFolder tmp;
    const std::string path = tmp / "new.ini";
    {
        TExtendedIniFile ini(path);
        ini.WriteBool("Project", "KeepXML", true);
    }
    // A section is followed by an empty line when written, the last one too.
    EXPECT_EQ(TempFolder::Read(path), "[Project]\r\nKeepXML=1\r\n\r\n");
    {
        TExtendedIniFile ini(path);
        // The accented letter moves the whole file to UTF-8 with a byte-order mark; the encoding
        // is chosen anew at each save.
        ini.WriteString("Project", "Title", "Caf\xC3\xA9");
        ini.WriteInteger("General", "Count", -12);
    }
    EXPECT_EQ(TempFolder::Read(path),
              "\xEF\xBB\xBF[Project]\r\nKeepXML=1\r\nTitle=Caf\xC3\xA9\r\n\r\n[General]\r\nCount=-12\r\n\r\n");
    {
        TExtendedIniFile ini(path);
        EXPECT_EQ(ini.Encoding(), TTextEncoding::Utf8);
        EXPECT_EQ(ini.ReadString("PROJECT", "title", ""), "Caf\xC3\xA9");
        EXPECT_EQ(ini.ReadInteger("general", "count", 0), -12);
        ini.WriteString("Project", "Title", "Cafe");  // back to ASCII: back to ANSI
    }
    EXPECT_EQ(TempFolder::Read(path), "[Project]\r\nKeepXML=1\r\nTitle=Cafe\r\n\r\n[General]\r\nCount=-12\r\n\r\n");
}

TEST(IniFile, ReadsAnsiFilesAsWindows1252) {
    TempFolder tmp;
    // In Windows-1252 the byte E9 is an accented e and 80 is the euro sign. The euro tells this
    // code page from Latin-1, where 80 is a control character.
    const std::string path = tmp.Write("old.ini", "[S]\r\nName=Caf\xE9 \x80\r\n");
    TExtendedIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "Name", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(IniFile, ErasedSectionsAndDeletedKeysAreWrittenBack) {
    TempFolder tmp;
    const std::string path = tmp.Write("p.ini", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n");
    {
        TExtendedIniFile ini(path);
        // Once x is gone, the comparison below also shows that erasing B takes its trailing empty
        // line along.
        ini.DeleteKey("a", "X");
        ini.EraseSection("b");
        EXPECT_TRUE(ini.Dirty());
    }
    EXPECT_EQ(TempFolder::Read(path), "[A]\r\ny=2\r\n\r\n");
}

TEST(IniFile, ExplicitSaveReportsFailuresTheDestructorSwallows) {
    TempFolder tmp;
    const std::string path = tmp / "missing-folder/p.ini";
    {
        TExtendedIniFile ini(path);
        ini.WriteString("S", "K", "V");
        // The folder does not exist, so the save fails. The changes stay marked as unsaved, and
        // the destructor at the end of this scope meets the same failure again.
        EXPECT_THROW(ini.UpdateFile(), EFileError);
        EXPECT_TRUE(ini.Dirty());
    }  // must not throw or terminate
    SUCCEED();

    const std::string good = tmp / "p.ini";
    TExtendedIniFile ini(good);
    ini.WriteString("S", "K", "V");
    ini.UpdateFile();
    EXPECT_FALSE(ini.Dirty());
    EXPECT_EQ(TempFolder::Read(good), "[S]\r\nK=V\r\n\r\n");
}

// Bytes read elsewhere (a descriptor handed over) read as the file they
// came from would, and what reads them names them as told; FileBytes is
// what UpdateFile writes, so a copy made of them reads back the same.
TEST(IniFile, BytesReadElsewhereReadAsTheFileAndAreNamedAsTold) {
    TempFolder tmp;
    const std::string path = tmp.Write("p.ini", "[General]\nName=caf\xE9\nCount=abc\n");
    TMemIniFile file(path);
    file.WriteString("General", "Title", "Caf\xC3\xA9 \xE2\x82\xAC");
    // Taken before the save, so the comparison below holds the two ways of producing the bytes
    // against each other.
    const std::string bytes = file.FileBytes();
    file.UpdateFile();
    EXPECT_EQ(TempFolder::Read(path), bytes);
    // This path names the copy and is not read; the content comes from the bytes alone.
    const TMemIniFile copy("/home/me/Project.orp", bytes);
    EXPECT_EQ(copy.FileName(), "/home/me/Project.orp");
    EXPECT_EQ(copy.Encoding(), file.Encoding());
    EXPECT_EQ(copy.GetStrings(), file.GetStrings());
    EXPECT_EQ(copy.ReadString("general", "title", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
    // "abc" is no integer, so the default comes back and the value is noted in UnreadValues, which
    // the next checks look at.
    EXPECT_EQ(copy.ReadInteger("General", "Count", 5), 5);
    ASSERT_EQ(copy.UnreadValues().size(), 1u);
    EXPECT_NE(copy.UnreadValues()[0].find("Count=abc in /home/me/Project.orp ("), std::string::npos)
        << copy.UnreadValues()[0];
    // Broken UTF-8 after a byte-order mark is refused naming them as told.
    try {
        // C3 opens a two-byte sequence, and "(" cannot continue it.
        const TMemIniFile broken("/home/me/Project.orp", "\xEF\xBB\xBF[General]\nName=\xC3(\n");
        ADD_FAILURE() << "read";
    } catch (const EEncodingError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot read file \"/home/me/Project.orp\". ", 0), 0u) << e.what();
    }
}

TEST(IniFile, ReadsIntegersAndBooleansLikeThePlatform) {
    TempFolder tmp;
    const std::string path = tmp.Write("n.ini",
                                       "[N]\nplain=12\nhex=$1F\ncxx=0x10\nneg=-3\nword=abc\nempty=\n"
                                       "huge=99999999999\nallbits=$FFFFFFFF\nmixed=12abc\n");
    TExtendedIniFile ini(path);
    // The default 77 is none of the stored numbers, so it marks each value that was refused. $1F
    // gives 31 and 0x10 gives 16. $FFFFFFFF fills all 32 bits and reads as -1, while the decimal
    // 99999999999 does not fit and is refused. Digits followed by letters are refused as a whole.
    const std::pair<const char*, int> cases[] = {{"plain", 12}, {"hex", 31},   {"cxx", 16},     {"neg", -3},
                                                 {"word", 77},  {"empty", 77}, {"huge", 77},    {"allbits", -1},
                                                 {"mixed", 77}, {"absent", 77}};
    for (const auto& [key, value] : cases) EXPECT_EQ(ini.ReadInteger("N", key, 77), value) << key;
    // Text that is no number gives whichever default was passed, and a number other than 0 counts
    // as true.
    EXPECT_TRUE(ini.ReadBool("N", "word", true));
    EXPECT_FALSE(ini.ReadBool("N", "word", false));
    EXPECT_TRUE(ini.ReadBool("N", "neg", false));
}

TEST(IniFile, KeepsWhatItWritesReadableAsOneLine) {
    TempFolder tmp;
    const std::string path = tmp / "r.ini";
    {
        TExtendedIniFile ini(path);
        // Each CR and each LF becomes one space, so CRLF leaves two. Written as they are, these
        // breaks would start a section "Evil" on the next reading.
        ini.WriteString("S", "Multi", "a\r\n[Evil]\nb=c");
        ini.WriteString("S", "Empty", "");
    }
    TExtendedIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S"}));
    EXPECT_EQ(ini.ReadString("S", "Multi", ""), "a  [Evil] b=c");
    EXPECT_TRUE(ini.ValueExists("S", "Empty"));
    EXPECT_EQ(ini.ReadSection("s"), (std::vector<std::string>{"Multi", "Empty"}));
    EXPECT_EQ(ini.ReadSectionValues("S").back(), "Empty=");
    TStringList names;
    // The list is replaced, not added to: "stale" is gone after the call.
    names.Add("stale");
    ini.ReadSection("S", names);
    EXPECT_EQ(names.Text(), "Multi\r\nEmpty\r\n");
    ini.ReadSectionValues("S", names);
    EXPECT_EQ(names.Values("Empty"), "");
    // The key with an empty value keeps its line "Empty=" at index 1, after Multi.
    EXPECT_EQ(names.IndexOfName("Empty"), 1);
}

TEST(IniFile, RepeatedSectionsMergeAndTheFirstKeyWins) {
    TempFolder tmp;
    const std::string path = tmp.Write("d.ini", "orphan=1\n[A]\nk=1\nk=2\n[a]\nj=3\n");
    TExtendedIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "j", ""), "3");
    EXPECT_FALSE(ini.ValueExists("", "orphan"));
    // The write finds the first k under another letter case, changes its value and keeps its
    // spelling. The second k stays as a line of its own.
    ini.WriteString("A", "K", "9");
    EXPECT_EQ(ini.GetStrings(), (std::vector<std::string>{"[A]", "k=9", "k=2", "j=3", ""}));
    // Deleting a repeated key deletes the first; the next one then answers.
    ini.DeleteKey("a", "K");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.DeleteKey("A", "k");
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    // An erased section is gone under any letter case and comes back empty.
    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.ValueExists("A", "j"));
    // The section is made anew and takes the spelling of this call, "[a]", with none of the former
    // keys.
    ini.WriteString("a", "j", "4");
    EXPECT_EQ(ini.GetStrings(), (std::vector<std::string>{"[a]", "j=4", ""}));
}

// A file edited in place keeps its comments and empty lines, and keys that
// are new to it land among the keys written around them.
TEST(IniFile, CommentsStayAndNewKeysGoAmongTheirNeighbours) {
    struct TCase {
        const char* Name;
        const char* Before;
        // Section "S" unless "T:" in front; "-" in front deletes the key.
        std::vector<std::pair<const char*, const char*>> Writes;
        const char* After;
    };
    // The third case traced: a and b are new and no known key has been written yet, so their place
    // is open. Writing c, which the file has, puts both above c's comment, and d then follows c.
    // In the last case the key before any section is dropped, while the comment there and the line
    // without "=" stay.
    const TCase cases[] = {
        {"comments above the first section and inside sections",
         "; my settings\r\n\r\n[S]\r\n; the first\r\na=1\r\n\r\n; the second\r\nb=2\r\n\r\n",
         {{"a", "9"}, {"b", "8"}},
         "; my settings\r\n\r\n[S]\r\n; the first\r\na=9\r\n\r\n; the second\r\nb=8\r\n\r\n"},
        {"a new key right after the key written before it",
         "[S]\r\na=1\r\n; of c\r\nc=3\r\n\r\n",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}},
         "[S]\r\na=1\r\nb=2\r\n; of c\r\nc=3\r\n\r\n"},
        {"new keys first in the order go above the first key written, and its comment",
         "[S]\r\nunknown=0\r\n; of c\r\nc=3\r\n\r\n",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         "[S]\r\nunknown=0\r\na=1\r\nb=2\r\n; of c\r\nc=3\r\nd=4\r\n\r\n"},
        {"keys new to a section with no key written around them go at its end",
         "[S]\r\nx=1\r\n; last\r\n\r\n[T]\r\ny=2\r\n\r\n",
         {{"a", "1"}, {"T:y", "3"}, {"b", "2"}},
         "[S]\r\nx=1\r\n; last\r\na=1\r\nb=2\r\n\r\n[T]\r\ny=3\r\n\r\n"},
        {"new keys after the key written last was deleted go at the end, until a known key places them",
         "[S]\r\na=1\r\n; of c\r\nc=3\r\n\r\n",
         {{"b", "2"}, {"-b", ""}, {"d", "4"}, {"e", "5"}, {"c", "3"}},
         "[S]\r\na=1\r\nd=4\r\ne=5\r\n; of c\r\nc=3\r\n\r\n"},
        {"a line without \"=\" and a key before any section",
         "orphan=1\r\n; top\r\n[S]\r\nodd line\r\na=1\r\n",
         {{"a", "2"}},
         "; top\r\n[S]\r\nodd line\r\na=2\r\n\r\n"},
    };
    for (const TCase& c : cases) {
        TempFolder tmp;
        const std::string path = tmp.Write("c.ini", c.Before);
        {
            TExtendedIniFile ini(path);
            for (const auto& [key, value] : c.Writes) {
                const std::string k = key;
                // "T:y" writes y in section T, and "-b" deletes b from S, so one list of pairs can
                // hold both kinds of step in order.
                if (k.rfind("T:", 0) == 0) ini.WriteString("T", k.substr(2), value);
                else if (k.rfind("-", 0) == 0) ini.DeleteKey("S", k.substr(1));
                else ini.WriteString("S", k, value);
            }
        }
        // The scope above has closed, so the destructor has saved the file by now.
        EXPECT_EQ(TempFolder::Read(path), c.After) << c.Name;
        // Comments are no values.
        TExtendedIniFile ini(path);
        for (const std::string& line : ini.ReadSectionValues("S")) EXPECT_NE(line.rfind(";", 0), 0u) << c.Name;
    }
}

TEST(NumberedKeyIndex, OnlyThePrefixInAnyCaseAndDigitsFromOne) {
    struct TCase {
        const char* Key;
        int Index;
    };
    // 0 means that the key is not a numbered one, which is why "Switches0" needs no answer of its
    // own. Up to nine digits are taken and ten are refused, so the index fits an int. A leading
    // zero is refused as well, so that 1 and 01 cannot name the same entry.
    for (const TCase& C : {TCase{"Switches1", 1}, TCase{"switches12", 12}, TCase{"SWITCHES999999999", 999999999},
                           TCase{"Switches", 0}, TCase{"Switches0", 0}, TCase{"Switches01", 0},
                           TCase{"Switches1a", 0}, TCase{"Switches-1", 0}, TCase{"Switches1234567890", 0},
                           TCase{"Switche1", 0}, TCase{"XSwitches1", 0}}) {
        SCOPED_TRACE(C.Key);
        EXPECT_EQ(NumberedKeyIndex(C.Key, "Switches"), C.Index);
    }
}

}  // namespace
}  // namespace orl
