// Which module a unit name used as qualifier stands for: the module itself,
// a unit of its uses lists (with or without its namespace), System.

#include <gtest/gtest.h>

#include <string>

#include "model/PAnalysisGlobals.h"
#include "source/PNamspac.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TQualifierCase {
    const char* Text;
    bool SystemIsNamespace;
    const char* Expected;  // module name, "self", "System" or "" for none
};

void PrintTo(const TQualifierCase& Case, std::ostream* Out) {
    *Out << Case.Text << (Case.SystemIsNamespace ? " (namespace System)" : "");
}

class UnitQualifier : public ::testing::TestWithParam<TQualifierCase> {};

TEST_P(UnitQualifier, NamesTheModule) {
    const TQualifierCase& c = GetParam();
    TParseRun run(TCompilerVersion::DXE2Win32);
    if (c.SystemIsNamespace) {
        auto* handler = new TNamespaceHandler(nullptr, &run.Globals());
        handler->DeclaredNamespaces().Add("System");
        run.Globals().NamespaceHandler.Reset(handler, [](TNamespaceHandler* h) { delete h; });
    }
    run.AddUnit("System.SysUtils.pas", "unit System.SysUtils;\ninterface\nimplementation\nend.\n");
    run.ParseMain("Foo.pas", "unit Foo;\ninterface\nuses System.SysUtils, Missing;\nimplementation\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TCodeParser& parser = *run.Parser("Foo");
    const TModIndex found = parser.GetUnitModIndex(c.Text);
    const std::string expected = c.Expected;
    if (expected.empty()) {
        EXPECT_EQ(found, -1);
    } else if (expected == "self") {
        EXPECT_EQ(found, parser.ModIndex());
    } else if (expected == "System") {
        EXPECT_EQ(found, 1);
    } else {
        EXPECT_EQ(found, run.FindModuleIndex(expected));
        EXPECT_GT(found, 1);
    }
}

const TQualifierCase kCases[] = {
    {"Foo", false, "self"},
    {"foo", false, "self"},
    {"System.Foo", false, "self"},
    {"System.SysUtils", false, "System.SysUtils"},
    {"SysUtils", false, ""},
    {"SysUtils", true, "System.SysUtils"},
    {"System.SysUtils", true, "System.SysUtils"},
    {"Missing", false, ""},
    {"System", false, "System"},
    {"Classes", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnitQualifier, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace orl::testing_parser
