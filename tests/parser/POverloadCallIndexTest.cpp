// The overload index: for every call shape (exact types, widening, variants,
// untyped arguments, nil, literals of each range, records, classes of one
// line of descent, open arrays, default parameters, var parameters,
// functions beside procedures, methods of a class and its descendant,
// overloads declared after the first calls, and calls that no overload takes
// exactly: other records, descendants' objects, integers of other sizes,
// literals, untyped and var parameters, overloads spread over a hierarchy;
// calls that none takes at all, made again, also with an argument cast to
// its own type)
// the model is the same whether the calls are looked up in the index,
// weighed against the few overloads it gives, or scored in full.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/POverloadCallIndex.h"
#include "predefined/PPreDef.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

namespace fs = std::filesystem;

const fs::path& FixtureDir() {
    static const fs::path dir = fs::path(ORTOLANE_FIXTURES_DIR) / "parser" / "overload_index";
    return dir;
}

std::string ReadText(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TParsed {
    std::string Dump;
    std::size_t ByIndex = 0;
    std::size_t Narrowed = 0;
    std::size_t Recalled = 0;
};

TParsed ParseShapes(int MinSet) {
    TParseRun run(TCompilerVersion::D11Win32);
    run.Globals().OverloadIndexMinSet = MinSet;
    run.AddUnitsFromFolder(FixtureDir().string());
    run.ParseMain("OvlMain.dpr", ReadText(FixtureDir() / "OvlMain.dpr"));
    TParsed parsed;
    parsed.Dump = run.Dump();
    for (const char* name : {"OvlMain", "OvlShapes", "OvlLate", "OvlFew", "OvlMisfit"})
        if (TCodeParser* parser = run.Parser(name)) {
            parsed.ByIndex += parser->NumCallsByIndex();
            parsed.Narrowed += parser->NumCallsNarrowed();
            parsed.Recalled += parser->NumCallsRecalled();
        }
    return parsed;
}

// The first line where two dumps differ, with the element it belongs to;
// empty when they are the same.
std::string FirstDifference(const std::string& A, const std::string& B) {
    std::istringstream a(A), b(B);
    std::string lineA, lineB, element;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(n) + " of " + element + ":\n  " + lineA + "\n  " + lineB;
        if (lineA.rfind("    ", 0) != 0) element = lineA;
    }
}

TEST(OverloadCallIndex, ChoosesWhatFullScoringChooses) {
    const TParsed scored = ParseShapes(INT_MAX);
    ASSERT_EQ(scored.Dump.find("error:"), std::string::npos) << scored.Dump.substr(0, 2000);
    EXPECT_EQ(scored.ByIndex, 0u);
    EXPECT_EQ(scored.Narrowed, 0u);
    EXPECT_EQ(scored.Recalled, 0u);
    for (const int minSet : {0, 9}) {
        const TParsed indexed = ParseShapes(minSet);
        // The index decides most calls here, or gives the few overloads
        // that may take them; the rest fall back to scoring.
        EXPECT_GT(indexed.ByIndex, 40u) << minSet;
        EXPECT_GT(indexed.Narrowed, 100u) << minSet;
        EXPECT_EQ(FirstDifference(indexed.Dump, scored.Dump), "") << minSet;
    }
}

// A call that no overload takes, or of an argument of unknown type, made
// again takes the choice made for the first (the last overload left when
// every one misfits, or none), also with variables of the same types of
// other routines: the same as weighing them all, also where overloads
// declared in between make it another.
TEST(OverloadCallIndex, ACallMadeAgainIsChosenAsItWasWhileItsOverloadsStay) {
    const TParsed scored = ParseShapes(INT_MAX);
    for (const int minSet : {0, 9}) {
        const TParsed indexed = ParseShapes(minSet);
        // Those of the routines' own variables among them.
        EXPECT_GE(indexed.Recalled, 30u) << minSet;
        EXPECT_EQ(FirstDifference(indexed.Dump, scored.Dump), "") << minSet;
    }
}

