/*
 * Compares the tables compiled into the program with their source files on disk and with expected
 * values written out below. Embedded bytes and their layout in memory come first, then the index
 * that gives each compiler target its intrinsic and System table, and then the parsed tables
 * themselves, by row counts, section starts and sample rows. Index entries, IntrinsicTable and
 * SystemTable use bare names such as "common", while FindEmbeddedFile takes a relative path with
 * folder and extension. The expectations are literals, so an intended change to a table has to be
 * repeated here.
 */
#include "predefined/PTableIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "predefined/EmbeddedData.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// Climbs two folders from the fixtures folder: /src/tests/fixtures gives /src and so
// /src/predefined/data. A trailing slash in the macro would use up one of the two steps, because
// parent_path then removes just the slash.
fs::path DataDir() {
    return fs::path(ORTOLANE_FIXTURES_DIR).parent_path().parent_path() / "predefined" / "data";
}

// Binary mode keeps line ends as they are on disk, which a byte comparison needs on Windows. A
// file that can't be opened gives an empty string and no error, so it shows up as a difference in
// content.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Works in both directions: the loop finds a disk file that is missing from the program or differs
// from it, and the set comparison at the end finds an embedded file that has no disk file.
TEST(EmbeddedData, HoldsEveryDataFileByteForByte) {
    std::set<std::string> onDisk;
    for (const auto& entry : fs::recursive_directory_iterator(DataDir())) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        // Other files in the data folder are left out of the comparison, since just these two
        // extensions are expected to be embedded.
        if (ext != ".tbl" && ext != ".idx") continue;
        // The generic form writes forward slashes on each platform, which is how the embedded
        // paths are spelled, as in "system/D13OSX64.tbl". The native form would miss every nested
        // file on Windows.
        const std::string rel = fs::relative(entry.path(), DataDir()).generic_string();
        onDisk.insert(rel);
        const auto embedded = FindEmbeddedFile(rel);
        // An assertion that ends the test, because the next line dereferences the optional.
        ASSERT_TRUE(embedded.has_value()) << rel;
        EXPECT_EQ(*embedded, ReadFile(entry.path())) << rel;
    }
    std::set<std::string> embedded;
    for (const TEmbeddedFile& f : EmbeddedFiles()) embedded.insert(std::string(f.Path));
    // With the loop passed, a difference here means an embedded path without a file behind it.
    EXPECT_EQ(embedded, onDisk);
    EXPECT_FALSE(FindEmbeddedFile("system/NoSuchTarget.tbl").has_value());
}

