// Declarations: the syntax errors of headings, directives, parameters and
// structured types per target, and the links between elements that the
// model dump does not show (overloads, implemented interface methods,
// procedural-type signatures, helpers, variant branches, generic arity).

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "parser/PFormatAnalyzer.h"
#include "predefined/PPreDef.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

// A unit whose interface holds Decls.
std::string UnitWith(const std::string& Decls) {
    return "unit U;\n\ninterface\n\n" + Decls + "\n\nimplementation\n\nend.\n";
}

// One source text with the outcome expected on one target. The same text may appear several times
// with different targets, to pin down the version at which a construct becomes legal.
struct TErrorCase {
    const char* Name;
    TCompilerVersion Target;
    const char* Decls;
    int ErrorType;  // 0: parses without error
};

// Needs no state of its own, since each case builds a fresh run in the test body.
class DeclGrammarErrors : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(DeclGrammarErrors, RaiseTheirTypeOrNone) {
    const TErrorCase& c = GetParam();
    TParseRun run(c.Target);
    run.ParseMain("U.pas", UnitWith(c.Decls));
    if (c.ErrorType == 0) {
        // An empty error text is how a run reports that the whole unit was parsed.
        EXPECT_EQ(run.Error(), "");
    } else {
        // The space after the number is part of the search: without it, an expected type 4 would
        // also be found in an error of type 42 or 43.
        EXPECT_NE(run.Error().find("Syntax error type #" + std::to_string(c.ErrorType) + " "), std::string::npos)
            << run.Error();
    }
}

