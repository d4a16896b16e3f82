/*
 * Checks how expression parts, given as strings with optional bound elements, become tokens and
 * expression objects. Single strings and elements are classified first, then whole part lists go
 * through CreateRoot, which merges some neighbours and settles the parenthesis tokens. Later tests
 * cover the shortcut for one- and two-part constants and the manager, which gathers strings, turns
 * them into an expression and numbers it. The parts, tokens and objects of an expression run in
 * parallel, so an index after merging refers to the same part in all three.
 */
#include "model/PExpression.h"

#include <gtest/gtest.h>

#include "foundation/StringList.h"
#include "model/PExpressionManager.h"
#include "model/PRunPeriphery.h"
#include "model/PMathFunctionNames.h"
#include "source/PKeyword.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

const TLoc kLoc{3, 7};

class ExpressionRun : public ModelRun {
protected:
    // The base setup comes first and the base teardown last, so what is added here lives within
    // the base fixture's run.
    void SetUp() override {
        ModelRun::SetUp();
        CreateRunPeriphery(G());
        InitializeKeywords(G(), TCompilerVersion::D7);
        RegisterEvaluatorNames(G(), G().StringTable());
    }
    void TearDown() override {
        // The slots hold plain element pointers, so they are reset while TestRun can still be
        // dereferenced, before the base teardown.
        ExprIntrinsicSlots(*TestRun) = TExprIntrinsicSlots{};
        ModelRun::TearDown();
    }
    // Parts given as texts; "name@" binds the element Objects[name] to the part.
    std::unique_ptr<TExpression> Make(std::initializer_list<const char*> Parts,
                                      std::initializer_list<std::pair<const char*, TAbsElement*>> Objects = {}) {
        TStringList SL;
        for (const char* P : Parts) {
            // An element is bound when its name equals the part text exactly, including case.
            // Every equal part gets it, and with two entries of the same name the later one wins.
            TAbsElement* Obj = nullptr;
            for (const auto& [Name, E] : Objects)
                if (std::string(Name) == P) Obj = E;
            SL.AddObject(P, Obj);
        }
        return TExpression::CreateRoot(TestRun, &SL, kLoc, true, exAssignment);
    }
    // Reads the parts back after merging, so the result can be shorter than the list passed to
    // Make.
    std::vector<std::string> Texts(const TExpression& E) {
        std::vector<std::string> R;
        for (int I = 0; I < E.NumRawParts(); ++I) R.push_back(E.RawString(I));
        return R;
    }
    TExprManager& Exprs() { return *G().ExprManager.Get(); }
};

struct TokenCase {
    const char* text;
    TExprToken token;
};

// These are the tokens of a string on its own, with no neighbours to look at. A parenthesis or
// chevron therefore gets an etUnk token here, and "$1F" stays a hex token that CreateRoot later
// turns into etConstInteger. Words match in any case, as "AND", "Xor" and "Sqrt" show.
const TokenCase kTokenCases[] = {
    {"(", etUnkLeftParen}, {">", etUnkRightChevron}, {",", etComma},       {"$1F", etConstHexInteger},
    {"12", etConstInteger}, {"1.5", etConstFloat},   {"1e5", etConstInteger}, {"AND", etAnd},
    {"div", etIntegerDiv}, {"mod", etKeyword},       {"TRUE", etConstBoolean}, {"'x'", etConstString},
    {"'", etSymbol},       {"E", etSymbol},          {";", etSemicolon},       {"begin", etKeyword},
    {"Sqrt", etMathFunc},  {"abs", etMathFunc},      {"foo", etSymbol},        {"@", etAddressOf},
    {"/", etDiv},          {"$G", etSymbol},         {"MOD", etKeyword},       {"as", etKeyword},
    {"shl", etShl},        {"Xor", etXor},           {"nil", etNil},           {"is", etIs},
};

