#include "project/GivenFilePath.h"

#include <filesystem>
#include <system_error>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/WindowsPath.h"
#include "project/RunFolder.h"

namespace orl {

std::string WhyNotAFileAsGiven(const std::string& Kind, const std::string& Given) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path raw = fs::absolute(fs::path(Given), ec);
    if (ec || Given.find('\\') == std::string::npos || !fs::exists(fs::status(raw, ec))) return {};
    // Both readings lead to one file (a link, say): nothing is misread.
    const fs::path windows = fs::path(ToNativePath(Given));
    if (fs::exists(fs::status(windows, ec)) && fs::equivalent(raw, windows, ec) && !ec) return {};
    const std::string named = "Refusing the " + Kind + " file " + ControlCharsAsHex(raw.lexically_normal().string()) + ": ";
    // One in the file's own name would be in the run's name, which says so.
    if (raw.parent_path().string().find('\\') == std::string::npos)
        if (const std::string why = WhyNotARunName(raw.stem().string()); !why.empty()) return named + why;
    return named + "its path holds a \"\\\", which the paths of a project read as a folder delimiter";
}

std::string WhyNotAnOpenableFile(const std::string& Kind, const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(Path, ec);
    if (fs::is_regular_file(status)) return {};
    if (fs::exists(status)) return "The " + Kind + " file " + ControlCharsAsHex(Path) + " is not a regular file";
    // There, but not to be opened (a link that leads round in a loop).
    if (ec && ec.default_error_condition() != std::errc::no_such_file_or_directory &&
        ec.default_error_condition() != std::errc::not_a_directory)
        return "Cannot open file \"" + ControlCharsAsHex(Path) + "\". " + ec.message();
    return {};
}

bool IsProjectFileName(const std::string& Path) { return SameTextAscii(ExtractFileExt(Path), ".orp"); }

}  // namespace orl
