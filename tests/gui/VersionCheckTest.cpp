// The new-version check against a version page served on 127.0.0.1.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <stdexcept>

#include "gui/Virelan.VersionChecker.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/VersionServer.h"

namespace orl::test {
namespace {

QString Html(const QString& version) {
    return "<html><head><title>Version of the newest release</title><meta name=\"x\" content=\"padding\"></head><body>" +
           version + "</body></html>";
}

TEST(VersionCheckTest, ComparesNumbersFromThePage) {
    TVersionServer server;
    struct Case {
        int Status;
        QString Body, Own, Expected;
    };
    const Case cases[] = {
        {200, "2.0.0.0", "1.4.2.0", "2.0.0.0"},                    // new major
        {200, "1.5.0.0\r\n", "1.4.2.9", "1.5.0.0\r\n"},            // newer minor
        {200, Html("1.4.3.0"), "1.4.2.9", "1.4.3.0"},              // newer release, in a page
        {200, "1.4.2.9", "1.4.2.9", ""},                           // current
        {200, "1.9.0.0", "1.10.0.0", ""},                          // numbers, not text
        {200, "10.0.0.0", "9.9.9.9", "10.0.0.0"},
    };
    for (const Case& c : cases) {
        server.Status = c.Status;
        server.Body = c.Body;
        // With true a failed check throws, so an empty result here can only mean "not newer".
        EXPECT_EQ(CheckForNewerVersion(server.Url(), c.Own, true), c.Expected) << c.Body.toStdString();
    }
}

TEST(VersionCheckTest, FailuresAreSaidOrSilent) {
    TVersionServer server;
    struct Case {
        int Status;
        QString Body;
    };
    const Case cases[] = {
        {404, "9.9.9.9"},                       // an error page is no version
        {500, Html("9.9.9.9")},
        {200, "garbage"},                       // no number at all
        {200, QString(100, '9')},               // exactly 100 characters
        {200, Html("9.9.9.9").toUpper()},       // body tags in capitals are not found
        {200, QString(120, 'x') + "9.0.0.0"},   // long page without body tags
    };
    const QString expected = "Could not get version info from " + server.Url();
    for (const Case& c : cases) {
        server.Status = c.Status;
        server.Body = c.Body;
        try {
            CheckForNewerVersion(server.Url(), "1.0.0.0", true);
            // Records the failure without leaving the loop, so the silent call below is still
            // tried for this row.
            ADD_FAILURE() << "no error for " << c.Status << " " << c.Body.toStdString();
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), expected);
        }
        // The same failure with false gives an empty text, which a caller cannot tell from "no
        // newer version".
        EXPECT_EQ(CheckForNewerVersion(server.Url(), "1.0.0.0", false), "");
    }
}

TEST(VersionCheckTest, NoServerIsAFailure) {
    App();
    QTcpServer closed;
    // Port 0 lets the system pick a free port. The address has to be formed before the close,
    // because a closed QTcpServer reports port 0.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/ORLV.htm").arg(closed.serverPort());
    closed.close();
    EXPECT_THROW(CheckForNewerVersion(url, "1.0.0.0", true), std::exception);
}

// Blanks around the numbers are ignored, absent parts count as 0, and "5a" gives 5. A host without
// a scheme gets https, one with a scheme keeps it, and a slash at its end is not doubled.
TEST(VersionCheckTest, ParsesAndFormsTheAddress) {
    const TVersionNumber v = ParseVersionText(" 3.0.2.7\n");
    EXPECT_EQ(v.Major, 3);
    EXPECT_EQ(v.Release, 2);
    EXPECT_EQ(v.Build, 7);
    const TVersionNumber w = ParseVersionText("2.1");
    EXPECT_EQ(w.Major, 2);
    EXPECT_EQ(w.Minor, 1);
    EXPECT_EQ(w.Release, 0);
    EXPECT_EQ(ParseVersionText("x.5a").Minor, 5);
    EXPECT_TRUE(VersionPageUrl("").isEmpty());  // no host: no network call
    EXPECT_EQ(VersionPageUrl("example.org/"), "https://example.org/ORLV.htm");
    EXPECT_EQ(VersionPageUrl("http://127.0.0.1:8080"), "http://127.0.0.1:8080/ORLV.htm");
}

}  // namespace
}  // namespace orl::test
