// The object handler: which list each declared element joins, whether it
// becomes findable, the interfaced list, operator overload linking and the
// names of types written in place.

#include "parser/PObjectHandler.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

class ObjectHandlerTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        ResetDirectTypeCounter(G());
        Main.Index = 0;
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
    }
    void TearDown() override {
        Parser.reset();
        ParserRunTest::TearDown();
    }
    // Makes the context's current token the name the next declaration takes.
    void Name(const std::string& Text) {
        Parser->StartSource(Text);
        Parser->GetNextToken();
    }
    TObjectHandler& H() { return Parser->ObjectHandler(); }
    TParserContext& Ctx() { return Parser->Context(); }
    TAbsElement* Symbol(const char* Text) { return Parser->Finder().SymbolTable().GetSymbol(Key(Text)); }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(ObjectHandlerTest, InterfaceConstantsAreListedFindableAndInterfaced) {
    Ctx().SetCurrScope(efInterfaced_Scope);
    Name("First");
    TPascalConstant* first = H().AddConst(TLoc{0, 3}, nullptr, false);
    Name("Second");
    TPascalConstant* second = H().AddConst(TLoc{0, 4}, nullptr, true);
    Name("Member");
    TPascalType* owner = H().AddType("TOwner", nullptr, TLoc{0, 5});
    TPascalConstant* member = H().AddConst(TLoc{0, 6}, owner, false);

    // After the predefined constants, in source order.
    const auto& consts = G().AllIds().ConstsList->Items();
    ASSERT_GE(consts.size(), 3u);
    EXPECT_EQ(std::vector<TAbsElement*>(consts.end() - 3, consts.end()),
              (std::vector<TAbsElement*>{first, second, member}));
    EXPECT_EQ(Symbol("first"), first);
    EXPECT_EQ(Symbol("member"), nullptr);
    EXPECT_TRUE(second->HasFlag(efIsResourceString));
    ASSERT_EQ(Main.Interfaced->Count(), 3);  // first, second and the type
    EXPECT_EQ(Main.Interfaced->Item<TAbsElement>(0), first);
    EXPECT_EQ(Main.Interfaced->Item<TAbsElement>(2), owner);
}

TEST_F(ObjectHandlerTest, ScopedEnumerationConstantsAreNotSymbols) {
    Ctx().SetCurrScope(efInterfaced_Scope);
    TPascalType* colors = H().AddType("TColor", nullptr, TLoc{0, 2});
    colors->SetPasTypeKind(ktEnum);
    Name("Red");
    H().AddEnumConst(TLoc{0, 2}, colors);
    Main.ScopedEnumsOn = true;
    Name("Blue");
    H().AddEnumConst(TLoc{0, 3}, colors);
    EXPECT_NE(Symbol("red"), nullptr);
    EXPECT_EQ(Symbol("blue"), nullptr);
    TAbsElement* blue = G().AllIds().ConstsList->Items().back();
    EXPECT_TRUE(blue->HasFlag(efIsEnumerated));
    EXPECT_EQ(static_cast<TPascalConstant*>(blue)->Owner(), colors);
}

TEST_F(ObjectHandlerTest, ParametersOfInterfaceRoutinesWaitForTheImplementation) {
    TModuleBlock* block = NewPooledModuleBlock(*TestRun, TLoc{0, 1}, efMain_Block);
    Ctx().SubProgsStack().push_back(std::make_unique<TCurrentSubProg>(block));
    Ctx().SetCurrScope(efInterfaced_Scope);
    Name("A");
    H().AddParameter(TLoc{0, 3}, efConst_Param, block);
    EXPECT_EQ(Ctx().TopSubProg()->NumLocalsAdded(), 0);
    Ctx().SetCurrScope(efLocal_Scope);
    Name("B");
    TPascalParameter* b = H().AddParameter(TLoc{0, 8}, efVar_Param, block);
    EXPECT_EQ(Ctx().TopSubProg()->NumLocalsAdded(), 1);
    EXPECT_EQ(b->ParamType(), efVar_Param);
    // A parameter of another routine (a procedural type declared inside
    // this one) is no local of this one.
    TPascalProcedure* signature = NewPooledProcedure(*TestRun, "", TLoc{0, 9}, efLocal_Scope);
    Name("C");
    H().AddParameter(TLoc{0, 9}, efValue_Param, signature);
    EXPECT_EQ(Ctx().TopSubProg()->NumLocalsAdded(), 1);
    // Nor is one of a method declared in a class of the implementation.
    Ctx().SetCurrScope(efModuleGlobal_Scope);
    Name("D");
    H().AddParameter(TLoc{0, 10}, efValue_Param, signature);
    EXPECT_EQ(Symbol("d"), nullptr);
}

