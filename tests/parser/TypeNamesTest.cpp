// Names used as types before (or without) a declaration: the placeholder
// types and the lists of unknown type uses and of pointers to types declared
// later.

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

int CountTypesNamed(TParseRun& Run, const std::string& Name) {
    int count = 0;
    for (TAbsElement* e : Run.Globals().AllIds().TypesList->Items())
        if (e != nullptr && e->Name() == Name) ++count;
    return count;
}

TEST(TypeNames, AnUndeclaredTypeBecomesOnePlaceholderThatLaterUsesFind) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("Names.pas",
                  "unit Names;\ninterface\nvar\n  X: TMissing;\n  Y: TMissing;\nimplementation\nend.\n");
    ASSERT_EQ(run.Error(), "");
    EXPECT_EQ(CountTypesNamed(run, "TMissing"), 1);
    // Only the use that made the placeholder is an unknown type use.
    const IStringLocArray& unknown = run.Parser("Names")->UnknownTypeRefs();
    ASSERT_EQ(unknown->Count(), 1);
    EXPECT_EQ(unknown->GetCaption(0), "TMissing");
    EXPECT_EQ(unknown->GetLocation(0).Line, 3);
    TPascalType* typeOfX = nullptr;
    for (TAbsElement* e : run.Globals().AllIds().VarsList->Items()) {
        auto* v = static_cast<TPascalVariable*>(e);
        if (v->Name() == "X") typeOfX = v->PasType();
        if (v->Name() == "Y") {
            EXPECT_EQ(v->PasType(), typeOfX);
        }
    }
    ASSERT_NE(typeOfX, nullptr);
    EXPECT_FALSE(typeOfX->Declared());
}

TEST(TypeNames, PointersWaitForTheirBaseTypeUntilItIsDeclared) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("Ptrs.pas",
                  "unit Ptrs;\ninterface\ntype\n  PA = ^TA;\n  PB = ^TB;\n  TA = Integer;\nimplementation\nend.\n");
    ASSERT_EQ(run.Error(), "");
    const IAutoStringList& waiting = run.Parser("Ptrs")->UnknownPointerTypes();
    ASSERT_EQ(waiting->Count(), 1);
    EXPECT_EQ(waiting->Get(0), "TB");
    auto* pb = static_cast<TPascalType*>(waiting->GetObject(0));
    EXPECT_EQ(pb->Name(), "PB");
    EXPECT_EQ(pb->PasTypeKind(), ktPointer);
    EXPECT_EQ(pb->BaseType(), nullptr);
    // No placeholder is made for a name after "^".
    EXPECT_EQ(CountTypesNamed(run, "TB"), 0);
}

}  // namespace
}  // namespace orl::testing_parser
