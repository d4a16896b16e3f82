#pragma once
// Task items ("TODO" and "DONE") that authors leave in comments and in a task
// file beside the main source file (the main file's name with ".todo"), in
// the form: keyword, blank or colon, optional priority 1-5, optional
// "-o" owner, optional "-c" category, colon, text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StringList.h"

namespace orl {

class TCodeLines;

// Appends the task comments of a module's lines to SL: each string the
// comment text from its keyword on, its object the line index in the file
// that holds the line (an include file's own numbering). Only comments with a
// colon count; comments in code excluded by conditional compilation do not.
// Paths: the paths of the lines' files by file index (an include file read
// twice has two), which a task of one line of one file is listed once by;
// without them, by file index.
void GetTodosFromCodeLines(const TCodeLines& lines, TStringList& SL,
                           const std::vector<std::string>* Paths = nullptr);

// The line index a string of GetTodosFromCodeLines carries.
inline int TodoLineIndex(const TStringList& SL, int index) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(SL.GetObject(index)));
}

class TSourceTodoItem {
public:
    std::string Category;  // given with "-c", empty when none
    int LineIndex = -1;    // -1 for an item of the task file
    bool Done = false;
    int ModuleIndex = -1;  // -1 for an item of the task file
    std::string Owner;     // given with "-o", empty when none
    int Priority = 0;      // 1 to 5 when given
    std::string Text;
};

class TSourceTodoHandler {
public:
    // Reads the task file beside AMainPath when it exists (EFileError when it
    // exists but cannot be read); items of modules follow with AddModuleTodos.
    TSourceTodoHandler(const std::string& AMainPath, bool AForceUpperFirst);

    // Appends the items of one module from the strings of
    // GetTodosFromCodeLines; call it per module in module-index order.
    void AddModuleTodos(int ModuleIndex, const TStringList& Todos);

    const std::string& TodoPath() const { return FTodoPath; }
    int NumItems() const { return static_cast<int>(FItems.size()); }
    int NumOpenItems() const;
    int NumClosedItems() const { return NumItems() - NumOpenItems(); }
    const TSourceTodoItem& Item(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }

    int GetNumItemsForModule(int ModIndex) const;
    // Restarts the iteration over the items of a module (-1: the task file).
    const TSourceTodoItem* GetFirst(int ModIndex);
    // The next item of the module after the current one; nil when none (the
    // current position then stays).
    const TSourceTodoItem* GetNext(int ModIndex);

private:
    void LoadTodoFile();
    void ParseTodoText(std::string_view Text, int ModuleIndex, int LineIndex);

    int FCurrentIndex = -1;
    bool FForceUpperFirst;
    std::vector<std::unique_ptr<TSourceTodoItem>> FItems;
    std::string FTodoPath;
};

}  // namespace orl
