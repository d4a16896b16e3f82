/*
 * Exercises the string list from its defaults through sorting, lookup, editing and text conversion
 * to object ownership and file round trips. Expected lines are compared as whole vectors, so order
 * and spelling count as well as content. Lines are held as UTF-8 in memory, and the file tests
 * compare raw bytes on disk to pin down marks, encodings and line breaks. Those tests share a
 * fixture that gives each of them a temporary folder and removes it afterwards.
 */
#include "foundation/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/ListErrors.h"
#include "foundation/ObjectDeleter.h"

namespace orl {
namespace {

std::vector<std::string> Lines(const TStringList& sl) { return {sl.begin(), sl.end()}; }

// Builds an unsorted list with the default rules, so the lines stay in the given order and
// duplicates are kept.
TStringList Make(std::initializer_list<const char*> lines) {
    TStringList sl;
    for (const char* s : lines) sl.Add(s);
    return sl;
}

TEST(StringList, DefaultsAreUnsortedCaseInsensitiveIgnoringDuplicates) {
    TStringList sl;
    EXPECT_FALSE(sl.Sorted());
    EXPECT_FALSE(sl.CaseSensitive());
    EXPECT_EQ(sl.Duplicates(), TDuplicates::dupIgnore);
    EXPECT_TRUE(sl.WriteBOM());
    EXPECT_EQ(sl.Encoding(), TEncoding::Ansi);
    // Unsorted: duplicates go in whatever the rule says, in order.
    sl.Add("b");
    sl.Add("a");
    sl.Add("B");
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"b", "a", "B"}));
    EXPECT_EQ(sl.IndexOf("B"), 0);  // case-insensitive, first match
    EXPECT_EQ(sl.IndexOf("c"), -1);
}

TEST(StringList, SortedAddFollowsTheDuplicatesRule) {
    struct Case {
        TDuplicates dup;
        std::vector<std::string> expected;
        bool throws;
    };
    const Case cases[] = {
        {TDuplicates::dupIgnore, {"apple", "Banana", "cherry"}, false},
        {TDuplicates::dupAccept, {"apple", "BANANA", "Banana", "cherry"}, false},
        {TDuplicates::dupError, {"apple", "Banana", "cherry"}, true},
    };
    // With "Banana" at index 1, adding "BANANA" keeps the old spelling under dupIgnore, goes in
    // front of it under dupAccept, and throws under dupError with the list left as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dup));
        TStringList sl(c.dup, true);
        sl.Add("cherry");
        sl.Add("Banana");
        sl.Add("apple");
        if (c.throws) {
            EXPECT_THROW(sl.Add("BANANA"), EListError);
        } else {
            const int idx = sl.Add("BANANA");
            EXPECT_EQ(idx, 1);  // the place of the equal line already there
        }
        EXPECT_EQ(Lines(sl), c.expected);
    }
}

TEST(StringList, SortOrderPutsPunctuationBeforeDigitsBeforeLetters) {
    TStringList sl(TDuplicates::dupAccept, true);
    // Digits compare character by character, so "10" precedes "9", and case is folded, so "b"
    // comes between "ab" and "Z". Plain byte order would put "_x" after "Z" instead of first.
    for (const char* s : {"b", "_x", "10", "A", "a_b", "ab", "9", "Z", "\xC3\xA9t\xC3\xA9"}) sl.Add(s);
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"_x", "10", "9", "A", "a_b", "ab", "b", "Z", "\xC3\xA9t\xC3\xA9"}));
}

TEST(StringList, CaseSensitiveListKeepsBothSpellingsSmallFirst) {
    TStringList sl(TDuplicates::dupIgnore, true, true);
    sl.Add("Foo");
    sl.Add("foo");
    sl.Add("FOO");
    // At the first differing character the small letter wins: 'f' before 'F' puts "foo" first,
    // then 'o' before 'O' puts "Foo" ahead of "FOO".
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"foo", "Foo", "FOO"}));
    EXPECT_EQ(sl.IndexOf("FOO"), 2);
    EXPECT_EQ(sl.IndexOf("fOO"), -1);
    // Folding again merges nothing but re-sorts and finds any spelling.
    sl.SetCaseSensitive(false);
    EXPECT_EQ(sl.IndexOf("fOO"), 0);
}

