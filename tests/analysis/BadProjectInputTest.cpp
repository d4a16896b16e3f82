// Projects a user may hand over by mistake or that real code holds: cycles
// of interface uses through several units, files that hold no module, unit
// names beyond ASCII, long else-if chains, and short unit names completed
// through the naming unit's namespace. Each ends in a clear message naming a
// file, or parses, whatever order the units are met in.

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <random>
#include <string>

#include "analysis/PManager.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

std::string Unit(const std::string& Name, const std::string& IntfUses, const std::string& ImplUses = "") {
    std::string text = "unit " + Name + ";\ninterface\n";
    if (!IntfUses.empty()) text += "uses " + IntfUses + ";\n";
    text += "implementation\n";
    if (!ImplUses.empty()) text += "uses " + ImplUses + ";\n";
    return text + "end.\n";
}

std::string Program(const std::string& Uses) { return "program Main;\nuses " + Uses + ";\nbegin\nend.\n"; }

TEST(InterfaceCycles, EveryLengthEndsWithTheCircularReferenceError) {
    for (const int length : {3, 4, 7}) {
        TempFolder dir;
        for (int i = 1; i <= length; ++i)
            dir.Write("U" + std::to_string(i) + ".pas",
                      Unit("U" + std::to_string(i), "U" + std::to_string(i % length + 1)));
        dir.Write("Main.dpr", Program("U1"));
        TDriverRun run(dir / "Main.dpr");
        ASSERT_FALSE(run.Run()) << length;
        EXPECT_EQ(run.Error.rfind("Circular reference between ", 0), 0u) << run.Error;
        EXPECT_NE(run.Error.find(dir / "U1.pas"), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find(dir / ("U" + std::to_string(length) + ".pas")), std::string::npos) << run.Error;
    }
}

