#include "docwriter/NComment.h"

#include <gtest/gtest.h>

#include "docwriter/NElementIds.h"
#include "tests/docwriter/ExportTestSupport.h"

namespace orl {
namespace {

TEST(CommentMarkup, TagsOfEveryKindAnyLetterCase) {
    struct Case {
        const char* In;
        const char* Out;
    };
    const Case cases[] = {
        {"<#IMG>logo.png</#IMG>", "{#IMGON}logo.png{#IMGOFF}"},
        {"see <#code>X := 1;</#Code>", "see {#CODEON}X := 1;{#CODEOFF}"},
        {"<#URLA>https://example.org</#URLA><#URLB>site</#urlb>",
         "{#URLAON}https://example.org{#URLAOFF}{#URLBON}site{#URLBOFF}"},
        {"no markup < here", "no markup < here"},
        {"<#IMGX> stays", "<#IMGX> stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertUrlTags(ConvertCodeTags(ConvertImageTags(c.In))), c.Out) << c.In;
}

TEST(CommentOptions, ModuleRecordsTakeTheModuleBlockOptions) {
    TQsProjectOptions o;
    o.CommentsAlsoOverModule = false;
    o.CommentsAlsoUnderModule = true;
    o.CommentsAlsoOverElement = true;
    o.CommentsAlsoUnderElement = false;
    o.CommentsTrimChars = "#";
    const TCommentOptions m = MakeCommentOptions(o, true);
    const TCommentOptions e = MakeCommentOptions(o, false);
    EXPECT_FALSE(m.AlsoOver);
    EXPECT_TRUE(m.AlsoUnder);
    EXPECT_TRUE(e.AlsoOver);
    EXPECT_FALSE(e.AlsoUnder);
    EXPECT_EQ(e.TrimChars, "#");
}

TEST(ElementIds, SequentialUpperCaseHexResolvedBackToTheirElements) {
    // Addresses stand in for elements; the ids never look inside them.
    std::vector<char> pool(5000);
    const auto elem = [&](int i) { return reinterpret_cast<const TAbsElement*>(&pool[static_cast<std::size_t>(i)]); };
    TElementIds ids;
    for (int i = 0; i < 5000; ++i) ids.IdOf(elem(i));
    EXPECT_EQ(ids.Count(), 5000u);
    EXPECT_EQ(ids.IdOf(elem(0)), "1");
    EXPECT_EQ(ids.IdOf(elem(9)), "A");
    EXPECT_EQ(ids.IdOf(elem(4999)), "1388");
    EXPECT_EQ(ids.FindId(elem(255)), "100");
    EXPECT_EQ(ids.ElementOf("1388"), elem(4999));
    EXPECT_EQ(ids.ElementOf("a"), elem(9));
    EXPECT_EQ(ids.ElementOf("0"), nullptr);
    EXPECT_EQ(ids.ElementOf("1389"), nullptr);
    EXPECT_EQ(ids.ElementOf("zz"), nullptr);
    EXPECT_EQ(ids.IdOf(nullptr), "0");
    int unused = 0;
    EXPECT_EQ(ids.FindId(reinterpret_cast<const TAbsElement*>(&unused)), "0");
    EXPECT_EQ(ids.Count(), 5000u);
    ids.Clear();
    EXPECT_EQ(ids.IdOf(elem(4999)), "1");
}

}  // namespace
}  // namespace orl
