// Operators of one level chained (10 - 5 - 5, 1000 div 10 div 5), run end to
// end: a $IF takes its branch by the value read from the left, a constant
// is of the type of its value so read, and in a statement, a case label and
// a bound each operand of the chain is bound as it would be alone, the
// member the operand before an operator selected steering no name after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/ModuleListing.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

// A $IF whose branch declares the constant <Name>Holds when the expression
// holds, <Name>Fails when it does not.
struct TCondition {
    const char* Name;
    const char* Expression;
    bool Holds;
};

const TCondition kConditions[] = {
    {"Minus", "10 - 5 - 5 = 0", true},
    {"MinusPlus", "10 - 5 + 5 = 10", true},
    {"Div", "100 div 10 div 5 = 2", true},
    {"Mod", "100 mod 7 mod 3 = 2", true},
    {"TimesDiv", "3 * 8 div 5 = 4", true},
    {"Slash", "8 / 4 / 2 = 1", true},
    {"Shifts", "1 shl 4 shr 2 = 4", true},
    {"Relations", "True = False = False", false},
};

// A constant of that value, and the type its value read from the left
// gives (read from the right, each would be of another size or sign).
struct TConstant {
    const char* Name;
    const char* Value;
    const char* Type;
};

const TConstant kConstants[] = {
    {"Difference", "1 - 200 - 300", "Signed 16-bit Integer"},     // -499, not 101
    {"Balance", "1000 - 500 + 500", "Signed 16-bit Integer"},     // 1000, not 0
    {"Quotient", "1000 div 10 div 5", "Signed 8-bit Integer"},    // 20, not 500
    {"Scaled", "1000 div 10 * 5", "Signed 16-bit Integer"},       // 500, not 20
    {"Shifted", "1 shl 16 shr 4", "Signed 16-bit Integer"},       // 4096, not 2
};

std::string UnitText() {
    std::string text = "unit Chains;\n\ninterface\n\nconst\n";
    for (const TCondition& c : kConditions)
        text += std::string("{$IF ") + c.Expression + "}\n  " + c.Name + "Holds = 1;\n{$ELSE}\n  " + c.Name +
                "Fails = 1;\n{$IFEND}\n";
    for (const TConstant& c : kConstants) text += std::string("  ") + c.Name + " = " + c.Value + ";\n";
    return text + R"(
type
  TPair = record
    Lo, Hi, Step: Integer;
  end;

const
  Hi = 9;
  Step = 1;
  Pair: TPair = (Lo: 0; Hi: 5; Step: 2);

type
  TSlots = array[Pair.Lo - Pair.Hi - Step..Hi] of Integer;

procedure Count(N: Integer);

implementation

procedure Count(N: Integer);
var
  V: TPair;
begin
  N := V.Lo - V.Hi - Step;
  N := V.Lo - Step - Hi - Step;
  case N of
    Hi - Step - Step: N := Pair.Hi - Hi - Step;
  end;
end;

end.
)";
}

class OperatorChains : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        const std::string dir = Home->Root + "/src";
        WriteText(dir + "/Chains.pas", UnitText());
        WriteText(Home->Root + "/Chains.orp", "[General]\nOutputRootDir=" + Home->Root + "/Out\nKeepXML=1\n"
                                              "[Project]\nPath=" + dir + "/Chains.pas\n");
        Result = new TProgramResult(Home->Run({Home->Root + "/Chains.orp", "/Q"}, {}, kTimeLimitMs));
        const std::string xml = Home->Root + "/Out/Chains/Chains.xml";
        Xml = new std::string(Result->ExitCode == 0 ? ReadFileBytes(xml) : std::string());
        Listing = new TModuleListing(Home->Root + "/Out/Chains", "Chains");
    }
    static void TearDownTestSuite() {
        delete Listing;
        delete Xml;
        delete Result;
        delete Home;
    }
    static TConsoleHome* Home;
    static TProgramResult* Result;
    static std::string* Xml;
    static TModuleListing* Listing;
};
TConsoleHome* OperatorChains::Home = nullptr;
TProgramResult* OperatorChains::Result = nullptr;
std::string* OperatorChains::Xml = nullptr;
TModuleListing* OperatorChains::Listing = nullptr;

TEST_F(OperatorChains, AConditionTakesTheBranchOfItsValueReadFromTheLeft) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    for (const TCondition& c : kConditions) {
        EXPECT_EQ(!ExportRecordOf(*Xml, std::string(c.Name) + "Holds").empty(), c.Holds) << c.Expression;
        EXPECT_EQ(!ExportRecordOf(*Xml, std::string(c.Name) + "Fails").empty(), !c.Holds) << c.Expression;
    }
}

TEST_F(OperatorChains, AConstantIsOfTheTypeOfItsValueReadFromTheLeft) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    for (const TConstant& c : kConstants)
        EXPECT_NE(ExportRecordOf(*Xml, c.Name).find(std::string("<TypeName>") + c.Type + "</TypeName>"),
                  std::string::npos)
            << c.Name << " = " << c.Value << "\n" << ExportRecordOf(*Xml, c.Name);
}

// Hi and Step after a member (V.Hi, Pair.Hi) are the unit's constants,
// wherever they stand in the chain; a field is bound only after its dot.
TEST_F(OperatorChains, EachOperandOfAChainIsBoundAsAlone) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    const std::string text = UnitText();
    const std::string hi = Listing->Bindings(LineHolding(text, "  Hi = 9;"), "Hi").at(0);
    const std::string step = Listing->Bindings(LineHolding(text, "  Step = 1;"), "Step").at(0);
    const std::vector<std::string> fields = Listing->Bindings(LineHolding(text, "    Lo, Hi, Step: Integer;"), "Hi");
    ASSERT_FALSE(hi.empty());
    ASSERT_FALSE(step.empty());
    ASSERT_EQ(fields.size(), 1u);
    const struct {
        const char* Line;
        std::vector<std::string> Hi, Step;
    } lines[] = {
        {"  TSlots = array[Pair.Lo - Pair.Hi - Step..Hi] of Integer;", {fields[0], hi}, {step}},
        {"  N := V.Lo - V.Hi - Step;", {fields[0]}, {step}},
        {"  N := V.Lo - Step - Hi - Step;", {hi}, {step, step}},
        {"    Hi - Step - Step: N := Pair.Hi - Hi - Step;", {hi, fields[0], hi}, {step, step, step}},
    };
    for (const auto& l : lines) {
        const int line = LineHolding(text, l.Line);
        EXPECT_EQ(Listing->Bindings(line, "Hi"), l.Hi) << l.Line << "\n" << Listing->Line(line);
        EXPECT_EQ(Listing->Bindings(line, "Step"), l.Step) << l.Line << "\n" << Listing->Line(line);
    }
}

}  // namespace
}  // namespace orl::test