// Runs Fn on a thread of its own with a stack of Bytes: a long chain of
// units then finds the stack's end at a size a test can write.
template <class Fn>
void OnSmallStack(std::size_t Bytes, Fn fn) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, Bytes), 0);
    pthread_t thread;
    auto entry = [](void* arg) -> void* {
        (*static_cast<Fn*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, entry, &fn), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(UsesChains, AChainLongerThanTheStackHoldsEndsInAnErrorNamingTheFiles) {
    // Each unit uses the next, in its interface or in its implementation:
    // every one is read inside the reading of the one before.
    for (const bool inInterface : {true, false}) {
        SCOPED_TRACE(inInterface ? "interface" : "implementation");
        TempFolder dir;
        constexpr int kUnits = 3000;
        for (int i = 1; i <= kUnits; ++i) {
            const std::string next = i < kUnits ? "U" + std::to_string(i + 1) : "";
            dir.Write("U" + std::to_string(i) + ".pas",
                      Unit("U" + std::to_string(i), inInterface ? next : "", inInterface ? "" : next));
        }
        dir.Write("Main.dpr", Program("U1"));
        bool parsed = true;
        std::string error;
        OnSmallStack(1024 * 1024, [&] {
            TDriverRun run(dir / "Main.dpr");
            parsed = run.Run();
            error = run.Error;
        });
        EXPECT_FALSE(parsed);
        EXPECT_EQ(error.rfind("Units use one another too deeply: " + (dir / "U"), 0), 0u) << error;
        EXPECT_NE(error.find(" after "), std::string::npos) << error;
    }
}

// Two units that name each other: the unit whose interface is parsed first
// (the one the program reaches first) reports, naming the unit it uses first.
TEST(InterfaceCycles, TwoUnitsAreNamedUsedUnitFirst) {
    struct Case {
        const char* ProgramUses;
        const char* First;
        const char* Second;
    };
    for (const Case& c : {Case{"A", "B", "A"}, Case{"B", "A", "B"}, Case{"A, B", "B", "A"}}) {
        TempFolder dir;
        dir.Write("A.pas", Unit("A", "B"));
        dir.Write("B.pas", Unit("B", "A"));
        dir.Write("Main.dpr", Program(c.ProgramUses));
        TDriverRun run(dir / "Main.dpr");
        ASSERT_FALSE(run.Run()) << c.ProgramUses;
        // The second unit's uses clause, on its row 3, closes the circle.
        const std::string second = dir / (std::string(c.Second) + ".pas");
        EXPECT_EQ(run.Error, "Circular reference between " + (dir / (std::string(c.First) + ".pas")) + " and " +
                                 second + " (" + second + " row 3 names " + c.First + ")")
            << c.ProgramUses;
    }
}

TEST(InterfaceCycles, ACycleThroughAnImplementationUsesClauseParses) {
    TempFolder dir;
    dir.Write("U1.pas", Unit("U1", "U2"));
    dir.Write("U2.pas", Unit("U2", "", "U3"));
    dir.Write("U3.pas", Unit("U3", "U1"));
    dir.Write("U4.pas", Unit("U4", "U3", "U1"));
    dir.Write("Main.dpr", Program("U4, U1"));
    TDriverRun run(dir / "Main.dpr");
    EXPECT_TRUE(run.Run()) << run.Error;
    for (const char* name : {"U1", "U2", "U3", "U4"}) {
        ASSERT_NE(run.Module(name), nullptr) << name;
        EXPECT_TRUE(run.Module(name)->IntfDone()) << name;
    }
}

struct TNoModuleCase {
    const char* Name;
    const char* File;  // the file that holds no module
    std::string Text;
};

std::string RandomBytes(unsigned Seed) {
    std::mt19937 rng(Seed);
    std::string bytes(3000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
    return bytes;
}

TEST(FilesWithoutModule, EndWithAnErrorNamingTheFile) {
    const TNoModuleCase cases[] = {
        {"EmptyMain", "Main.dpr", ""},
        {"BlankMain", "Main.dpr", "\n   \n\t\n"},
        {"CommentOnlyMain", "Main.dpr", "{ nothing here }\n// nor here\n"},
        {"ProseMain", "Main.dpr", "This is a letter about the project.\nIt holds no code.\n"},
        {"RandomMain", "Main.dpr", RandomBytes(1)},
        {"RandomMain2", "Main.dpr", RandomBytes(2)},
        {"CommentOnlyUnit", "Used.pas", "(* a unit to come *)\n"},
        {"RandomUnit", "Used.pas", RandomBytes(3)},
        {"ProseUnit", "Used.pas", "Notes for the next release.\n"},
    };
    for (const TNoModuleCase& c : cases) {
        TempFolder dir;
        if (std::string(c.File) == "Main.dpr") {
            dir.Write("Main.dpr", c.Text);
        } else {
            dir.Write("Main.dpr", Program("Used"));
            dir.Write(c.File, c.Text);
        }
        TDriverRun run(dir / "Main.dpr");
        ASSERT_FALSE(run.Run()) << c.Name;
        EXPECT_NE(run.Error.find(dir / c.File), std::string::npos) << c.Name << ": " << run.Error;
    }
}

TEST(UnitNames, LetterCaseBeyondAsciiIsFolded) {
    TempFolder dir;
    dir.Write("\xC3\xBC" "ber" "\xC3\xA9t\xC3\xA9.pas", Unit("\xC3\xBC" "ber" "\xC3\xA9t\xC3\xA9", ""));
    dir.Write("\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C.pas",
              Unit("\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C", ""));
    // The uses clause spells both names in capitals.
    dir.Write("Main.dpr", Program("\xC3\x9C" "BER\xC3\x89T\xC3\x89, \xD0\x9C\xD0\x9E\xD0\x94\xD0\xA3\xD0\x9B\xD0\xAC"));
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_EQ(run.Modules().NumLoaded(), 3);

    // A unit naming itself in other letter case still names itself.
    TempFolder self;
    self.Write("\xC3\xA9t\xC3\xA9.pas", Unit("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));
    self.Write("Main.dpr", Program("\xC3\xA9t\xC3\xA9"));
    TDriverRun selfRun(self / "Main.dpr");
    ASSERT_FALSE(selfRun.Run());
    EXPECT_NE(selfRun.Error.find("#16"), std::string::npos) << selfRun.Error;
}

TEST(ElseIfChains, ThousandsOfBranchesParse) {
    for (const int branches : {1000, 5000}) {
        std::string text = "program Main;\nvar X: Integer;\nbegin\n  if X = 0 then X := 1\n";
        for (int i = 1; i <= branches; ++i)
            text += "  else if X = " + std::to_string(i) + " then X := " + std::to_string(i + 1) + "\n";
        text += "  else X := 0;\nend.\n";
        TempFolder dir;
        dir.Write("Main.dpr", text);
        TDriverRun run(dir / "Main.dpr");
        EXPECT_TRUE(run.Run()) << branches << ": " << run.Error.substr(0, 200);
    }
}

// The module a uses entry of Unit stands for.
std::string BoundName(TDriverRun& Run, const std::string& Unit, const std::string& Used) {
    TSourceModule* m = Run.Module(Unit);
    if (m == nullptr) return "(no " + Unit + ")";
    // A module created under a name another one took stands for that one.
    if (TSourceModule* real = Run.Modules().GetSrcModule(m->ModuleIndex()); real != nullptr) m = real;
    const IAutoStringList& names = m->UsesIntf();
    for (int i = 0; i < names->Count(); ++i) {
        if (names->Get(i).find(Used) == std::string::npos) continue;
        const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(names->GetObject(i)));
        TSourceModule* used = Run.Modules().GetSrcModule(index);
        if (used != nullptr) used = Run.Modules().GetSrcModule(used->ModuleIndex());
        return used != nullptr ? used->Name() : "(index " + std::to_string(index) + ")";
    }
    return "(not used)";
}

TEST(UnitNamespaces, AShortNameNeverStandsForTheNamingUnitWhateverTheOrder) {
    // Only the .NET compilers complete a short name through the naming unit's
    // own namespace; the native ones take the unit scope names alone.
    for (const auto& [target, otherGets] : {std::pair{TCompilerVersion::D2007NET, "Lib.Core.Variants"},
                                            std::pair{TCompilerVersion::D13Win64, "System.Variants"}})
        for (const char* order : {"Lib.Core.Other, Lib.Core.Variants", "Lib.Core.Variants, Lib.Core.Other"}) {
            TempFolder dir;
            dir.Write("Lib.Core.Other.pas", Unit("Lib.Core.Other", "Variants"));
            dir.Write("Lib.Core.Variants.pas", Unit("Lib.Core.Variants", "Variants"));
            dir.Write("System.Variants.pas", Unit("System.Variants", ""));
            dir.Write("Main.dpr", Program(order));
            TDriverRun run(dir / "Main.dpr", target);
            run.Options.Namespaces = "System";
            // No "uses itself", whichever unit names Variants first.
            ASSERT_TRUE(run.Run()) << order << ": " << run.Error;
            EXPECT_EQ(BoundName(run, "Lib.Core.Other", "Variants"), otherGets) << order;
            // No unit stands for itself: the scope names complete it.
            EXPECT_EQ(BoundName(run, "Lib.Core.Variants", "Variants"), "System.Variants") << order;
        }
    // Met first, the unit's own name is passed over: the scope names complete it.
    TempFolder dir;
    dir.Write("Lib.Core.Variants.pas", Unit("Lib.Core.Variants", "Variants"));
    dir.Write("System.Variants.pas", Unit("System.Variants", ""));
    dir.Write("Main.dpr", Program("Lib.Core.Variants"));
    TDriverRun run(dir / "Main.dpr", TCompilerVersion::D2007NET);
    run.Options.Namespaces = "System";
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_EQ(BoundName(run, "Lib.Core.Variants", "Variants"), "System.Variants");
}

// A package named like one of its units (Lib.dpk holding Lib.pas) is common:
// the package's name is no unit of the run, and a unit naming Lib means the
// unit, whichever way the package lists its units and the unit uses it.
TEST(PackageNames, APackageHoldingAUnitOfItsNameParses) {
    struct Case {
        const char* Name;
        const char* Contains;
        bool ExtraUsesInInterface;
    };
    for (const Case& c : {Case{"paths", "Lib in 'Lib.pas', Lib.Extra in 'Lib.Extra.pas'", true},
                          Case{"names", "Lib, Lib.Extra", true},
                          Case{"other first", "Lib.Extra in 'Lib.Extra.pas', Lib in 'Lib.pas'", true},
                          Case{"implementation", "Lib in 'Lib.pas', Lib.Extra in 'Lib.Extra.pas'", false}}) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        dir.Write("Lib.pas", "unit Lib;\ninterface\ntype\n  TBase = class\n  end;\nimplementation\nend.\n");
        dir.Write("Lib.Extra.pas", c.ExtraUsesInInterface ? Unit("Lib.Extra", "Lib") : Unit("Lib.Extra", "", "Lib"));
        dir.Write("Lib.dpk", std::string("package Lib;\n\n{$R *.res}\n\nrequires\n  rtl;\n\ncontains\n  ") +
                                 c.Contains + ";\n\nend.\n");
        TDriverRun run(dir / "Lib.dpk");
        ASSERT_TRUE(run.Run()) << run.Error;
        // The unit Lib is a module of its own, read from its file.
        TSourceModule* lib = run.Module("Lib");
        ASSERT_NE(lib, nullptr);
        if (TSourceModule* real = run.Modules().GetSrcModule(lib->ModuleIndex()); real != nullptr) lib = real;
        EXPECT_EQ(lib->MainFilePath(), dir / "Lib.pas");
        EXPECT_TRUE(lib->CodeLoaded());
        if (c.ExtraUsesInInterface) {
            EXPECT_EQ(BoundName(run, "Lib.Extra", "Lib"), "Lib");
        }
        EXPECT_EQ(run.Modules().NumLoaded(), 3) << ::testing::PrintToString(run.ModuleNames());
    }
}

}  // namespace
}  // namespace orl
