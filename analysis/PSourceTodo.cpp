#include "analysis/PSourceTodo.h"

#include <cstdint>
#include <set>
#include <tuple>

#include "foundation/AsciiCase.h"
#include "foundation/FileLookup.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "source/PCodLine.h"

namespace orl {

namespace {

bool StartsWithKeyword(std::string_view s) {
    const std::string_view head = s.substr(0, 4);
    return SameTextAscii(head, "TODO") || SameTextAscii(head, "DONE");
}

// The comment text without its leading delimiter characters: six passes,
// one per character of "/ (*{)", each extending the marked prefix over that
// character; the character U+00FF is dropped everywhere. A view of text, or
// of scratch when a U+00FF had to go.
std::string_view TodoCandidate(std::string_view text, std::string& scratch) {
    static constexpr std::string_view kLeading = "/ (*{)";
    std::size_t marked = 0;
    for (const char c : kLeading)
        while (marked < text.size() && text[marked] == c) ++marked;
    const std::string_view rest = text.substr(marked);
    if (rest.find("\xC3\xBF") == std::string_view::npos) return rest;
    // A drop can join the bytes around it into a new U+00FF, dropped in turn.
    scratch.assign(rest);
    for (std::size_t p; (p = scratch.find("\xC3\xBF")) != std::string::npos;) scratch.erase(p, 2);
    return scratch;
}

// Whether a comment can hold a task at all: one needs a colon, and the word
// TODO or DONE at the start of a line once blanks and the delimiter
// characters are passed (with U+00FF, which the candidate drops, anything goes).
bool MayHoldTask(std::string_view text) {
    if (text.find(':') == std::string_view::npos) return false;
    if (text.find("\xC3\xBF") != std::string_view::npos) return true;
    const auto skippable = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '(' || c == '*' || c == '{' || c == ')';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && skippable(text[i])) ++i;
        if (StartsWithKeyword(text.substr(i, 4))) return true;
        i = text.find('\n', i);
        if (i == std::string_view::npos) break;
    }
    return false;
}

}  // namespace

void GetTodosFromCodeLines(const TCodeLines& lines, TStringList& SL, const std::vector<std::string>* Paths) {
    // A comment over several lines counts line by line, as each line holds
    // its own part of it. An include file read more than once by the module
    // (a switch turned off and on around each of its uses) holds its tasks
    // once: each is one line of that file.
    std::string scratch;
    std::set<std::tuple<std::string, int, std::string>> seen;
    const auto fileOf = [&](int line) {
        const int file = lines.GetFileIndex(line);
        return Paths != nullptr && file > 0 && file < static_cast<int>(Paths->size())
                   ? (*Paths)[static_cast<std::size_t>(file)]
                   : std::to_string(file);
    };
    for (const TCodeComment& comment : lines.Comments()) {
        if (!MayHoldTask(comment.Text)) continue;
        std::string_view rest = comment.Text;
        for (int line = comment.Line;; ++line) {
            const std::size_t end = rest.find("\r\n");
            const std::string_view part = rest.substr(0, end);
            if (end != std::string_view::npos) rest.remove_prefix(end + 2);
            if (lines.IsCommentOrPartCommentLine(line)) {
                const std::string_view text = TrimView(part);
                if (text.find(':') != std::string_view::npos) {
                    const std::string_view candidate = TodoCandidate(text, scratch);
                    if (candidate.size() >= 6 && StartsWithKeyword(candidate) &&
                        (candidate[4] == ' ' || candidate[4] == ':') &&
                        seen.emplace(fileOf(line), lines.GetLineIndex(line), std::string(candidate)).second)
                        SL.AddObject(candidate,
                                     reinterpret_cast<void*>(static_cast<std::intptr_t>(lines.GetLineIndex(line))));
                }
            }
            if (end == std::string_view::npos) break;
        }
    }
}

TSourceTodoHandler::TSourceTodoHandler(const std::string& AMainPath, bool AForceUpperFirst)
    : FForceUpperFirst(AForceUpperFirst), FTodoPath(ChangeFileExt(AMainPath, ".todo")) {
    LoadTodoFile();
}

void TSourceTodoHandler::LoadTodoFile() {
    if (FTodoPath.empty() || !FileExists(FTodoPath)) return;
    std::string text;
    for (const std::string& line : LoadStringsFromFile(FTodoPath)) text += line + "\r\n";
    // Only text between braces counts; a "{" without a "}" ends the reading.
    while (true) {
        const std::size_t open = text.find('{');
        if (open == std::string::npos) break;
        const std::size_t close = text.find('}');
        if (close == std::string::npos) break;
        ParseTodoText(close > open ? text.substr(open + 1, close - open - 1) : std::string(), -1, -1);
        text.erase(0, close + 1);
    }
}

void TSourceTodoHandler::AddModuleTodos(int ModuleIndex, const TStringList& Todos) {
    for (int i = 0; i < Todos.Count(); ++i) ParseTodoText(Todos.Get(i), ModuleIndex, TodoLineIndex(Todos, i));
}

void TSourceTodoHandler::ParseTodoText(std::string_view Text, int ModuleIndex, int LineIndex) {
    if (Text.size() <= 5) return;
    auto item = std::make_unique<TSourceTodoItem>();
    item->LineIndex = LineIndex;
    item->ModuleIndex = ModuleIndex;
    item->Done = SameTextAscii(Text.substr(0, 4), "DONE");

    // Views of Text throughout: only the item's own texts are copies.
    std::string_view s = Text.substr(4);
    if (s.size() >= 2 && s[1] >= '1' && s[1] <= '5') {
        item->Priority = s[1] - '0';
        s.remove_prefix(2);
    }
    s = TrimView(s);
    if (s.size() > 1) {
        // The owner runs to the category, or to the colon when there is none.
        if (s.starts_with("-o")) {
            std::size_t end = s.find("-c");
            if (end == std::string_view::npos) end = s.find(':');
            if (end != std::string_view::npos) {
                item->Owner = TrimView(s.substr(2, end >= 2 ? end - 2 : 0));
                s = TrimView(s.substr(end));
            }
        }
        if (s.starts_with("-c")) {
            const std::size_t end = s.find(':');
            if (end != std::string_view::npos) {
                item->Category = TrimView(s.substr(2, end >= 2 ? end - 2 : 0));
                s = TrimView(s.substr(end));
            }
        }
    }
    const std::size_t colon = s.find(':');
    item->Text = colon == std::string_view::npos ? std::string_view() : TrimView(s.substr(colon + 1));
    std::string& text = item->Text;
    if (FForceUpperFirst && !text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = AsciiUpperChar(text[0]);
    FItems.push_back(std::move(item));
}

int TSourceTodoHandler::NumOpenItems() const {
    int count = 0;
    for (const auto& item : FItems)
        if (!item->Done) ++count;
    return count;
}

int TSourceTodoHandler::GetNumItemsForModule(int ModIndex) const {
    int count = 0;
    for (const auto& item : FItems)
        if (item->ModuleIndex == ModIndex) ++count;
    return count;
}

const TSourceTodoItem* TSourceTodoHandler::GetFirst(int ModIndex) {
    FCurrentIndex = -1;
    return GetNext(ModIndex);
}

const TSourceTodoItem* TSourceTodoHandler::GetNext(int ModIndex) {
    for (int i = FCurrentIndex + 1; i < NumItems(); ++i) {
        if (FItems[static_cast<std::size_t>(i)]->ModuleIndex != ModIndex) continue;
        FCurrentIndex = i;
        return FItems[static_cast<std::size_t>(i)].get();
    }
    return nullptr;
}

}  // namespace orl
