#include "project/GivenFilePath.h"

#include <filesystem>
#include <system_error>

#include "foundation/Virelan.FileUtils.h"

namespace orl {

std::string WhyNotAFileAsGiven(const std::string& Kind, const std::string& Given) {
    namespace fs = std::filesystem;
    if (Given.find('\\') == std::string::npos) return {};
    std::error_code ec;
    const fs::path raw = fs::absolute(fs::path(Given), ec);
    if (ec || !fs::exists(fs::status(raw, ec))) return {};
    // Both readings lead to one file (a link, say): nothing is misread.
    const fs::path windows = fs::path(ToNativePath(Given));
    if (fs::exists(fs::status(windows, ec)) && fs::equivalent(raw, windows, ec) && !ec) return {};
    return "Refusing the " + Kind + " file " + raw.lexically_normal().string() +
           ": its path holds a \"\\\", which the paths of a project read as a folder delimiter";
}

}  // namespace orl