TEST_F(ExpressionRun, RawTokenClassification) {
    for (const auto& c : kTokenCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToExprToken(TestRun, c.text), c.token);
    }
    // Tokens without a printable name share the text "et?", so that text does not identify a
    // token.
    EXPECT_EQ(ExprTokenToStr(etUnkLeftChevron), "et?");
    EXPECT_EQ(ExprTokenToStr(etIntegerDiv), "etIntegerDiv");
    EXPECT_EQ(ExprTokenToStr(etFiller4), "et?");
}

TEST_F(ExpressionRun, ElementTokens) {
    auto* Length = NewPooledFunction(*TestRun, "Length", TLoc{1, 1}, efSystem_Scope);
    // The element is recognised through this slot, not by its name alone. A function that fills no
    // slot, such as Other below, becomes etSubCall.
    ExprIntrinsicSlots(*TestRun).Length = Length;
    EXPECT_EQ(ObjToExprToken(Length), et_Length);
    EXPECT_EQ(ObjToExprToken(NewPooledFunction(*TestRun, "Other", TLoc{3, 1}, efInterfaced_Scope)), etSubCall);
    EXPECT_EQ(ObjToExprToken(NewPooledConstant(*TestRun, "C", TLoc{3, 1}, efInterfaced_Scope, ktInt32)), etConstSymbol);
    EXPECT_EQ(ObjToExprToken(NewPooledVariable(*TestRun, "V", TLoc{3, 1}, efInterfaced_Scope)), etVar);
    EXPECT_EQ(ObjToExprToken(NewPooledType(*TestRun, "T", TLoc{3, 1}, efInterfaced_Scope, ktClass)), etType);
    // A part with no bound element counts as a plain symbol.
    EXPECT_EQ(ObjToExprToken(nullptr), etSymbol);
}

struct BlankCase {
    TExprToken a, b;
    bool blank;
};

TEST(ExpressionTokens, BlanksBetweenParts) {
    // The order of the pair matters: no blank follows a left parenthesis before "not", but one is
    // needed between "not" and a left parenthesis.
    const BlankCase Cases[] = {
        {etSymbol, etSymbol, true},   {etVar, etKeyword, true},  {etLeftParen, etType, true},
        {etSymbol, etPlus, false},    {etNone, etPlus, true},    {etPlus, etAnd, true},
        {etLeftParen, etNot, false},  {etNot, etLeftParen, true}, {etConstInteger, etRightParen, false},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(::testing::Message() << ExprTokenToStr(c.a) << " " << ExprTokenToStr(c.b));
        EXPECT_EQ(NeedsBlankBetween(c.a, c.b), c.blank);
    }
}

