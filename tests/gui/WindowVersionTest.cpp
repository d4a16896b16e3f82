// The main window's side of the new-version check: the notice, the manual
// command and the background check, against a page on 127.0.0.1.

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <fstream>

#include "foundation/Virelan.AppInfo.h"
#include "gui/DMainFrm.h"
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

TEST_F(WindowVersionTest, NoticeTellsMajorFromMinorByNumbers) {
    auto window = MakeWindow(QString(), false);
    const TVersionNumber own = ParseVersionText(Own());
    const QString minor = QStringLiteral("%1.%2.0.0").arg(own.Major).arg(own.Minor + 1);
    const QString major = QStringLiteral("%1.0.0.0").arg(own.Major + 10);  // same first character when 0 → 10
    TModalCloser closer;
    window->SetNewVersion(minor);
    window->UpdateActions();
    window->SetNewVersion(major);
    window->UpdateActions();
    window->UpdateActions();  // announced once
    ASSERT_EQ(closer.Texts.size(), 2);
    EXPECT_EQ(closer.Texts[0], "There is a newer version " + minor + " available at our web site.\nYour current version is " + Own());
    EXPECT_EQ(closer.Texts[1], "There is a new major version " + major + "\nGet more information at our web site.");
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

TEST_F(WindowVersionTest, NoHostMeansNoCheck) {
    auto window = MakeWindow(QString(), true);
    TModalCloser closer;
    window->Action("acCheckNewerVersion")->trigger();
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_TRUE(closer.Texts[0].startsWith("The new-version check is not configured"));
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
