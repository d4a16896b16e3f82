#include "source/PredefinedSymbols.h"

#include <algorithm>

#include "source/AsciiText.h"

namespace orl {

std::vector<std::string> PredefinedSymbols(TCompilerVersion version) {
    std::vector<std::string> symbols{ProductSymbol};
    for (std::string_view symbol : ascii::Words(TargetInfo(version).Symbols))
        symbols.push_back(symbol == "VER" ? VersionSymbol(version) : std::string(symbol));
    return symbols;
}

bool NeedsMsdosSymbol(TCompilerVersion version, const std::vector<std::string>& defines) {
    if (version != TCompilerVersion::BP7) return false;
    return std::none_of(defines.begin(), defines.end(), [](const std::string& d) {
        return ascii::SameText(d, "MSDOS") || ascii::SameText(d, "WINDOWS") || ascii::SameText(d, "DPMI");
    });
}

}  // namespace orl
