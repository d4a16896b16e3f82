// The windowed program: documents a project with a window, progress and Stop.
// "ORL <project.orp> /AUTO" runs the project at once and ends afterwards.

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

#include "foundation/ProcessHeap.h"
#include "foundation/Virelan.FolderUtils.h"
#include "gui/DMainFrm.h"
#include "gui/Virelan.AboutDialog.h"
#include "project/FolderEraser.h"

int main(int argc, char** argv) {
    orl::ShareOneHeapAcrossThreads();
    // Forked while the program is small and has one thread.
    orl::TFolderEraserProcess eraser;
    orl::InitializeAppFolders("Virelan", "Ortolane", "Projects");
    orl::ForceDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\");
    orl::ForceDocumentsSubFolder("Virelan", "Ortolane", "Projects\\Output\\");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORL"));
    // The desktop entry, by which the desktop shows the program's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ortolane"));
    QApplication::setWindowIcon(orl::ProgramIcon());
    orl::TMainWindowStart start;
    start.Arguments = QApplication::arguments().mid(1);
    start.OldSiteEraser = &eraser;
    int code = 0;
    {
        orl::TMF window(start);
        window.show();
        code = QApplication::exec();
        if (window.AutoMode()) code = window.ExitCode();
    }
    return code;
}
