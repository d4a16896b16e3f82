#include "gui/GHelp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "foundation/Virelan.AppInfo.h"

namespace orl {

bool ShowHelp(QWidget* Parent, int HelpContext) {
    (void)HelpContext;
    for (const char* name : {"orl.chm", "orl.html"}) {
        const QString path = QString::fromStdString(GetExeDir()) + '/' + name;
        if (QFileInfo(path).isFile()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    QMessageBox::information(Parent, QStringLiteral("Help"), QStringLiteral("No help file is installed."));
    return false;
}

}  // namespace orl
