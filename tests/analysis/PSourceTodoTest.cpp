#include "analysis/PSourceTodo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/foundation/TempFolder.h"
#include "tests/source/CodeLinesTestSupport.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_support::ScannedText;
using Found = std::vector<std::pair<std::string, int>>;

// Pairs each task text with its line index, so that one comparison covers what was found, where,
// and in which order.
Found TodosOf(const std::string& text) {
    ScannedText scanned(TCompilerVersion::D12Win32, text);
    scanned.Lines->ConcludeAdding();
    TStringList sl;
    GetTodosFromCodeLines(*scanned.Lines, sl);
    Found found;
    for (int i = 0; i < sl.Count(); ++i) found.emplace_back(sl.Get(i), TodoLineIndex(sl, i));
    return found;
}

TEST(SourceTodo, TaskCommentsOfSourceLines) {
    struct Case {
        const char* name;
        std::string text;
        Found expected;
    };
    // Line indexes are zero-based and count excluded lines too: the DONE after the three lines of
    // the $IFDEF block is at 3. In the last row the bytes C3 BF (U+00FF in UTF-8) are cut from C3
    // C3 BF BF, which leaves C3 and BF side by side; that new pair must go as well, so "xy"
    // remains.
    const std::vector<Case> cases = {
        {"line comment after code", "x := 1; // TODO: fix", {{"TODO: fix", 0}}},
        {"brace comment with details", "a;\n{ TODO 3 -oLead -cUI: resize }", {{"TODO 3 -oLead -cUI: resize", 1}}},
        {"no colon", "// TODO without colon", {}},
        {"keyword case ignored", "{todo: lower}", {{"todo: lower", 0}}},
        {"two comments on one line", "{TODO: a} x := 1; {DONE: b}", {{"TODO: a", 0}, {"DONE: b", 0}}},
        {"inside a long comment", "{ first line\n  TODO: inside\n}", {{"TODO: inside", 1}}},
        {"asterisk comment", "(* DONE 2: finished *)", {{"DONE 2: finished", 0}}},
        {"documentation comment", "/// TODO: doc", {{"TODO: doc", 0}}},
        {"shortest", "{TODO:x}", {{"TODO:x", 0}}},
        {"too short", "{TODO:}", {}},
        {"keyword not followed by blank or colon", "{TODOS: no}", {}},
        {"not at the start", "{ see TODO: no }", {}},
        {"excluded code", "{$IFDEF NEVER}\n// TODO: hidden\n{$ENDIF}\n// DONE: shown", {{"DONE: shown", 3}}},
        {"one task per line of a long comment", "{ TODO: one\r\n  DONE 2: two }", {{"TODO: one", 0}, {"DONE 2: two", 1}}},
        {"U+00FF dropped", "{\xC3\xBFTODO: a\xC3\xBF" "b}", {{"TODO: ab", 0}}},
        {"U+00FF formed by a drop dropped too", "{TODO: x\xC3\xC3\xBF\xBFy}", {{"TODO: xy", 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TodosOf(c.text), c.expected) << c.name;
}

TEST(SourceTodo, LineIndexIsThatOfTheFileHoldingTheComment) {
    ScannedText scanned(TCompilerVersion::D12Win32, "");
    scanned.Module.SourcePaths.push_back("/src/Fix.inc");
    scanned.Lines->AddLine("unit Fix;", 0, 0, 0);
    // The second argument is the index into SourcePaths, the third the line within that file. This
    // line is at position 1 of the expanded module but at 41 of Fix.inc, and 41 is the index
    // expected.
    scanned.Lines->AddLine("// TODO: in the include file", 1, 41, 0);
    scanned.Lines->AddLine("interface", 0, 1, 0);
    scanned.Lines->ConcludeAdding();
    TStringList sl;
    GetTodosFromCodeLines(*scanned.Lines, sl);
    ASSERT_EQ(sl.Count(), 1);
    EXPECT_EQ(TodoLineIndex(sl, 0), 41);
}

// IdGlobal includes IdObjectChecksOff.inc around each of its accessor
// casts: the include file's task is one, not one a use.
TEST(SourceTodo, TaskOfAnIncludeFileReadTwiceIsListedOnce) {
    ScannedText scanned(TCompilerVersion::D12Win32, "");
    // Each reading of the include file is a file of its own, of one path.
    const std::vector<std::string> paths = {"/src/Fix.pas", "/src/ChecksOff.inc", "/src/ChecksOff.inc"};
    scanned.Module.SourcePaths = paths;
    scanned.Lines->AddLine("unit Fix;", 0, 0, 0);
    scanned.Lines->AddLine("// TODO: use class helpers instead", 1, 9, 0);
    scanned.Lines->AddLine("procedure A;", 0, 1, 0);
    scanned.Lines->AddLine("// TODO: use class helpers instead", 2, 9, 0);
    scanned.Lines->AddLine("// TODO: use class helpers instead", 0, 3, 0);
    scanned.Lines->ConcludeAdding();
    TStringList sl;
    GetTodosFromCodeLines(*scanned.Lines, sl, &paths);
    ASSERT_EQ(sl.Count(), 2);  // the module's own line of the same words stays
    EXPECT_EQ(TodoLineIndex(sl, 0), 9);
    EXPECT_EQ(TodoLineIndex(sl, 1), 3);
}

struct ItemView {
    bool done;
    int priority;
    std::string owner, category, text;
    bool operator==(const ItemView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ItemView& v) {
    return os << (v.done ? "DONE" : "TODO") << " p" << v.priority << " o[" << v.owner << "] c[" << v.category
              << "] t[" << v.text << "]";
}

// The braces fill ItemView in the order its members are declared. Owner, category and text are all
// strings, so reordering them on one side only would still compile and swap their values.
ItemView View(const TSourceTodoItem& item) {
    return {item.Done, item.Priority, item.Owner, item.Category, item.Text};
}

TEST(SourceTodo, TaskTextsParsed) {
    struct Case {
        std::string text;
        ItemView expected;
    };
    // A priority of 7 is not taken and reads as 0, though the text after the colon is kept. In the
    // row with "the -c switch" the owner runs on to "-c" and swallows the colon, which leaves
    // category and text empty. Without a colon the text is empty too, but the item still counts.
    const std::vector<Case> cases = {
        {"TODO: fix", {false, 0, "", "", "fix"}},
        {"TODO 3 -oLead -cUI: resize", {false, 3, "Lead", "UI", "resize"}},
        {"DONE 3 -oLead -cUI: resize", {true, 3, "Lead", "UI", "resize"}},
        {"done -cDocs: index", {true, 0, "", "Docs", "index"}},
        {"TODO 7: x", {false, 0, "", "", "x"}},
        {"TODO -oLead: use the -c switch", {false, 0, "Lead: use the", "", ""}},
        {"TODO -oNobody", {false, 0, "", "", ""}},
        {"TODO no colon", {false, 0, "", "", ""}},
        {"TODO:  spaced  ", {false, 0, "", "", "spaced"}},
    };
    TSourceTodoHandler handler("", false);
    TStringList sl;
    // The object slot holds the line index as a plain number cast to a pointer; it is not an
    // address and must not be dereferenced.
    for (const auto& c : cases) sl.AddObject(c.text, reinterpret_cast<void*>(std::intptr_t{5}));
    sl.Add("TODO:");  // five characters: ignored
    handler.AddModuleTodos(2, sl);
    // Stops the test on a wrong count, since the loop below relies on item i coming from case i.
    ASSERT_EQ(handler.NumItems(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(View(handler.Item(static_cast<int>(i))), cases[i].expected) << cases[i].text;
        EXPECT_EQ(handler.Item(static_cast<int>(i)).ModuleIndex, 2);
        EXPECT_EQ(handler.Item(static_cast<int>(i)).LineIndex, 5);
    }
}

TEST(SourceTodo, ForceUpperFirstOnlyChangesAsciiLowerCaseLetters) {
    TSourceTodoHandler handler("", true);
    TStringList sl;
    // The third text starts with a two-byte UTF-8 letter, whose first byte is outside a to z, so
    // it must come through unchanged.
    for (const char* text : {"TODO: fix it", "TODO: 1st", "TODO: \xC3\xA4rger", "TODO: Done"}) sl.Add(text);
    handler.AddModuleTodos(0, sl);
    std::vector<std::string> texts;
    for (int i = 0; i < handler.NumItems(); ++i) texts.push_back(handler.Item(i).Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Fix it", "1st", "\xC3\xA4rger", "Done"}));
}

TEST(SourceTodo, TaskFileItemsComeFirstAndIterationIsPerModule) {
    TempFolder dir;
    dir.Write("App.todo",
              "{TODO 2 -oLead -cDocs: write the index}\r\n"
              "text outside braces {DONE: remove the old export}\r\n"
              "{TODO no colon} } {DONE: after a stray close}\r\n"
              "{TODO: never closed\r\n");
    TSourceTodoHandler handler(dir / "app.DPR", false);
    EXPECT_EQ(handler.TodoPath(), dir / "app.todo");
    TStringList module0, module3;
    module0.AddObject("TODO: first", reinterpret_cast<void*>(std::intptr_t{10}));
    module3.AddObject("DONE: third", reinterpret_cast<void*>(std::intptr_t{7}));
    module0.AddObject("TODO: second", reinterpret_cast<void*>(std::intptr_t{12}));
    // The order of these two calls sets the order of the items: the task file fills 0 to 3,
    // "first" and "second" follow at 4 and 5, and "third" is at 6.
    handler.AddModuleTodos(0, module0);
    handler.AddModuleTodos(3, module3);

    // The file gives two open and two closed items, as the unclosed brace adds none. Module 0 adds
    // two open ones and module 3 a closed one: 4 open and 3 closed.
    EXPECT_EQ(handler.NumItems(), 7);
    EXPECT_EQ(handler.NumOpenItems(), 4);
    EXPECT_EQ(handler.NumClosedItems(), 3);
    EXPECT_EQ(handler.GetNumItemsForModule(-1), 4);
    EXPECT_EQ(handler.GetNumItemsForModule(0), 2);
    EXPECT_EQ(handler.GetNumItemsForModule(1), 0);

    std::vector<std::string> fileTexts;
    // Module index -1 selects the items of the task file, which have no source line and so carry
    // -1 as line index as well.
    for (auto* item = handler.GetFirst(-1); item; item = handler.GetNext(-1)) {
        EXPECT_EQ(item->LineIndex, -1);
        fileTexts.push_back(item->Text);
    }
    EXPECT_EQ(fileTexts,
              (std::vector<std::string>{"write the index", "remove the old export", "", "after a stray close"}));
    EXPECT_EQ(View(handler.Item(0)), (ItemView{false, 2, "Lead", "Docs", "write the index"}));
    // A "}" before the next "{" gives an empty text, which is no item; the braces after it are.
    EXPECT_TRUE(handler.Item(3).Done);

    const TSourceTodoItem* first = handler.GetFirst(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LineIndex, 10);
    const TSourceTodoItem* second = handler.GetNext(0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Text, "second");
    EXPECT_EQ(handler.GetNext(0), nullptr);
    // The position stayed at "second": the search for another module goes on from there.
    EXPECT_EQ(handler.GetNext(3)->Text, "third");
    // The search only goes forward from "third", the last item, so the file items before it are
    // not met again. GetFirst starts over from the top.
    EXPECT_EQ(handler.GetNext(-1), nullptr);
    EXPECT_EQ(handler.GetFirst(3)->Text, "third");
    EXPECT_EQ(handler.GetFirst(1), nullptr);
}

// A project without a task file is an ordinary case: the handler is built as usual and is simply
// empty.
TEST(SourceTodo, MissingTaskFileGivesNoItems) {
    TempFolder dir;
    TSourceTodoHandler handler(dir / "App.dpr", false);
    EXPECT_EQ(handler.NumItems(), 0);
    EXPECT_EQ(handler.GetFirst(-1), nullptr);
}

}  // namespace
}  // namespace orl
