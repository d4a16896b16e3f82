#pragma once
// A module's own source file read for the parse: decoded, split into lines,
// and each line's facts found.

#include <memory>
#include <string>

namespace orl {

struct TLoadedText;

// Raises what reading the file raises.
std::shared_ptr<TLoadedText> ReadModuleText(const std::string& Path);

}  // namespace orl
