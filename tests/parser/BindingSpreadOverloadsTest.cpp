// Overloads of one name spread over many units, more than are compared pair
// by pair: a call binds the overload of the units it uses, of two of the
// same parameters the one of the unit listed later, never one of a unit out
// of its sight, whether the call's arguments are variables of known types
// (found through the index of first parameters) or a literal (weighed over
// every candidate).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

constexpr int kUnits = 20;

struct TSpreadCase {
    std::string Title;
    bool TwinBLast;  // the main program lists TwinB after TwinA
};

// The texts of one case, kept while its run reads them.
struct TSpreadTexts {
    std::vector<std::pair<std::string, std::string>> Units;
    std::string Main;
};

TSpreadTexts Texts(bool TwinBLast) {
    TSpreadTexts t;
    for (int i = 0; i < kUnits; ++i) {
        const std::string n = std::to_string(i);
        // U0 uses Far, which the main program does not: Far's overload is
        // parsed but out of the main program's sight.
        t.Units.emplace_back("U" + n + ".pas", "unit U" + n + ";\ninterface\ntype\n  TR" + n +
                                                   " = record X: Integer; end;\nprocedure P(const A: TR" + n +
                                                   "); overload; {d" + n + "}\nimplementation\n" +
                                                   (i == 0 ? "uses Far;\n" : "") + "procedure P(const A: TR" + n +
                                                   ");\nbegin\nend;\nend.\n");
    }
    for (const char* twin : {"A", "B"}) {
        const std::string m = std::string(1, static_cast<char>(std::tolower(twin[0])));
        t.Units.emplace_back(std::string("Twin") + twin + ".pas",
                             std::string("unit Twin") + twin + ";\ninterface\nuses U5;\nprocedure P(const A: TR5); overload; {" +
                                 m + "5}\nprocedure P(N: Integer); overload; {" + m +
                                 "i}\nimplementation\nprocedure P(const A: TR5);\nbegin\nend;\nprocedure P(N: "
                                 "Integer);\nbegin\nend;\nend.\n");
    }
    t.Units.emplace_back("Far.pas", "unit Far;\ninterface\nuses U7;\nprocedure P(const A: TR7); overload; {f7}\n"
                                    "procedure P(N: Integer); overload; {fi}\nimplementation\nprocedure P(const A: TR7);\n"
                                    "begin\nend;\nprocedure P(N: Integer);\nbegin\nend;\nend.\n");
    t.Main = "program Main;\nuses\n";
    for (int i = 0; i < kUnits; ++i) t.Main += "  U" + std::to_string(i) + ",\n";
    t.Main += TwinBLast ? "  TwinA, TwinB;\n" : "  TwinB, TwinA;\n";
    t.Main += "var\n  V3: TR3;\n  V5: TR5;\n  V7: TR7;\nbegin\n  P(V3); {u1}\n  P(V5); {u2}\n  P(7); {u3}\n"
              "  P(V7); {u4}\nend.\n";
    return t;
}

class BindingSpreadOverloads : public ::testing::TestWithParam<TSpreadCase> {};

TEST_P(BindingSpreadOverloads, EachCallToTheOverloadInSightOfTheUnitListedLast) {
    const TSpreadTexts texts = Texts(GetParam().TwinBLast);
    TBindCase c{"", {}, texts.Main.c_str(), {}};
    for (const auto& [name, text] : texts.Units) c.Units.emplace_back(name.c_str(), text.c_str());
    const char* last5 = GetParam().TwinBLast ? "b5" : "a5";
    const char* first5 = GetParam().TwinBLast ? "a5" : "b5";
    const char* lastInt = GetParam().TwinBLast ? "bi" : "ai";
    const char* firstInt = GetParam().TwinBLast ? "ai" : "bi";
    c.Checks = {{"P", "d3", "u1"},      {"!P", "d4", "u1"},       {"P", last5, "u2"},   {"!P", first5, "u2"},
                {"!P", "d5", "u2"},     {"P", lastInt, "u3"},     {"!P", firstInt, "u3"}, {"!P", "fi", "u3"},
                {"P", "d7", "u4"},      {"!P", "f7", "u4"}};
    ExpectBindings(c);
}

INSTANTIATE_TEST_SUITE_P(UsesOrders, BindingSpreadOverloads,
                         ::testing::Values(TSpreadCase{"TwinBListedLast", true}, TSpreadCase{"TwinAListedLast", false}),
                         [](const ::testing::TestParamInfo<TSpreadCase>& Info) { return Info.param.Title; });

}  // namespace
}  // namespace orl::testing_parser
