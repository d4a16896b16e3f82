// Display texts of the model.

#include "analysis/PCodUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Every pooled element is made in a run, so each test gets its own TAnalysisGlobals. FGlobals owns
// it, and the global TestRun only points to it for the length of one test.
class DisplayTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGlobals = std::make_unique<TAnalysisGlobals>();
        TestRun = FGlobals.get();
    }
    void TearDown() override {
        // The pointer is cleared before the object goes, so TestRun never refers to a destroyed
        // run.
        TestRun = nullptr;
        FGlobals.reset();
    }
    std::unique_ptr<TAnalysisGlobals> FGlobals;
};

TEST_F(DisplayTextTest, ElementKindNames) {
    const TLoc loc{0, 1};
    // Three constants share one element class. Only the flags set here tell "Typed Constant" and
    // "Resourcestring" from the plain "Constant".
    TPascalConstant* typed = NewPooledConstant(*TestRun, "A", loc, efModuleGlobal_Scope, ktInt32);
    typed->SetTypedConstant(true);
    TPascalConstant* resource = NewPooledConstant(*TestRun, "B", loc, efModuleGlobal_Scope, ktUnicodeString);
    resource->SetIsResourceString(true);
    struct Case {
        const TAbsElement* Element;
        const char* Expected;
    };
    // Among types, the kind decides: ktClass and ktInterface have names of their own, while
    // ktRecord falls under the plain "Type". An operator yields an empty text, so callers must be
    // ready for a kind without a name.
    const Case cases[] = {
        {NewPooledConstant(*TestRun, "C", loc, efModuleGlobal_Scope, ktInt32), "Constant"},
        {typed, "Typed Constant"},
        {resource, "Resourcestring"},
        {NewPooledType(*TestRun, "TFoo", loc, efModuleGlobal_Scope, ktClass), "Class"},
        {NewPooledType(*TestRun, "IFoo", loc, efModuleGlobal_Scope, ktInterface), "Interface"},
        {NewPooledType(*TestRun, "TRec", loc, efModuleGlobal_Scope, ktRecord), "Type"},
        {NewPooledModuleBlock(*TestRun, loc, efInit_Block), "Initialization"},
        {NewPooledModuleBlock(*TestRun, loc, efMain_Block), "Main Block"},
        {NewPooledParameter(*TestRun, "P", loc, efLocal_Scope, efUntypedVar_Param), "Untyped VarParam"},
        {NewPooledOperator(*TestRun, "Add", loc, efModuleGlobal_Scope, efPublic_Member), ""},
        {NewPooledStrucFunction(*TestRun, "F", loc, efModuleGlobal_Scope, false, efPublic_Member, false), "Function"},
        {NewPooledLabel(*TestRun, "L", loc, efLocal_Scope), "Label"},
        {NewPooledModule(*TestRun, "M", loc, efUnit_Module), "Module"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetElementKindName(*c.Element), c.Expected) << c.Expected;
}

TEST_F(DisplayTextTest, DirectiveNamesInDisplayOrder) {
    TPascalProcedure* p = NewPooledProcedure(*TestRun, "P", TLoc{0, 1}, efModuleGlobal_Scope);
    // Six directives go in, out of order, and four names come out in alphabetical order. pdDelayed
    // and pdUnsafe have no display name here and are left out without an empty entry.
    for (TDirective d : {pdOverload, pdInlineCode, pdNewInline, pdAbstractMethod, pdDelayed, pdUnsafe})
        p->IncludeDirective(d);
    TStringList names;
    AddDirectiveNames(names, *p);
    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(names.Get(0), "Abstract");
    EXPECT_EQ(names.Get(1), "Inline");
    EXPECT_EQ(names.Get(2), "Inline (code)");
    EXPECT_EQ(names.Get(3), "Overload");
    // The old entry must be gone afterwards: GetDirectiveNames replaces what the vector held
    // instead of adding to it.
    std::vector<std::string_view> views{"stale"};
    GetDirectiveNames(views, *p);
    EXPECT_EQ(views, (std::vector<std::string_view>{"Abstract", "Inline", "Inline (code)", "Overload"}));
}

TEST_F(DisplayTextTest, NamesWithGenericArity) {
    TPascalType* list = NewPooledType(*TestRun, "TList", TLoc{0, 1}, efModuleGlobal_Scope, ktClass);
    // The view form agrees, whatever its scratch held before.
    std::string scratch = "stale";
    EXPECT_EQ(GetNameWithGenericCount(*list), "TList");
    EXPECT_EQ(NameWithGenericCount(*list, scratch), "TList");
    list->SetNumGenericParams(1);
    list->AddGenericParam(NewPooledType(*TestRun, "T", TLoc{0, 1}, efLocal_Scope, ktUnknown));
    EXPECT_EQ(GetNameWithGenericCount(*list), "TList<1>");
    EXPECT_EQ(NameWithGenericCount(*list, scratch), "TList<1>");
    // From here on Name() itself carries the parameter list. Appending the count to it would give
    // "TList<T><1>", so both functions have to work from the bare name to keep "TList<1>".
    FGlobals->AfterParsing = true;  // the model's name is TList<T> now
    EXPECT_EQ(GetNameWithGenericCount(*list), "TList<1>");
    EXPECT_EQ(NameWithGenericCount(*list, scratch), "TList<1>");
    EXPECT_EQ(list->Name(), "TList<T>");
}

TEST(DisplayTexts, ByteOrderMarkNames) {
    using namespace std::string_view_literals;
    // The preamble is a string_view with its own length because two of the marks contain zero
    // bytes. Read as a C string, FF FE 00 00 would end after two bytes and pass for the UCS-2
    // mark.
    struct Case {
        std::string_view Preamble;
        const char* Expected;
    };
    // The whole preamble has to match, not just its start: the UTF8 mark followed by one more byte
    // is unknown, and its bytes are repeated in the text as they are.
    const Case cases[] = {
        {""sv, "ANSI"},
        {"\xEF\xBB\xBF"sv, "UTF8"},
        {"\xFF\xFE"sv, "Little Endian UCS-2"},
        {"\xFE\xFF"sv, "Big Endian UCS-2"},
        {"\xFF\xFE\x00\x00"sv, "Little Endian UCS-4"},
        {"\x00\x00\xFE\xFF"sv, "Big Endian UCS-4"},
        {"\xEF\xBB\xBF\x41"sv, "Unknown (\xEF\xBB\xBF\x41)"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBomName(c.Preamble), c.Expected);
    EXPECT_EQ(GetParamKindName(efDeclared), "Unknown param");
    EXPECT_EQ(GetFilesParsedName(TFilesParsed::fpOnlyMainFileAndRef), "Main file and directly used");
    EXPECT_EQ(GetSourceDfmModeName(TSourceDfmMode::fpFormAndCode), "Both source and form files");
}

}  // namespace
}  // namespace orl