using V = TCompilerVersion;
// Many rows come in pairs around a limit. The directive noreturn gives 187 on D12Win32 and 0 on
// D13Win32, and a default parameter value gives 4 on D3 and 0 on D4. Inline changes more than
// once: the form with machine code parses on BP7 but gives 188 on D2, and the bare directive gives
// 188 on D7 and parses on D2005Win. When a limit in the parser moves, both sides of its pair must
// be looked at.
const TErrorCase kErrorCases[] = {
    // Routine headings of the interface part.
    {"NoDirective", V::D13Win32, "procedure P; bogus;", 187},
    {"NoReturnBeforeD13", V::D12Win32, "procedure P; noreturn;", 187},
    {"NoReturnFromD13", V::D13Win32, "procedure P; noreturn;", 0},
    {"PascalIsAcceptedAndIgnored", V::D7, "procedure P; pascal;", 0},
    {"InlineBefore2005", V::D7, "function F: Integer; inline;", 188},
    {"InlineMacroOnBP7", V::BP7, "procedure P; inline($90/$90);", 0},
    {"InlineMacroUnclosed", V::BP7, "procedure P; inline($90/$90;", 150},
    {"InlineMacroOnD2", V::D2, "procedure P; inline($90/$90);", 188},
    {"InlineFrom2005", V::D2005Win, "function F: Integer; inline;", 0},
    {"ResultOfProcedure", V::D7, "procedure P: Integer;", 190},
    {"NoRoutineName", V::D7, "procedure begin;", 186},
    {"LocalInInterface", V::D7, "procedure P; local;", 71},
    {"ExternalWithParts", V::D7, "function F: Integer; external 'lib.dll' name 'F2' index 3;", 0},
    {"ExternalUnknownPart", V::D7, "function F: Integer; external 'lib.dll' read;", 28},
    // Formal parameters.
    {"DefaultBeforeD4", V::D3, "procedure P(A: Integer = 0);", 4},
    {"DefaultFromD4", V::D4, "procedure P(A: Integer = 0);", 0},
    {"TwoNamesWithoutComma", V::D7, "procedure P(A B: Integer);", 166},
    {"KindWordWithoutName", V::D7, "procedure P(var );", 168},
    {"BracketsInOpenArray", V::D7, "procedure P(A: array[0..1] of Byte);", 77},
    {"ParameterNamedOut", V::D7, "procedure P(out: Integer; A, out: Integer);", 0},
    // Member headings and their directives.
    {"AbstractWithoutVirtual", V::D7, "type T = class procedure Foo; abstract; end;", 42},
    {"AbstractInInterface", V::D7, "type I = interface procedure Foo; abstract; end;", 43},
    {"VirtualAbstract", V::D7, "type T = class procedure Foo; virtual; abstract; end;", 0},
    {"CdeclInDispInterface", V::D7, "type I = dispinterface function Foo: Integer; cdecl; end;", 30},
    {"StdcallConstructor", V::D7, "type T = class constructor Create; stdcall; end;", 46},
    {"MemberInlineBefore2005", V::D7, "type T = class function Foo: Integer; inline; end;", 93},
    {"ResultOnMemberProcedure", V::D7, "type T = class procedure Foo: Integer; end;", 92},
    {"ResolutionInRecord", V::D2006Win, "type R = record procedure IFoo.Bar = MyBar; end;", 91},
    {"DynamicInObject", V::D7, "type T = object procedure Foo; dynamic; end;", 33},
    {"ObjectVirtualIndex", V::D7, "type T = object procedure Foo; virtual 12; end;", 0},
    {"OverrideFinalFrom2005", V::D2005Win,
     "type B = class procedure Foo; virtual; end; T = class(B) procedure Foo; override; final; end;", 0},
    // Classes.
    {"StrictWithoutVisibility", V::D13Win32, "type T = class strict foo: Integer; end;", 50},
    {"StrictIsAFieldOnD7", V::D7, "type T = class strict: Integer; end;", 0},
    {"ClassThreadVarBefore2010", V::D2009Win, "type T = class class threadvar X: Integer; end;", 4},
    {"ClassVarOnD7", V::D7, "type T = class class var X: Integer; end;", 5},
    {"ClassOperatorOnWin32", V::D13Win32, "type T = class class operator Add(A, B: T): T; end;", 5},
    {"ClassFollowedByOtherWord", V::D13Win32, "type T = class class begin end;", 100},
    {"FieldInHelper", V::D13Win32, "type T = class end; H = class helper for T X: Integer; end;", 99},
    {"SecondAncestorOfObject", V::D7, "type A = object end; B = object(A, A) end;", 105},
    {"AncestorCycle", V::D13Win32, "type TA = class; TB = class(TA) end; TA = class(TB) end;", 105},
    {"ReservedWordInClass", V::D7, "type T = class X: Integer;", 102},
    // Records.
    {"RecordMethodOn2005Win32", V::D2005Win, "type R = record function F: Integer; end;", 211},
    {"RecordMethodOn2005Net", V::D2005NET, "type R = record function F: Integer; end;", 0},
    {"RecordForwardOnWin32", V::D13Win32, "type R = record;", 5},
    {"AlignBeforeXE2", V::D2010Win, "type R = record A: Byte; end align 16;", 4},
    {"AlignFromXE2", V::DXE2Win32, "type R = record A: Byte; end align 16;", 0},
    {"FieldInRecordHelper", V::D13Win32, "type R = record end; H = record helper for R X: Integer; end;", 208},
    {"ClassDestructorInRecord", V::D13Win32, "type R = record class destructor Done; end;", 0},
    {"VariantTagWithoutOf", V::D7, "type R = record case K: Integer do end;", 199},
    // Interfaces and objects.
    {"DispInterfaceAncestor", V::D7, "type I = dispinterface(IUnknown) end;", 154},
    {"FieldInInterface", V::D7, "type I = interface X: Integer; end;", 153},
    {"PublishedInObject", V::D7, "type T = object published X: Integer; end;", 51},
    {"TypedFileOnNet", V::D2007NET, "type F = file of Byte;", 136},
    // Properties.
    {"ReadOnlyInClass", V::D7, "type T = class function G: Integer; property P: Integer read G readonly; end;", 67},
    {"DefaultInInterface", V::D7, "type I = interface function G: Integer; property P: Integer read G default 5; end;",
     55},
    {"AddOnNet", V::D2007NET,
     "type E = procedure of object; T = class property OnClick: E add AddClick remove RemoveClick; end;", 0},
    // The event accessors of .NET are refused on every other target.
    {"AddOnWin32Of2007", V::D2007Win,
     "type E = procedure of object; T = class property OnClick: E add AddClick remove RemoveClick; end;", 5},
    {"RemoveOnD13", V::D13Win32, "type E = procedure of object; T = class property OnClick: E remove RemoveClick; end;",
     5},
    {"AddOnD7", V::D7, "type E = procedure of object; T = class property OnClick: E add AddClick; end;", 5},
    {"ImplementsWithoutInterfaces", V::D7, "type T = class property P: TObject read FP implements IFoo; end;", 58},
    // Generics and procedural types.
    {"GenericsBefore2007Net", V::D2007Win, "type T<X> = class end;", 5},
    {"ResultOfProceduralProcedure", V::D7, "type P = procedure: Integer;", 171},
    {"OfObjectOnBP7", V::BP7, "type P = procedure of object;", 4},
    // Arrays and exports.
    {"NetArrayOnWin32", V::D2007Win, "type A = array[,] of Integer;", 5},
    {"NetArrayOnNet", V::D2007NET, "type A = array[,] of Integer;", 0},
    {"ExportIndexAfterName", V::D7, "function Foo: Integer; exports Foo name 'x' index 1;", 25},
    {"ExportIndexAfterNameExpression", V::D7, "function Foo: Integer; exports Foo name 'x' + 'y' index 1;", 25},
    {"ExportNameAfterIndex", V::D7, "function Foo: Integer; exports Foo index 1 name 'Bar' resident;", 0},
    {"ExportNameAfterResident", V::D7, "function Foo: Integer; exports Foo resident name 'x';", 26},
};

