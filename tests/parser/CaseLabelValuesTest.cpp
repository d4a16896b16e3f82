// What a case label keeps of each of its values: the element its lower
// bound (or the value) names and the one its upper bound names, as the
// reader of the values gives them; a value that names nothing keeps
// nothing, not the last name found before it.

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "model/PStruct.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TLabelRow {
    const char* Title;
    const char* Label;  // the label's values, before its ":"
    const char* Kept;   // "Low..High" per value, joined by ", "; "-" for none
};

const TLabelRow kLabelRows[] = {
    {"RangeOfNames", "kA..kC", "kA..kC"},
    {"OneName", "K1", "K1..K1"},
    {"NamesAndRanges", "kA, kB..kC", "kA..kA, kB..kC"},
    {"Call", "Ord(kB)", "Ord..Ord"},
    {"LowerBoundOfASum", "K1 + 1..K2", "K1..K2"},
    {"LiteralLowerBound", "0..K2", "-..K2"},
    {"UnitQualified", "Main.K1..Main.K2", "K1..K2"},
    {"UnknownName", "Missing", "-..-"},
    {"Literals", "1, 2..3", "-..-, -..-"},
};

void PrintTo(const TLabelRow& Row, std::ostream* Out) { *Out << Row.Title; }

std::string NameOf(const TAbsElement* Element) { return Element != nullptr ? Element->Name() : "-"; }

std::string KeptValues(const std::string& Label) {
    const std::string text = "unit Main;\n"
                             "interface\n"
                             "type\n"
                             "  TKind = (kA, kB, kC);\n"
                             "const\n"
                             "  K1 = 1;\n"
                             "  K2 = 5;\n"
                             "procedure Run(K: TKind; N: Integer);\n"
                             "implementation\n"
                             "procedure Run(K: TKind; N: Integer);\n"
                             "begin\n"
                             "  case K of\n"
                             "    kC: ;\n"
                             "  end;\n"
                             "  case N of\n"
                             "    " + Label + ": ;\n"
                             "  end;\n"
                             "end;\n"
                             "end.\n";
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("Main.pas", text);
    if (!run.Error().empty()) return "error: " + run.Error();
    TCodeParser* parser = run.Parser("Main");
    if (parser == nullptr) return "no parser";
    const IStructureList& cases = parser->Structures().CaseStructures;
    if (cases->Count() != 2) return "cases: " + std::to_string(cases->Count());
    const auto* second = static_cast<const TCaseStructure*>(cases->Get(1));
    if (second->CaseLabels().size() != 1) return "labels: " + std::to_string(second->CaseLabels().size());
    const TCaseLabel& label = *second->CaseLabels().front();
    std::string kept;
    for (std::size_t i = 0; i < label.CaseListsLow().size(); ++i)
        kept += (i > 0 ? ", " : "") + NameOf(label.CaseListsLow()[i]) + ".." + NameOf(label.CaseListsHigh()[i]);
    return kept;
}

class CaseLabelValues : public ::testing::TestWithParam<TLabelRow> {};

TEST_P(CaseLabelValues, KeepWhatTheirBoundsName) {
    EXPECT_EQ(KeptValues(GetParam().Label), GetParam().Kept) << GetParam().Label;
}

INSTANTIATE_TEST_SUITE_P(Rows, CaseLabelValues, ::testing::ValuesIn(kLabelRows),
                         [](const auto& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
