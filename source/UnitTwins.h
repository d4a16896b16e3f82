#pragma once
// The files of one unit name in a library folder, each with the next of
// that name by path: a unit whose reading fails before it leaves anything
// in the model gives its place to the next in the same parse.

#include <string>
#include <unordered_map>

namespace orl {

class TUnitTwins {
public:
    // Paths full, as the folder's listing spells them.
    void Add(const std::string& Path, const std::string& Next) { FNext.insert_or_assign(Key(Path), Next); }
    void Clear() { FNext.clear(); }
    // The next file of Path's unit name; empty when there is none.
    std::string NextOf(const std::string& Path) const {
        const auto it = FNext.find(Key(Path));
        return it == FNext.end() ? std::string() : it->second;
    }

private:
    // Letter case and delimiters aside, as the unit search compares paths.
    static std::string Key(const std::string& Path) {
        std::string key = Path;
        for (char& c : key) {
            if (c == '\\') c = '/';
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return key;
    }
    std::unordered_map<std::string, std::string> FNext;
};

}  // namespace orl
