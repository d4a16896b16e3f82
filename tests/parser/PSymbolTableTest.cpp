// The per-module symbol table: which element a name denotes after the
// predefined environment, the used units, the module's own declarations and
// the local symbols of routines were entered.

#include "parser/PSymbolTable.h"

#include <gtest/gtest.h>

#include "foundation/StringList.h"
#include "parser/PBasPars.h"
#include "predefined/PPreDef.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

class SymbolTableTest : public ParserRunTest {
protected:
    TPascalVariable* Var(const char* Name, TModIndex Module, TFakeSourceModule* Interfaced = nullptr) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{Module, 3}, efInterfaced_Scope);
        if (Interfaced != nullptr) Interfaced->Interfaced->Add(v);
        return v;
    }
    // FUnits is a std::map, so the address stored in Services.Modules and the reference returned
    // both stay valid when further units are created.
    TFakeSourceModule& Unit(TModIndex Index, const char* Name) {
        auto& unit = FUnits[Index];
        unit.Index = Index;
        unit.ModuleName = Name;
        Services.Modules[Index] = &unit;
        return unit;
    }
    // The module index travels as the object of the entry. The strings, such as "u2", match no
    // ModuleName, so a lookup has to go by the index.
    static TStringList UsesList(std::initializer_list<TModIndex> Indexes) {
        TStringList list;
        for (TModIndex i : Indexes) list.AddObject("u" + std::to_string(i), ModIndexObject(i));
        return list;
    }
    TFakeServices Services;
    std::map<TModIndex, TFakeSourceModule> FUnits;
};

TEST_F(SymbolTableTest, PrecedenceOfPredefinedUsedUnitsAndOwnDeclarations) {
    TAbsElement* predefined = PredefinedByName(G(), "Integer");
    ASSERT_NE(predefined, nullptr);
    TFakeSourceModule& a = Unit(2, "A");
    TFakeSourceModule& b = Unit(3, "B");
    TFakeSourceModule& c = Unit(4, "C");
    TPascalVariable* fromA = Var("Integer", 2, &a);
    TPascalVariable* fromB = Var("Integer", 3, &b);
    Var("Integer", 4, &c);
    // Module 0 is the one passed to SetModIndex below, which makes this variable the module's own.
    // It shares its name, and so its key, with the predefined type and the variables of the three
    // units.
    TPascalVariable* own = Var("Integer", 0);

    TSymbolTable table(G());
    table.SetModIndex(0);
    const std::int32_t key = own->NameKey();
    // The constructor alone has already entered the predefined environment, as nothing was added
    // yet.
    EXPECT_EQ(table.GetSymbol(key), predefined);
    table.AddFromUsesList(UsesList({2}));
    EXPECT_EQ(table.GetSymbol(key), fromA);
    table.AddFromUsesList(UsesList({3}));
    EXPECT_EQ(table.GetSymbol(key), fromB);  // the unit listed later wins
    table.AddSymbol(own);
    EXPECT_EQ(table.GetSymbol(key), own);
    table.AddFromUsesList(UsesList({4}));  // the implementation uses come after the interface
    EXPECT_EQ(table.GetSymbol(key), own);
}

TEST_F(SymbolTableTest, OwnDeclarationStaysWhateverTheOrder) {
    TFakeSourceModule& a = Unit(2, "A");
    TPascalVariable* own = Var("Y", 0);
    // The result is not needed, because this variable can enter the table only through the
    // interface list of unit 2.
    Var("Y", 2, &a);
    TSymbolTable table(G());
    table.SetModIndex(0);
    table.AddSymbol(own);
    table.AddFromUsesList(UsesList({2}));
    EXPECT_EQ(table.GetSymbol(own->NameKey()), own);
}

TEST_F(SymbolTableTest, FirstOfOneModuleStays) {
    // Both routines belong to module 2 while the table works for module 0, so neither gains
    // precedence as an own declaration. With equal modules the entry made first is kept, and a
    // later overload does not displace it.
    TPascalProcedure* first = NewPooledProcedure(*TestRun, "Over", TLoc{2, 5}, efInterfaced_Scope);
    TPascalProcedure* second = NewPooledProcedure(*TestRun, "Over", TLoc{2, 6}, efInterfaced_Scope);
    TSymbolTable table(G());
    table.SetModIndex(0);
    table.AddSymbol(first);
    table.AddSymbol(second);
    EXPECT_EQ(table.GetSymbol(first->NameKey()), first);
}

TEST_F(SymbolTableTest, LocalsHideAndComeBackNewestFirst) {
    TPascalType* global = NewPooledType(*TestRun, "Item", TLoc{0, 1}, efModuleGlobal_Scope, ktClass);
    TPascalParameter* param = NewPooledParameter(*TestRun, "Item", TLoc{0, 4}, efLocal_Scope, efValue_Param);
    TPascalVariable* nested = NewPooledVariable(*TestRun, "Item", TLoc{0, 6}, efLocal_Scope);
    TSymbolTable table(G());
    table.SetModIndex(0);
    table.AddSymbol(global);
    const std::int32_t key = global->NameKey();
    table.AddLocalSymbol(param);  // outer routine
    table.AddLocalSymbol(nested);  // nested routine
    EXPECT_EQ(table.GetSymbol(key), nested);
    // The argument is a number of symbols, not a scope. Taking one off restores what it had
    // hidden, here the parameter, and the next pop brings back the class.
    table.PopLocalSymbols(1);
    EXPECT_EQ(table.GetSymbol(key), param);
    table.PopLocalSymbols(1);
    EXPECT_EQ(table.GetSymbol(key), global);
    EXPECT_EQ(table.NumPushed(), 0);
}

TEST_F(SymbolTableTest, LocalBeyondTheTableGrowsItAndPopsToNothing) {
    TSymbolTable table(G());
    // The names must be added after the table was built. That pushes the key of "latecomer" past
    // the end of the table, which the assertion on Count() confirms before the growth is tested.
    for (int i = 0; i < 70000; ++i) G().StringTable().AddString("name" + std::to_string(i));
    TPascalVariable* late = NewPooledVariable(*TestRun, "latecomer", TLoc{0, 1}, efLocal_Scope);
    ASSERT_GE(late->NameKey(), table.Count());
    table.AddLocalSymbol(late);
    EXPECT_EQ(table.GetSymbol(late->NameKey()), late);
    // One symbol was pushed and five are popped: the surplus is ignored, and NumPushed() ends at 0
    // rather than -4.
    table.PopLocalSymbols(5);  // more than were pushed
    EXPECT_EQ(table.GetSymbol(late->NameKey()), nullptr);
    EXPECT_EQ(table.NumPushed(), 0);
    // Keys outside the table, negative or far too large, read as null.
    EXPECT_EQ(table.GetSymbol(-1), nullptr);
    EXPECT_EQ(table.GetSymbol(1 << 30), nullptr);
}

TEST_F(SymbolTableTest, RemoveSymbolClearsTheEntry) {
    TPascalVariable* v = Var("Z", 0);
    TSymbolTable table(G());
    table.AddSymbol(v);
    table.RemoveSymbol(v);
    // Nothing else was entered under this name, so no older element shows through after the
    // removal.
    EXPECT_EQ(table.GetSymbol(v->NameKey()), nullptr);
}

}  // namespace
}  // namespace orl::testing_parser