// The row's Name becomes the suffix of the test name, so it has to be unique in the table and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DeclGrammarErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<TErrorCase>& info) { return std::string(info.param.Name); });

// A routine of the implementation part takes a calling convention right after
// its name or parameters, without a semicolon, as a declaration does; any
// other word there is still an error.
TEST(ImplementationHeadings, TakeACallingConventionWithoutASemicolon) {
    // The code goes after the implementation keyword, where a heading is followed by a body or by
    // external. The last row keeps the rule narrow: an unknown word in the same place still raises
    // an error.
    const struct {
        const char* Code;
        int ErrorType;
    } cases[] = {
        {"procedure Loader cdecl; external 'lib';", 0},
        {"procedure Own cdecl;\nbegin\nend;", 0},
        {"procedure Own stdcall;\nbegin\nend;", 0},
        {"procedure Own safecall;\nbegin\nend;", 0},
        {"procedure Own register;\nbegin\nend;", 0},
        {"procedure Own(A: Pointer) cdecl;\nbegin\nend;", 0},
        {"function F: Integer cdecl;\nbegin\n  Result := 0;\nend;", 0},
        {"procedure Own bogus;\nbegin\nend;", 147},
    };
    for (const auto& c : cases) {
        // A new run for each row, so that an error or a routine left by one can't affect the next.
        TParseRun run(TCompilerVersion::D13Win32);
        run.ParseMain("U.pas", std::string("unit U;\n\ninterface\n\nimplementation\n\n") + c.Code + "\n\nend.\n");
        if (c.ErrorType == 0) {
            EXPECT_EQ(run.Error(), "") << c.Code;
        } else {
            // A plain expectation rather than an assertion, so one failing row does not hide the
            // rows after it. The code is added to the message because the rows have no names.
            EXPECT_NE(run.Error().find("Syntax error type #" + std::to_string(c.ErrorType) + " "), std::string::npos)
                << c.Code << ": " << run.Error();
        }
    }
}

// Elements of the finished run by list and name.
class DeclarationLinks : public ::testing::Test {
protected:
    // Replaces the previous run, so elements found in an earlier one must not be used after a
    // second call. The parse has to be free of errors, since the links are checked on the finished
    // model.
    void Parse(const std::string& Text, TCompilerVersion Target = TCompilerVersion::D13Win32) {
        Run = std::make_unique<TParseRun>(Target);
        Run->ParseMain("U.pas", Text);
        ASSERT_EQ(Run->Error(), "");
    }
    // The Nth declared element of that name in the list.
    template <class T>
    T* Find(TIdList* List, const std::string& Name, int Nth = 0) {
        // The order of the conditions does the counting: Nth is lowered only when an element is
        // declared in source and has the right name. With Nth = 1 the first match compares 1 with
        // 0 and fails, leaving 0, and the second match is returned. Empty slots and predefined
        // elements are passed over without being counted.
        for (TAbsElement* e : List->Items())
            if (e != nullptr && !e->PreDefined() && e->Name() == Name && Nth-- == 0) return ElemCast<T>(e);
        // Too few matches give null. Some tests use this to prove that an extra element was not
        // created.
        return nullptr;
    }
    // Refers to the lists of the current run, so it may be used only after Run has been set.
    TIdentifierLists& Ids() { return Run->Globals().AllIds(); }

