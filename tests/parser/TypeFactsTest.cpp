// What a type declaration tells about its type whatever page shows it: the
// ancestor and interfaces of a class, the type an alias stands for, the type
// a nested type belongs to, and the lines its declaration spans.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

// The declared type of that name in the module (not a placeholder).
TPascalType* DeclaredType(TParseRun& Run, const std::string& Name, const std::string& Module = "Facts") {
    const TModIndex module = Run.FindModuleIndex(Module);
    for (TAbsElement* e : Run.Globals().AllIds().TypesList->Items())
        if (e != nullptr && e->Declared() && e->Name() == Name && e->ModuleIndex() == module)
            return static_cast<TPascalType*>(e);
    return nullptr;
}

std::string NameOf(const TAbsElement* E) { return E != nullptr ? E->Name() : "(none)"; }

std::string InterfaceNames(const TPascalType& T) {
    std::string names;
    for (const TPascalType* i : T.Interfaces()) names += (names.empty() ? "" : ",") + NameOf(i);
    return names;
}

// A unit of the given interface type section, parsed for a target with generics.
void ParseFacts(TParseRun& Run, const std::string& Types, const std::string& Uses = "") {
    Run.ParseMain("Facts.pas", "unit Facts;\ninterface\n" + (Uses.empty() ? "" : "uses " + Uses + ";\n") +
                                   "type\n" + Types + "implementation\nend.\n");
}

const char* const kBases =
    "  ISink = interface end;\n"
    "  IOther = interface end;\n"
    "  TBase<T> = class end;\n"
    "  TPair<K, V> = class end;\n"
    "  TPlain = class end;\n";

TEST(TypeFacts, AnAncestorListNamesTheAncestorAndTheInterfacesWhateverTheAncestorsGenericArguments) {
    struct Case {
        const char* Heading;
        const char* Ancestor;
        const char* Interfaces;
    };
    const Case cases[] = {
        {"class(TBase<Integer>)", "TBase<1>", ""},
        {"class(TBase<Integer>, ISink)", "TBase<1>", "ISink"},
        {"class(TPair<Integer, string>, ISink, IOther)", "TPair<2>", "ISink,IOther"},
        {"class(TBase<TPair<Integer, Integer>>, ISink)", "TBase<1>", "ISink"},
        {"class(TBase<Integer>,\n    ISink)", "TBase<1>", "ISink"},
        {"class(TPlain, ISink)", "TPlain", "ISink"},
        {"class(TBase<TPlain>, ISink) end;\n  TNext = class(TD)", "TBase<1>", "ISink"},
    };
    for (const Case& c : cases) {
        TParseRun run(TCompilerVersion::D11Win32);
        ParseFacts(run, std::string(kBases) + "  TD = " + c.Heading + " end;\n");
        ASSERT_EQ(run.Error(), "") << c.Heading;
        TPascalType* d = DeclaredType(run, "TD");
        ASSERT_NE(d, nullptr) << c.Heading;
        EXPECT_EQ(NameOf(d->Owner()), c.Ancestor) << c.Heading;
        EXPECT_EQ(InterfaceNames(*d), c.Interfaces) << c.Heading;
    }
}

TEST(TypeFacts, AClassAliasStandsForItsClassWithItsClasssAncestry) {
    TParseRun run(TCompilerVersion::D11Win32);
    ParseFacts(run, std::string(kBases) +
                        "  TDerived = class(TBase<Integer>, ISink) procedure Put; end;\n"
                        "  TAlias = TDerived;\n"
                        "  TIntfAlias = ISink;\n"
                        "  TOuter = class\n"
                        "  public type\n"
                        "    TInner = TDerived;\n"
                        "  end;\n");
    ASSERT_EQ(run.Error(), "");
    struct Case {
        const char* Name;
        const char* Type;
        TPascalKindOfType Kind;
        const char* Owner;
    };
    const Case cases[] = {
        // Not the root class a new class starts from.
        {"TAlias", "TDerived", ktClass, "TBase<1>"},
        {"TIntfAlias", "ISink", ktInterface, "IInterface"},
        {"TInner", "TDerived", ktClass, "TBase<1>"},
    };
    for (const Case& c : cases) {
        TPascalType* t = DeclaredType(run, c.Name);
        ASSERT_NE(t, nullptr) << c.Name;
        EXPECT_EQ(NameOf(t->PasType()), c.Type) << c.Name;
        EXPECT_EQ(t->PasTypeKind(), c.Kind) << c.Name;
        EXPECT_EQ(NameOf(t->Owner()), c.Owner) << c.Name;
    }
    // A nested alias still belongs to its outer type.
    EXPECT_EQ(NameOf(DeclaredType(run, "TInner")->NestedOuter()), "TOuter");
}

