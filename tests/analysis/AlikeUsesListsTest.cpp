// Units parsed one after another with uses lists alike, or alike but for a
// name, a namespace or what the unit takes from a used unit: once all is
// parsed each module still lists its own names, the modules they are, and
// whether it uses anything of each in its interface or implementation.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "parser/PBasPars.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

// Each entry of a module's list as "name=module:status".
std::vector<std::string> Entries(TDriverRun& Run, const IAutoStringList& Names, const IDynPointerArray& Status) {
    std::vector<std::string> entries;
    if (!Names) return entries;
    for (int i = 0; i < Names->Count(); ++i) {
        const int index = ObjectToModIndex(Names->GetObject(i));
        const TSourceModule* used = index >= 0 ? Run.Modules().GetSrcModule(index) : nullptr;
        const std::intptr_t status =
            Status && i < Status->Count() ? reinterpret_cast<std::intptr_t>(Status->GetListValue(i)) : -1;
        entries.push_back(Names->Get(i) + "=" + (used != nullptr ? used->Name() : "?") + ":" + std::to_string(status));
    }
    return entries;
}

std::string Unit(const std::string& Name, const std::string& IntfUses, const std::string& ImplUses,
                 const std::string& Body = std::string()) {
    return "unit " + Name + ";\ninterface\n" + (IntfUses.empty() ? "" : "uses " + IntfUses + ";\n") +
           "procedure Go" + Name + ";\nimplementation\n" + (ImplUses.empty() ? "" : "uses " + ImplUses + ";\n") +
           "procedure Go" + Name + ";\nbegin\n" + Body + "end;\nend.\n";
}

TEST(AlikeUsesLists, EachModuleKeepsItsOwnEntriesTheirModulesAndStatuses) {
    TempFolder dir;
    dir.Write("App.dpr", "program App;\nuses A, B, C, D, E, F, G, X, Y, Z;\nbegin\nend.\n");
    // B's lists are A's; C's interface is alike but for its one name, D's
    // longer, E's implementation longer; F takes something of X, which A
    // and B do not; G is after a unit whose lists it has none of.
    dir.Write("A.pas", Unit("A", "X", "Y"));
    dir.Write("B.pas", Unit("B", "X", "Y"));
    dir.Write("C.pas", Unit("C", "Y", "Y"));
    dir.Write("D.pas", Unit("D", "X, Y", "Y"));
    dir.Write("E.pas", Unit("E", "X", "Y, Z"));
    dir.Write("F.pas", Unit("F", "X", "Y", "  GoX;\n"));
    dir.Write("G.pas", Unit("G", "X", "Y"));
    for (const char* name : {"X", "Y", "Z"}) dir.Write(std::string(name) + ".pas", Unit(name, "", ""));

    TDriverRun run(dir / "App.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    struct TExpected {
        const char* Module;
        std::vector<std::string> Intf, Impl;
    };
    const std::vector<TExpected> expected = {
        {"A", {"System=System:0", "X=X:0"}, {"Y=Y:0"}},
        {"B", {"System=System:0", "X=X:0"}, {"Y=Y:0"}},
        {"C", {"System=System:0", "Y=Y:0"}, {"Y=Y:0"}},
        {"D", {"System=System:0", "X=X:0", "Y=Y:0"}, {"Y=Y:0"}},
        {"E", {"System=System:0", "X=X:0"}, {"Y=Y:0", "Z=Z:0"}},
        {"F", {"System=System:0", "X=X:2"}, {"Y=Y:0"}},
        {"G", {"System=System:0", "X=X:0"}, {"Y=Y:0"}},
        {"X", {"System=System:0"}, {}},
    };
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Module);
        TSourceModule* m = run.Module(e.Module);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Entries(run, m->UsesIntf(), m->StatusUsesIntf()), e.Intf);
        EXPECT_EQ(Entries(run, m->UsesImpl(), m->StatusUsesImpl()), e.Impl);
    }
}

// What only a unit's parse reads of its uses lists (the lines of their
// names) goes once the unit is parsed, and its lists become those of the
// unit parsed before it where they are alike, while the parse goes on: not
// after all parsing, when their room was left as free blocks among the
// model's. A module still being parsed keeps its own.
TEST(AlikeUsesLists, AParsedUnitLetsGoOfItsParseOnlyListsBeforeTheNextUnitIsParsed) {
    TempFolder dir;
    dir.Write("App.dpr", "program App;\nuses A, B, C;\nbegin\n  GoA;\nend.\n");
    for (const char* name : {"A", "B", "C"}) dir.Write(std::string(name) + ".pas", Unit(name, "", ""));

    TDriverRun run(dir / "App.dpr");
    run.KeepParseData = false;
    const TModuleUsesLists& none = TSourceModule::Uses(nullptr);
    bool checked = false;
    run.OnCounter = [&](int, int) {
        if (checked || run.Captions.empty() || run.Captions.back() != "Parsing unit interface: C") return;
        checked = true;
        const TSourceModule* a = run.Module("A");
        const TSourceModule* b = run.Module("B");
        const TSourceModule* app = run.Modules().GetSrcModule(0);
        ASSERT_TRUE(a != nullptr && b != nullptr && app != nullptr);
        for (const TSourceModule* m : {a, b}) {
            SCOPED_TRACE(m->Name());
            EXPECT_EQ(m->Uses().UsesIntfLines, none.UsesIntfLines);
            EXPECT_EQ(m->Uses().UsesImplLines, none.UsesImplLines);
            EXPECT_EQ(m->UsesImpl(), none.UsesImpl);
            EXPECT_EQ(m->CodeParser(), nullptr);
        }
        EXPECT_EQ(b->UsesIntf(), a->UsesIntf());
        EXPECT_EQ(b->StatusUsesIntf(), a->StatusUsesIntf());
        // The program is parsed last: its lists are its own till then.
        EXPECT_NE(app->Uses().UsesIntfLines, none.UsesIntfLines);
        EXPECT_EQ(app->Uses().UsesIntfLines->Count(), app->UsesIntf()->Count());
    };
    ASSERT_TRUE(run.Run()) << run.Error;
    ASSERT_TRUE(checked);
    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Entries(run, m->UsesIntf(), m->StatusUsesIntf()), std::vector<std::string>{"System=System:0"});
        EXPECT_TRUE(Entries(run, m->UsesImpl(), m->StatusUsesImpl()).empty());
    }
    EXPECT_EQ(Entries(run, run.Modules().GetSrcModule(0)->UsesIntf(), run.Modules().GetSrcModule(0)->StatusUsesIntf()),
              (std::vector<std::string>{"System=System:0", "A=A:1", "B=B:0", "C=C:0"}));
}

}  // namespace
}  // namespace orl
