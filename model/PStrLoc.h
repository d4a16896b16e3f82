#pragma once
// A list of texts, each with a source location (comments with their lines,
// literal strings of the code ...), shared through a counted reference.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAnalysisGlobals;
class TStringLocArray;
using IStringLocArray = std::shared_ptr<TStringLocArray>;

class TStringLocArray {
public:
    // With SortStrings the entries stay ordered by caption (letter case of the
    // ASCII letters ignored; equal captions are all kept, a new one after the
    // existing ones); otherwise in the order added.
    explicit TStringLocArray(bool sortStrings);
    static IStringLocArray Create(bool sortStrings) { return std::make_shared<TStringLocArray>(sortStrings); }

    void AddLocation(std::string_view caption, const TLoc& location);
    void AddLocationByLine(std::string_view caption, int line) { AddLocation(caption, TLoc{0, line}); }
    void Clear() { FEntries.clear(); }
    void Delete(int index) { FEntries.erase(FEntries.begin() + index); }
    const std::string& GetCaption(int index) const { return FEntries[static_cast<size_t>(index)].Caption; }
    void SetCaption(int index, std::string_view caption);
    const TLoc& GetLocation(int index) const { return FEntries[static_cast<size_t>(index)].Loc; }
    void SetLocation(int index, const TLoc& location) { FEntries[static_cast<size_t>(index)].Loc = location; }
    std::string GetCaptionByLine(int line) const;
    // By unit name and real line as Run's source modules give them.
    int IndexOf(const TAnalysisGlobals* Run, std::string_view caption, const TLoc& location) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    int GetCount() const { return Count(); }
    // The captions in list order.
    std::vector<std::string> Strings() const;

private:
    struct TEntry {
        std::string Caption;
        TLoc Loc;
    };
    std::vector<TEntry> FEntries;
    bool FSorted;
};

}  // namespace orl