// Calls with records of types of their own that no overload takes, one
// after another: the overloads are weighed for the first alone, the others
// take its choice (the last overload left), as weighing them all gives;
// so do calls with objects of classes no overload takes.
TEST(OverloadCallIndex, CallsWithRecordsOfTypesNoOverloadTakesWeighTheOverloadsOnce) {
    std::string unit = "unit U;\ninterface\ntype\n";
    for (int i = 0; i < 12; ++i) unit += "  TR" + std::to_string(i) + " = record X: Integer; end;\n";
    for (int i = 0; i < 6; ++i) unit += "  TQ" + std::to_string(i) + " = record X: Integer; end;\n";
    for (int i = 0; i < 3; ++i) unit += "  TK" + std::to_string(i) + " = class end;\n";
    for (int i = 0; i < 12; ++i) unit += "procedure P(const A: TR" + std::to_string(i) + "); overload;\n";
    unit += "procedure Run;\nimplementation\n";
    for (int i = 0; i < 12; ++i) unit += "procedure P(const A: TR" + std::to_string(i) + ");\nbegin\nend;\n";
    unit += "var\n";
    for (int i = 0; i < 6; ++i) unit += "  Q" + std::to_string(i) + ": TQ" + std::to_string(i) + ";\n";
    for (int i = 0; i < 3; ++i) unit += "  K" + std::to_string(i) + ": TK" + std::to_string(i) + ";\n";
    unit += "procedure Run;\nbegin\n";
    for (int i = 0; i < 6; ++i) unit += "  P(Q" + std::to_string(i) + ");\n";
    for (int i = 0; i < 3; ++i) unit += "  P(K" + std::to_string(i) + ");\n";
    unit += "end;\nend.\n";
    const auto parse = [&](int MinSet, std::size_t& Recalled) {
        TParseRun run(TCompilerVersion::D11Win32);
        run.Globals().OverloadIndexMinSet = MinSet;
        run.AddUnit("U.pas", unit);
        run.ParseMain("M.dpr", "program M;\nuses U;\nbegin\n  Run;\nend.\n");
        TCodeParser* parser = run.Parser("U");
        Recalled = parser != nullptr ? parser->NumCallsRecalled() : 0;
        return run.Dump();
    };
    std::size_t scoredRecalled = 0, recalled = 0;
    const std::string scored = parse(INT_MAX, scoredRecalled);
    ASSERT_EQ(scored.find("error:"), std::string::npos) << scored.substr(0, 2000);
    const std::string indexed = parse(0, recalled);
    EXPECT_EQ(FirstDifference(indexed, scored), "");
    // The first call of each kind is weighed, the others recalled.
    EXPECT_EQ(recalled, 7u);
}

// A group follows its list: entries dropped, moved by a sort or appended
// make it anew, so that the positions it gives are the list's own.
TEST(OverloadCallIndex, AGroupIsMadeAnewWhenItsListChanges) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("T.dpr", "program T;\nbegin\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TAnalysisGlobals& globals = run.Globals();
    const auto type = [&](const char* Name) { return static_cast<TPascalType*>(PredefinedByName(globals, Name)); };
    const auto overload = [&](const char* TypeName, int Line) {
        TPascalProcedure* p = NewPooledProcedure(globals, "Q", TLoc{0, Line}, efModuleGlobal_Scope);
        p->IncludeDirective(pdOverload);
        TPascalParameter* param = NewPooledParameter(globals, "A", TLoc{0, Line}, efLocal_Scope, efValue_Param);
        param->SetPasType(type(TypeName));
        param->SetPasTypeKind(type(TypeName)->PasTypeKind());
        param->SetSubProgOwner(p);
        p->AddParam(param);
        return p;
    };
    const auto classify = [](const TAbsSubprog* Sub, int Position) {
        return TOverloadCallIndex::TFirstParam{Sub->GetParam(Position)->PasType(), false};
    };
    TIdList list;
    TPascalProcedure* byInteger = overload("Integer", 1);
    TPascalProcedure* byString = overload("AnsiString", 2);
    TPascalProcedure* byInteger2 = overload("Integer", 3);
    for (TPascalProcedure* p : {byInteger, byString, byInteger2}) list.AddId(p);
    TOverloadCallIndex index;
    const auto integers = [&] {
        const TIdPositions* positions = list.PositionsWithKey(byInteger->NameKey());
        std::vector<TAbsElement*> found;
        if (positions == nullptr) return found;
        std::vector<int> at;
        TOverloadCallIndex::Candidates(index.Group(list, byInteger->NameKey(), *positions, {}, classify),
                                       type("Integer"), at);
        for (const int position : at) found.push_back(list.Item(position));
        return found;
    };
    EXPECT_EQ(integers(), (std::vector<TAbsElement*>{byInteger, byInteger2}));
    list.SetItem(0, nullptr);
    list.RemoveNilPointers();
    EXPECT_EQ(integers(), (std::vector<TAbsElement*>{byInteger2}));
    TPascalProcedure* byInteger3 = overload("Integer", 4);
    list.AddId(byInteger3);
    EXPECT_EQ(integers(), (std::vector<TAbsElement*>{byInteger2, byInteger3}));
    // Entries of one name, owner and module end reversed: the same number
    // of positions, each now another element's.
    list.Sort();
    EXPECT_EQ(integers(), (std::vector<TAbsElement*>{byInteger3, byInteger2}));
}

