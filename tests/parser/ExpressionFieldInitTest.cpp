// Assignments in a constructor's code that repeat what the zeroed memory of
// a new object already holds, found while the right side is read in a full
// parse.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TFieldInitCase {
    const char* Name;
    const char* Assignment;  // to the field FValue, of type FieldType
    const char* FieldType;
    TElementFlags Expected;
};

class FieldInitInConstructor : public ::testing::TestWithParam<TFieldInitCase> {};

TEST_P(FieldInitInConstructor, MarksOnlyZeroValues) {
    const TFieldInitCase& c = GetParam();
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("U.pas", std::string("unit U;\ninterface\ntype\n  T = class\n    FValue: ") + c.FieldType +
                               ";\n    constructor Create;\n  end;\nfunction Unassigned: Variant;\n"
                               "implementation\nfunction Unassigned: Variant;\nbegin\nend;\n"
                               "constructor T.Create;\nbegin\n  " +
                               c.Assignment + "\nend;\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TAbsPascalVariable* field = nullptr;
    for (TAbsElement* e : run.Globals().AllIds().FieldsList->Items())
        if (e != nullptr && e->Name() == "FValue") field = static_cast<TAbsPascalVariable*>(e);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->ZeroInit(), c.Expected);
}

const TFieldInitCase kFieldInitCases[] = {
    {"Zero", "FValue := 0;", "Integer", efZeroInitField},
    {"One", "FValue := 1;", "Integer", efNone},
    {"ZeroInSum", "FValue := 0 + 1;", "Integer", efNone},
    {"EmptyString", "FValue := '';", "string", efZeroInitField},
    {"Text", "FValue := 'a';", "string", efNone},
    {"ZeroBeforeEnd", "FValue := 0", "Integer", efZeroInitField},
    {"ZeroTimes", "FValue := 0 * 2;", "Integer", efNone},
    {"True", "FValue := True;", "Boolean", efNone},
    {"False", "FValue := False;", "Boolean", efZeroInitField},
    {"FalseBeforeEnd", "FValue := False", "Boolean", efZeroInitField},
    {"FalseInExpression", "FValue := False or (1 > 2);", "Boolean", efNone},
    {"FalseAfterEarlierSet", "FValue := True; FValue := False;", "Boolean", efNone},
    {"FalseInLoop", "while FValue do FValue := False;", "Boolean", efNone},
    {"Unassigned", "FValue := Unassigned;", "Variant", efZeroInitField},
    {"ZeroToVariant", "FValue := 0;", "Variant", efNone},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldInitInConstructor, ::testing::ValuesIn(kFieldInitCases),
                         [](const ::testing::TestParamInfo<TFieldInitCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orl::testing_parser