TEST_F(ObjectHandlerTest, PrivateMembersOfInterfacedClassesAreModuleGlobal) {
    Ctx().SetCurrScope(efInterfaced_Scope);
    TPascalField* hidden = H().AddField(TLoc{0, 4}, "FHidden", efPrivate_Member, false);
    TPascalField* shown = H().AddField(TLoc{0, 5}, "FShown", efPublic_Member, false);
    EXPECT_EQ(hidden->Scope(), efModuleGlobal_Scope);
    EXPECT_EQ(shown->Scope(), efInterfaced_Scope);
}

TEST_F(ObjectHandlerTest, RecordOperatorsAreLinkedAsOverloads) {
    Ctx().SetCurrScope(efModuleGlobal_Scope);
    TPascalType* vec = H().AddType("TVec", nullptr, TLoc{0, 2});
    vec->SetPasTypeKind(ktRecord);
    IAutoList overloads = TAutoList::Create();
    // The grammar gives each operator its owner right after it is made.
    TPascalOperator* add = H().AddStrucOperator("Add", TLoc{0, 3}, efPublic_Member, vec, overloads);
    add->SetOwner(vec);
    TPascalOperator* sub = H().AddStrucOperator("Subtract", TLoc{0, 4}, efPublic_Member, vec, overloads);
    sub->SetOwner(vec);
    TPascalOperator* add2 = H().AddStrucOperator("Add", TLoc{0, 5}, efPublic_Member, vec, overloads);
    // Only operators of the same name overload one another.
    EXPECT_EQ(sub->Overloads(), nullptr);
    EXPECT_FALSE(sub->IsOverloaded());
    EXPECT_EQ(add2->Overloads(), add);
    EXPECT_EQ(add->OverloadedBy(), add2);
    EXPECT_TRUE(add->IsOverloaded());
    EXPECT_TRUE(add2->IsOverloaded());
    ASSERT_EQ(overloads->Count(), 2);
    EXPECT_EQ(overloads->Get(0), add);
    EXPECT_EQ(overloads->Get(1), add2);

    TPascalType* cls = H().AddType("TCls", nullptr, TLoc{0, 6});
    cls->SetPasTypeKind(ktClass);
    TPascalOperator* classOp = H().AddStrucOperator("Add", TLoc{0, 7}, efPublic_Member, cls, overloads);
    EXPECT_EQ(classOp->Overloads(), nullptr);
    EXPECT_FALSE(classOp->IsOverloaded());
}

TEST_F(ObjectHandlerTest, DirectTypeNamesStartAfreshWithEveryRun) {
    EXPECT_EQ(H().AddDirectType(TLoc{0, 1})->Name(), "@Direct1");
    EXPECT_EQ(H().AddDirectType(TLoc{0, 2})->Name(), "@Direct2");
    ResetDirectTypeCounter(G());
    EXPECT_EQ(H().AddDirectType(TLoc{0, 3})->Name(), "@Direct1");
}

TEST_F(ObjectHandlerTest, CopiedMembersDispatchOnTheirClass) {
    Ctx().SetCurrScope(efModuleGlobal_Scope);
    TAbsBaseElement* f =
        H().AddAnObject(TElementClass::PascalStrucFunction, "GetItem", TLoc{0, 3}, efPublic_Member, true);
    ASSERT_TRUE(f->IsExactlyStrucFunction());
    // Methods of interfaces get no Result variable of their own.
    auto resultName = [](TAbsBaseElement* e) {
        TPascalVariable* result = static_cast<TPascalStrucFunction*>(e)->ResultVar();
        return result != nullptr && result->NameKey() != -1 ? result->Name() : std::string();
    };
    EXPECT_EQ(resultName(f), "");
    TAbsBaseElement* g =
        H().AddAnObject(TElementClass::PascalStrucFunction, "GetItem", TLoc{0, 3}, efPublic_Member, false);
    EXPECT_EQ(resultName(g), "Result");
    EXPECT_THROW(H().AddAnObject(TElementClass::PascalVariable, "V", TLoc{0, 3}, efPublic_Member, false), Exception);
}

}  // namespace
}  // namespace orl::testing_parser