TEST_F(ExpressionRun, PartsAreClassifiedAndMerged) {
    // "<" and "=" arrive as separate strings and are joined into one part, so four strings give
    // three tokens. Without processing steps the processed tokens equal the raw ones.
    auto Cmp = Make({"a", "<", "=", "b"});
    EXPECT_EQ(Cmp->RawTokens(), (TExprTokenArray{etSymbol, etLessOrEqual, etSymbol}));
    EXPECT_EQ(Texts(*Cmp), (std::vector<std::string>{"a", "<=", "b"}));
    EXPECT_TRUE(Cmp->HasRawComparison());
    EXPECT_EQ(Cmp->ProcessedTokens(), Cmp->RawTokens());

    // Both pairs are joined, taking seven strings to five parts, which puts ">=" at index 3.
    auto Ne = Make({"a", "<", ">", "b", ">", "=", "c"});
    EXPECT_EQ(Texts(*Ne), (std::vector<std::string>{"a", "<>", "b", ">=", "c"}));
    EXPECT_EQ(Ne->RawTokens()[3], etGreaterOrEqual);

    auto Set = Make({"x", "[", "]"});
    EXPECT_EQ(Set->RawTokens(), (TExprTokenArray{etSymbol, etEmptySet}));
    EXPECT_EQ(Texts(*Set)[1], "[]");
    // The bracket query still answers true although both brackets are now a single etEmptySet
    // part.
    EXPECT_TRUE(Set->HasRawBrackets());

    // Parentheses around a plain operand become etLeftParen and etRightParen. The Sub forms appear
    // after a call, as in the Length test below.
    auto Parens = Make({"(", "a", ")"});
    EXPECT_EQ(Parens->RawTokens(), (TExprTokenArray{etLeftParen, etSymbol, etRightParen}));
    EXPECT_TRUE(Parens->HasRawParens());
    EXPECT_FALSE(Parens->HasRawSubParens());

    // The text is rewritten along with the token: $1F is 1 * 16 + 15, stored as "31".
    auto Hex = Make({"$1F"});
    EXPECT_EQ(Hex->RawTokens(), (TExprTokenArray{etConstInteger}));
    EXPECT_EQ(Texts(*Hex)[0], "31");

    // The operator words that are plain keywords keep their blanks.
    auto Mod = Make({"a", "mod", "b"});
    EXPECT_EQ(Mod->RawTokens(), (TExprTokenArray{etSymbol, etKeyword, etSymbol}));
    EXPECT_EQ(Mod->RawStringsToString(), "a mod b");
    auto As = Make({"x", "as", "T"});
    EXPECT_EQ(As->RawStringsToString(), "x as T");

    // The word "string" becomes a type token even though no element is bound to it.
    auto Str = Make({"s", ":", "string"});
    EXPECT_EQ(Str->RawTokens()[2], etType);

    // An empty string literal is a part like any other.
    auto Empty = Make({"s", "=", "''"});
    EXPECT_EQ(Empty->RawTokens(), (TExprTokenArray{etSymbol, etEqual, etConstString}));
    EXPECT_EQ(Texts(*Empty)[2], "");
    // The stored text of a literal has lost its quotes, so an empty one leaves nothing after the
    // equals sign.
    EXPECT_EQ(Empty->RawStringsToString(), "s=");
}

TEST_F(ExpressionRun, HandledFunctionCall) {
    auto* Length = NewPooledFunction(*TestRun, "Length", TLoc{1, 1}, efSystem_Scope);
    ExprIntrinsicSlots(*TestRun).Length = Length;
    auto* S = NewPooledVariable(*TestRun, "s", TLoc{3, 1}, efLocal_Scope);
    // Both names are bound here, which is why the last symbol query below is false. The
    // parentheses have no element and show as nil in the object list.
    auto Call = Make({"Length", "(", "s", ")"}, {{"Length", Length}, {"s", S}});
    EXPECT_EQ(Call->RawTokens(), (TExprTokenArray{et_Length, etLeftSubParen, etVar, etRightSubParen}));
    EXPECT_TRUE(Call->HasRawHandledFunc());
    EXPECT_TRUE(Call->HasRawAnySubCall());
    EXPECT_TRUE(Call->HasRawSubParens());
    EXPECT_TRUE(Call->HasRawVariable());
    EXPECT_FALSE(Call->HasRawSymbol());
    EXPECT_EQ(Call->RawObjectsToString(), "[Length,nil,s,nil]");
}

TEST_F(ExpressionRun, DeepBracketsStayInBounds) {
    // Nests 400 levels deep to exercise whatever bookkeeping is kept per open parenthesis. All 400
    // + 1 + 400 parts must survive, and the final one must still pair with the outermost opening.
    TStringList SL;
    for (int I = 0; I < 400; ++I) SL.Add("(");
    SL.Add("a");
    for (int I = 0; I < 400; ++I) SL.Add(")");
    auto E = TExpression::CreateRoot(TestRun, &SL, kLoc, false, exIndex);
    EXPECT_EQ(E->NumRawParts(), 801);
    EXPECT_EQ(E->RawTokens().back(), etRightParen);
}

// An expected vtUnknown stands for a null result, so the type field serves as both value and
// marker.
struct SimpleCase {
    const char* s1;
    const char* s2;
    TExprValueType type;  // vtUnknown: no simple expression
};