// A run maps the program's pages some 64 KB around each it reads: the files
// every run reads and the tables of the newest Windows targets (with those
// they take rows from) lie together, each after the last with the zero byte
// that ends it, rather than among the tables no run of those targets reads.
TEST(EmbeddedData, TheFilesARunOfTheNewestWindowsTargetsReadsLieTogether) {
    // Collects the files whose layout is measured. The index and the "outside/" files go in
    // directly; the targets' tables join through the work list below.
    std::vector<std::string> read = {"targets.idx"};
    for (const TEmbeddedFile& f : EmbeddedFiles())
        // The other units' names are searched a row at a time, not read.
        if (f.Path.starts_with("outside/") && f.Path != "outside/names.tbl") read.emplace_back(f.Path);
    std::vector<std::string> pending;
    std::istringstream index{std::string(*FindEmbeddedFile("targets.idx"))};
    for (std::string line; std::getline(index, line);) {
        std::istringstream words(line);
        std::string target, intrinsics, system;
        words >> target >> intrinsics >> system;
        // The two targets are picked by name, so this line has to change when newer Windows
        // targets are to be kept together.
        if (target != "D13Win32" && target != "D13Win64") continue;
        pending.push_back("intrinsics/" + intrinsics + ".tbl");
        pending.push_back("system/" + system + ".tbl");
    }
    // Two targets with two tables each. A renamed target would leave the list short, and the
    // layout check would then pass on too few files.
    ASSERT_EQ(pending.size(), 4u);
    // Work list that follows references from table to table until no new one turns up.
    while (!pending.empty()) {
        const std::string table = pending.back();
        pending.pop_back();
        // A table reached twice is taken once. Without this its bytes would be added twice to the
        // sum below, and tables that refer to each other would keep the loop running.
        if (std::find(read.begin(), read.end(), table) != read.end()) continue;
        read.push_back(table);
        const auto text = FindEmbeddedFile(table);
        ASSERT_TRUE(text.has_value()) << table;
        // The braces matter: with round brackets this line would declare a function named rows
        // that takes a string pointer.
        std::istringstream rows{std::string(*text)};
        // A line "rows system/Shared 3-9" names another table: the text from position 5 up to the
        // space at 18 is "system/Shared", and ".tbl" completes the path. The line ranges don't
        // matter here, as a table counts as read in full.
        for (std::string line; std::getline(rows, line);)
            if (line.starts_with("rows ")) pending.push_back(line.substr(5, line.find(' ', 5) - 5) + ".tbl");
    }
    // Lowest start and highest end over the collected files, with the sum of their sizes beside
    // them.
    const char* first = nullptr;
    const char* end = nullptr;
    std::size_t bytes = 0;
    for (const std::string& file : read) {
        // The dereference relies on the steps above: each name here came from EmbeddedFiles, was
        // already opened as the index, or passed the assertion in the loop.
        const std::string_view data = *FindEmbeddedFile(file);
        first = first == nullptr ? data.data() : std::min(first, data.data());
        // The extra one counts the zero byte after the data, here and in the sum.
        end = std::max(end, data.data() + data.size() + 1);
        bytes += data.size() + 1;
    }
    // Keeps the layout check from passing on a handful of files should the collection above find
    // too little.
    EXPECT_GT(read.size(), 8u);
    // Span and sum agree just when nothing else lies in between. Files of 10 and 20 bytes take 11
    // + 21 = 32; a foreign file of 5 bytes between them would stretch the span to 38 while the sum
    // stays 32.
    EXPECT_EQ(static_cast<std::size_t>(end - first), bytes);
}

// The compiler targets in enumeration order, with the tables the index must
// give them, "-" for a target without such a table. Every target has its
// intrinsic table and every System table is converted: no entry is "?".
struct TargetCase {
    const char* target;
    const char* intrinsics;
    const char* system;
};