    std::unique_ptr<TParseRun> Run;
};

TEST_F(DeclarationLinks, OverloadsLinkRoutinesOfOneNameAndOwner) {
    Parse(UnitWith("function F: Integer; overload;\n"
                   "function F(A: Integer): Integer; overload;\n"
                   "type\n"
                   "  T = class\n"
                   "    procedure M; overload;\n"
                   "    procedure M(A: Integer); overload;\n"
                   "    procedure F; overload;\n"
                   "  end;\n"
                   "  R = record\n"
                   "    class operator Add(A, B: R): R;\n"
                   "    class operator Subtract(A, B: R): R;\n"
                   "    class operator Add(A: R; B: Integer): R;\n"
                   "  end;"));
    // Global functions, member procedures and operators are kept in separate lists, and Nth counts
    // within one list only. The position follows the order of declaration.
    auto* f0 = Find<TAbsSubprog>(Ids().FuncsList.get(), "F");
    auto* f1 = Find<TAbsSubprog>(Ids().FuncsList.get(), "F", 1);
    ASSERT_TRUE(f0 && f1);
    // The link is kept from both ends: the later routine points back to the earlier one, and the
    // earlier one points forward.
    EXPECT_EQ(f1->Overloads(), f0);
    EXPECT_EQ(f0->OverloadedBy(), f1);

    auto* m0 = Find<TAbsSubprog>(Ids().StrucProcsList.get(), "M");
    auto* m1 = Find<TAbsSubprog>(Ids().StrucProcsList.get(), "M", 1);
    // This F is a procedure of T, so it is looked up among the member procedures and can't be
    // confused with the two global functions.
    auto* memberF = Find<TAbsSubprog>(Ids().StrucProcsList.get(), "F");
    ASSERT_TRUE(m0 && m1 && memberF);
    EXPECT_EQ(m1->Overloads(), m0);
    // A method F of a class overloads nothing of the global F.
    EXPECT_EQ(memberF->Overloads(), nullptr);

    // Subtract is declared between the two Adds, so linking each operator to its direct
    // predecessor would give the wrong pair. None of the operators carries an overload directive;
    // the shared name and owner are enough.
    auto* add0 = Find<TAbsSubprog>(Ids().OperatorsList.get(), "Add");
    auto* sub = Find<TAbsSubprog>(Ids().OperatorsList.get(), "Subtract");
    auto* add1 = Find<TAbsSubprog>(Ids().OperatorsList.get(), "Add", 1);
    ASSERT_TRUE(add0 && sub && add1);
    EXPECT_EQ(add1->Overloads(), add0);
    EXPECT_EQ(sub->Overloads(), nullptr);
    EXPECT_EQ(sub->OverloadedBy(), nullptr);
    // Having an operator of another name next to it must not mark Subtract as overloaded.
    EXPECT_FALSE(sub->IsOverloaded());
}