TEST_F(ExpressionRun, SimpleExpressions) {
    // A sign is accepted only before a number: "-" with "5" gives an integer, "-" with "x" gives
    // null. A lone quote is no literal and gives null too.
    const SimpleCase Cases[] = {
        {"-", "5", vtInt64},    {"-", "1.5", vtFloat}, {"-", "x", vtUnknown}, {"[", "]", vtEmptySet},
        {"a", "b", vtUnknown},  {"TRUE", "", vtBoolean}, {"$FF", "", vtInt64},  {"2.5", "", vtFloat},
        {"NIL", "", vtNil},     {"'abc'", "", vtString}, {"[]", "", vtEmptySet}, {"Foo", "", vtUnknown},
        {"'", "", vtUnknown},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(::testing::Message() << c.s1 << " " << c.s2);
        auto E = TExpression::TryCreateSimpleExpression(TestRun, c.s1, c.s2, kLoc, true, exAssignment);
        if (c.type == vtUnknown) {
            EXPECT_EQ(E, nullptr);
            continue;
        }
        // ASSERT stops the test here, because the following lines dereference the pointer.
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->ValueType(), c.type);
        EXPECT_TRUE(E->HasResult());
        EXPECT_EQ(E->Loc(), kLoc);
    }
    auto Neg = TExpression::TryCreateSimpleExpression(TestRun, "-", "5", kLoc, true, exAssignment);
    EXPECT_EQ(Neg->ValueAsInt64(), -5);
    // The sign belongs to the value and to its text, so the key leads to "-5" and not to "5".
    EXPECT_EQ(G().StringTableCS().GetString(Neg->ValueAsStringKey()), "-5");
    EXPECT_TRUE(Neg->IsFinished());
    auto True = TExpression::TryCreateSimpleExpression(TestRun, "TRUE", "", kLoc, true, exAssignment);
    EXPECT_TRUE(static_cast<TBooleanExpression&>(*True).Value());
    // Having a result and being finished are separate states: this boolean has its value but is
    // not finished, while the negative integer above is.
    EXPECT_FALSE(True->IsFinished());
    EXPECT_THROW(True->ValueAsInt64(), Exception);
    auto Lit = TExpression::TryCreateSimpleExpression(TestRun, "'abc'", "", kLoc, true, exParam);
    EXPECT_EQ(G().StringTableCS().GetString(Lit->ValueAsStringKey()), "abc");
    EXPECT_FALSE(Lit->IsFinished());  // parameters are never finished
    // The ID is 0 because the expression was made directly. The manager hands out IDs starting at
    // 1.
    EXPECT_EQ(Lit->ShortDebugDisplayAsString().substr(0, 11), "Param ID=0 ");
}

TEST_F(ExpressionRun, LateBindingTakesTheLastUnboundPart) {
    auto* X = NewPooledVariable(*TestRun, "X", TLoc{3, 1}, efLocal_Scope);
    auto E = Make({"x", "+", "x"});
    // The search runs from the end and ignores case: X matches the "x" at index 2 first. The
    // second call finds that part taken and moves on to index 0. Raw and processed tokens both
    // change to etVar with the binding.
    E->LateSetObject(X);
    EXPECT_EQ(E->RawObjects()[0], nullptr);
    EXPECT_EQ(E->RawObjects()[2], X);
    EXPECT_EQ(E->RawTokens()[2], etVar);
    EXPECT_EQ(E->ProcessedTokens()[2], etVar);
    E->LateSetObject(X);
    EXPECT_EQ(E->RawObjects()[0], X);
    EXPECT_NE(E->ShortDebugDisplayAsString().find("\"x+x\" => ??"), std::string::npos);
}

