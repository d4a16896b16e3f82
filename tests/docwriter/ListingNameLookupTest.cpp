// Which declaration a name of a routine's body links to where the scope
// around it has namesakes: a method called through an interface that
// several classes of the run implement, a member selected after a dot inside
// a with statement, and the arguments of a with statement's object.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/ListedUnit.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;

struct TLineCase {
    int Line;
    std::vector<std::string> Identifiers;
    const char* Why;
};

// A suite over one listed unit, its lines open to ExpectLines.
template <const std::string& File, const char* Module>
class TLookupSuite : public testing_docwriter::TListedUnitTest<File, Module> {
public:
    using testing_docwriter::TListedUnitTest<File, Module>::Identifiers;
    using testing_docwriter::TListedUnitTest<File, Module>::Line;
};

template <class Suite>
void ExpectLines(const std::vector<TLineCase>& Cases) {
    if (std::getenv("ORTOLANE_SHOW_IDENTIFIERS"))
        for (int n = 1; !Suite::Line(n).empty(); ++n) {
            std::cout << n << ":";
            for (const std::string& id : Suite::Identifiers(n)) std::cout << " \"" << id << "\"";
            std::cout << "\n";
        }
    for (const TLineCase& c : Cases)
        EXPECT_EQ(Suite::Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Suite::Line(c.Line);
}

const std::string kInterfaces = kDocwriterFixtures + "listing/lookup/Interfaces.dpr";
constexpr char kQueries[] = "Queries";
constexpr char kQueryB[] = "QueryB";

using ListingInterfaceCalls = TLookupSuite<kInterfaces, kQueries>;
using ListingInterfaceCallsLater = TLookupSuite<kInterfaces, kQueryB>;

// The calls in Queries are read before QueryB, whose class is the second
// to implement IQuery and the only one to implement ILate.
TEST_F(ListingInterfaceCalls, AMethodOfAnInterfaceOfSeveralClassesIsTheInterfaces) {
    ExpectLines<ListingInterfaceCalls>({
        {16, {"ILate.Name@16:Name", "ILate.GetName@15:GetName"}, "the interface's own declaration"},
        {40, {"-Q", "IQuery.AssignSQLText@8:AssignSQLText"}, "through a parameter"},
        {41, {"NewQuery@25:NewQuery", "IQuery.AssignSQLText@8:AssignSQLText"}, "through a function's result"},
        {42, {"-Q", "IQuery.AssignSQLText@8:AssignSQLText"}, "inside a with of the interface"},
        {43, {"-Q", "IQuery.Execute@9:Execute", "-L", "TLate.Open@16:Open"},
         "one implementing class in the whole run, found in a unit read later"},
        {44, {"-L", "ILate.Name@16:Name", "-L", "TLate.Open@16:Open"}, "a property of the interface"},
        {55, {"QueryFor@47:QueryFor", "IQuery.Execute@9:Execute"},
         "after a call's arguments, the token after the name (else) on the next line"},
        {57, {"QueryFor@47:QueryFor", "IQuery.AssignSQLText@8:AssignSQLText"}, "after the else"},
    });
}

// A property of an interface read before its one implementing class reads
// through that class's getter: the routine reading it calls the getter.
TEST_F(ListingInterfaceCalls, APropertyOfAnInterfaceCallsTheGetterOfItsOneClass) {
    ASSERT_NE(Listed, nullptr);
    const TIdentifierLists& ids = Listed->Run->Handler->Globals().AllIds();
    std::vector<std::string> callers;
    for (TAbsElement* e : ids.StrucFuncsList->Items()) {
        auto* getter = ElemCast<TAbsSubprog>(e);
        if (getter == nullptr || getter->Name() != "GetName") continue;
        for (const TAbsSubprog* caller : getter->CallersCopy())
            callers.push_back(getter->Owner()->Name() + "." + getter->Name() + " by " + caller->Name());
    }
    EXPECT_EQ(callers, std::vector<std::string>{"TLate.GetName by Fill"});
}

TEST_F(ListingInterfaceCallsLater, TheRuleIsTheSameInEveryUnit) {
    ExpectLines<ListingInterfaceCallsLater>({
        {31, {"-L", "TLate.Open@16:Open"}, "the sole implementing class"},
        {32, {"-Q", "IQuery.AssignSQLText@8:AssignSQLText"}, "two implementing classes"},
    });
}

const std::string kQualified = kDocwriterFixtures + "listing/lookup/Qualified.pas";
constexpr char kQualifiedModule[] = "Qualified";

using ListingQualifiedInWith = TLookupSuite<kQualified, kQualifiedModule>;

// Inside "with P do", X.Name is a member of X's type or nothing known;
// never P's member of that name.
TEST_F(ListingQualifiedInWith, AMemberAfterADotIsNeverTheWithObjects) {
    ExpectLines<ListingQualifiedInWith>({
        {34, {"TPacket.Names@13:Names", "-TStringList", "-Create"}, "a constructor of a class outside the run"},
        {35, {"TPacket.Count@15:Count", "TPacket.Values@14:Values", "-Count"}, "a property of a type outside the run"},
        {36, {"TPacket.Values@14:Values", "-Add", "TPacket.Names@13:Names"}, "a method of a type outside the run"},
        {37, {"TPacket.Count@15:Count", "EMine@8:EMine", "-Create"}, "a constructor of an ancestor outside the run"},
        {38, {"TPacket.Add@17:Add", "TPacket.Names@13:Names", "-Text"}, "the with object's own members stay its"},
    });
}

const std::string kWithArgs = kDocwriterFixtures + "listing/lookup/WithArgs.pas";
constexpr char kWithArgsModule[] = "WithArgs";

using ListingWithArguments = TLookupSuite<kWithArgs, kWithArgsModule>;

// The object of a with header is read before its statement opens it: the
// names of its arguments and indexes are those of the scope around.
TEST_F(ListingWithArguments, TheObjectsArgumentsAreReadOutsideItsScope) {
    ExpectLines<ListingWithArguments>({
        {50,
         {"TInitializer@9:TInitializer", "TInitializer.Create@13:Create", "TOwner.Model@32:Model",
          "TInitializer.Start@14:Start"},
         "a constructor's argument"},
        {51,
         {"TInitializer@9:TInitializer", "TInitializer.Create@13:Create", "-Self", "TOwner.Model@32:Model",
          "TInitializer.Index@12:Index"},
         "through Self"},
        {52, {"TOwner.Make@37:Make", "TOwner.Index@33:Index", "TInitializer.Model@11:Model"}, "a function's argument"},
        {53, {"-Owner", "TOwner.Packets@36:Packets", "TOwner.Name@34:Name", "TSchema.Count@19:Count"},
         "an index of a default property"},
        {54,
         {"TOwner.Packets@36:Packets", "TOwner.Name@34:Name", "TInitializer@9:TInitializer",
          "TInitializer.Create@13:Create", "TOwner.Model@32:Model", "TInitializer.Index@12:Index",
          "TSchema.Count@19:Count"},
         "the second object sees the first's members, not its own"},
    });
}

const std::string kTypeLib = kDocwriterFixtures + "listing/lookup/TypeLib.pas";
constexpr char kTypeLibModule[] = "TypeLib";

using ListingClassFunctionCreate = TLookupSuite<kTypeLib, kTypeLibModule>;

// A class function named Create (the CoClass of a type library) is called
// as any class function is.
TEST_F(ListingClassFunctionCreate, AClassFunctionNamedCreateIsCalled) {
    ExpectLines<ListingClassFunctionCreate>({
        {27, {"-App", "CoApp@11:CoApp", "CoApp.Create@12:Create"}, "assigned"},
        {28, {"-App", "CoApp@11:CoApp", "CoApp.CreateRemote@13:CreateRemote"}, "its sibling"},
        {29, {"CoApp@11:CoApp", "CoApp.Create@12:Create", "IApp.Quit@8:Quit"}, "its result selected"},
        {30, {"-App", "-Factory", "CoApp.Create@12:Create"}, "through a class reference"},
    });
}

const std::string kLabels = kDocwriterFixtures + "listing/lookup/Labels.pas";
constexpr char kLabelsModule[] = "Labels";

using ListingCaseLabels = TLookupSuite<kLabels, kLabelsModule>;

// A case label is a name of the scope, each occurrence bound for itself.
TEST_F(ListingCaseLabels, EachLabelIsTheScopesNameOnItsOwn) {
    ExpectLines<ListingCaseLabels>({
        {25, {"xwRemove@8:xwRemove", "TPager.Index@15:Index"}, "the first label: the unit's constant"},
        {26, {"xwAdd@9:xwAdd", "TPager.Index@15:Index"}, "a later label"},
        {27, {"xwRename@6:xwRename", "TPager.Index@15:Index"}, "a value of the other unit"},
        {34, {"nbPrior@7:nbPrior", "TPager.Index@15:Index", "TPager.Images@14:Images", "TImages.nbPrior@13:nbPrior"},
         "a label and a field of its name on one line"},
        {35,
         {"nbNext@7:nbNext", "TPager.Index@15:Index", "TPager.Images@14:Images", "TImages.nbNext@14:nbNext",
          "-Ord", "nbNext@7:nbNext"},
         "a label, a field and the value again"},
        {36, {"nbFirst@7:nbFirst", "TPager.Index@15:Index", "TPager.Images@14:Images", "TImages.nbFirst@15:nbFirst"},
         "a label and a property of its name on one line"},
    });
}

const std::string kDirectives = kDocwriterFixtures + "listing/lookup/Directives.pas";
constexpr char kDirectivesModule[] = "Directives";

using ListingDirectiveNamedFields = TLookupSuite<kDirectives, kDirectivesModule>;

// A field named as a directive is linked where it is declared, as its uses are.
TEST_F(ListingDirectiveNamedFields, AFieldNamedAsADirectiveIsLinkedAtItsDeclaration) {
    ExpectLines<ListingDirectiveNamedFields>({
        {7, {"TEntry.Index@7:Index", "-Integer"}, "a record's field"},
        {8, {"TEntry.Read@8:Read", "-Boolean"}, "a record's field"},
        {10, {"TEntry.Default@10:Default", "-Integer"}, "a record's field"},
        {15, {"TSlot.Index@15:Index", "TSlot.Default@15:Default", "-Integer"}, "two fields of a class"},
        {17, {"TSlot.Read@17:Read", "-Boolean"}, "a class's field"},
        {19, {"TSlot.Write@19:Write", "-Integer"}, "a class's field"},
        {29, {"-E", "TEntry.Index@7:Index", "TSlot.Index@15:Index", "TSlot.Default@15:Default"}, "the uses"},
    });
}

const std::string kHelpers = kDocwriterFixtures + "listing/lookup/Helpers.pas";
constexpr char kHelpersModule[] = "Helpers";

using ListingHelpersOfOutsideTypes = TLookupSuite<kHelpers, kHelpersModule>;

// A helper of a class of a unit not parsed serves every value of that class.
TEST_F(ListingHelpersOfOutsideTypes, AValueOfTheHelpedClassCallsTheHelper) {
    ExpectLines<ListingHelpersOfOutsideTypes>({
        {37, {"-Result", "-Stream", "TStreamHelper.ReadWord@10:ReadWord", "-True"}, "a parameter"},
        {38, {"TWordReader.FStream@21:FStream", "TStreamHelper.WriteText@11:WriteText"}, "a field"},
        {39, {"-List", "-TStringList", "-Create"}, "the helped class's own constructor: nothing known"},
        {40, {"-List", "TListHelper.RemoveEmptyLines@16:RemoveEmptyLines"}, "a local"},
        {41, {"-Stream", "TStreamHelper.WriteText@11:WriteText"}, "inside a with"},
        {42, {"-Self", "TWordReader.Stream@24:Stream", "TStreamHelper.WriteText@11:WriteText"}, "a property"},
    });
}

const std::string kHelperUse = kDocwriterFixtures + "listing/lookup/HelperUse.pas";
constexpr char kHelperUseModule[] = "HelperUse";

using ListingHelpersOfOutsideTypesElsewhere = TLookupSuite<kHelperUse, kHelperUseModule>;

// The same in a unit that uses the helper's unit.
TEST_F(ListingHelpersOfOutsideTypesElsewhere, AValueOfTheHelpedClassCallsTheHelperOfAUsedUnit) {
    ExpectLines<ListingHelpersOfOutsideTypesElsewhere>({
        {26, {"-Result", "-Text"}, "inside a with of the helped class, a member of its own"},
        {31, {"-Result", "-S", "TStreamHelper.ReadWord@10:ReadWord", "-False"}, "a parameter"},
        {32, {"-S", "TStreamHelper.WriteText@11:WriteText"}, "inside a with"},
    });
}

const std::string kOutsideNames = kDocwriterFixtures + "listing/lookup/OutsideNames.pas";
constexpr char kOutsideNamesModule[] = "OutsideNames";

using ListingNamesUnderOutsideTypes = TLookupSuite<kOutsideNames, kOutsideNamesModule>;

// Inside a with of an object of a class outside the run, and in a method of
// a class descending from one, a name is that class's member where the
// run-time library's class of that name has one (unlinked: its unit is not
// read), else the scope's; the same before and after the unit named the
// class as a type.
TEST_F(ListingNamesUnderOutsideTypes, ANameIsTheOutsideClasssWhereItHasOneElseTheScopes) {
    ExpectLines<ListingNamesUnderOutsideTypes>({
        {39, {"-TStringList", "-Create", "TQuery.ModelName@21:ModelName", "-Text"},
         "before the unit names the class as a type"},
        {40, {"-S", "-Append", "TQuery.SqlName@19:SqlName"}, "a method of TStrings beside a variable of its name"},
        {41, {"-P", "-Sum", "-X", "-Y", "TQuery.Width@20:Width"}, "a record's fields and Self's"},
        {48, {"TAskForm@12:TAskForm", "-Create", "-R", "TAskForm.Answer@14:Answer", "-Caption"},
         "a form of the run: its own field, its ancestor's property"},
        {58, {"-TStringList", "-Create", "TQuery.ModelName@21:ModelName", "-Text"},
         "after the unit named the class as a type"},
        {63, {"-HelpFile"}, "the form's property, not the unit's variable"},
        {64, {"-Caption", "-IntToStr", "Append@9:Append"}, "no member of a form: the unit's variable"},
        {65, {"-Canvas", "-Pen", "Append@9:Append"},
         "inside a with of the form's ancestor's member: the canvas's property, not the form's field"},
    });
}

const std::string kDesignators = kDocwriterFixtures + "listing/lookup/Designators.pas";
constexpr char kDesignatorsModule[] = "Designators";

using ListingDesignators = TLookupSuite<kDesignators, kDesignatorsModule>;

// The names after a cast, a call, an index or a dereference are members of
// the value they select from, whatever the scope around holds of their names.
TEST_F(ListingDesignators, TheNamesAfterACastACallAndAnIndexAreMembersOfTheValue) {
    ExpectLines<ListingDesignators>({
        {86, {"-Result", "TCell.Pos@48:Pos"}, "an element of a result of arrays of arrays"},
        {95, {"-N", "-List", "TObjList@17:TObjList", "TEntry.System@13:System", "TSystemPart.Fetch@8:Fetch"},
         "a member named System after an index of a cast"},
        {96, {"-N", "TUser.GetInfo@66:GetInfo", "-Buffer", "TInfo.Element@27:Element"},
         "the address of a field of what a call points to"},
        {98,
         {"-Y", "PMin@40:PMin", "TUser.Rtti@65:Rtti", "TRtti.Get@44:Get", "TMin.vertex@38:vertex", "TVertex.pt@35:pt",
          "TPt.Y@32:Y"},
         "a field of a cast's record beside a local of its name"},
        {100, {"TUser.Registry@64:Registry", "Combine@71:Combine", "TEntry.Name@14:Name"},
         "an index of what an index gave"},
        {101, {"-N", "TUser.Grid@67:Grid", "TCell.Pos@48:Pos"}, "an element of an array of arrays"},
        {102, {"TUser.Registry@64:Registry", "Combine@71:Combine", "TEntry.Name@14:Name"},
         "the same as a with object"},
        {103,
         {"-N", "TObjList@17:TObjList", "-List", "TEntry.System@13:System", "TSystemPart.Fetch@8:Fetch",
          "TEntry@11:TEntry", "-List", "TEntry.Name@14:Name"},
         "a member named System after a dot"},
        {104, {"TUser.Registry@64:Registry", "-Hook", "TObjList.Add@21:Add", "-Buffer", "TEntry.Name@14:Name"},
         "a member of what a method of an indexed element returns"},
    });
}

}  // namespace
}  // namespace orl