TEST(StringList, FindGivesInsertionPointWhenAbsent) {
    TStringList sl(TDuplicates::dupIgnore, true);
    for (const char* s : {"b", "d", "f"}) sl.Add(s);
    int idx = -1;
    EXPECT_TRUE(sl.Find("D", idx));
    EXPECT_EQ(idx, 1);
    // "e" belongs between "d" and "f", so the index is 2. For "z", past the last line, it equals
    // Count, which is still a valid place to insert.
    EXPECT_FALSE(sl.Find("e", idx));
    EXPECT_EQ(idx, 2);
    EXPECT_FALSE(sl.Find("z", idx));
    EXPECT_EQ(idx, 3);
}

TEST(StringList, TurningSortedOnSortsAndKeepsObjectsWithTheirLines) {
    TStringList sl;
    sl.AddObject("c", IntToObject(3));
    sl.AddObject("a", IntToObject(1));
    sl.AddObject("b", IntToObject(2));
    sl.SetSorted(true);
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "b", "c"}));
    // Each object holds its letter's rank, so a sort that moved only the lines would show up here
    // as a mismatched number.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ObjectToInt(sl.GetObject(i)), i + 1);
    EXPECT_EQ(sl.IndexOfObject(IntToObject(3)), 2);
    EXPECT_EQ(sl.IndexOfObject(IntToObject(9)), -1);
}

TEST(StringList, OperationsThatWouldBreakTheOrderAreRefusedOnASortedList) {
    TStringList sl(TDuplicates::dupIgnore, true);
    sl.Add("a");
    // The caller's index could contradict the sort order that binary search relies on, so even a
    // position that happens to fit is refused.
    EXPECT_THROW(sl.Insert(0, "b"), EListError);
    EXPECT_THROW(sl.Put(0, "b"), EListError);
    sl.PutObject(0, IntToObject(5));  // objects may change
    EXPECT_EQ(ObjectToInt(sl.GetObject(0)), 5);
}

TEST(StringList, IndexesOutsideTheListRaise) {
    TStringList sl = Make({"x"});
    EXPECT_THROW(sl.Get(1), EListError);
    EXPECT_THROW(sl.Get(-1), EListError);
    EXPECT_THROW(sl.Delete(1), EListError);
    EXPECT_THROW(sl.GetObject(2), EListError);
    EXPECT_THROW(sl.Insert(2, "y"), EListError);
    try {
        sl.Get(4);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (4)");
    }
    sl.Insert(1, "y");  // inserting at Count appends
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"x", "y"}));
}

TEST(StringList, PutKeepsTheObjectAndEditingOperationsKeepPairs) {
    TStringList sl;
    sl.AddObject("a", IntToObject(1));
    sl.AddObject("b", IntToObject(2));
    sl.AddObject("c", IntToObject(3));
    // Put replaces only the text; the object 1 stays at index 0. From here on each edit must move
    // line and object together.
    sl.Put(0, "A");
    EXPECT_EQ(ObjectToInt(sl.GetObject(0)), 1);
    sl.Exchange(0, 2);
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_EQ(ObjectToInt(sl.GetObject(0)), 3);
    // Move takes the line out and puts it back so that it ends at the given index: [c, b, A]
    // becomes [b, A, c].
    sl.Move(0, 2);
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(ObjectToInt(sl.GetObject(2)), 3);
    sl.Delete(1);
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"b", "c"}));
}

TEST(StringList, AssignAndAddStringsRespectTheTargetsRules) {
    const TStringList src = Make({"b", "a", "B", "c"});
    TStringList sorted(TDuplicates::dupIgnore, true);
    sorted.Add("old");
    // Assign drops "old" but keeps the target's own sorting and duplicates rule, so "B" is
    // discarded as a repeat of "b".
    sorted.Assign(src);
    EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"a", "b", "c"}));

    TStringList plain = Make({"x"});
    // The source grows while it is being read, so the number of lines to add has to be fixed
    // beforehand; a loop up to the live count would not end.
    plain.AddStrings(plain);  // adding a list to itself doubles it
    EXPECT_EQ(Lines(plain), (std::vector<std::string>{"x", "x"}));
    EXPECT_TRUE(plain.Equals(Make({"x", "x"})));
    // Equality looks at exact spelling although both lists look lines up without regard to case.
    EXPECT_FALSE(plain.Equals(Make({"x", "X"})));
}

