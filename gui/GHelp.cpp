/*
 * Looks beside the program for a help file, hands the first one found to the desktop's opener, and
 * shows a plain-text box when there is none or it cannot be opened.
 */
#include "gui/GHelp.h"

#include <QFileInfo>
#include <QMessageBox>

#include "gui/GPlainMessageBox.h"

#include "foundation/Virelan.AppInfo.h"
#include "gui/GDesktopOpen.h"

namespace orl {

bool ShowHelp(QWidget* Parent, int HelpContext) {
    (void)HelpContext;
    for (const char* name : {"orl.chm", "orl.html"}) {
        const QString path = QString::fromStdString(GetExeDir()) + '/' + name;
        if (!QFileInfo(path).isFile()) continue;
        QString why;
        if (OpenWithDesktop(path, &why)) return true;
        PlainCritical(Parent, QStringLiteral("Help"),
                              QStringLiteral("Could not open ") + path + QStringLiteral(": ") + why);
        // A failed open ends the search, so "orl.html" is not tried after "orl.chm".
        return false;
    }
    PlainInformation(Parent, QStringLiteral("Help"), QStringLiteral("No help file is installed."));
    return false;
}

}  // namespace orl