// Each implementation of an overload is matched to the declaration with its
// parameters, whatever the order of the implementations and whatever other
// overloads (another name, another owner) are declared among them.
TEST_F(DeclarationLinks, OverloadImplementationsFindTheirDeclarationsInAnyOrder) {
    // Four global F, two global G and two methods T.F are interleaved, and their implementations
    // come in another order. Matching by position, or by name alone, would pair some of them
    // wrongly.
    Parse("unit U;\n\ninterface\n\n"
          "procedure F(A: Integer); overload;\n"
          "procedure G(A: Integer); overload;\n"
          "procedure F(A: string); overload;\n"
          "procedure F(A: Double); overload;\n"
          "type\n"
          "  T = class\n"
          "    procedure F(A: Integer); overload;\n"
          "    procedure F(A: string); overload;\n"
          "  end;\n"
          "procedure F(A, B: Integer); overload;\n"
          "procedure G(A: string); overload;\n"
          "\nimplementation\n\n"
          "procedure F(A: Double); begin end;\n"
          "procedure T.F(A: string); begin end;\n"
          "procedure G(A: string); begin end;\n"
          "procedure F(A, B: Integer); begin end;\n"
          "procedure F(A: Integer); begin end;\n"
          "procedure T.F(A: Integer); begin end;\n"
          "procedure G(A: Integer); begin end;\n"
          "procedure F(A: string); begin end;\n"
          "\nend.\n");
    // The row of each declaration's implementation (rows count from 1).
    const struct {
        // List and Nth pick a declaration by its order in the source; ImplementedAt is the row
        // where its body must be found.
        TIdList* List;
        const char* Name;
        int Nth;
        int ImplementedAt;
    } Expected[] = {
        {Ids().ProcsList.get(), "F", 0, 23},       {Ids().ProcsList.get(), "G", 0, 25},
        {Ids().ProcsList.get(), "F", 1, 26},       {Ids().ProcsList.get(), "F", 2, 19},
        {Ids().StrucProcsList.get(), "F", 0, 24},  {Ids().StrucProcsList.get(), "F", 1, 20},
        {Ids().ProcsList.get(), "F", 3, 22},       {Ids().ProcsList.get(), "G", 1, 21},
    };
    // For example, the third global F takes a Double and is Nth 2. Its body is the first one after
    // the implementation keyword, on row 19. The fourth F, with parameters A and B, has its body
    // on row 22.
    for (const auto& E : Expected) {
        SCOPED_TRACE(std::string(E.Name) + " " + std::to_string(E.Nth));
        auto* routine = Find<TAbsSubprog>(E.List, E.Name, E.Nth);
        ASSERT_NE(routine, nullptr);
        EXPECT_TRUE(routine->Implemented());
        // The model counts lines from 0 and the table counts rows from 1, hence the added one.
        EXPECT_EQ(routine->ImplementationBeginsLoc().Line + 1, E.ImplementedAt);
    }
    // No implementation made a routine of its own.
    EXPECT_EQ(Find<TAbsSubprog>(Ids().ProcsList.get(), "F", 4), nullptr);
    // Two G are declared, so Nth 2 would be a third one, made by a body that failed to find its
    // declaration.
    EXPECT_EQ(Find<TAbsSubprog>(Ids().ProcsList.get(), "G", 2), nullptr);
    EXPECT_EQ(Find<TAbsSubprog>(Ids().StrucProcsList.get(), "F", 2), nullptr);
}

TEST_F(DeclarationLinks, MethodsImplementInterfaceMethodsDirectlyAndThroughResolutions) {
    // T covers both ways of implementing a method. Get has the same name as the interface method,
    // while MyBar can be linked to Bar only through the resolution clause.
    Parse(UnitWith("type\n"
                   "  IFoo = interface\n"
                   "    procedure Bar;\n"
                   "    function Get: Integer;\n"
                   "  end;\n"
                   "  T = class(TInterfacedObject, IFoo)\n"
                   "    procedure IFoo.Bar = MyBar;\n"
                   "    procedure MyBar;\n"
                   "    function Get: Integer;\n"
                   "  end;"));
    auto* bar = Find<TPascalStrucProcedure>(Ids().StrucProcsList.get(), "Bar");
    auto* myBar = Find<TPascalStrucProcedure>(Ids().StrucProcsList.get(), "MyBar");
    // The interface is declared before the class, so its Get is the first of that name and the one
    // of T is the second.
    auto* intfGet = Find<TPascalStrucFunction>(Ids().StrucFuncsList.get(), "Get");
    auto* get = Find<TPascalStrucFunction>(Ids().StrucFuncsList.get(), "Get", 1);
    ASSERT_TRUE(bar && myBar && intfGet && get);
    // The link goes from the method of the class to the method of the interface, and the clause
    // itself is not the target.
    EXPECT_EQ(myBar->ImplInterfaceProcedure(), bar);
    EXPECT_EQ(get->ImplInterfaceFunction(), intfGet);
}