TEST(StringList, CustomSortOrdersAnUnsortedList) {
    TStringList sl = Make({"ccc", "a", "bb"});
    // The callback gets two indexes into the list, and a negative result puts the first one ahead.
    // For "ccc" and "a" it gives 1 - 3 = -2, so longer lines come first. The casts matter because
    // the sizes are unsigned and the difference would wrap.
    sl.CustomSort([](const TStringList& l, int i, int j) {
        return static_cast<int>(l[j].size()) - static_cast<int>(l[i].size());
    });
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"ccc", "bb", "a"}));
    // Sort is a one-time ordering: the list stays unsorted as a mode, so later additions go to the
    // end.
    sl.Sort();
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "bb", "ccc"}));
    EXPECT_FALSE(sl.Sorted());
}

TEST(StringList, TextSplitsAtEveryKindOfLineBreak) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A break ends a line rather than separating two, so "a\r\nb\r\n" has no empty third line,
    // while "\r\n" alone is one empty line. CR followed by LF counts once, but two CRs count
    // twice.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        TStringList sl;
        sl.SetText(c.text);
        EXPECT_EQ(Lines(sl), c.lines);
    }
    TStringList sl = Make({"x", "y"});
    EXPECT_EQ(sl.Text(), "x\r\ny\r\n");
    sl.SetLineBreak("\n");
    EXPECT_EQ(sl.Text(), "x\ny\n");
}

TEST(StringList, NamesAndValues) {
    // The first '=' divides name from value, so "Path=a=b" has the value "a=b". A line without '='
    // has neither, and "=lead" has a value under an empty name.
    TStringList sl = Make({"BDS=C:\\Program Files\\Embarcadero", "noequals", "=lead", "Path=a=b"});
    EXPECT_EQ(sl.Names(0), "BDS");
    EXPECT_EQ(sl.Names(1), "");
    EXPECT_EQ(sl.ValueFromIndex(1), "");
    EXPECT_EQ(sl.ValueFromIndex(2), "lead");
    EXPECT_EQ(sl.Values("bds"), "C:\\Program Files\\Embarcadero");
    EXPECT_EQ(sl.Values("path"), "a=b");
    EXPECT_EQ(sl.Values("missing"), "");
    EXPECT_EQ(sl.IndexOfName("PATH"), 3);
    EXPECT_EQ(sl.IndexOfName("noequals"), -1);

    sl.SetValues("Path", "c");
    EXPECT_EQ(sl[3], "Path=c");
    sl.SetValues("New", "1");
    EXPECT_EQ(sl[4], "New=1");
    // Setting an empty value deletes the line. "New" had raised the count to 5, so it is back at
    // 4.
    sl.SetValues("BDS", "");
    EXPECT_EQ(sl.IndexOfName("BDS"), -1);
    EXPECT_EQ(sl.Count(), 4);

    TStringList sorted(TDuplicates::dupIgnore, true);
    sorted.Add("b=1");
    sorted.AddObject("a=1", IntToObject(7));
    // Put is refused on a sorted list, so the changed line has to be placed by the sort order
    // instead, and its object must go with it.
    sorted.SetValues("a", "zz");
    EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"a=zz", "b=1"}));
    EXPECT_EQ(ObjectToInt(sorted.GetObject(0)), 7);
}

TEST(StringList, CommaTextRoundTripsAndQuotesWhatNeedsIt) {
    struct Case {
        std::vector<std::string> lines;
        const char* comma;
    };
    // Items with blanks, quotes or commas are quoted, with inner quotes doubled. A single empty
    // line is written as a pair of quotes, since bare empty text means no lines at all; between
    // other items an empty line needs no quotes.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\"", "x,y"}, "\"say \"\"hi\"\"\",\"x,y\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comma);
        TStringList sl;
        for (const auto& s : c.lines) sl.Add(s);
        EXPECT_EQ(sl.CommaText(), c.comma);
        TStringList back;
        back.SetCommaText(c.comma);
        EXPECT_EQ(Lines(back), c.lines);
    }
    // Unquoted blanks separate items; a trailing delimiter adds an empty item.
    TStringList sl;
    sl.SetCommaText(" one two , three,");
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"one", "two", "three", ""}));
}

