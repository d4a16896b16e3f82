#pragma once
// The conditional symbols a target defines before any source line is read,
// as the real compiler of that target does.

#include <string>
#include <string_view>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl {

// The product symbol every target defines, added first.
inline constexpr const char* ProductSymbol = "_VIRELAN_";

// "_VIRELAN_" and then the target's symbols in their fixed order.
std::vector<std::string> PredefinedSymbols(TCompilerVersion version);

// Appends PredefinedSymbols(Version) to a list with Add (TStringList,
// TAutoStringList) or push_back, without testing for duplicates.
template <typename List>
void AddPredefinedSymbols(TCompilerVersion version, List& list) {
    for (std::string& symbol : PredefinedSymbols(version)) {
        if constexpr (requires { list.Add(symbol); })
            list.Add(symbol);
        else
            list.push_back(std::move(symbol));
    }
}

// Whether a defines line names a platform of Borland Pascal 7.
bool IsBorlandPascalPlatformSymbol(std::string_view symbol);

// A Borland Pascal 7 project that names no platform (MSDOS, WINDOWS or DPMI,
// any letter case) among its defines gets MSDOS; every other target never does.
// Defines: any range of strings (a vector, a TStringList).
template <typename Lines>
bool NeedsMsdosSymbol(TCompilerVersion version, const Lines& defines) {
    if (version != TCompilerVersion::BP7) return false;
    for (const auto& line : defines)
        if (IsBorlandPascalPlatformSymbol(line)) return false;
    return true;
}

inline bool NeedsMsdosSymbol(TCompilerVersion version, const std::vector<std::string>& defines) {
    return NeedsMsdosSymbol<std::vector<std::string>>(version, defines);
}

}  // namespace orl