// The position in the array is the target's number, so BP7 is 0 and D13Win64 is 119, and a new
// target has to go in at its enumeration place. Targets may share a table: D5 takes the intrinsics
// of d4, and D8NET takes the System table D2005NET. The size is written out, so an extra entry
// fails to compile, but a missing one would leave null names at the end.
constexpr std::array<TargetCase, 127> kTargets = {{
    {"BP7", "bp7", "-"},          {"D1", "d1", "D1"},          {"D2", "d2", "D2"},
    {"D3", "d3", "D3"},           {"D4", "d4", "D4"},          {"D5", "d4", "D5"},
    {"D6", "d7", "D6"},           {"D7", "d7", "D7"},          {"D8NET", "d8net", "D2005NET"},
    {"D2005Win", "common", "D2005Win"}, {"D2005NET", "d2005net", "D2005NET"},    {"D2006Win", "common", "D2006Win"},
    {"D2006NET", "d2005net", "D2006NET"},     {"D2007Win", "common", "D2007Win"}, {"D2007NET", "d8net", "D2007NET"},
    {"D2009Win", "common", "D2009Win"}, {"D2010Win", "common", "D2010Win"}, {"DXEWin", "common", "DXEWin"},
    {"DXE2Win32", "common", "DXE2Win32"}, {"DXE2Win64", "common", "DXE2Win64"}, {"DXE2OSX", "common-nocmdline", "DXE2OSX"},
    {"DXE3Win32", "common", "DXE3Win32"}, {"DXE3Win64", "common", "DXE3Win64"}, {"DXE3OSX", "common-nocmdline", "DXE3OSX"},
    {"DXE4Win32", "common", "DXE4Win32"}, {"DXE4Win64", "common", "DXE4Win64"}, {"DXE4OSX", "common-nocmdline", "DXE4OSX"},
    {"DXE4iOSDev", "common-nocmdline", "DXE4iOSDev"}, {"DXE4iOSSim", "common-nocmdline", "DXE4iOSSim"},
    {"DXE5Win32", "xe5xe8", "DXE5Win32"},    {"DXE5Win64", "xe5xe8", "DXE5Win64"},   {"DXE5OSX", "xe5xe8-nocmdline", "DXE5OSX"},
    {"DXE5iOSDev", "xe5xe8-nocmdline", "DXE5iOSDev"},   {"DXE5iOSSim", "xe5xe8-nocmdline", "DXE5iOSSim"},  {"DXE5Android", "xe5xe8-nocmdline", "DXE5Android"},
    {"DXE6Win32", "xe5xe8", "DXE6Win32"},    {"DXE6Win64", "xe5xe8", "DXE6Win64"},   {"DXE6OSX", "xe5xe8-nocmdline", "DXE6OSX"},
    {"DXE6iOSDev", "xe5xe8-nocmdline", "DXE6iOSDev"},   {"DXE6iOSSim", "xe5xe8-nocmdline", "DXE6iOSSim"},  {"DXE6Android", "xe5xe8-nocmdline", "DXE6Android"},
    {"DXE7Win32", "xe5xe8", "DXE7Win32"},    {"DXE7Win64", "xe5xe8", "DXE7Win64"},   {"DXE7OSX", "xe5xe8-nocmdline", "DXE7OSX"},
    {"DXE7iOSDev", "xe5xe8-nocmdline", "DXE7iOSDev"},   {"DXE7iOSSim", "xe5xe8-nocmdline", "DXE7iOSSim"},  {"DXE7Android", "xe5xe8-nocmdline", "DXE7Android"},
    {"DXE8Win32", "xe5xe8", "DXE8Win32"},    {"DXE8Win64", "xe5xe8", "DXE8Win64"},   {"DXE8OSX", "xe5xe8-nocmdline", "DXE8OSX"},
    {"DXE8iOSDev", "xe5xe8-nocmdline", "DXE8iOSDev"},   {"DXE8iOSDev64", "xe5xe8-nocmdline", "DXE8iOSDev64"}, {"DXE8iOSSim", "xe5xe8-nocmdline", "DXE8iOSSim"},
    {"DXE8Android", "xe5xe8-nocmdline", "DXE8Android"},  {"D10Win32", "common", "D10Win32"},    {"D10Win64", "common", "D10Win64"},
    {"D10OSX", "common-nocmdline", "D10OSX"},       {"D10iOSDev", "common-nocmdline", "D10iOSDev"},   {"D10iOSDev64", "common-nocmdline", "D10iOSDev64"},
    {"D10iOSSim", "common-nocmdline", "D10iOSSim"},    {"D10Android", "common-nocmdline", "D10Android"},  {"D101Win32", "common", "D101Win32"},
    {"D101Win64", "common", "D101Win64"},    {"D101OSX", "common-nocmdline", "D101OSX"},     {"D101iOSDev", "common-nocmdline", "D101iOSDev"},
    {"D101iOSDev64", "common-nocmdline", "D101iOSDev64"}, {"D101iOSSim", "common-nocmdline", "D101iOSSim"},  {"D101Android", "common-nocmdline", "D101Android"},
    {"D102Win32", "common", "D102Win32"},    {"D102Win64", "common", "D102Win64"},   {"D102OSX", "common-nocmdline", "D102OSX"},
    {"D102iOSDev", "common-nocmdline", "D102iOSDev"},   {"D102iOSDev64", "common-nocmdline", "D102iOSDev64"}, {"D102iOSSim", "common-nocmdline", "D102iOSSim"},
    {"D102Android", "common-nocmdline", "D102Android"},  {"D102Linux64", "common", "D102Linux64"}, {"D103Win32", "common", "D103Win32"},
    {"D103Win64", "common", "D103Win64"},    {"D103OSX", "common-nocmdline", "D103OSX"},     {"D103iOSDev", "common-nocmdline", "D103iOSDev"},
    {"D103iOSDev64", "common-nocmdline", "D103iOSDev64"}, {"D103iOSSim", "common-nocmdline", "D103iOSSim"},  {"D103Android", "common-nocmdline", "D103Android"},
    {"D103Android64", "common-nocmdline", "D103Android64"}, {"D103Linux64", "common", "D103Linux64"}, {"D103OSX64", "common-nocmdline", "D103OSX64"},
    {"D104Win32", "common", "D104Win32"},    {"D104Win64", "common", "D104Win64"},   {"D104OSX", "common-nocmdline", "-"},
    {"D104iOSDev", "common-nocmdline", "-"},   {"D104iOSDev64", "common-nocmdline", "D104iOSDev64"}, {"D104iOSSim", "common-nocmdline", "D104iOSSim"},
    {"D104Android", "common-nocmdline", "D104Android"},  {"D104Android64", "common-nocmdline", "D104Android64"}, {"D104Linux64", "common", "D104Linux64"},
    {"D104OSX64", "common-nocmdline", "D104OSX64"},    {"D11Win32", "common", "D11Win32"},    {"D11Win64", "common", "D11Win64"},
    {"D11OSX", "common-nocmdline", "-"},       {"D11iOSDev", "common-nocmdline", "-"},   {"D11iOSDev64", "common-nocmdline", "D11iOSDev64"},
    {"D11iOSSim64", "common-nocmdline", "D11iOSSim64"},  {"D11Android", "common-nocmdline", "D11Android"},  {"D11Android64", "common-nocmdline", "D11Android64"},
    {"D11Linux64", "common", "D11Linux64"},   {"D11OSX64", "common-nocmdline", "D11OSX64"},    {"D11OSXARM64", "common-nocmdline", "D11OSXARM64"},
    {"D12Win32", "d12d13win32", "D12Win32"}, {"D12Win64", "d12d13", "D12Win64"}, {"D12OSX", "d12d13", "-"},
    {"D12iOSDev", "d12d13", "-"}, {"D12iOSDev64", "d12d13", "D12iOSDev64"}, {"D12iOSSim64", "d12d13", "D12iOSSim64"},
    {"D12Android", "d12d13", "D12Android"}, {"D12Android64", "d12d13", "D12Android64"}, {"D12Linux64", "d12d13", "D12Linux64"},
    {"D12OSX64", "d12d13", "D12OSX64"}, {"D12OSXARM64", "d12d13", "D12OSXARM64"}, {"D13Win32", "d12d13win32", "D13Win32"},
    {"D13Win64", "d12d13", "D13Win64"}, {"D13iOSDev64", "d12d13", "D13iOSDev64"}, {"D13iOSSim64", "d12d13", "D13iOSSim64"},
    {"D13Android", "d12d13", "D13Android"}, {"D13Android64", "d12d13", "D13Android64"}, {"D13Linux64", "d12d13", "D13Linux64"},
    {"D13OSX64", "d12d13", "D13OSX64"}, {"D13OSXARM64", "d12d13", "D13OSXARM64"},
}};

