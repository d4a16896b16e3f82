// Overload resolution: which overload a call picks from the argument
// count, forms, literal values and types, and the argument kinds the
// chosen routine's parameter modes give.

#include <gtest/gtest.h>

#include "foundation/NumberLiteral.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "model/PRefList.h"
#include "predefined/PPreDef.h"
#include "tests/parser/ParserHarness.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Each test builds overloads named P by hand, forms a call that names one of them, adds arguments,
// and compares the routine ResolveOverloadCall returns with the one expected. SetUp first parses
// an empty program to get the parser. Overload then adds its routines to the run's ProcsList, so
// that a call can end at a routine other than the one it names. Literal and Variable append
// arguments in the order they are called, so a test must list them from left to right.
class OverloadResolutionTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and the test body is then not run, so the tests use Parser
    // without checking it.
    void SetUp() override {
        Run = std::make_unique<TParseRun>(TCompilerVersion::D7);
        Run->ParseMain("T.dpr", "program T;\nbegin\nend.\n");
        ASSERT_EQ(Run->Error(), "");
        Parser = Run->Parser("T");
        ASSERT_NE(Parser, nullptr);
    }
    // Name must be that of a predefined type, since the cast to TPascalType is not checked.
    TPascalType* Type(const char* Name) {
        TAbsElement* e = PredefinedByName(*TestRun, Name);
        EXPECT_NE(e, nullptr) << Name;
        return static_cast<TPascalType*>(e);
    }
    // procedure P(<params>); overload; each param: mode flag and type name.
    TPascalProcedure* Overload(std::initializer_list<std::tuple<TElementFlags, const char*, bool>> Params) {
        // Each routine gets a line of its own, which its parameters share: the first is at 11, the
        // next at 12.
        TPascalProcedure* p = NewPooledProcedure(*TestRun, "P", TLoc{0, ++FLine}, efModuleGlobal_Scope);
        p->IncludeDirective(pdOverload);
        int i = 0;
        for (const auto& [mode, typeName, hasDefault] : Params) {
            TPascalParameter* param =
                NewPooledParameter(*TestRun, "A" + std::to_string(i++), TLoc{0, FLine}, efLocal_Scope, mode);
            TPascalType* typ = Type(typeName);
            param->SetPasType(typ);
            param->SetPasTypeKind(typ->PasTypeKind());
            param->SetIsDefaultParam(hasDefault);
            param->SetSubProgOwner(p);
            p->AddParam(param);
        }
        // The routine is listed last, with its parameters and their types already in place.
        Run->Globals().AllIds().ProcsList->AddId(p);
        return p;
    }
    // Text matters only for tpInteger; for a string, the data type alone describes the argument.
    TOverloadCallParam* Literal(TOverloadCall& Call, TOverloadParamDataType Type, const char* Text) {
        TOverloadCallParam* param = Call.AddParam(TLoc{0, 1});
        param->SetDataType(Type);
        // An integer's text, as the parser gives it: "-" and the literal.
        const bool negative = Text[0] == '-';
        // "-300" is read from its second character as 300 and negated through the flag. Text that
        // cannot be read sets no value.
        if (Type == tpInteger)
            if (const auto literal = ReadIntegerLiteral(Text + (negative ? 1 : 0)))
                param->SetIntegerValue(*literal, negative);
        return param;
    }
    TOverloadCallParam* Variable(TOverloadCall& Call, TPascalVariable* V) {
        TOverloadCallParam* param = Call.AddParam(TLoc{0, 1});
        param->SetDataType(tpIdentifier);
        // The reference must exist before AddObj, which takes its index. It starts as a read by a
        // parameter of unknown mode, the state before an overload is chosen.
        V->Refs().Add(TRef{TLoc{0, 1}, TKindSet{kfRead, kfUnkParam}});
        param->AddObj(V, V->NumRefs() - 1);
        param->SetResultingType(V->PasType());
        return param;
    }
    TPascalVariable* Var(const char* TypeName) {
        TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{0, 1}, efModuleGlobal_Scope);
        v->SetPasType(Type(TypeName));
        v->SetPasTypeKind(Type(TypeName)->PasTypeKind());
        return v;
    }

    std::unique_ptr<TParseRun> Run;
    TCodeParser* Parser = nullptr;
    int FLine = 10;
};

// Both calls name byInteger, so the second shows that the literal's kind outweighs the routine
// named.
TEST_F(OverloadResolutionTest, LiteralsPickByKindAndValue) {
    TPascalProcedure* byInteger = Overload({{efValue_Param, "Integer", false}});
    TPascalProcedure* byString = Overload({{efValue_Param, "AnsiString", false}});
    TOverloadCall five(byInteger, nullptr);
    Literal(five, tpInteger, "5");
    EXPECT_EQ(Parser->ResolveOverloadCall(five), byInteger);
    TOverloadCall text(byInteger, nullptr);
    Literal(text, tpAnsiString, "a");
    EXPECT_EQ(Parser->ResolveOverloadCall(text), byString);
}

// 300 is above Byte's 255 but within Integer, so the call leaves the routine it names.
TEST_F(OverloadResolutionTest, ValuesThatDoNotFitDropTheSmallerType) {
    TPascalProcedure* byByte = Overload({{efValue_Param, "Byte", false}});
    TPascalProcedure* byInteger = Overload({{efValue_Param, "Integer", false}});
    TOverloadCall call(byByte, nullptr);
    Literal(call, tpInteger, "300");
    EXPECT_EQ(Parser->ResolveOverloadCall(call), byInteger);
}