TEST(TypeFacts, MembersOfTheAncestorsAreFoundThroughAClassAlias) {
    TParseRun run(TCompilerVersion::D11Win32);
    run.ParseMain("Facts.pas",
                  "unit Facts;\ninterface\ntype\n"
                  "  TBase = class procedure Run; end;\n"
                  "  TDerived = class(TBase) procedure Put; end;\n"
                  "  TAlias = TDerived;\n"
                  "implementation\n"
                  "procedure TBase.Run; begin end;\n"
                  "procedure TDerived.Put; begin end;\n"
                  "procedure Use;\nvar A: TAlias;\nbegin\n"
                  "  A := TAlias.Create;\n"
                  "  A.Run;\n"  // line 13, counted from 0
                  "  A.Free;\n"
                  "end;\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TAbsElement* run_ = nullptr;
    for (TAbsElement* e : run.Globals().AllIds().StrucProcsList->Items())
        if (e != nullptr && e->Name() == "Run") run_ = e;
    ASSERT_NE(run_, nullptr);
    ASSERT_NE(static_cast<TAbsBaseElement*>(run_)->RefsOrNull(), nullptr);
    bool calledThroughAlias = false;
    for (const TRef& r : *static_cast<TAbsBaseElement*>(run_)->RefsOrNull())
        calledThroughAlias = calledThroughAlias || r.Loc.Line == 13;
    EXPECT_TRUE(calledThroughAlias);
}

TEST(TypeFacts, AQualifiedAliasStandsForTheTypeNotForTheUnitThatQualifiesIt) {
    TParseRun run(TCompilerVersion::D11Win32);
    run.AddUnit("RttiLite.pas", "unit RttiLite;\ninterface\ntype\n  TValue = record end;\nimplementation\nend.\n");
    // System.Rtti and Vcl.Graphics are not found: their types are known by name only.
    ParseFacts(run,
               "  TValue = Rtti.TValue;\n"
               "  TBitmap = Vcl.Graphics.TBitmap;\n"
               "  TFull = System.Rtti.TRttiType;\n"
               "  TLite = RttiLite.TValue;\n"
               "var\n"
               "  Canvas: Vcl.Graphics.TCanvas;\n",
               "System.Rtti, Vcl.Graphics, RttiLite");
    ASSERT_EQ(run.Error(), "");
    struct Case {
        const char* Name;
        const char* Type;
    };
    for (const Case& c : {Case{"TValue", "TValue"}, Case{"TBitmap", "TBitmap"}, Case{"TFull", "TRttiType"},
                          Case{"TLite", "TValue"}}) {
        TPascalType* t = DeclaredType(run, c.Name);
        ASSERT_NE(t, nullptr) << c.Name;
        ASSERT_NE(t->PasType(), nullptr) << c.Name;
        EXPECT_EQ(t->PasType()->Name(), c.Type) << c.Name;
        EXPECT_NE(t->PasType(), t) << c.Name << ": an alias of itself";
    }
    EXPECT_EQ(DeclaredType(run, "TLite")->PasType(), DeclaredType(run, "TValue", "RttiLite"));
    // A variable's type is read the same way.
    std::string canvasType;
    for (TAbsElement* e : run.Globals().AllIds().VarsList->Items())
        if (NameOf(e) == "Canvas") canvasType = NameOf(static_cast<TPascalVariable*>(e)->PasType());
    EXPECT_EQ(canvasType, "TCanvas");
    // No type is made for a unit's name.
    for (TAbsElement* e : run.Globals().AllIds().TypesList->Items())
        for (const char* unitPart : {"Rtti", "Vcl", "Graphics", "System"})
            EXPECT_NE(NameOf(e), unitPart);
}

TEST(TypeFacts, ANestedTypeBelongsToTheTypeItIsDeclaredIn) {
    TParseRun run(TCompilerVersion::D11Win32);
    ParseFacts(run,
               "  THolder = record\n"
               "  private type\n"
               "    TFinalizer = class\n"
               "      procedure Done;\n"
               "    end;\n"
               "    TState = (sOpen, sClosed);\n"
               "  public\n"
               "    F: TFinalizer;\n"
               "  end;\n"
               "  TOuter = class(TObject)\n"
               "  strict protected type\n"
               "    TNode = class(TInterfacedObject)\n"
               "    end;\n"
               "  end;\n");
    ASSERT_EQ(run.Error(), "");
    struct Case {
        const char* Name;
        const char* Outer;
        const char* Ancestor;  // the owner of a class is its ancestor; other types have none
        TElementFlags Scope;
    };
    const Case cases[] = {
        {"TFinalizer", "THolder", "TObject", efPrivate_Member},
        {"TState", "THolder", "(none)", efPrivate_Member},
        {"TNode", "TOuter", "TInterfacedObject", efStrictProtected_Member},
    };
    for (const Case& c : cases) {
        TPascalType* t = DeclaredType(run, c.Name);
        ASSERT_NE(t, nullptr) << c.Name;
        EXPECT_TRUE(t->HasFlag(efNestedType)) << c.Name;
        EXPECT_EQ(NameOf(t->NestedOuter()), c.Outer) << c.Name;
        EXPECT_EQ(NameOf(t->Owner()), c.Ancestor) << c.Name;
        EXPECT_EQ(t->ClassScope(), c.Scope) << c.Name;
        TPascalType* outer = DeclaredType(run, c.Outer);
        ASSERT_NE(outer, nullptr);
        const auto& members = outer->Members().Items();
        const auto& classMembers = outer->ClassMembers().Items();
        EXPECT_TRUE(std::find(members.begin(), members.end(), t) != members.end() ||
                    std::find(classMembers.begin(), classMembers.end(), t) != classMembers.end())
            << c.Name << " is no member of " << c.Outer;
    }
}

TEST(TypeFacts, ADeclarationEndsOnTheLineItsTextEndsAndAStructureWithItsHeading) {
    struct Case {
        const char* What;
        const char* Types;  // declares TX on its first line (line 4 of the unit)
        int Lines;          // the lines its declaration spans
    };
    const Case cases[] = {
        {"enumeration", "  TX = (\n    xA,\n    xB);\n", 3},
        {"enumeration on one line", "  TX = (xA, xB);\n", 1},
        {"enumeration with values", "  TX = (xA = 1,\n    xB = 2);\n", 2},
        {"set of an enumeration", "  TX = set of (\n    xA, xB);\n", 2},
        {"set of a type", "  TE = (eA, eB);\n  TX = set of\n    TE;\n", 2},
        {"procedural type", "  TX = procedure(A: Integer;\n    B: Integer);\n", 2},
        {"method type", "  TX = function(A: Integer): Boolean\n    of object;\n", 2},
        {"procedural type before another type", "  TX = procedure(A: Integer);\n  TNext = Integer;\n", 1},
        {"procedural type before an attributed declaration",
         "  TX = procedure of object;\n\n  [Weak]\n  TY = class end;\n", 1},
        {"procedural type with a calling convention", "  TX = procedure(A: Integer);\n    stdcall;\n  TY = Byte;\n", 2},
        {"array", "  TX = array[0..1] of\n    Integer;\n", 2},
        {"alias", "  TX = Integer;\n", 1},
        {"subrange", "  TX = 1..\n    10;\n", 2},
        {"class heading over two lines", "  IA = interface end;\n  TX = class(TObject,\n    IA)\n    F: Integer;\n  end;\n",
         2},
        {"class heading on one line", "  TX = class(TObject)\n    F: Integer;\n  end;\n", 1},
        {"class without ancestor", "  TX = class\n    F: Integer;\n  end;\n", 1},
        {"interface heading over two lines", "  IA = interface end;\n  TX = interface(\n    IA)\n  end;\n", 2},
        {"record", "  TX = record\n    F: Integer;\n  end;\n", 1},
    };
    for (const Case& c : cases) {
        TParseRun run(TCompilerVersion::D11Win32);
        ParseFacts(run, c.Types);
        ASSERT_EQ(run.Error(), "") << c.What;
        TPascalType* x = DeclaredType(run, "TX");
        ASSERT_NE(x, nullptr) << c.What;
        EXPECT_EQ(x->DeclarationEndsLine() - x->DeclarationBeginsLine() + 1, c.Lines) << c.What;
    }
}

// The member sections of classes, records and objects are read by one rule:
// "class property" makes a class property in every kind that has one, and
// the visibility words set the scope of what follows in each.
TEST(TypeFacts, EveryKindOfBodyReadsItsMemberSectionsAlike) {
    TParseRun run(TCompilerVersion::D11Win32);
    ParseFacts(run,
               "  TInClass = class\n"
               "  strict private\n"
               "    class var FC: Integer;\n"
               "  public\n"
               "    class property PClass: Integer read FC;\n"
               "    property PPlainClass: Integer read FC;\n"
               "  end;\n"
               "  TInRecord = record\n"
               "  strict private\n"
               "    class var FR: Integer;\n"
               "  public\n"
               "    class property PRecord: Integer read FR;\n"
               "    property PPlainRecord: Integer read FR;\n"
               "  end;\n"
               "  TInObject = object\n"
               "  private\n"
               "    FO: Integer;\n"
               "  public\n"
               "    class property PObject: Integer read FO;\n"
               "    property PPlainObject: Integer read FO;\n"
               "  end;\n");
    ASSERT_EQ(run.Error(), "");
    const struct {
        const char* Name;
        bool ClassProperty;
        TElementFlags Scope;
    } cases[] = {
        {"PClass", true, efPublic_Member},  {"PPlainClass", false, efPublic_Member},
        {"PRecord", true, efPublic_Member}, {"PPlainRecord", false, efPublic_Member},
        {"PObject", true, efPublic_Member}, {"PPlainObject", false, efPublic_Member},
    };
    for (const auto& c : cases) {
        const TPascalProperty* found = nullptr;
        for (TAbsElement* e : run.Globals().AllIds().PropsList->Items())
            if (e != nullptr && e->Name() == c.Name) found = static_cast<const TPascalProperty*>(e);
        ASSERT_NE(found, nullptr) << c.Name;
        EXPECT_EQ(found->ClassProperty(), c.ClassProperty) << c.Name;
        EXPECT_EQ(found->ClassScope(), c.Scope) << c.Name;
    }
}

}  // namespace
}  // namespace orl::testing_parser
