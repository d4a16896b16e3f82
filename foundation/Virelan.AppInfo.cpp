/*
 * Derives the program's name and folder from the link the kernel keeps to the running executable,
 * and builds the version text from compiled-in constants.
 */
#include "foundation/Virelan.AppInfo.h"

#include <filesystem>
#include <system_error>

#include "OrtolaneVersion.h"

namespace orl {

std::string GetExePath() {
    std::error_code ec;
    // With the error code overload a failed read gives empty text instead of an exception; name
    // and folder are then empty too.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string GetExeName() { return std::filesystem::path(GetExePath()).filename().string(); }

std::string GetExeDir() {
    const std::string exe = GetExePath();
    if (exe.empty()) return {};
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    return dir.empty() ? std::string("/") : dir;
}

std::string GetFileVersionText() {
    return std::to_string(ORTOLANE_VERSION_MAJOR) + "." + std::to_string(ORTOLANE_VERSION_MINOR) + "." +
           std::to_string(ORTOLANE_VERSION_PATCH) + ".0";
}

std::string GetLegalCopyright() { return ORTOLANE_COPYRIGHT; }

std::string GetProductName() { return ORTOLANE_PRODUCT_NAME; }

}  // namespace orl
