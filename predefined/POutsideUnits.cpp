#include "predefined/POutsideUnits.h"

#include <memory>
#include <unordered_map>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

// Each unit's names once, reached by every name the unit goes by.
using TUnitsTable = std::unordered_map<std::string, std::shared_ptr<std::vector<std::string>>>;

TUnitsTable ReadTable() {
    TUnitsTable table;
    std::shared_ptr<std::vector<std::string>> names;
    ForEachEmbeddedWordRow("outside/units.tbl", [&](const std::vector<std::string_view>& words) {
        if (words.empty()) return;
        if (words[0] == "unit") {
            names = std::make_shared<std::vector<std::string>>();
            for (std::size_t i = 1; i < words.size(); ++i) table[AsciiLowerCase(words[i])] = names;
        } else if (words.size() == 1 && names) {
            names->push_back(AsciiLowerCase(words[0]));
        }
    });
    return table;
}

}  // namespace

const std::vector<std::string>* OutsideUnitNames(std::string_view Unit) {
    static const TUnitsTable table = ReadTable();
    const auto it = table.find(AsciiLowerCase(Unit));
    return it == table.end() ? nullptr : it->second.get();
}

}  // namespace orl