// Folds state and name into the one word that kTargets uses, so a single comparison covers both.
// The name is ignored unless the state says there is a table.
std::string Describe(TTableState state, std::string_view name) {
    switch (state) {
        case TTableState::Table: return std::string(name);
        case TTableState::NoTable: return "-";
        case TTableState::NotConverted: return "?";
    }
    // Reached just for a value outside the three enumerators; the empty text equals no entry of
    // kTargets, so the comparison fails.
    return "";
}

TEST(TargetTableIndex, NamesTheTablesOfAll127TargetsInEnumerationOrder) {
    const auto& index = TargetTableIndex();
    // Has to end the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(index.size(), kTargets.size());
    for (std::size_t i = 0; i < kTargets.size(); ++i) {
        // Adds the target's name to a failure message, which would otherwise show the differing
        // words alone.
        SCOPED_TRACE(kTargets[i].target);
        EXPECT_EQ(index[i].Target, kTargets[i].target);
        EXPECT_EQ(Describe(index[i].IntrinsicState, index[i].Intrinsics), kTargets[i].intrinsics);
        EXPECT_EQ(Describe(index[i].SystemState, index[i].System), kTargets[i].system);
        EXPECT_EQ(index[i].IntrinsicState, TTableState::Table);
    }
    // Ties the index to the enumeration itself and not just to the list above: a target's ordinal
    // must be its position in the index, because TargetTablesOf is called with that number.
    for (int i = 0; i < CompilerVersionCount; ++i) {
        EXPECT_EQ(index[static_cast<std::size_t>(i)].Target, CompilerVersionIdent(static_cast<TCompilerVersion>(i)));
    }
    EXPECT_EQ(TargetTablesOf(119)->Target, "D13Win64");
    // With 127 targets the last valid number is 126. One past the end and a negative number both
    // give null, so a caller has to check before using the result.
    EXPECT_EQ(TargetTablesOf(127), nullptr);
    EXPECT_EQ(TargetTablesOf(-1), nullptr);
}