TEST(StringList, StrictDelimitedTextKeepsBlanks) {
    TStringList sl;
    sl.SetDelimiter(';');
    // In strict mode only the delimiter splits, so blanks belong to the items and need no quoting
    // on the way out.
    sl.SetStrictDelimiter(true);
    sl.SetDelimitedText(" a b ;c");
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{" a b ", "c"}));
    EXPECT_EQ(sl.DelimitedText(), " a b ;c");
}

// Counts its destructor runs in an int owned by the test, which must outlive every instance
// pointing at it.
struct Tracked {
    explicit Tracked(int* counter) : counter_(counter) {}
    ~Tracked() { ++*counter_; }
    int* counter_;
};

TEST(StringList, OwningListFreesObjectsOnDeleteClearAndDestructionButCopiesDoNot) {
    int freed = 0;
    {
        TStringList sl;
        // Naming the type tells the list which destructor to run. Without it ownership cannot be
        // switched on, as the plain list at the end shows.
        sl.SetOwnsObjectsOf<Tracked>();
        sl.AddObject("a", new Tracked(&freed));
        sl.AddObject("b", new Tracked(&freed));
        sl.AddObject("c", new Tracked(&freed));
        sl.Add("no object");
        sl.Delete(0);
        EXPECT_EQ(freed, 1);
        {
            TStringList copy(sl);  // shares, does not own
            EXPECT_FALSE(copy.OwnsObjects());
        }
        EXPECT_EQ(freed, 1);
        // Both lists end with this block. The final count of 4 shows that the moved-from list does
        // not free the objects a second time.
        TStringList moved(std::move(sl));  // ownership moves along
        EXPECT_TRUE(moved.OwnsObjects());
        // Frees "b" and "c", which takes the count from 1 to 3; the line added without an object
        // contributes nothing.
        moved.SetText("x");  // replacing the lines frees the old objects
        EXPECT_EQ(freed, 3);
        moved.AddObject("d", new Tracked(&freed));
    }
    EXPECT_EQ(freed, 4);
    TStringList plain;
    EXPECT_THROW(plain.SetOwnsObjects(true), EListError);
}

