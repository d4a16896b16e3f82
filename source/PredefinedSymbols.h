#pragma once
// The conditional symbols a target defines before any source line is read,
// as the real compiler of that target does.

#include <string>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl {

// The product symbol every target defines, added first.
inline constexpr const char* ProductSymbol = "_VIRELAN_";

// "_VIRELAN_" and then the target's symbols in their fixed order.
std::vector<std::string> PredefinedSymbols(TCompilerVersion version);

// Appends PredefinedSymbols(Version) to any list with Add(std::string) or push_back.
template <typename List>
void AddPredefinedSymbols(TCompilerVersion version, List& list) {
    for (std::string& symbol : PredefinedSymbols(version)) {
        if constexpr (requires { list.Add(symbol); })
            list.Add(std::move(symbol));
        else
            list.push_back(std::move(symbol));
    }
}

// A Borland Pascal 7 project that names no platform (MSDOS, WINDOWS or DPMI,
// any letter case) among its defines gets MSDOS; every other target never does.
bool NeedsMsdosSymbol(TCompilerVersion version, const std::vector<std::string>& defines);

}  // namespace orl
