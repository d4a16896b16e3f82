#pragma once
// The Wine prefix whose registry and drives stand in for a Windows
// installation: the WINEPREFIX environment variable's, unless a test sets
// another (no setting of the programs names one). Empty means none.

#include <string>

namespace orl {

// The prefix folder in use (no trailing delimiter), empty when there is none.
std::string GetWinePrefix();

// Overrides the environment; an empty folder returns to the environment.
void SetWinePrefix(const std::string& folder);

}  // namespace orl
