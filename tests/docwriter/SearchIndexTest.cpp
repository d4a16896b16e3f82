// The search index's script: the same for the same elements in any order,
// members named by their owner's place, anything else written out.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "docwriter/site/NSearchIndex.h"

using namespace orl;

TEST(SearchIndex, TheScriptListsTheEntriesByNameWithTheirOwnersPlaces) {
    std::vector<TSearchEntry> Entries = {
        {"TFoo", "TFoo", "Class", "Unit1", "A1"},
        {"Bar", "TFoo.Bar", "Function", "Unit1", "B2"},
        {"Baz", "TGone.Baz", "Field", "Unit2", "C3"},  // its owner has no page
        {"Unit1", "Unit1", "Module", "", "D4"},
        {"bar", "bar", "Variable", "Unit2", "E5", "(Integer)"},
    };
    const std::string Expected =
        "window.ORL_SEARCH={v:2,x:\"htm\",\n"
        "k:[\"Class\",\"Field\",\"Function\",\"Module\",\"Variable\"],\n"
        "m:[\"Unit1\",\"Unit2\"],\n"
        "n:\"Bar\\nbar\\nBaz\\nTFoo\\nUnit1\",\n"
        "p:\"B2\\nE5\\nC3\\nA1\\nD4\",\n"
        "a:\"2,0,4,4,1,0,1,1,0,0,0,0,3,,0\",\n"
        "q:{2:\"TGone.Baz\"},\n"
        "s:{1:\"(Integer)\"}};\n";
    EXPECT_EQ(SearchIndexScript(Entries, "htm"), Expected);
    std::reverse(Entries.begin(), Entries.end());
    EXPECT_EQ(SearchIndexScript(Entries, "htm"), Expected);
}

TEST(SearchIndex, NoTextEndsItsLiteral) {
    struct TCase {
        const char* Text;
        const char* Literal;
    };
    for (const TCase& C : {TCase{"a\"b\\c", "\"a\\u0022b\\u005cc\""}, TCase{"</script>", "\"\\u003c/script\\u003e\""},
                           TCase{"x\xE2\x80\xA8y", "\"x\\u2028y\""}, TCase{"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
                           TCase{"\xC3", "\"\\ufffd\""}, TCase{"\xC0\xAF", "\"\\ufffd\\ufffd\""},
                           TCase{"a\nb\tc", "\"a\\nb\\u0009c\""}, TCase{"&", "\"\\u0026\""}})
        EXPECT_EQ(JsStringLiteral(C.Text), C.Literal) << C.Text;
}

// A name is one item of a list joined by line feeds, whatever it holds; an
// entry without a kind or a module still gets its numbers.
TEST(SearchIndex, ANameWithAControlCharacterStaysOneItem) {
    const std::vector<TSearchEntry> Entries = {
        {"A\nB", "U.A\nB", "", "", "P1"},
        {"C\x01", "C\x01", "Type", "U", "P2\t", "(a\nb)"},
    };
    const std::string Expected =
        "window.ORL_SEARCH={v:2,x:\"htm\",\n"
        "k:[\"\",\"Type\"],\n"
        "m:[\"U\"],\n"
        "n:\"A\\ufffdB\\nC\\ufffd\",\n"
        "p:\"P1\\nP2\\ufffd\",\n"
        "a:\"0,,0,1,0,0\",\n"
        "q:{0:\"U.A\\ufffdB\"},\n"
        "s:{1:\"(a\\ufffdb)\"}};\n";
    EXPECT_EQ(SearchIndexScript(Entries, "htm"), Expected);
}

// A qualified name held by two entries names the first of them; one that
// only ends in the name, without a dot before it, is written out.
TEST(SearchIndex, AMemberIsNamedByTheFirstPlaceOfItsOwnersName) {
    const std::vector<TSearchEntry> Entries = {
        {"TA", "TA", "Class", "V", "P3"},
        {"Run", "TARun", "Function", "U", "P4"},
        {"Run", "TA.Run", "Procedure", "U", "P1"},
        {"TA", "TA", "Class", "U", "P2"},
    };
    const std::string Expected =
        "window.ORL_SEARCH={v:2,x:\"htm\",\n"
        "k:[\"Class\",\"Function\",\"Procedure\"],\n"
        "m:[\"U\",\"V\"],\n"
        "n:\"Run\\nRun\\nTA\\nTA\",\n"
        "p:\"P1\\nP4\\nP2\\nP3\",\n"
        "a:\"2,0,3,1,0,0,0,0,0,0,1,0\",\n"
        "q:{1:\"TARun\"},\n"
        "s:{}};\n";
    EXPECT_EQ(SearchIndexScript(Entries, "htm"), Expected);
}

// Many long entries, as a large library has: every name and page comes back
// whole and in order.
TEST(SearchIndex, ManyLongEntriesComeBackWhole) {
    std::vector<TSearchEntry> Entries;
    std::string Names, Pages;
    for (int I = 0; I < 3000; ++I) {
        char Number[8];
        std::snprintf(Number, sizeof Number, "%05d", I);
        const std::string Name = "N" + std::string(Number) + std::string(150, 'x');
        const std::string Page = "P" + std::to_string(I) + "#" + std::string(I % 300, 'y');
        Entries.push_back({Name, I % 2 == 0 ? "Unit." + Name : Name, "Variable", "Unit", Page});
        Names += (I > 0 ? "\\n" : "") + Name;
        Pages += (I > 0 ? "\\n" : "") + Page;
    }
    std::reverse(Entries.begin(), Entries.end());
    const std::string Script = SearchIndexScript(Entries, "htm");
    EXPECT_NE(Script.find("\nn:\"" + Names + "\",\np:\"" + Pages + "\",\n"), std::string::npos);
}