// Loads each table that the index names, so a misspelled name or a table that can't be read fails
// here with the target's name in the message.
TEST(TargetTableIndex, EveryNamedTableExists) {
    for (const TTargetTables& t : TargetTableIndex()) {
        if (t.IntrinsicState == TTableState::Table) {
            EXPECT_NO_THROW(IntrinsicTable(t.Intrinsics)) << t.Target;
        }
        // The state has to be asked first: targets such as D104OSX have an intrinsic table but no
        // System table to load.
        if (t.SystemState == TTableState::Table) {
            EXPECT_NO_THROW(SystemTable(t.System)) << t.Target;
        }
    }
    // An unknown name is reported by an exception and not by an empty table.
    EXPECT_THROW(SystemTable("NoSuchTable"), ETableFormatError);
}

TEST(TargetTableIndex, RefusesMalformedIndexes) {
    // A line needs three words: target, intrinsic table and System table.
    EXPECT_THROW(ParseTargetIndex("BP7 -\n"), ETableFormatError);
    // A target may appear once; the second line is refused even though its other words differ.
    EXPECT_THROW(ParseTargetIndex("BP7 - -\nBP7 ? ?\n"), ETableFormatError);
    // Comment and blank lines are skipped and take no position: D1 stands on the fourth line but
    // becomes entry 1.
    const auto index = ParseTargetIndex("# c\n\nBP7 ? -\nD1 common D1\n");
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[1].Intrinsics, "common");
    EXPECT_EQ(index[1].SystemState, TTableState::Table);
}

// Row counts by kind that each table must have.
struct CountCase {
    const char* table;
    // Chooses the loader: true for SystemTable, false for IntrinsicTable.
    bool system;
    // The first eight count rows by kind and add up to total, so a row of some further kind would
    // break the sum: for "common", 6 + 39 + 55 = 100. The last, slots, is the number of rows that
    // fill a slot, whatever their kind.
    std::size_t var, constant, type, root, field, method, function, procedure, total, slots;
};

class TableCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(TableCounts, MatchTheTablesDefinition) {
    const CountCase& c = GetParam();
    // A reference is enough here, as the table is only read.
    const TPredefinedTable& t = c.system ? SystemTable(c.table) : IntrinsicTable(c.table);
    EXPECT_EQ(t.CountOf(TRowOp::Var), c.var);
    EXPECT_EQ(t.CountOf(TRowOp::Const), c.constant);
    EXPECT_EQ(t.CountOf(TRowOp::Type), c.type);
    EXPECT_EQ(t.CountOf(TRowOp::RootType), c.root);
    EXPECT_EQ(t.CountOf(TRowOp::Field), c.field);
    EXPECT_EQ(t.CountOf(TRowOp::Method), c.method);
    EXPECT_EQ(t.CountOf(TRowOp::Function), c.function);
    EXPECT_EQ(t.CountOf(TRowOp::Procedure), c.procedure);
    EXPECT_EQ(t.Rows().size(), c.total);
    std::set<std::int16_t> slots;
    for (const TTableRow& r : t.Rows()) {
        // Rows without a slot all carry the same marker value, so they have to be passed over
        // before the check for duplicates.
        if (r.Slot == kNoSlot) continue;
        // The insertion reports false when the slot is already in the set. Two rows with one slot
        // would leave it open which of them the slot stands for.
        EXPECT_TRUE(slots.insert(r.Slot).second) << "slot filled twice: " << r.Slot;
    }
    EXPECT_EQ(slots.size(), c.slots);
    // Every table row is intrinsic, and in System tables the constants only.
    for (const TTableRow& r : t.Rows()) {
        // For an intrinsic table the first half is true and so all rows must be marked; for a
        // System table the result hangs on the row being a constant.
        const bool expected = !c.system || r.Op == TRowOp::Const;
        EXPECT_EQ(r.Intrinsic, expected) << r.Name;
    }
}

