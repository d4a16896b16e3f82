#pragma once
// The Wine prefix whose registry and drives stand in for a Windows
// installation: set by the program from its settings, else taken from the
// WINEPREFIX environment variable. Empty means none.

#include <string>

namespace orl {

// The prefix folder in use (no trailing delimiter), empty when there is none.
std::string GetWinePrefix();

// Overrides the environment; an empty folder returns to the environment.
void SetWinePrefix(const std::string& folder);

}  // namespace orl