TEST_F(DeclarationLinks, ProceduralTypesShareOneSignature) {
    // A procedural type has no routine of its own in the source, so the parser has to make one to
    // hold the parameters.
    Parse(UnitWith("type\n"
                   "  TNotify = procedure(Sender: TObject) of object;\n"
                   "var\n"
                   "  Dummy: Integer;"));
    auto* notify = Find<TPascalType>(Ids().TypesList.get(), "TNotify");
    ASSERT_NE(notify, nullptr);
    TAbsSubprog* signature = notify->ProcTypeSub();
    ASSERT_NE(signature, nullptr);
    // The flag sets this routine apart from one that was written as a routine.
    EXPECT_TRUE(signature->GetIsProcTypeSub());
    // The type and its signature point to each other, so either can be reached from the other.
    EXPECT_EQ(signature->PasType(), notify);
    ASSERT_EQ(signature->NumParameters(), 1);
    EXPECT_EQ(signature->GetParam(0)->Name(), "Sender");
}

TEST_F(DeclarationLinks, HelpersAndPropertiesAreLinked) {
    // The two kinds of helper are parsed from different headings but must end in the same link.
    // The array property checks three further things: the default directive, the type kind and the
    // read accessor.
    Parse(UnitWith("type\n"
                   "  TBase = class\n"
                   "    function GetItem(I: Integer): TObject;\n"
                   "    property Items[I: Integer]: TObject read GetItem; default;\n"
                   "  end;\n"
                   "  TBaseHelper = class helper for TBase\n"
                   "  end;\n"
                   "  R = record end;\n"
                   "  RHelper = record helper for R\n"
                   "  end;"));
    auto* base = Find<TPascalType>(Ids().TypesList.get(), "TBase");
    auto* helper = Find<TPascalType>(Ids().TypesList.get(), "TBaseHelper");
    auto* rec = Find<TPascalType>(Ids().TypesList.get(), "R");
    auto* recHelper = Find<TPascalType>(Ids().TypesList.get(), "RHelper");
    auto* items = Find<TPascalProperty>(Ids().PropsList.get(), "Items");
    auto* getItem = Find<TAbsBaseElement>(Ids().StrucFuncsList.get(), "GetItem");
    ASSERT_TRUE(base && helper && rec && recHelper && items && getItem);
    EXPECT_EQ(helper->Helps(), base);
    // A type may have several helpers, so this side of the link is a list, while a helper has just
    // one type that it helps.
    ASSERT_EQ(base->HelpedBy().size(), 1u);
    EXPECT_EQ(base->HelpedBy()[0], helper);
    EXPECT_EQ(recHelper->Helps(), rec);
    EXPECT_EQ(base->DefaultProperty(), items);
    // The kind is that of an array although the property is declared as TObject, because the index
    // parameter makes it one.
    EXPECT_EQ(items->PasTypeKind(), ktArrayStat);
    // The accessor is resolved to the method element itself, not kept as a name.
    EXPECT_EQ(items->ReadObj(), getItem);
    // The index parameter of an array property creates no element.
    EXPECT_EQ(Find<TPascalParameter>(Ids().ParamsList.get(), "I", 1), nullptr);
}

// On .NET the accessors of an event are specifiers, not part of the type.
TEST_F(DeclarationLinks, EventAccessorsAreDirectivesOfTheProperty) {
    // The target has to be a .NET one: the error table shows add and remove refused with type 5 on
    // D2007Win.
    Parse(UnitWith("type\n"
                   "  TNotifyEvent = procedure(Sender: TObject) of object;\n"
                   "  T = class\n"
                   "    procedure AddClick(E: TNotifyEvent);\n"
                   "    procedure RemoveClick(E: TNotifyEvent);\n"
                   "    property OnClick: TNotifyEvent add AddClick remove RemoveClick;\n"
                   "  end;"),
          TCompilerVersion::D2007NET);
    auto* prop = Find<TPascalProperty>(Ids().PropsList.get(), "OnClick");
    auto* event = Find<TPascalType>(Ids().TypesList.get(), "TNotifyEvent");
    ASSERT_TRUE(prop && event);
    // The type must end before the word add; otherwise the accessor would be taken as part of it
    // and the property would not point to TNotifyEvent.
    EXPECT_EQ(prop->PasType(), event);
    EXPECT_TRUE(prop->HasDirective(pdAdd));
    EXPECT_TRUE(prop->HasDirective(pdRemove));
    // Accessors of an event must not be recorded as if they were a read clause.
    EXPECT_FALSE(prop->HasDirective(pdRead));
}