// The numbers follow the field order of CountCase. Related tables can be checked against each
// other: "common-nocmdline" has one function fewer than "common" (38 against 39), and
// "d12d13win32" has 30 functions and 30 slots more than "d12d13".
INSTANTIATE_TEST_SUITE_P(
    Tables, TableCounts,
    ::testing::Values(CountCase{"common", false, 0, 6, 0, 0, 0, 0, 39, 55, 100, 62},
                      CountCase{"common-nocmdline", false, 0, 6, 0, 0, 0, 0, 38, 55, 99, 62},
                      CountCase{"xe5xe8", false, 0, 6, 0, 0, 0, 0, 39, 55, 100, 58},
                      CountCase{"xe5xe8-nocmdline", false, 0, 6, 0, 0, 0, 0, 38, 55, 99, 58},
                      CountCase{"d12d13", false, 0, 6, 0, 0, 0, 0, 58, 61, 125, 90},
                      CountCase{"d12d13win32", false, 0, 6, 0, 0, 0, 0, 88, 61, 155, 120},
                      CountCase{"d7", false, 0, 6, 0, 0, 0, 0, 52, 55, 113, 62},
                      CountCase{"d8net", false, 3, 6, 0, 0, 0, 0, 55, 50, 114, 51},
                      CountCase{"d2005net", false, 2, 6, 0, 0, 0, 0, 35, 42, 85, 49},
                      CountCase{"d4", false, 0, 2, 0, 0, 0, 0, 53, 61, 116, 62},
                      CountCase{"d3", false, 0, 2, 0, 0, 0, 0, 53, 59, 114, 62},
                      CountCase{"d2", false, 0, 2, 0, 0, 0, 0, 52, 56, 110, 60},
                      CountCase{"d1", false, 11, 2, 1, 0, 0, 0, 52, 50, 116, 53},
                      CountCase{"bp7", false, 8, 2, 0, 0, 0, 0, 53, 48, 111, 48},
                      CountCase{"D13Win32", true, 86, 241, 257, 2, 278, 218, 142, 91, 1315, 6},
                      CountCase{"D13Win64", true, 86, 243, 259, 2, 276, 221, 143, 90, 1320, 6},
                      CountCase{"D13OSX64", true, 81, 258, 248, 2, 264, 222, 140, 80, 1295, 6},
                      CountCase{"D12Linux64", true, 83, 252, 250, 2, 268, 221, 141, 81, 1298, 6}),
    [](const auto& info) {
        std::string name = info.param.table;
        // GoogleTest accepts letters, digits and underscores in a test name, so "xe5xe8-nocmdline"
        // becomes "xe5xe8_nocmdline". Two tables that differ just in that character would clash.
        for (char& ch : name) ch = (ch == '-') ? '_' : ch;
        return name;
    });

// The System tables are cut into eight sections at anchor rows; the row where
// each section starts is fixed, so a row lost or misplaced shows here.
struct SectionCase {
    const char* table;
    // Section 1 begins at row 1 and needs no entry, which leaves seven numbers for eight sections.
    std::array<int, 7> starts;  // 1-based rows of sections 2 to 8
};

class SystemSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SystemSections, StartAtTheirAnchorRows) {
    // The anchors are the same for all tables tested; just their row numbers differ by target.
    const TPredefinedTable& t = SystemTable(GetParam().table);
    const std::array<std::pair<TRowOp, const char*>, 7> anchors = {{{TRowOp::RootType, "TObject"},
                                                                    {TRowOp::RootType, "IInterface"},
                                                                    {TRowOp::Type, "TTypeKind"},
                                                                    {TRowOp::Type, "TMarshal"},
                                                                    {TRowOp::Type, "TCPUIDRec"},
                                                                    {TRowOp::Type, "TRandom32Proc"},
                                                                    {TRowOp::Type, "PInitContext"}}};
    // Counter 0 stands for section 2, hence the s + 2 in the messages.
    for (std::size_t s = 0; s < anchors.size(); ++s) {
        // Row numbers count from 1 and the list from 0: 186 for D13Win32 reads element 185. The
        // checked access throws when a table has become too short, which fails the test and reads
        // nothing out of range.
        const auto& row = t.Rows().at(static_cast<std::size_t>(GetParam().starts[s] - 1));
        EXPECT_EQ(row.Op, anchors[s].first) << "section " << s + 2;
        EXPECT_EQ(row.Name, anchors[s].second) << "section " << s + 2;
    }
    // The last section has no anchor after it, so its end is checked by the name of the final row.
    EXPECT_EQ(t.Rows().back().Name, "GetRTLVersion");
}

