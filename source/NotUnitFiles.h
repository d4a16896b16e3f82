#pragma once
// Files a run's unit search never takes for the source of a used unit: the
// ".pas" files of a library folder that are no units (scripts, include files
// kept under that extension). Used as a unit, such a file would fail the
// whole run; passed over, the search goes on to the next folder, and a unit
// found nowhere else is one not found. Include directives still read them.

#include <string>
#include <unordered_map>
#include <vector>

namespace orl {

class TNotUnitFiles {
public:
    // Path full, as the folder's listing spells it.
    void Add(const std::string& Path);
    void Clear() { FByName.clear(); }
    bool Empty() const { return FByName.empty(); }
    // Whether Found, a file the search found, is one of them: the same path,
    // or the same file on disk (reached through a linked folder, or spelled
    // otherwise).
    bool Holds(const std::string& Found) const;

private:
    // By file name in lower-case ASCII, as the search finds names: only a
    // file of such a name is compared further.
    std::unordered_map<std::string, std::vector<std::string>> FByName;
};

}  // namespace orl
