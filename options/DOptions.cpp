#include "options/DOptions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <variant>

#include "foundation/FileErrors.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/Virelan.IniFile.h"

namespace orl {

namespace {

using A = TQsAppOptions;

// The recent projects: their section and the prefix of their numbered keys.
const std::string Mru = "MRU";
const std::string MruKey = "Path";

// One setting: its section, its key and its field, in the order of writing.
struct TAppKey {
    const char* Section;
    const char* Key;
    std::variant<std::string A::*, bool A::*, std::int32_t A::*> Field;
};

constexpr TAppKey AppKeys[] = {
    {"AppGeneral", "CurrentProjectDir", &A::CurrentProjectDir},
    {"AppGeneral", "CurrentProjectPath", &A::CurrentProjectPath},
    {"AppGeneral", "CurrentMainFileDir", &A::CurrentMainFileDir},
    {"AppGeneral", "LoadLastProject", &A::LoadLastProject},
    {"AppGeneral", "LastInformedVersion", &A::LastInformedVersion},
    {"AppGeneral", "InformNewVersions", &A::InformNewVersions},
    {"AppGeneral", "ChmCompilerPath", &A::ChmCompilerPath},
    {"AppGeneral", "Left", &A::Left},
    {"AppGeneral", "Top", &A::Top},
    {"AppGeneral", "Height", &A::Height},
    {"AppGeneral", "Width", &A::Width},
    {"AppGeneral", "ShowToolbar", &A::ShowToolbar},
    {"AppGeneral", "AutoSave", &A::AutoSave},
    {"Viewer", "FontName", &A::FontName},
    {"Viewer", "FontSize", &A::FontSize},
    {"Viewer", "FontBold", &A::FontBold},
    {"Viewer", "FontItalic", &A::FontItalic},
    {"Viewer", "FontUnderline", &A::FontUnderline},
    {"Viewer", "FontStrikeOut", &A::FontStrikeOut},
    {"Viewer", "FontColor", &A::FontColor},
    {"Viewer", "ViewerColor", &A::ViewerColor},
};

void ReadKey(const TMemIniFile& ini, const TAppKey& k, A& options, const A& defaults) {
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(options.*field)>;
            if constexpr (std::is_same_v<T, std::string>)
                options.*field = ini.ReadString(k.Section, k.Key, defaults.*field);
            else if constexpr (std::is_same_v<T, bool>)
                options.*field = ini.ReadBool(k.Section, k.Key, defaults.*field);
            else
                options.*field = ini.ReadInteger(k.Section, k.Key, defaults.*field);
        },
        k.Field);
}

void WriteKey(TMemIniFile& ini, const TAppKey& k, const A& options) {
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(options.*field)>;
            if constexpr (std::is_same_v<T, std::string>)
                ini.WriteString(k.Section, k.Key, options.*field);
            else if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(k.Section, k.Key, options.*field);
            else
                ini.WriteInteger(k.Section, k.Key, options.*field);
        },
        k.Field);
}

int NinetyPercent(int size) { return static_cast<int>(size * 0.9); }

}  // namespace

std::string DefaultProjectsDir() { return GetDocumentsSubFolder("Virelan", "Ortolane", "Projects\\"); }

std::string DefaultChmCompilerPath() { return "/usr/bin/chmcmd"; }

std::string DefaultAppOptionsPath() { return AppDataFolder + AppOptionsFileName; }

TQsAppOptionsHandler::TQsAppOptionsHandler(std::string path, TScreenSize screen)
    : FPath(std::move(path)),
      FTemplateHandler(std::make_unique<TQsProjectOptionsHandler>(FPath, true)),
      FScreen(screen) {}

void TQsAppOptionsHandler::SetDefaults() {
    FQsAppOptions = TQsAppOptions();
    FQsAppOptions.CurrentProjectDir = DefaultProjectsDir();
    FQsAppOptions.ChmCompilerPath = DefaultChmCompilerPath();
    FQsAppOptions.Height = NinetyPercent(FScreen.Height);
    FQsAppOptions.Width = NinetyPercent(FScreen.Width);
}

void TQsAppOptionsHandler::ReadOptions(std::vector<std::string>* recentProjects) {
    SetDefaults();
    // A folder of the file's name is no file not there: the settings could
    // neither be read nor kept, and the program says so as for a pipe.
    if (std::error_code ec; std::filesystem::is_directory(FPath, ec)) throw EFOpenError(FPath, std::strerror(EISDIR));
    const TExtendedIniFile ini(FPath);
    TQsAppOptions& o = FQsAppOptions;
    const TQsAppOptions d = o;
    for (const TAppKey& k : AppKeys) ReadKey(ini, k, o, d);

    // A window placed off the screen or too small to use is put back.
    if (o.Left > FScreen.Width) o.Left = 100;
    if (o.Top > FScreen.Height) o.Top = 100;
    if (o.Height < 480) o.Height = NinetyPercent(FScreen.Height);
    if (o.Width < 600) o.Width = NinetyPercent(FScreen.Width);

    if (recentProjects) {
        for (std::string& path : ReadNumberedKeys(ini, Mru, MruKey)) recentProjects->push_back(std::move(path));
    }

    FTemplateHandler->ReadOptions(ini);
    FSettingWarnings = ini.UnreadValues();
}

void TQsAppOptionsHandler::WriteOptions(const std::vector<std::string>& recentProjects, int left, int top,
                                        int height, int width) {
    // The file is written anew: only the keys of the tables, the recent
    // projects and the template options are in it afterwards.
    TExtendedIniFile ini(FPath);
    for (const std::string& section : ini.ReadSections()) ini.EraseSection(section);
    // The window's bounds as it is now, not as it was read.
    TQsAppOptions o = FQsAppOptions;
    o.Left = left;
    o.Top = top;
    o.Height = height;
    o.Width = width;
    for (const TAppKey& k : AppKeys) WriteKey(ini, k, o);

    WriteNumberedKeys(ini, Mru, MruKey, recentProjects, false);

    FTemplateHandler->WriteOptions(ini);
    ini.UpdateFile();
}

}  // namespace orl
