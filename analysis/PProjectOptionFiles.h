#pragma once
// The IDE's option file of a documented program: ".opt" (Delphi 1), ".dof"
// (Delphi 2 to 7), ".bdsproj" (Delphi 8 to 2006) or ".dproj" (2007 on), read
// for its compiler switches, defines, search path, unit aliases and unit
// scopes; and the split of the run's unit-alias text into two parallel lists.

#include <string>

#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// The option file's extension for a target: ".opt", ".dof", ".bdsproj" or
// ".dproj"; empty for BP7, which has none.
std::string ProjectOptionFileExt(TCompilerVersion compiler);

// Reads the option file beside `mainPath` (its extension replaced by the
// target's, found in any letter case). True when the file exists and was read
// without error. The five outputs are cleared first. `buildConfig` goes in as
// the configuration asked for and comes out, for ".dproj", as the one read.
// Switch entries ("R+", "A8", "HINTS-") are added to `switches`; for ".dproj"
// the caller may pre-fill it with defaults, which the file replaces (see
// TDelphiProjectReader). On failure entries added so far stay: the caller
// discards the list. A file that is there and cannot be opened (a pipe, a
// device, a link that leads round in a loop) puts the sentence that says so
// in `notRead`, when given; a file that is broken within does not.
bool ReadProjectOptionFile(TCompilerVersion compiler, const std::string& mainPath, std::string& buildConfig,
                           TStringList& switches, std::string& searchPath, std::string& unitAliases,
                           std::string& defines, std::string& namespaces, std::string& defaultNamespace,
                           std::string* notRead = nullptr);

// Splits the trimmed text at every ";" (empty items included; an empty text
// gives none); of each item the part before the first "=" goes to OldNames
// and the part after it to NewNames, both in lower case, so that an index
// pairs an alias with its unit.
void ParseUnitAliases(const std::string& text, const IAutoStringList& oldNames, const IAutoStringList& newNames);

}  // namespace orl
