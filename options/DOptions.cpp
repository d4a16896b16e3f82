#include "options/DOptions.h"

#include "foundation/Virelan.FolderUtils.h"
#include "foundation/Virelan.IniFile.h"

namespace orl {

namespace {

const std::string AppGeneral = "AppGeneral";
const std::string Viewer = "Viewer";
const std::string Mru = "MRU";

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
    const TExtendedIniFile ini(FPath);
    TQsAppOptions& o = FQsAppOptions;
    const TQsAppOptions d = o;

    o.CurrentProjectDir = ini.ReadString(AppGeneral, "CurrentProjectDir", d.CurrentProjectDir);
    o.CurrentProjectPath = ini.ReadString(AppGeneral, "CurrentProjectPath", d.CurrentProjectPath);
    o.CurrentMainFileDir = ini.ReadString(AppGeneral, "CurrentMainFileDir", d.CurrentMainFileDir);
    o.LoadLastProject = ini.ReadBool(AppGeneral, "LoadLastProject", d.LoadLastProject);
    o.LastInformedVersion = ini.ReadString(AppGeneral, "LastInformedVersion", d.LastInformedVersion);
    o.InformNewVersions = ini.ReadBool(AppGeneral, "InformNewVersions", d.InformNewVersions);
    o.ChmCompilerPath = ini.ReadString(AppGeneral, "ChmCompilerPath", d.ChmCompilerPath);

    // A window placed off the screen or too small to use is put back.
    o.Left = ini.ReadInteger(AppGeneral, "Left", -1);
    if (o.Left > FScreen.Width) o.Left = 100;
    o.Top = ini.ReadInteger(AppGeneral, "Top", -1);
    if (o.Top > FScreen.Height) o.Top = 100;
    o.Height = ini.ReadInteger(AppGeneral, "Height", d.Height);
    if (o.Height < 480) o.Height = NinetyPercent(FScreen.Height);
    o.Width = ini.ReadInteger(AppGeneral, "Width", d.Width);
    if (o.Width < 600) o.Width = NinetyPercent(FScreen.Width);

    o.ShowToolbar = ini.ReadBool(AppGeneral, "ShowToolbar", d.ShowToolbar);
    o.AutoSave = ini.ReadBool(AppGeneral, "AutoSave", d.AutoSave);

    o.FontName = ini.ReadString(Viewer, "FontName", d.FontName);
    o.FontSize = ini.ReadInteger(Viewer, "FontSize", d.FontSize);
    o.FontBold = ini.ReadBool(Viewer, "FontBold", d.FontBold);
    o.FontItalic = ini.ReadBool(Viewer, "FontItalic", d.FontItalic);
    o.FontUnderline = ini.ReadBool(Viewer, "FontUnderline", d.FontUnderline);
    o.FontStrikeOut = ini.ReadBool(Viewer, "FontStrikeOut", d.FontStrikeOut);
    o.FontColor = ini.ReadInteger(Viewer, "FontColor", d.FontColor);
    o.ViewerColor = ini.ReadInteger(Viewer, "ViewerColor", d.ViewerColor);

    if (recentProjects) {
        for (std::string& path : ReadNumberedKeys(ini, Mru, "Path")) recentProjects->push_back(std::move(path));
    }

    FTemplateHandler->ReadOptions(ini);
}

void TQsAppOptionsHandler::WriteOptions(const std::vector<std::string>& recentProjects, int left, int top,
                                        int height, int width) {
    TExtendedIniFile ini(FPath);
    const TQsAppOptions& o = FQsAppOptions;

    ini.WriteString(AppGeneral, "CurrentProjectDir", o.CurrentProjectDir);
    ini.WriteString(AppGeneral, "CurrentProjectPath", o.CurrentProjectPath);
    ini.WriteString(AppGeneral, "CurrentMainFileDir", o.CurrentMainFileDir);
    ini.WriteBool(AppGeneral, "LoadLastProject", o.LoadLastProject);
    ini.WriteString(AppGeneral, "LastInformedVersion", o.LastInformedVersion);
    ini.WriteBool(AppGeneral, "InformNewVersions", o.InformNewVersions);
    ini.WriteString(AppGeneral, "ChmCompilerPath", o.ChmCompilerPath);
    ini.WriteInteger(AppGeneral, "Left", left);
    ini.WriteInteger(AppGeneral, "Top", top);
    ini.WriteInteger(AppGeneral, "Height", height);
    ini.WriteInteger(AppGeneral, "Width", width);
    ini.WriteBool(AppGeneral, "ShowToolbar", o.ShowToolbar);
    ini.WriteBool(AppGeneral, "AutoSave", o.AutoSave);

    ini.WriteString(Viewer, "FontName", o.FontName);
    ini.WriteInteger(Viewer, "FontSize", o.FontSize);
    ini.WriteBool(Viewer, "FontBold", o.FontBold);
    ini.WriteBool(Viewer, "FontItalic", o.FontItalic);
    ini.WriteBool(Viewer, "FontUnderline", o.FontUnderline);
    ini.WriteBool(Viewer, "FontStrikeOut", o.FontStrikeOut);
    ini.WriteInteger(Viewer, "FontColor", o.FontColor);
    ini.WriteInteger(Viewer, "ViewerColor", o.ViewerColor);

    WriteNumberedKeys(ini, Mru, "Path", recentProjects, false);

    FTemplateHandler->WriteOptions(ini);
    ini.UpdateFile();
}

}  // namespace orl
