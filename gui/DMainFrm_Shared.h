#pragma once
// What the main window's files share and nothing else includes: text
// conversions, the stored colours, the erase question and the small
// helpers of the version check.


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include <malloc.h>
#include <signal.h>

#include "analysis/PProgress.h"
#include "docwriter/base/NUtils.h"
#include "foundation/Exceptions.h"
#include "foundation/GVcl.h"
#include "foundation/MemIniFile.h"
#include "foundation/Virelan.AppInfo.h"
#include "gui/DProjOpt.h"
#include "gui/DRunChild.h"
#include "gui/DRunParent.h"
#include "gui/GFont.h"
#include "gui/GDesktopOpen.h"
#include "gui/GHelp.h"
#include "gui/GPlainMessageBox.h"
#include "gui/GStatusPane.h"
#include "gui/NOptDlg.h"
#include "gui/PLineCounter.h"
#include "gui/Virelan.AboutDialog.h"
#include "gui/Virelan.NewVersionDialog.h"
#include "gui/Virelan.VersionChecker.h"
#include "foundation/WindowsPath.h"
#include "project/FolderEraser.h"
#include "project/SiteMark.h"
#include "project/StatusWrap.h"

namespace orl::mainfrm {

// The question before an old site is erased: what goes is what its mark
// lists, the files of the earlier runs, and nothing else of the folder.
inline QString EraseQuestion(const std::string& OutputDir) {
    TSitePaths listed;
    (void)ReadSiteMark(ToNativePath(OutputDir), listed);
    const auto folders = static_cast<long long>(
        std::count_if(listed.begin(), listed.end(), [](const std::string& p) { return p.back() == '/'; }));
    const long long files = static_cast<long long>(listed.size()) - folders;
    auto count = [](long long n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QString what = count(files, "file", "files");
    if (folders > 0) what += QStringLiteral(" and ") + count(folders, "folder", "folders");
    return QStringLiteral("Erase the files of the earlier run in ") + QString::fromStdString(OutputDir) +
           QStringLiteral("?\n\nThe list of that run (") + QLatin1String(kSiteMarkName) + QStringLiteral(") names ") +
           what + QStringLiteral(": only those are erased, when the new site is complete. Anything else in the "
                                 "folder stays.");
}

constexpr int MaxReopenItems = 10;
inline const QString NoName = QStringLiteral("[noname]");

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// A file dialog's start: the file name in the folder (a stored folder may
// lack its delimiter at the end); only the name when there is no folder.
inline std::string InFolder(const std::string& Folder, const std::string& FileName) {
    return Folder.empty() ? FileName : IncludeTrailingPathDelimiter(Folder) + FileName;
}
inline std::string S(const QString& s) { return s.toStdString(); }

// Stored colours: a system colour (high byte 0xFF, or a negative number) maps
// to the nearest palette role; any other value is 0x00BBGGRR.
inline QColor ColorFromStored(std::int32_t Value, const QPalette& Palette) {
    const std::uint32_t v = static_cast<std::uint32_t>(Value);
    if ((v & 0xFF000000u) != 0) {
        switch (v & 0xFFu) {
            case 5: return Palette.color(QPalette::Base);          // window
            case 8: return Palette.color(QPalette::Text);          // window text
            case 15: return Palette.color(QPalette::Button);       // button face
            case 13: return Palette.color(QPalette::Highlight);    // highlight
            case 23: return Palette.color(QPalette::ToolTipText);  // info text
            case 24: return Palette.color(QPalette::ToolTipBase);  // info background
            default: return Palette.color(QPalette::Base);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline std::int32_t ColorToStored(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// The settings of the program's own that orl.ini keeps beside the shared ones.
inline QString InternetSetting(const std::string& SettingsPath, const char* Key) {
    try {
        TMemIniFile ini(SettingsPath);
        return Q(ini.ReadString("Internet", Key, std::string()));
    } catch (const std::exception&) {
        return QString();
    }
}

// The latest of a kind of report, handed from the worker to the window.
template <class T>
class TLatest {
public:
    // True when no call for it waits yet (the caller queues one).
    bool Put(T Value) {
        std::lock_guard lock(FLock);
        FValue = std::move(Value);
        const bool first = !FPending;
        FPending = true;
        return first;
    }
    T Take() {
        std::lock_guard lock(FLock);
        FPending = false;
        return FValue;
    }

private:
    std::mutex FLock;
    T FValue{};
    bool FPending = false;
};

// Parse progress handed from the worker to the window: the latest current
// line and the sum of the deltas since the window last took them.
class TPendingCount {
public:
    // True when no call for it waits yet (the caller queues one).
    bool Put(int Current, int Delta) {
        std::lock_guard lock(FLock);
        FCurrent = Current;
        FDelta += Delta;
        const bool first = !FPending;
        FPending = true;
        return first;
    }
    std::pair<int, int> Take() {
        std::lock_guard lock(FLock);
        FPending = false;
        return {FCurrent, std::exchange(FDelta, 0)};
    }

private:
    std::mutex FLock;
    int FCurrent = 0;
    int FDelta = 0;
    bool FPending = false;
};

}  // namespace orl::mainfrm