class StringListFiles : public testing::Test {
protected:
    // The test's name is part of the folder name, so tests of this fixture do not meet each
    // other's files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("orl_sl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto p = dir_ / name;
        // Binary mode keeps line breaks from being translated. The temporary stream closes at the
        // end of the statement, so the bytes are on file before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(StringListFiles, LoadDetectsEachByteOrderMarkAndAnsi) {
    struct Case {
        const char* name;
        std::string bytes;
        TEncoding encoding;
    };
    // The UTF-16 texts contain zero bytes, so their lengths are given explicitly; without them the
    // string would stop at the first zero. All four decode to the same two lines.
    const std::vector<Case> cases = {
        {"utf8", std::string("\xEF\xBB\xBF" "caf\xC3\xA9\r\nx", 11), TEncoding::Utf8},
        {"utf16le", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0x\0", 16), TEncoding::Utf16LE},
        {"utf16be", std::string("\xFE\xFF" "\0c\0a\0f\0\xE9\0\r\0\n\0x", 16), TEncoding::Utf16BE},
        {"ansi", std::string("caf\xE9\r\nx"), TEncoding::Ansi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList sl;
        sl.LoadFromFile(Write(c.name, c.bytes));
        EXPECT_EQ(sl.Encoding(), c.encoding);
        EXPECT_EQ(Lines(sl), (std::vector<std::string>{"caf\xC3\xA9", "x"}));
    }
}

TEST_F(StringListFiles, AnsiUpperHalfDecodesAsWindows1252) {
    TStringList sl;
    sl.LoadFromFile(Write("w1252", "\x80\x93q\x94\x9F"));
    // In Windows-1252 the bytes 80 to 9F hex hold mostly printable characters, where Latin-1 has
    // control codes: 80 must become the euro sign.
    EXPECT_EQ(sl[0], "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D\xC5\xB8");  // €“q”Ÿ
    sl.SaveToFile(dir_.string() + "/back");
    EXPECT_EQ(Read(dir_.string() + "/back"), "\x80\x93q\x94\x9F\r\n");
}

TEST_F(StringListFiles, SaveWritesCrLfInTheListsEncoding) {
    TStringList sl = Make({"a\xC3\xA9", "b"});
    const std::string path = dir_.string() + "/out.txt";
    struct Case {
        TEncoding encoding;
        bool bom;
        std::string bytes;
    };
    // The ANSI case asks for a mark, yet none is written because that encoding has none.
    const std::vector<Case> cases = {
        {TEncoding::Ansi, true, "a\xE9\r\nb\r\n"},
        {TEncoding::Utf8, true, "\xEF\xBB\xBF" "a\xC3\xA9\r\nb\r\n"},
        {TEncoding::Utf8, false, "a\xC3\xA9\r\nb\r\n"},
        {TEncoding::Utf16LE, true, std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0b\0\r\0\n\0", 16)},
        {TEncoding::Utf16BE, false, std::string("\0a\0\xE9\0\r\0\n\0b\0\r\0\n", 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        sl.SetWriteBOM(c.bom);
        sl.SaveToFile(path, c.encoding);
        EXPECT_EQ(Read(path), c.bytes);
        TStringList back;
        back.LoadFromFile(path);
        // A UTF-8 or UTF-16 file saved without a mark does not announce its encoding, so its lines
        // are not compared after loading.
        if (c.bom || c.encoding == TEncoding::Ansi) {
            EXPECT_EQ(Lines(back), Lines(sl));
        }
    }
}

TEST_F(StringListFiles, TextThatAnsiCannotHoldIsSavedAsUtf8NotLost) {
    TStringList sl = Make({"\xE2\x86\x92 arrow", "\xD0\x96"});  // → and Ж
    const std::string path = dir_.string() + "/u.txt";
    // The list's encoding is ANSI, which has neither character. The UTF-8 output carries a mark,
    // and that lets the load below recognise it.
    sl.SaveToFile(path);
    EXPECT_EQ(Read(path), "\xEF\xBB\xBF\xE2\x86\x92 arrow\r\n\xD0\x96\r\n");
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_TRUE(back.Equals(sl));
}

TEST_F(StringListFiles, StreamsCarryTheSameBytesAsFiles) {
    TStringList sl = Make({"one", "two"});
    std::stringstream st;
    sl.SaveToStream(st);
    EXPECT_EQ(st.str(), "one\r\ntwo\r\n");
    TStringList back(TDuplicates::dupIgnore, true);
    back.LoadFromStream(st);
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"one", "two"}));
}

TEST_F(StringListFiles, MissingOrUnwritableFilesRaiseNamingTheFile) {
    TStringList sl;
    const std::string missing = dir_.string() + "/nope.txt";
    try {
        sl.LoadFromFile(missing);
        FAIL() << "no exception";
    } catch (const EFileError& e) {
        EXPECT_NE(e.Message().find(missing), std::string::npos);
    }
    EXPECT_THROW(sl.SaveToFile(dir_.string() + "/no/such/folder/x.txt"), EFileError);
    // Bytes after a UTF-8 mark that are not UTF-8.
    EXPECT_THROW(sl.LoadFromFile(Write("bad", "\xEF\xBB\xBF" "a\xFF" "b")), EEncodingError);
}

TEST_F(StringListFiles, LoadingReplacesTheLinesAndAppliesTheListsRules) {
    TStringList sl(TDuplicates::dupIgnore, true);
    sl.Add("stale");
    // "stale" goes, and the loaded lines pass through the sorted list's rules: "B" repeats "b" and
    // is dropped.
    sl.LoadFromFile(Write("dups", "b\r\na\r\nB\r\n"));
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace orl
