// The windowed program's stop signals: the first one is what the program
// ends with, even when its window ended for another reason (a run that the
// same Ctrl+C stopped) before the window's thread read it.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>

#include "gui/GStopSignals.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

TEST(StopSignals, TheFirstSignalIsKeptBeforeTheWindowsThreadReadsIt) {
    App();  // the suite's one application object
    int told = 0;
    {
        TStopSignals stops([&told] { ++told; });
        ASSERT_EQ(stops.Signal(), 0);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        // No event loop has run: the pipe is unread, the signal is known.
        EXPECT_EQ(stops.Signal(), SIGINT);
        QCoreApplication::processEvents();
        EXPECT_EQ(stops.Signal(), SIGINT);
        EXPECT_EQ(told, 1);
    }
}

}  // namespace
}  // namespace orl::test