// The parts of an exports entry each give the routine their directive.
TEST_F(DeclarationLinks, ExportsEntriesGiveTheirDirectives) {
    // The entry for Foo is exported under the text 'Bar', which is also the name of the second
    // routine. The parts must go to the routine that opens the entry, not to the one whose name is
    // in the string.
    Parse("library L;\n\nfunction Foo: Integer;\nbegin\n  Result := 0;\nend;\n\n"
          "procedure Bar;\nbegin\nend;\n\nexports Foo index 1 name 'Bar' resident, Bar name 'B';\n\nbegin\nend.\n");
    auto* foo = Find<TAbsBaseElement>(Ids().FuncsList.get(), "Foo");
    auto* bar = Find<TAbsBaseElement>(Ids().ProcsList.get(), "Bar");
    ASSERT_TRUE(foo && bar);
    // The directive is printed as a number on failure, since the four checks share one line.
    for (TDirective d : {pdExports, pdIndex, pdName, pdResident}) EXPECT_TRUE(foo->HasDirective(d)) << int(d);
    EXPECT_TRUE(bar->HasDirective(pdExports));
    EXPECT_TRUE(bar->HasDirective(pdName));
    // Bar has no index part. Finding one would mean that the parts of Foo's entry were carried
    // over the comma.
    EXPECT_FALSE(bar->HasDirective(pdIndex));
}

TEST_F(DeclarationLinks, VariantFieldsAreNumberedByBranch) {
    // The case labels run from 0 to 2 and the branch numbers from 1 to 3, so a label taken for a
    // branch number shows up as a failure.
    Parse(UnitWith("type\n"
                   "  R = record\n"
                   "    case Integer of\n"
                   "      0: (A: Integer);\n"
                   "      1: (B, C: Byte);\n"
                   "      2: (D: Char);\n"
                   "  end;"));
    const char* names[] = {"A", "B", "C", "D"};
    // B and C are declared in one list inside the second branch, so both get 2, and D in the third
    // branch gets 3.
    const int branches[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        auto* field = Find<TPascalField>(Ids().FieldsList.get(), names[i]);
        ASSERT_NE(field, nullptr) << names[i];
        EXPECT_TRUE(field->IsVariantField()) << names[i];
        EXPECT_EQ(field->CaseBranchIndex(), branches[i]) << names[i];
    }
}

