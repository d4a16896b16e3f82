#pragma once
// The application settings ("orl.ini" in the settings folder): the programs'
// own settings, the recently used projects and the options new projects start
// from. Saving keeps sections and keys this version does not know.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options/NOptions.h"

namespace orl {

// The file name of the settings in the settings folder.
inline constexpr const char* AppOptionsFileName = "orl.ini";
// Default colour of the report viewer: the system colour of tooltip backgrounds.
inline constexpr std::int32_t DefaultViewerColor = -16777192;  // 0xFF000018

struct TQsAppOptions {
    std::string CurrentProjectDir;
    std::string CurrentProjectPath;
    std::string CurrentMainFileDir;
    bool LoadLastProject = true;
    std::string LastInformedVersion;  // kept as read; nothing sets it
    bool InformNewVersions = true;
    std::string ChmCompilerPath;
    std::int32_t Left = -1;  // -1: not set
    std::int32_t Top = -1;
    std::int32_t Height = -1;
    std::int32_t Width = -1;
    bool ShowToolbar = true;
    bool AutoSave = true;
    std::string FontName = "Courier New";
    std::int32_t FontSize = 8;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeOut = false;
    std::int32_t FontColor = 0;
    std::int32_t ViewerColor = DefaultViewerColor;
};

// The size of the primary display, which the window bounds are checked against.
struct TScreenSize {
    int Width = 1024;
    int Height = 768;
};

// "<documents>/Ortolane/Projects/"; empty when the documents folder is unknown.
std::string DefaultProjectsDir();
// The HTML Help compiler the settings name when they name none.
std::string DefaultChmCompilerPath();
// "orl.ini" in the settings folder (AppDataFolder, set at start-up).
std::string DefaultAppOptionsPath();

class TQsAppOptionsHandler {
public:
    // The template options live in the same file.
    explicit TQsAppOptionsHandler(std::string path, TScreenSize screen = {});
    virtual ~TQsAppOptionsHandler() = default;

    TQsAppOptionsHandler(const TQsAppOptionsHandler&) = delete;
    TQsAppOptionsHandler& operator=(const TQsAppOptionsHandler&) = delete;

    TQsAppOptions& AppOptions() { return FQsAppOptions; }
    const TQsAppOptions& AppOptions() const { return FQsAppOptions; }
    void SetAppOptions(const TQsAppOptions& options) { FQsAppOptions = options; }
    TQsProjectOptionsHandler& TemplateHandler() { return *FTemplateHandler; }
    const TQsProjectOptionsHandler& TemplateHandler() const { return *FTemplateHandler; }
    const std::string& Path() const { return FPath; }
    const TScreenSize& Screen() const { return FScreen; }
    void SetScreen(TScreenSize screen) { FScreen = screen; }

    // Every setting to its default; the window 90% of the screen.
    void SetDefaults();
    // Defaults, then the file (a missing file gives the defaults), the window
    // bounds corrected to fit the screen; the recently used projects into
    // `recentProjects` when given; then the template options. Raises
    // EFileError when the file exists but cannot be read.
    void ReadOptions(std::vector<std::string>* recentProjects = nullptr);
    // Writes the settings with the main window's current bounds, the recently
    // used projects and the template options into the file, keeping what else
    // it holds. Raises EFileError when it cannot be written.
    void WriteOptions(const std::vector<std::string>& recentProjects, int left, int top, int height, int width);
    // The values of the file that reading took a default for (the template
    // options' among them), each a sentence naming the key, the value and the file.
    const std::vector<std::string>& SettingWarnings() const { return FSettingWarnings; }

private:
    std::vector<std::string> FSettingWarnings;
    TQsAppOptions FQsAppOptions;
    std::string FPath;
    std::unique_ptr<TQsProjectOptionsHandler> FTemplateHandler;
    TScreenSize FScreen;
};

}  // namespace orl