// A literal that no overload takes drops the candidates in turn while
// another is left; the routine the call names comes last and stays.
TEST_F(OverloadResolutionTest, ALiteralNoOverloadTakesKeepsTheLastCandidate) {
    TPascalProcedure* byByte = Overload({{efValue_Param, "Byte", false}});
    TPascalProcedure* byShortInt = Overload({{efValue_Param, "ShortInt", false}});
    // Both values lie outside Byte (0 to 255) and ShortInt (-128 to 127), so neither overload
    // fits.
    for (const char* value : {"300", "-300"}) {
        TOverloadCall named(byShortInt, nullptr);
        Literal(named, tpInteger, value);
        EXPECT_EQ(Parser->ResolveOverloadCall(named), byShortInt) << value;
        TOverloadCall other(byByte, nullptr);
        Literal(other, tpInteger, value);
        EXPECT_EQ(Parser->ResolveOverloadCall(other), byByte) << value;
    }
}

// A literal rules out overload after overload, but never the last one left:
// among many, the one that fits is chosen; when none fits, the last
// candidate stays (the routine the call names, taken last).
TEST_F(OverloadResolutionTest, ALiteralRulesOutAllButOneOfManyOverloads) {
    std::vector<TPascalProcedure*> byDouble;
    for (int i = 0; i < 20; ++i) byDouble.push_back(Overload({{efValue_Param, "Double", false}}));
    // The call names the sixth of twenty equal overloads, so neither the first nor the last
    // declared would pass.
    TOverloadCall none(byDouble[5], nullptr);
    Literal(none, tpAnsiString, "a");
    EXPECT_EQ(Parser->ResolveOverloadCall(none), byDouble[5]);
    TPascalProcedure* byString = Overload({{efValue_Param, "AnsiString", false}});
    // With twenty more, byString stands in the middle of 41 overloads and must outlast those on
    // both sides.
    for (int i = 0; i < 20; ++i) byDouble.push_back(Overload({{efValue_Param, "Double", false}}));
    TOverloadCall text(byDouble[5], nullptr);
    Literal(text, tpAnsiString, "a");
    EXPECT_EQ(Parser->ResolveOverloadCall(text), byString);
}

// The literal 5 cannot go to a var parameter. The other overload has two parameters, but its
// second has a default, so one argument is enough.
TEST_F(OverloadResolutionTest, VarParametersTakeOnlyIdentifiers) {
    TPascalProcedure* byVar = Overload({{efVar_Param, "Integer", false}});
    TPascalProcedure* withDefault = Overload({{efValue_Param, "Integer", false}, {efValue_Param, "Integer", true}});
    TOverloadCall call(byVar, nullptr);
    Literal(call, tpInteger, "5");
    EXPECT_EQ(Parser->ResolveOverloadCall(call), withDefault);
}

// The call names the Int64 overload, which could take an Integer by widening, yet the var
// parameter of the exact type wins.
TEST_F(OverloadResolutionTest, ExactTypeWinsAndArgumentKindsFollowTheChosenMode) {
    TPascalProcedure* byInt64 = Overload({{efValue_Param, "Int64", false}});
    TPascalProcedure* byInteger = Overload({{efVar_Param, "Integer", false}});
    TPascalVariable* v = Var("Integer");
    TAbsSubprog* caller = NewPooledProcedure(*TestRun, "Caller", TLoc{0, 30}, efModuleGlobal_Scope);
    TOverloadCall call(byInt64, caller);
    Variable(call, v);
    EXPECT_EQ(Parser->ResolveOverloadCall(call), byInteger);
    // Index 0 is the reference Variable added. Resolving turns its kfRead and kfUnkParam into
    // kfSet and kfVarParam, and Tag3 then gives the chosen routine's parameter.
    const TRef ref = v->Refs().GetLocation(0);
    EXPECT_TRUE(ref.Kind.Has(kfVarParam));
    EXPECT_FALSE(ref.Kind.Has(kfUnkParam));
    EXPECT_TRUE(ref.Kind.Has(kfSet));
    EXPECT_FALSE(ref.Kind.Has(kfRead));
    EXPECT_EQ(ref.Tag3(), byInteger->GetParam(0));
    // The call is linked for the chosen overload.
    ASSERT_EQ(caller->NumCalls(), 1);
    EXPECT_EQ(caller->Calls()[0], byInteger);
}

// The strings match no Integer parameter, so the argument count alone decides: two arguments rule
// out the routine named, which has one parameter.
TEST_F(OverloadResolutionTest, OnlyOneOverloadWithTheArgumentCount) {
    TPascalProcedure* one = Overload({{efValue_Param, "Integer", false}});
    TPascalProcedure* two = Overload({{efValue_Param, "Integer", false}, {efValue_Param, "Integer", false}});
    TOverloadCall call(one, nullptr);
    Literal(call, tpAnsiString, "x");
    Literal(call, tpAnsiString, "y");
    EXPECT_EQ(Parser->ResolveOverloadCall(call), two);
}

}  // namespace
}  // namespace orl::testing_parser
