#pragma once
// The About box: the program's picture, name, version and copyright, and the
// maker's web site and mail address as links.

#include <QIcon>
#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;

namespace orl {

// The program's picture, drawn at Size × Size pixels.
QPixmap ProgramPicture(int Size);
// The windows' icon: the installed theme icon "ortolane", else the picture
// drawn in the usual icon sizes.
QIcon ProgramIcon();

class TAppAboutBox : public QDialog {
    Q_OBJECT
public:
    // WebSite and MailAddress are the maker's; an empty one makes its link do nothing.
    TAppAboutBox(QWidget* Parent, const QString& Copyright, const QString& NameOfApp, const QString& Version,
                 const QString& WebSite = QString(), const QString& MailAddress = QString());

    void LblWebLinkClick();
    void LblMailLinkClick();

    QLabel* imgProgram;
    QLabel* lblAppName;
    QLabel* lblVer;
    QLabel* lblCopyright;
    QLabel* LblWebLink;
    QLabel* LblMailLink;
    QLabel* lblExtraInfo;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString FWebSite;
    QString FMailAddress;
};

// Shows the box modally and frees it.
void ShowAboutBox(QWidget* Parent, const QString& Copyright, const QString& NameOfApp, const QString& Version,
                  const QString& WebSite = QString(), const QString& MailAddress = QString());

}  // namespace orl
