// The main window's bounds come from the settings, checked against the
// display's real available area (not a fixed screen size).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <fstream>

#include "gui/DAppHand.h"
#include "gui/DMainFrm.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowBoundsTest, SettingsAreCheckedAgainstTheAvailableArea) {
    TGuiHome home;
    const int W = Area().width(), H = Area().height();
    ASSERT_NE(W, 1024);  // else the case below would not tell the display from the old fixed size
    EXPECT_EQ(AvailableScreenSize().Width, W);
    EXPECT_EQ(AvailableScreenSize().Height, H);
    struct Case {
        int Left, Top, Height, Width;
        int WantLeft, WantTop, WantHeight, WantWidth;
    };
    const Case cases[] = {
        {W, H, 480, 600, W, H, 480, 600},                      // on the edges: kept
        {W + 1, H + 1, 479, 599, 100, 100, H * 9 / 10, W * 9 / 10},  // beyond: corrected
    };
    for (const Case& c : cases) {
        std::ofstream(home.Settings()) << "[AppGeneral]\nLeft=" << c.Left << "\nTop=" << c.Top << "\nHeight=" << c.Height
                                       << "\nWidth=" << c.Width << "\n";
        TQsAppHandler handler(nullptr, nullptr, nullptr, home.Settings());
        handler.WriteSettingsOnExit = false;
        const TQsAppOptions& o = handler.Options();
        EXPECT_EQ(o.Left, c.WantLeft) << c.Left;
        EXPECT_EQ(o.Top, c.WantTop) << c.Top;
        EXPECT_EQ(o.Height, c.WantHeight) << c.Height;
        EXPECT_EQ(o.Width, c.WantWidth) << c.Width;
    }
}

// A first start opens at 90 % of the area, centred; the bounds written at the
// end bring the window back to the same place.
TEST(WindowBoundsTest, FirstStartFillsNinetyPercentAndComesBackInPlace) {
    TGuiHome home;
    QRect first;
    {
        TMainWindowStart start;
        start.SettingsPath = home.Settings();
        TMF window(start);
        EXPECT_EQ(window.size(), QSize(Area().width() * 9 / 10, Area().height() * 9 / 10));
        window.move(window.pos() + QPoint(7, 9));
        first = QRect(window.pos(), window.size());
    }
    TMainWindowStart start;
    start.SettingsPath = home.Settings();
    TMF window(start);
    EXPECT_EQ(QRect(window.pos(), window.size()), first);
}

}  // namespace
}  // namespace orl::test
