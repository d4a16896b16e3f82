// Pointers to a record or object type whose name was used before the type was
// declared: they get the declared type once it is, whatever other types of
// that name the project holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

std::vector<TPascalType*> TypesNamed(TParseRun& Run, const std::string& Name) {
    std::vector<TPascalType*> found;
    for (TAbsElement* e : Run.Globals().AllIds().TypesList->Items())
        if (e != nullptr && e->Name() == Name) found.push_back(static_cast<TPascalType*>(e));
    return found;
}

std::string UnitWithWaitingPointers(const std::string& Name) {
    return "unit " + Name +
           ";\ninterface\nvar\n  V: TNode;\ntype\n  PFirst = ^TNode;\n  PSecond = ^TNode;\n"
           "  TNode = record\n    Next: PFirst;\n  end;\nimplementation\nend.\n";
}

// The same record name in two units, each with pointers declared after a
// use of the name made it a placeholder: each pointer gets the record of its
// own unit, and the record lists the pointers in the order declared.
TEST(PointerResolution, EachUnitsPointersGetItsOwnRecord) {
    TParseRun run(TCompilerVersion::D7);
    run.AddUnit("UA.pas", UnitWithWaitingPointers("UA"));
    run.AddUnit("UB.pas", UnitWithWaitingPointers("UB"));
    run.ParseMain("Main.dpr", "program Main;\nuses UA, UB;\nbegin\nend.\n");
    ASSERT_EQ(run.Error(), "");
    std::vector<TPascalType*> records;
    for (TPascalType* t : TypesNamed(run, "TNode"))
        if (t->Declared()) records.push_back(t);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0]->DeclarationBeginsLoc().Module, records[1]->DeclarationBeginsLoc().Module);
    for (const char* name : {"PFirst", "PSecond"}) {
        const std::vector<TPascalType*> pointers = TypesNamed(run, name);
        ASSERT_EQ(pointers.size(), 2u) << name;
        for (TPascalType* p : pointers) {
            ASSERT_NE(p->BaseType(), nullptr) << name;
            EXPECT_TRUE(p->BaseType()->Declared()) << name;
            EXPECT_EQ(p->BaseType()->PasTypeKind(), ktRecord) << name;
            EXPECT_EQ(p->BaseType()->DeclarationBeginsLoc().Module, p->DeclarationBeginsLoc().Module) << name;
        }
    }
    for (TPascalType* rec : records) {
        const TModIndex module = rec->DeclarationBeginsLoc().Module;
        std::vector<TExpandedLine> lines;
        for (const TRef& r : rec->Refs())
            if (r.Loc.Module == module) lines.push_back(r.Loc.Line);
        // PFirst and PSecond (lines 6 and 7 of the unit), then the field.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], 5);
        EXPECT_EQ(lines[1], 6);
    }
}

}  // namespace
}  // namespace orl::testing_parser
