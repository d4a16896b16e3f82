/*
 * Lists a target's predefined symbols by putting the product symbol first and then each word of
 * the target's record, where the word VER stands for the version's own symbol.
 */
#include "source/PredefinedSymbols.h"

#include "source/AsciiText.h"

namespace orl {

std::vector<std::string> PredefinedSymbols(TCompilerVersion version) {
    std::vector<std::string> symbols{ProductSymbol};
    for (std::string_view symbol : ascii::Words(TargetInfo(version).Symbols))
        symbols.push_back(symbol == "VER" ? VersionSymbol(version) : std::string(symbol));
    return symbols;
}

bool IsBorlandPascalPlatformSymbol(std::string_view symbol) {
    return ascii::SameText(symbol, "MSDOS") || ascii::SameText(symbol, "WINDOWS") || ascii::SameText(symbol, "DPMI");
}

}  // namespace orl
