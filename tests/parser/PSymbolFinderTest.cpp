// The symbol finder: the general lookup with locals, methods, Self,
// inherited, unit-qualified names and the basic string type, and the
// lookups that must answer "not found" for elements of another class.

#include "parser/PSymbolFinder.h"

#include <gtest/gtest.h>

#include "model/PModelServices.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// The cases put questions to the symbol finder of a real TCodeParser without parsing source. The
// fixture places the parser on a fake module with index 0; elements are then made known through
// the finder's AddSymbol, the run's identifier lists or the context. The answers depend on the
// state of the context, namely the routine entered, the pending locals and the code and
// declaration kinds on its stacks. The order of steps in a case therefore matters, and several
// cases repeat the same lookup after changing one of them.
class SymbolFinderTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        MakeParser();
    }
    void TearDown() override {
        // The parser goes first, while the slots and the run it works with still exist.
        Parser.reset();
        PredefinedSlots(*TestRun).Clear();
        ParserRunTest::TearDown();
    }
    void MakeParser() {
        Parser.reset();
        Main.Index = 0;
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
        // Matches the first value of TLoc{0, ...}, which makes those elements belong to the module
        // being parsed.
        Parser->Finder().SetModIndex(0);
    }
    TAbsElement* Find(const char* Name, bool ForceIsType = false) {
        // FindSymbol reports through this whether the name was Self; cases that care call it
        // themselves.
        bool isSelf = false;
        // The -1 stands for no unit qualifier, so the search is not limited to one module.
        return Parser->Finder().FindSymbol(Key(Name), isSelf, nullptr, -1, false, ForceIsType);
    }
    TPascalType* ClassType(const char* Name, TPascalType* Ancestor = nullptr) {
        TPascalType* t = NewPooledType(*TestRun, Name, TLoc{0, 2}, efModuleGlobal_Scope, ktClass);
        t->SetDeclared(true);
        // The owner of a class type is its ancestor, and this link is what the inherited lookup
        // follows.
        if (Ancestor != nullptr) t->SetOwner(Ancestor);
        // The type enters the run's list only. A case that looks it up by name in the finder has
        // to call AddSymbol as well.
        G().AllIds().TypesList->AddId(t);
        return t;
    }
    TPascalStrucProcedure* Method(TPascalType* Owner, const char* Name) {
        auto* m = NewPooledStrucProcedure(*TestRun, Name, TLoc{0, 3}, efModuleGlobal_Scope, false, efPublic_Member);
        m->SetDeclared(true);
        // For a method the owner is the class that declares it, which is how it is found as a
        // member.
        m->SetOwner(Owner);
        G().AllIds().StrucProcsList->AddId(m);
        return m;
    }
    void EnterRoutine(TAbsSubprog* Sub) {
        // Makes Sub the current routine. Nothing pops it again; the next case starts with a new
        // parser.
        Parser->Context().SubProgsStack().push_back(std::make_unique<TCurrentSubProg>(Sub));
    }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    // As the last member it is destroyed before the module and the uses lists that it was built
    // with.
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(SymbolFinderTest, StructuredTypeLookupAnswersNotFoundForOtherElements) {
    TPascalVariable* v = NewPooledVariable(*TestRun, "Thing", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->Finder().AddSymbol(v);
    // The name is known but belongs to a variable, and the lookup must answer null instead of
    // treating it as a type.
    EXPECT_EQ(Parser->Finder().FindStrucTuredType(v->NameKey()), nullptr);
    TPascalType* t = ClassType("Shape");
    Parser->Finder().AddSymbol(t);
    EXPECT_EQ(Parser->Finder().FindStrucTuredType(t->NameKey()), t);
    // A key of -1 belongs to no name and is answered with null.
    EXPECT_EQ(Parser->Finder().FindStrucTuredType(-1), nullptr);
}

TEST_F(SymbolFinderTest, GenericInstanceLookupAnswersNotFoundForNonBaseElements) {
    TPascalType* templ = NewPooledType(*TestRun, "TBox", TLoc{0, 1}, efModuleGlobal_Scope, ktClass);
    TPascalType* arg = NewPooledType(*TestRun, "Integer", TLoc{0, 1}, efModuleGlobal_Scope, ktInt32);
    // An instance is looked up by its full name, built from the template and its arguments, so any
    // element with this name is a candidate.
    const std::string instanceName = TAbsBaseElement::GetGenericInstanceFullName(*templ, {arg});
    EXPECT_EQ(Parser->Finder().ExistsGenericInstance(*templ, {arg}), nullptr);
    // A module with the very name of the instance: the name lookup hits, but the element is not of
    // the class wanted.
    TModule* module = NewPooledModule(*TestRun, instanceName, TLoc{0, 1}, efUnit_Module);
    Parser->Finder().AddSymbol(module);
    EXPECT_EQ(Parser->Finder().ExistsGenericInstance(*templ, {arg}), nullptr);
    TPascalType* instance = NewPooledType(*TestRun, instanceName, TLoc{2, 1}, efInterfaced_Scope, ktClass);
    // Removed first because both elements have the same name and the module must not stand in
    // front of the instance.
    Parser->Finder().RemoveSymbol(module);
    Parser->Finder().AddSymbol(instance);
    EXPECT_EQ(Parser->Finder().ExistsGenericInstance(*templ, {arg}), instance);
}

TEST_F(SymbolFinderTest, LocalHidesUnitLevelNameAndPopsBack) {
    TPascalVariable* global = NewPooledVariable(*TestRun, "Count", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->Finder().AddSymbol(global);
    TModuleBlock* block = NewPooledModuleBlock(*TestRun, TLoc{0, 5}, efMain_Block);
    EnterRoutine(block);
    // The scope is switched before the variable is registered, since registering has to treat it
    // as a local.
    Parser->Context().SetCurrScope(efLocal_Scope);
    TPascalVariable* local = NewPooledVariable(*TestRun, "Count", TLoc{0, 6}, efLocal_Scope);
    Parser->Context().RegisterSymbol(local);
    EXPECT_EQ(Find("Count"), global);  // pending until the routine's code starts
    Parser->Finder().PushPendingLocalSymbols();
    EXPECT_EQ(Find("Count"), local);
    // Leaving the routine uncovers the unit-level variable, which was hidden and not replaced.
    Parser->Context().PopLocals();
    EXPECT_EQ(Find("Count"), global);
}

TEST_F(SymbolFinderTest, InsideAMethodMembersWinUnlessATypeIsForced) {
    TPascalType* shape = ClassType("TShape");
    TPascalStrucProcedure* draw = Method(shape, "Draw");
    // The method and the type below share the name Area, so the two lookups differ only in the
    // forced type.
    Method(shape, "Area");
    TPascalType* areaType = NewPooledType(*TestRun, "Area", TLoc{0, 1}, efModuleGlobal_Scope, ktInt32);
    Parser->Finder().AddSymbol(areaType);
    EnterRoutine(draw);
    const TAbsElement* found = Find("Area");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsExactlyStrucProcedure());
    // Forcing a type passes over the member although the routine entered is a method of TShape.
    EXPECT_EQ(Find("Area", true), areaType);
}

TEST_F(SymbolFinderTest, SelfIsTheMethodsClassOnlyInsideAMethod) {
    TPascalType* shape = ClassType("TShape");
    TPascalStrucProcedure* draw = Method(shape, "Draw");
    // Outside a routine Self is an ordinary name: the predefined variable.
    bool isSelf = false;
    TAbsElement* outside = Parser->Finder().FindSymbol(KnownKey(*TestRun, TKnownName::Self), isSelf, nullptr, -1, false, false);
    EXPECT_FALSE(isSelf);
    EXPECT_EQ(outside, PredefinedSlots(*TestRun).Self);
    EnterRoutine(draw);
    // Inside Draw the answer is the class TShape itself and not a variable, and isSelf tells the
    // caller so.
    EXPECT_EQ(Parser->Finder().FindSymbol(KnownKey(*TestRun, TKnownName::Self), isSelf, nullptr, -1, false, false), shape);
    EXPECT_TRUE(isSelf);
}

TEST_F(SymbolFinderTest, InheritedLooksInTheAncestor) {
    TPascalType* base = ClassType("TBase");
    TPascalStrucProcedure* baseReset = Method(base, "Reset");
    TPascalType* derived = ClassType("TDerived", base);
    TPascalStrucProcedure* derivedReset = Method(derived, "Reset");
    EnterRoutine(derivedReset);
    // Both classes have a Reset; without inherited the one of the method's own class wins.
    EXPECT_EQ(Find("Reset"), derivedReset);
    // With this kind on the stack the search starts at the ancestor and skips the class's own
    // Reset.
    Parser->Context().PushMinorCodeType(mtInInherited);
    EXPECT_EQ(Find("Reset"), baseReset);
}

TEST_F(SymbolFinderTest, UnitQualifiedNamesSearchOnlyThatModule) {
    TPascalFunction* format = NewPooledFunction(*TestRun, "Format", TLoc{5, 10}, efInterfaced_Scope);
    G().AllIds().FuncsList->AddId(format);
    // The same name in two modules: a function in 5 and a record type in 6. The module index alone
    // decides which one is found.
    TPascalType* formatType = NewPooledType(*TestRun, "Format", TLoc{6, 10}, efInterfaced_Scope, ktRecord);
    G().AllIds().TypesList->AddId(formatType);
    bool isSelf = false;
    EXPECT_EQ(Parser->Finder().FindSymbol(format->NameKey(), isSelf, nullptr, 5, false, false), format);
    EXPECT_EQ(Parser->Finder().FindSymbol(format->NameKey(), isSelf, nullptr, 6, false, false), formatType);
    Parser->Context().PushMinorDeclType(dtTypeDenoter);
    // In a type denoter only a type will do. Module 5 has just the function, and the search does
    // not move on to the type in module 6.
    EXPECT_EQ(Parser->Finder().FindSymbol(format->NameKey(), isSelf, nullptr, 5, false, false), nullptr);
    // A bound in the denoter (array[0..Unit.Count - 1]) names a value.
    Parser->Context().EnterBounds();
    EXPECT_EQ(Parser->Finder().FindSymbol(format->NameKey(), isSelf, nullptr, 5, false, false), format);
    // Balances EnterBounds, which suspends the type denoter's rule while a bound is read.
    Parser->Context().LeaveBounds();
}

TEST_F(SymbolFinderTest, WordStringIsTheTargetsStringType) {
    TPascalType* ansi = NewPooledType(*TestRun, "AnsiString", TLoc{1, 0}, efSystem_Scope, ktAnsiString);
    TPascalType* unicode = NewPooledType(*TestRun, "UnicodeString", TLoc{1, 0}, efSystem_Scope, ktUnicodeString);
    struct Case {
        TCompilerVersion Target;
        TPascalType* Expected;
    };
    for (const Case& c : {Case{TCompilerVersion::D2007Win, ansi}, Case{TCompilerVersion::D2009Win, unicode}}) {
        // The target changes while the parser stays the same, so the string type has to be chosen
        // at each lookup and not when the parser is created.
        G().Compiler = c.Target;
        PredefinedSlots(*TestRun).BasicTypes[ktAnsiString] = ansi;
        PredefinedSlots(*TestRun).BasicTypes[ktUnicodeString] = unicode;
        // The lookup below passes key -1, so the finder has only the text of the current symbol to
        // recognize the word by.
        Parser->Context().SetCurrSymbol("string");
        bool isSelf = false;
        EXPECT_EQ(Parser->Finder().FindSymbol(-1, isSelf, nullptr, -1, false, false), c.Expected);
    }
}

TEST_F(SymbolFinderTest, SecondImplementationIsNotBoundToTheFirst) {
    TPascalProcedure* p = NewPooledProcedure(*TestRun, "Run", TLoc{0, 4}, efModuleGlobal_Scope);
    Parser->Finder().AddSymbol(p);
    EXPECT_EQ(Parser->Finder().FindImplementedSub(p->NameKey(), ikProc, 0), p);
    EXPECT_EQ(Parser->Finder().FindImplementedSub(p->NameKey(), ikProc, 3), nullptr);
    p->SetImplemented(true);
    // Once implemented, a routine known only within its module is no longer offered to a further
    // implementation of that name.
    EXPECT_EQ(Parser->Finder().FindImplementedSub(p->NameKey(), ikProc, 0), nullptr);
    p->SetScope(efInterfaced_Scope);
    // With interfaced scope the same routine is found again, although it is still marked as
    // implemented.
    EXPECT_EQ(Parser->Finder().FindImplementedSub(p->NameKey(), ikProc, 0), p);
}

}  // namespace
}  // namespace orl::testing_parser