TEST_F(DeclarationLinks, GenericArityNamesTheTypeAlsoWithNestedConstraints) {
    // The constraint of TSorted closes two parameter lists with adjacent brackets, and the inner
    // list must not add to the outer count. In TTwo the semicolon after the constraint starts a
    // second parameter, which gives TTwo<2>.
    Parse(UnitWith("type\n"
                   "  IComparable<T> = interface end;\n"
                   "  TSorted<T: IComparable<T>> = class end;\n"
                   "  TTwo<T: IComparable<T>; U> = class end;\n"
                   "  TList<T> = class end;\n"
                   "  A1 = TList<Integer>;\n"
                   "  A2 = TList<Integer>;"));
    // A generic type is stored under its name with the number of its parameters, so looking for
    // plain TSorted would not find it.
    auto* sorted = Find<TPascalType>(Ids().TypesList.get(), "TSorted<1>");
    auto* two = Find<TPascalType>(Ids().TypesList.get(), "TTwo<2>");
    ASSERT_NE(sorted, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(sorted->NumGenericParams(), 1);
    EXPECT_EQ(two->NumGenericParams(), 2);
    // One instance serves both uses.
    auto* a1 = Find<TPascalType>(Ids().TypesList.get(), "A1");
    auto* a2 = Find<TPascalType>(Ids().TypesList.get(), "A2");
    ASSERT_TRUE(a1 && a2);
    ASSERT_NE(a1->PasType(), nullptr);
    // Both aliases must point to the same object. The comparison is of addresses, not of names.
    EXPECT_EQ(a1->PasType(), a2->PasType());
    // An instance has arguments in place of parameters: TList<Integer> holds one argument and has
    // no open parameter left.
    EXPECT_EQ(a1->PasType()->NumGenericArgs(), 1);
    EXPECT_EQ(a1->PasType()->NumGenericParams(), 0);
}

TEST_F(DeclarationLinks, EmptyParenthesesAreAnAnomalyOfReportedCode) {
    // Three headings that differ only in their parentheses: empty, filled and absent. Only the
    // first may be recorded, so a check for "no parameters" would not do, as it would also catch
    // Bare.
    Parse(UnitWith("procedure Empty();\nprocedure Filled(A: Integer);\nprocedure Bare;"));
    TCodeParser* parser = Run->Parser("U");
    ASSERT_NE(parser, nullptr);
    const ILocList& anomalies = parser->Structures().AnomalyMissingParams;
    // The list may be missing when nothing was recorded, so it is checked before it is used.
    ASSERT_TRUE(anomalies);
    ASSERT_EQ(anomalies->Count(), 1);
    EXPECT_EQ(anomalies->GetItem(0).Line, 4);
    EXPECT_EQ(Find<TAbsSubprog>(Ids().ProcsList.get(), "Empty")->NumParameters(), 0);
}

TEST_F(DeclarationLinks, InlineMachineCodeIsTheBodyOfItsRoutine) {
    Parse(UnitWith("procedure P; inline(\n  $90/\n  $90);\nprocedure Q;"), TCompilerVersion::BP7);
    auto* p = Find<TAbsSubprog>(Ids().ProcsList.get(), "P");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->HasDirective(pdInlineMacro));
    // The code stands in the interface part, yet the routine counts as implemented and needs no
    // body later.
    EXPECT_TRUE(p->Implemented());
    EXPECT_EQ(p->CodeEndsLoc().Line, 6);
    // One code range per routine with code: the begin and end lists stay in step.
    IParserSourceModule* module = Run->GetSrcModuleByIndex(0);
    // The module list is indexed from 0, and the unit parsed as the main one is the first entry.
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->SubWithCode().size(), 1u);
    ASSERT_EQ(module->SubCodeBegins().size(), 1u);
    ASSERT_EQ(module->SubCodeEnds().size(), 1u);
    // The range starts on the line of the heading and ends on the line of the closing parenthesis,
    // both counted from 0.
    EXPECT_EQ(module->SubCodeBegins()[0], 4);
    EXPECT_EQ(module->SubCodeEnds()[0], 6);
}

TEST_F(DeclarationLinks, FormatFunctionsOfSysUtilsAreRemembered) {
    // Builds the run directly, because Parse always names the file U.pas and this test needs the
    // unit to be SysUtils.
    Run = std::make_unique<TParseRun>(TCompilerVersion::D13Win32);
    Run->ParseMain("SysUtils.pas", "unit SysUtils;\ninterface\n"
                                   "function Format(const F: string; const A: array of const): string; overload;\n"
                                   "function Format(const F: string): string; overload;\n"
                                   "function Format(const F: string; X: Integer): string; overload;\n"
                                   "implementation\nend.\n");
    ASSERT_EQ(Run->Error(), "");
    auto* first = Find<TAbsSubprog>(Ids().FuncsList.get(), "Format");
    auto* second = Find<TAbsSubprog>(Ids().FuncsList.get(), "Format", 1);
    // The slots are filled in the order of declaration. The third overload is there to show that a
    // later Format does not push out the first two.
    EXPECT_EQ(FormatFunctions(Run->Globals())[0], first);
    EXPECT_EQ(FormatFunctions(Run->Globals())[1], second);
}

}  // namespace
}  // namespace orl::testing_parser
