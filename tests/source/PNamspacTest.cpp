#include "source/PNamspac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orl {
namespace {

std::vector<std::string> Names(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

class NamespaceHandlerTest : public ::testing::Test {
protected:
    NamespaceHandlerTest() : handler_(&modules_) {
        handler_.OptionsNamespaces().Add("System");
        handler_.OptionsNamespaces().Add("Vcl");
    }
    TStringList modules_;
    TNamespaceHandler handler_;
    bool skip_ = false;
    int index_ = -1;
};

TEST_F(NamespaceHandlerTest, CandidatesInOrderWithoutRepeats) {
    handler_.LoadPossibleNamespaces("Forms", skip_, index_);
    EXPECT_FALSE(skip_);
    EXPECT_EQ(Names(handler_.PossibleNames()), (std::vector<std::string>{"Forms", "System.Forms", "Vcl.Forms"}));

    handler_.SetCurrentUnitDefaultNamespace("Vcl");
    handler_.ProjectDefaultNamespaces().Add("Data");
    handler_.LoadPossibleNamespaces("Forms", skip_, index_);
    EXPECT_EQ(Names(handler_.PossibleNames()),
              (std::vector<std::string>{"Forms", "Vcl.Forms", "Data.Forms", "System.Forms"}));
}

TEST_F(NamespaceHandlerTest, ListedModulesAnswerSkip) {
    modules_.Add("Main");
    modules_.Add("Vcl.Forms");
    handler_.LoadPossibleNamespaces("Forms", skip_, index_);
    EXPECT_TRUE(skip_);
    EXPECT_EQ(index_, 1);

    modules_.Clear();
    modules_.Add("Main");
    modules_.Add("Forms");
    handler_.LoadPossibleNamespaces("vcl.Forms", skip_, index_);
    EXPECT_TRUE(skip_);
    EXPECT_EQ(index_, 1);
    EXPECT_EQ(handler_.PossibleNames().Count(), 0);

    handler_.LoadPossibleNamespaces("Other.Forms", skip_, index_);  // Other is no namespace
    EXPECT_FALSE(skip_);
}

// Modules are looked up through an index of the list: a module listed after
// a lookup is found by the next one, letter case is ignored as the list
// ignores it (ASCII), and of two modules of one name the first answers.
TEST_F(NamespaceHandlerTest, ModulesListedLaterAreFoundAndTheFirstOfANameAnswers) {
    modules_.Add("Main");
    handler_.LoadPossibleNamespaces("Forms", skip_, index_);
    EXPECT_FALSE(skip_);
    modules_.Add("VCL.forms");
    modules_.Add("Vcl.Forms");
    handler_.LoadPossibleNamespaces("Forms", skip_, index_);
    EXPECT_TRUE(skip_);
    EXPECT_EQ(index_, 1);
    // Letters beyond ASCII are compared as they are.
    modules_.Add("Vcl.\xC3\x84rger");
    handler_.LoadPossibleNamespaces("\xC3\xA4rger", skip_, index_);
    EXPECT_FALSE(skip_);
    handler_.LoadPossibleNamespaces("\xC3\x84rger", skip_, index_);
    EXPECT_TRUE(skip_);
    EXPECT_EQ(index_, 3);
}

TEST_F(NamespaceHandlerTest, NamespaceQuestionsAndTexts) {
    EXPECT_TRUE(handler_.IsNameSpace("vcl"));
    EXPECT_FALSE(handler_.IsNameSpace("Forms"));
    EXPECT_EQ(handler_.OptionsNamespacesAsString(), "System;Vcl");
    EXPECT_EQ(handler_.ProjectDefaultNamespacesAsString(), "");
    EXPECT_EQ(ExtractNamespace("A.B.C"), "A.B");
    EXPECT_EQ(ExtractNamespace("Forms"), "Forms");
    EXPECT_TRUE(IsDottedName("A.B"));
    EXPECT_FALSE(IsDottedName("AB"));
}

}  // namespace
}  // namespace orl
