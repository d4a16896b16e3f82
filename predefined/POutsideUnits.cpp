#include "predefined/POutsideUnits.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

// Each unit's names once, reached by every name the unit goes by (Math,
// System.Math), as the table spells it.
struct TUnitsTable {
    std::vector<std::vector<std::string>> Units;
    std::vector<std::pair<std::string_view, std::uint32_t>> ByName;  // a unit's name, its index
};

TUnitsTable ReadTable() {
    TUnitsTable table;
    ForEachEmbeddedWordRow("outside/units.tbl", [&](const std::vector<std::string_view>& words) {
        if (words.empty()) return;
        if (words[0] == "unit") {
            table.Units.emplace_back();
            for (std::size_t i = 1; i < words.size(); ++i)
                table.ByName.emplace_back(words[i], static_cast<std::uint32_t>(table.Units.size() - 1));
        } else if (words.size() == 1 && !table.Units.empty()) {
            table.Units.back().push_back(AsciiLowerCase(words[0]));
        }
    });
    for (std::vector<std::string>& names : table.Units) names.shrink_to_fit();
    table.Units.shrink_to_fit();
    table.ByName.shrink_to_fit();
    return table;
}

}  // namespace

const std::vector<std::string>* OutsideUnitNames(std::string_view Unit) {
    static const TUnitsTable table = ReadTable();
    // A few names; one the table gives two units is the later one's.
    for (auto entry = table.ByName.rbegin(); entry != table.ByName.rend(); ++entry)
        if (SameTextAscii(entry->first, Unit)) return &table.Units[entry->second];
    return nullptr;
}

}  // namespace orl
