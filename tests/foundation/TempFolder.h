#pragma once
// A fresh folder below the system's temporary folder, removed with its content
// when the test ends.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace orl::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        Path_ = std::filesystem::temp_directory_path() /
                ("orltest-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(Path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return Path_; }
    std::string operator/(std::string_view rel) const { return (Path_ / rel).string(); }

    // Writes `bytes` to the file `rel`, creating its folders.
    std::string Write(std::string_view rel, std::string_view bytes) const {
        const auto p = Path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path Path_;
};

}  // namespace orl::testing
