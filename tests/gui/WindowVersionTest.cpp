// The main window's side of the new-version check: the notice, the manual
// command and the background check, against a page on 127.0.0.1.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <fstream>

#include "foundation/Virelan.AppInfo.h"
#include "gui/DMainFrm.h"
#include "gui/Virelan.NewVersionDialog.h"
#include "gui/Virelan.VersionChecker.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/VersionServer.h"

namespace orl::test {
namespace {

class WindowVersionTest : public ::testing::Test {
protected:
    std::unique_ptr<TMF> MakeWindow(const QString& host, bool inform) {
        std::ofstream(Home.Settings()) << "[AppGeneral]\nInformNewVersions=" << (inform ? 1 : 0) << "\n[Internet]\nVersionHost="
                                       << host.toStdString() << "\n";
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        return std::make_unique<TMF>(start);
    }
    QString Own() const { return QString::fromStdString(GetFileVersionText()); }

    TGuiHome Home;
};

// The notice at the next update of the commands: the dialog about a new
// major version when the first characters of the two version texts differ,
// else the information box; the user's next command always shows the dialog.
TEST_F(WindowVersionTest, NoticeTellsMajorFromMinorByTheFirstCharacter) {
    auto window = MakeWindow(QString(), false);
    const QString own = Own();
    const TVersionNumber v = ParseVersionText(own);
    const QString minor = QStringLiteral("%1.%2.0.0").arg(v.Major).arg(v.Minor + 1);
    // A greater major number that starts with the same character ("05.0.0.0" against 0.1.0.0).
    const QString sameFirst = own.left(1) + QStringLiteral("5.0.0.0");
    const QString major = QStringLiteral("%1.0.0.0").arg(v.Major + 1);
    ASSERT_NE(major.at(0), own.at(0));
    const QString dialog = QStringLiteral("There is a new major version %1\nGet more information at our web site.");
    const QString box = QStringLiteral("There is a newer version %1 available at our web site.\nYour current version is ") + own;
    const std::pair<QString, QString> cases[] = {{minor, box.arg(minor)}, {sameFirst, box.arg(sameFirst)}, {major, dialog.arg(major)}};
    for (const auto& [found, said] : cases) {
        TModalCloser closer;
        window->SetNewVersion(found);
        window->UpdateActions();
        window->UpdateActions();  // announced once
        ASSERT_EQ(closer.Texts.size(), 1) << found.toStdString();
        EXPECT_EQ(closer.Texts[0], said);
    }
    TModalCloser closer;
    window->SetNewVersion(minor);
    window->Action("acViewShowToolbar")->trigger();
    window->Action("acViewShowToolbar")->trigger();
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_EQ(closer.Texts[0], dialog.arg(minor));
    EXPECT_EQ(closer.Dialogs, QStringList{"orl::TNewVerDialog"});
}

TEST(NewVersionDialogTest, ShowsTheVersionAndTheOrderPage) {
    App();
    SetOrderPageAddress(QStringLiteral("https://example.invalid/order"));
    TNewVerDialog dialog(nullptr, QStringLiteral("2.0.0.0"), QStringLiteral("ORL"), QStringLiteral("Ortolane"));
    EXPECT_EQ(dialog.windowTitle(), "Message");
    EXPECT_EQ(dialog.size(), QSize(389, 224));
    EXPECT_EQ(dialog.lblText->text(), "There is a new major version 2.0.0.0\nGet more information at our web site.");
    EXPECT_EQ(dialog.txtOrderPage->text(), "https://example.invalid/order");
    EXPECT_TRUE(dialog.txtOrderPage->isReadOnly());
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Order the new version:"));
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
    SetOrderPageAddress(QString());
}

TEST_F(WindowVersionTest, ManualCheckSaysWhatItFound) {
    TVersionServer server;
    const QString host = server.Url().chopped(QStringLiteral("/ORLV.htm").size());
    auto window = MakeWindow(host, false);
    TModalCloser closer;
    server.Body = Own();
    window->Action("acCheckNewerVersion")->trigger();
    server.Status = 404;
    window->Action("acCheckNewerVersion")->trigger();
    ASSERT_EQ(closer.Texts.size(), 2);
    EXPECT_EQ(closer.Texts[0], "Your version " + Own() + " is the current one");
    EXPECT_EQ(closer.Texts[1], "Could not get version info from " + server.Url());
}

// Without a host nothing is fetched: the check at start-up is silent, the
// command says that no host is configured.
TEST_F(WindowVersionTest, NoHostMeansNoCheck) {
    auto window = MakeWindow(QString(), true);
    TModalCloser closer;
    window->show();
    QApplication::processEvents();
    window->UpdateActions();
    EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join('|').toStdString();
    window->Action("acCheckNewerVersion")->trigger();
    EXPECT_EQ(closer.Texts, QStringList{"No version host is configured."});
    EXPECT_TRUE(closer.Dialogs.isEmpty());
}

// The background check after start-up hands its result to the window, which
// announces it at the next update of its commands.
TEST_F(WindowVersionTest, BackgroundCheckAnnouncesLater) {
    TVersionServer server;
    const TVersionNumber own = ParseVersionText(Own());
    server.Body = QStringLiteral("%1.%2.%3.%4").arg(own.Major).arg(own.Minor).arg(own.Release).arg(own.Build + 1);
    const QString host = server.Url().chopped(QStringLiteral("/ORLV.htm").size());
    auto window = MakeWindow(host, true);
    TModalCloser closer;
    window->show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        window->UpdateActions();
        if (!closer.Texts.isEmpty()) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_TRUE(closer.Texts[0].startsWith("There is a newer version " + server.Body));
}

}  // namespace
}  // namespace orl::test