TEST_F(ExpressionRun, ManagerMakesAndNumbersExpressions) {
    TExprManager& M = Exprs();
    EXPECT_EQ(M.MakeExpression(kLoc, exAssignment, 0, nullptr, true), nullptr);
    // With no strings added, nothing is created and no ID is used up. The count is already 1
    // because index 0 is a reserved null entry, which lets an ID serve directly as an index.
    EXPECT_EQ(M.Count(), 1);
    EXPECT_EQ(M.Get(0), nullptr);

    M.AddString("42");
    // The empty string does not count as a part, so "42" still takes the single-constant path and
    // yields an integer.
    M.AddString("");
    TBaseExpression* Int = M.MakeExpression(kLoc, exAssignment, 0, nullptr, true);
    EXPECT_EQ(Int->ID(), 1u);
    EXPECT_EQ(Int->ValueType(), vtInt64);
    // Making an expression empties the string list, so the next one starts without leftovers.
    EXPECT_FALSE(M.AddedStrings()->AnyItems());

    // A trailing "END" is dropped, leaving "a" and "+" as the two raw parts.
    for (const char* S : {"a", "+", "END"}) M.AddString(S);
    TBaseExpression* Two = M.MakeExpression(kLoc, exAssignment, 0, nullptr, true);
    ASSERT_TRUE(Two->IsExpression());
    EXPECT_EQ(Two->ID(), 2u);
    EXPECT_EQ(static_cast<TExpression*>(Two)->NumRawParts(), 2);

    for (const char* S : {"-", "1.5"}) M.AddString(S);
    EXPECT_EQ(M.MakeExpression(kLoc, exAssignment, 0, nullptr, true)->ValueType(), vtFloat);
    // Three strings are too many for the constant shortcut, so this becomes a general expression,
    // unlike the "-" and "1.5" pair above.
    for (const char* S : {"-", "1", "2"}) M.AddString(S);
    EXPECT_TRUE(M.MakeExpression(kLoc, exAssignment, 0, nullptr, true)->IsExpression());
    EXPECT_EQ(RecordedExpression(*TestRun, 2), Two);
    // An ID beyond the recorded range gives null rather than an error.
    EXPECT_EQ(RecordedExpression(*TestRun, 99), nullptr);
}

TEST_F(ExpressionRun, ParametersInheritTheRoutineAndNamesBindLate) {
    TExprManager& M = Exprs();
    auto* F = NewPooledFunction(*TestRun, "F", TLoc{3, 1}, efInterfaced_Scope);
    M.AddString("1");
    M.MakeExpression(kLoc, exParam, 1, F, true);
    M.AddString("2");
    // The routine is passed only with the first parameter. This call passes null, and the manager
    // fills in F from the one before, so parameters have to be made in order.
    TBaseExpression* Second = M.MakeExpression(kLoc, exParam, 2, nullptr, true);
    EXPECT_EQ(Second->ObjBefore(), F);
    EXPECT_EQ(Second->ParamIndex(), 2);

    auto* Foo = NewPooledVariable(*TestRun, "Foo", TLoc{3, 1}, efLocal_Scope);
    for (const char* S : {"FOO", "+", "foo", "+", "bar"}) M.AddString(S);
    // Removes "bar", so four strings remain and the expression ends in a plus sign.
    M.DeleteLastAdded();
    // Binds only the last matching string: "foo" at index 2 gets the variable despite the
    // different case, and "FOO" at index 0 stays unbound.
    M.SetObject(Foo);
    EXPECT_EQ(M.AddedStrings()->GetObject(0), nullptr);
    EXPECT_EQ(M.AddedStrings()->GetObject(2), Foo);
    auto* E = static_cast<TExpression*>(M.MakeExpression(kLoc, exAssignment, 0, nullptr, true));
    // The binding made on the manager's list carries over into the expression. Index 2 becomes
    // etVar, while the unbound "FOO" remains etSymbol.
    EXPECT_EQ(E->RawTokens(), (TExprTokenArray{etSymbol, etPlus, etVar, etPlus}));
    EXPECT_NE(E->DebugDisplayAsString().find("RToks=[etSymbol etPlus etVar etPlus] RObjs={[nil,nil,Foo,nil]}"),
              std::string::npos);
}

}  // namespace
}  // namespace orl