// Adding or removing a row moves the start of all sections after it by one, so the first number
// that is off points to the section before it.
INSTANTIATE_TEST_SUITE_P(Tables, SystemSections,
                         ::testing::Values(SectionCase{"D13Win32", {186, 358, 529, 717, 878, 992, 1185}},
                                           SectionCase{"D13Win64", {189, 365, 536, 725, 886, 1000, 1193}},
                                           SectionCase{"D13OSX64", {153, 337, 497, 689, 837, 951, 1139}},
                                           SectionCase{"D12Linux64", {141, 317, 488, 681, 830, 951, 1139}}),
                         [](const auto& info) { return std::string(info.param.table); });

// Finds the last row of a name, as a lookup in the table does. For a missing name the expectation
// records which one it was; then -1 turns into a huge index and the checked access throws, which
// ends the calling test. The result refers into the table and is valid as long as the table is.
const TTableRow& LastRow(const TPredefinedTable& t, std::string_view name) {
    const int i = t.FindLast(name);
    EXPECT_GE(i, 0) << name;
    return t.Rows().at(static_cast<std::size_t>(i));
}

TEST(SystemTables, SampleRowsReadAsWritten) {
    const TPredefinedTable& win64 = SystemTable("D13Win64");
    const TPredefinedTable& osx = SystemTable("D13OSX64");
    const TPredefinedTable& linux64 = SystemTable("D12Linux64");

    EXPECT_EQ(win64.Rows().front().Name, "ModuleIsLib");
    EXPECT_EQ(win64.Rows().front().TypeName, "Boolean");
    EXPECT_EQ(osx.Rows().front().Name, "MAX_EXCEPTION_PORTS");
    EXPECT_EQ(osx.Rows().front().Value, "16");
    EXPECT_EQ(linux64.Rows()[0].Name, "ExeBaseAddress");
    // A row without value= is told apart by this flag, not by looking at the value text.
    EXPECT_FALSE(linux64.Rows()[0].HasValue);
    EXPECT_EQ(linux64.Rows()[1].Name, "TlsStart");
    EXPECT_EQ(linux64.Rows()[1].TypeName, "NativeInt");

    const TPredefinedTable& win32 = SystemTable("D13Win32");
    // Values are kept as the text in the table, so "37.00" must match digit for digit, trailing
    // zeros included.
    for (const auto* t : {&win64, &osx, &win32}) EXPECT_EQ(LastRow(*t, "RTLVersion").Value, "37.00");
    EXPECT_EQ(LastRow(linux64, "RTLVersion").Value, "36.00");
    const TTableRow& v121 = LastRow(win64, "RTLVersion121");
    EXPECT_EQ(v121.Kind, "ktBoolean");
    EXPECT_EQ(v121.Value, "True");

    // Free is a method of the root class and fills its slot.
    const TTableRow& free = LastRow(win64, "Free");
    EXPECT_EQ(free.Op, TRowOp::Method);
    EXPECT_EQ(free.Slot, static_cast<std::int16_t>(wrFree));
    // OwnerRow is a position in the same row list, so the owner is reached by indexing and not by
    // another search.
    EXPECT_EQ(win64.Rows().at(static_cast<std::size_t>(free.OwnerRow)).Op, TRowOp::RootType);
    EXPECT_EQ(LastRow(win64, "GetMemory").Slot, static_cast<std::int16_t>(wrGetMemory));
    // Types that fill a slot have constants of their own, apart from the wr names used for
    // routines.
    EXPECT_EQ(LastRow(win64, "TMethod").Slot, kSlotTMethod);

    // A later row of one name is the one a lookup finds; both stay.
    const TTableRow& hinst = LastRow(win64, "hinst");
    // The name is asked for in lower case because lookups ignore case.
    EXPECT_EQ(hinst.Kind, "ktUInt64");

    const TTableRow& tarray = LastRow(win64, "TArray");
    EXPECT_EQ(tarray.GenericCount, 1);
    EXPECT_EQ(tarray.Kind, "ktArrayDyn");

    const TTableRow& spin = LastRow(win64, "TSpinWait");
    // Ends the test for a type that isn't nested, because the next line uses the value as an
    // index.
    ASSERT_GE(spin.OuterRow, 0);
    EXPECT_EQ(win64.Rows().at(static_cast<std::size_t>(spin.OuterRow)).Name, "TMonitor");

    // Win64 names HINST for the hInst parameter of VclInit; Win32 names LongInt.
    const auto vclParams = win64.Params(LastRow(win64, "VclInit"));
    ASSERT_EQ(vclParams.size(), 4u);
    // Index 2 is the third of the four parameters.
    EXPECT_EQ(vclParams[2].TypeName, "HINST");
    EXPECT_EQ(SystemTable("D13Win32").Params(LastRow(SystemTable("D13Win32"), "VclInit"))[2].TypeName, "LongInt");

    // Linux64: the thread attribute record has the nine fields of that target.
    int attrFields = 0;
    const int attr = linux64.FindLast("pthread_attr_t");
    // Counts fields by the owner's position and not by its name, so fields of an earlier row with
    // the same name would stay out of the sum.
    for (const TTableRow& r : linux64.Rows()) attrFields += (r.Op == TRowOp::Field && r.OwnerRow == attr) ? 1 : 0;
    EXPECT_EQ(attrFields, 9);
    // -1 is the answer for a name without a row, here a constant that this target's table must not
    // have.
    EXPECT_EQ(linux64.FindLast("PTHREAD_ATTR_SIZE"), -1);
    EXPECT_EQ(LastRow(linux64, "TSize_T").Kind, "ktUInt32");
}