// A group made when no declaration was open takes the routines appended
// since and those given their parameters since, as a group made anew would;
// one made while a declaration was open, or before a type declaration, is
// made anew.
TEST(OverloadCallIndex, AGroupTakesWhatWasDeclaredSinceItWasMade) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("T.dpr", "program T;\nbegin\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TAnalysisGlobals& globals = run.Globals();
    const auto type = [&](const char* Name) { return static_cast<TPascalType*>(PredefinedByName(globals, Name)); };
    const auto give = [&](TPascalProcedure* P, const char* TypeName) {
        TPascalParameter* param = NewPooledParameter(globals, "A", TLoc{0, 1}, efLocal_Scope, efValue_Param);
        param->SetPasType(type(TypeName));
        param->SetPasTypeKind(type(TypeName)->PasTypeKind());
        param->SetSubProgOwner(P);
        P->AddParam(param);
    };
    const auto routine = [&](int Line) {
        TPascalProcedure* p = NewPooledProcedure(globals, "Q", TLoc{0, Line}, efModuleGlobal_Scope);
        p->IncludeDirective(pdOverload);
        return p;
    };
    const auto classify = [](const TAbsSubprog* Sub, int Position) {
        return TOverloadCallIndex::TFirstParam{Sub->GetParam(Position)->PasType(), false};
    };
    TIdList list;
    TOverloadCallIndex index;
    TOverloadCallIndex::TDeclarations declarations;
    std::int32_t key = 0;
    const auto taking = [&](const char* TypeName) {
        std::vector<TAbsElement*> found;
        const TIdPositions* positions = list.PositionsWithKey(key);
        if (positions == nullptr) return found;
        std::vector<int> at;
        TOverloadCallIndex::Candidates(index.Group(list, key, *positions, declarations, classify), type(TypeName), at);
        for (const int position : at) found.push_back(list.Item(position));
        return found;
    };
    // Each routine is listed first and given its parameters in a parameter
    // list, as the parser declares it.
    const auto declare = [&](TPascalProcedure* P, const char* TypeName) {
        list.AddId(P);
        key = P->NameKey();
        const TOverloadCallIndex::TDeclarationScope parameters(declarations, false);
        if (TypeName != nullptr) give(P, TypeName);
    };
    TPascalProcedure* byInteger = routine(1);
    declare(byInteger, "Integer");
    EXPECT_EQ(taking("Integer"), (std::vector<TAbsElement*>{byInteger}));
    TPascalProcedure* byString = routine(2);
    declare(byString, "AnsiString");
    TPascalProcedure* byInteger2 = routine(3);
    declare(byInteger2, "Integer");
    EXPECT_EQ(taking("Integer"), (std::vector<TAbsElement*>{byInteger, byInteger2}));
    EXPECT_EQ(taking("AnsiString"), (std::vector<TAbsElement*>{byString}));
    // A routine declared without parameters, given some by a later list
    // (an implementation that names them), comes in its place.
    TPascalProcedure* bare = routine(4);
    declare(bare, nullptr);
    TPascalProcedure* byInteger3 = routine(5);
    declare(byInteger3, "Integer");
    EXPECT_EQ(taking("Integer"), (std::vector<TAbsElement*>{byInteger, byInteger2, byInteger3}));
    {
        const TOverloadCallIndex::TDeclarationScope parameters(declarations, false);
        give(bare, "Integer");
    }
    EXPECT_EQ(taking("Integer"), (std::vector<TAbsElement*>{byInteger, byInteger2, bare, byInteger3}));
    // Looked up while a declaration is open: what that declaration makes
    // after the look-up is taken at the next one.
    TPascalProcedure* late = routine(6);
    list.AddId(late);
    {
        const TOverloadCallIndex::TDeclarationScope parameters(declarations, false);
        EXPECT_EQ(taking("AnsiString"), (std::vector<TAbsElement*>{byString}));
        give(late, "AnsiString");
    }
    EXPECT_EQ(taking("AnsiString"), (std::vector<TAbsElement*>{byString, late}));
    // A type declaration may change what a parameter's type is: the group
    // is made anew after it.
    const TPascalType* integer = byInteger->GetParam(0)->PasType();
    byInteger->GetParam(0)->SetPasType(type("AnsiString"));
    { const TOverloadCallIndex::TDeclarationScope typeDeclaration(declarations, true); }
    EXPECT_EQ(taking("AnsiString"), (std::vector<TAbsElement*>{byInteger, byString, late}));
    byInteger->GetParam(0)->SetPasType(const_cast<TPascalType*>(integer));
}

}  // namespace
}  // namespace orl::testing_parser