TEST(IntrinsicTables, SampleRowsReadAsWritten) {
    const TPredefinedTable& d12 = IntrinsicTable("d12d13");
    const TTableRow& eof = LastRow(d12, "EOF");
    // Line counts from 1 within the file, title line included, so it is not the position in Rows.
    EXPECT_EQ(eof.Line, 42u) << "row 41, after the title line";
    EXPECT_EQ(eof.Slot, static_cast<std::int16_t>(wrEof_Text));
    const auto eofParams = d12.Params(eof);
    ASSERT_EQ(eofParams.size(), 1u);
    EXPECT_EQ(eofParams[0].Mode, TRowParamMode::Var);
    EXPECT_EQ(eofParams[0].TypeName, "Text");
    // Pascal allows EOF without an argument, and the table expresses that as a parameter with a
    // default.
    EXPECT_TRUE(eofParams[0].HasDefault);
    // The BuiltIn functions tested further down belong to the Win32 table; the general one must be
    // without them.
    EXPECT_EQ(d12.FindLast("BuiltInSin"), -1);
    EXPECT_EQ(d12.FindLast("CmdLine"), -1);

    const TPredefinedTable& win32 = IntrinsicTable("d12d13win32");
    // Elements 28 to 57 are the BuiltIn functions, 57 - 28 + 1 = 30 rows, the same number by which
    // this table's function count exceeds that of "d12d13". Testing both ends and the following
    // Chr catches a row lost from the block.
    EXPECT_EQ(win32.Rows()[28].Name, "BuiltInArcTan");
    EXPECT_EQ(win32.Rows()[28].Slot, static_cast<std::int16_t>(wrBuiltInArcTan_Extended));
    EXPECT_EQ(win32.Rows()[57].Slot, static_cast<std::int16_t>(wrBuiltInTan_Single));
    EXPECT_EQ(win32.Rows()[58].Name, "Chr");

    const TPredefinedTable& common = IntrinsicTable("common");
    const TTableRow& copy = LastRow(common, "Copy");
    EXPECT_EQ(copy.TypeName, "array") << "the later Copy row is the array overload";
    EXPECT_EQ(LastRow(common, "CmdLine").TypeName, "PChar");
    // CmdLine accounts for the one function by which the two tables' counts differ.
    EXPECT_EQ(IntrinsicTable("common-nocmdline").FindLast("CmdLine"), -1);
    const TTableRow& str = LastRow(common, "Str");
    const auto strParams = common.Params(str);
    ASSERT_EQ(strParams.size(), 4u);
    EXPECT_EQ(strParams[1].Mode, TRowParamMode::Value);
    // A value parameter may have no type at all. An empty type name alone therefore doesn't make
    // the mode one of the untyped ones, which stand for var, const and out parameters.
    EXPECT_TRUE(strParams[1].TypeName.empty());
    EXPECT_EQ(strParams[3].Mode, TRowParamMode::UntypedVar);
    EXPECT_TRUE(strParams[3].HasDefault);
}

}  // namespace
}  // namespace orl
