// The status panes: the frame lines, the caption pane's size and text area,
// and the counter pane's texts, which neither overprint the caption nor run
// out of the pane at counts of up to seven digits.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStatusBar>

#include "analysis/PProgress.h"
#include "foundation/GVcl.h"
#include "gui/DMainFrm.h"
#include "gui/GControls.h"
#include "gui/GStatusPane.h"
#include "gui/PLineCounter.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

QPalette FramePalette() {
    QPalette p;
    p.setColor(QPalette::Dark, QColor(1, 0, 0));        // button shadow
    p.setColor(QPalette::Light, QColor(2, 0, 0));       // button highlight
    p.setColor(QPalette::Midlight, QColor(3, 0, 0));    // 3D light
    p.setColor(QPalette::Shadow, QColor(4, 0, 0));      // 3D dark shadow
    p.setColor(QPalette::ButtonText, QColor(5, 0, 0));  // button text
    p.setColor(QPalette::WindowText, QColor(6, 0, 0));  // window frame
    return p;
}

// The frame of one style on a 10 × 8 rectangle at (1, 1), all sides: the
// rectangle given back and the colour code (red value, 0 = untouched) of
// pixels along the top row, the left column and the corners.
struct FrameCase {
    TFrameStyle Style;
    TEdgeRect Inner;
    // (x, y, code)
    std::vector<std::array<int, 3>> Pixels;
};

TEST(FrameDrawingTest, EachStyleDrawsItsLinesAndGivesTheInside) {
    const std::vector<FrameCase> cases = {
        {TFrameStyle::fsNone, {1, 1, 11, 9}, {{1, 1, 0}, {10, 8, 0}}},
        // One bevel: top and left in the first colour, right and bottom over them in the second.
        {TFrameStyle::fsStatus, {2, 2, 10, 8}, {{1, 1, 1}, {5, 1, 1}, {1, 5, 1}, {10, 1, 2}, {1, 8, 2}, {10, 8, 2}, {2, 2, 0}}},
        {TFrameStyle::fsPopup, {2, 2, 10, 8}, {{5, 1, 2}, {10, 5, 1}}},
        {TFrameStyle::fsFlat, {2, 2, 10, 8}, {{5, 1, 6}, {10, 5, 6}}},
        // Two bevels, outer then inner.
        {TFrameStyle::fsRaised, {3, 3, 9, 7}, {{5, 1, 3}, {10, 5, 5}, {5, 2, 2}, {9, 5, 1}, {3, 3, 0}}},
        {TFrameStyle::fsLowered, {3, 3, 9, 7}, {{5, 1, 1}, {10, 5, 2}, {5, 2, 5}, {9, 5, 3}}},
        {TFrameStyle::fsButtonUp, {3, 3, 9, 7}, {{5, 1, 2}, {10, 5, 4}, {5, 2, 3}, {9, 5, 1}}},
        {TFrameStyle::fsButtonDown, {3, 3, 9, 7}, {{5, 1, 5}, {10, 5, 5}, {5, 2, 1}, {9, 5, 1}}},
        // Etched: the shadow line outside at top-left, the highlight inside it;
        // the far corners belong to the highlight.
        {TFrameStyle::fsGroove, {3, 3, 9, 7}, {{5, 1, 1}, {5, 2, 2}, {9, 5, 1}, {10, 5, 2}, {10, 1, 2}, {1, 8, 2}}},
        {TFrameStyle::fsBump, {3, 3, 9, 7}, {{5, 1, 2}, {5, 2, 1}, {10, 5, 1}, {10, 1, 1}}},
    };
    for (const FrameCase& c : cases) {
        QImage image(12, 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        const TEdgeRect inner = DrawFrameAll(painter, {1, 1, 11, 9}, c.Style, FramePalette());
        painter.end();
        EXPECT_EQ(inner, c.Inner) << int(c.Style);
        for (const auto& [x, y, code] : c.Pixels)
            EXPECT_EQ(qRed(image.pixel(x, y)), code) << "style " << int(c.Style) << " at " << x << "," << y;
    }
}

TEST(FrameDrawingTest, OnlyTheSidesAskedForAreDrawn) {
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const TEdgeRect inner = DrawBevel(painter, {1, 1, 11, 9}, QColor(7, 0, 0), QColor(8, 0, 0), sdTop | sdRight);
    painter.end();
    EXPECT_EQ(inner, (TEdgeRect{1, 2, 10, 9}));
    EXPECT_EQ(qRed(image.pixel(1, 1)), 7);   // top
    EXPECT_EQ(qRed(image.pixel(10, 8)), 8);  // right, down to the bottom
    EXPECT_EQ(qRed(image.pixel(1, 5)), 0);   // no left line
    EXPECT_EQ(qRed(image.pixel(5, 8)), 0);   // no bottom line
    QImage twice(12, 10, QImage::Format_RGB32);
    twice.fill(Qt::black);
    QPainter p2(&twice);
    EXPECT_EQ(DrawBevels(p2, {1, 1, 11, 9}, QColor(7, 0, 0), QColor(8, 0, 0), 2, sdAll), (TEdgeRect{3, 3, 9, 7}));
}

TEST(StatusPaneTest, SizeAndTextAreaFollowCaptionBorderAndStyle) {
    App();
    TVirStatusPane pane;
    pane.resize(100, 20);
    EXPECT_EQ(pane.CalcWidth(), 40);  // no caption: the default width
    pane.SetAutoSize(true);
    EXPECT_EQ(pane.width(), 40);
    pane.SetCaption(QStringLiteral("Parsing unit Main"));
    const int text = QFontMetrics(pane.font()).horizontalAdvance(QStringLiteral("Parsing unit Main"));
    EXPECT_EQ(pane.CalcWidth(), text + 2 * 1 + 2 + 6);
    EXPECT_EQ(pane.width(), pane.CalcWidth());
    pane.SetBorderWidth(3);  // repaints only
    pane.SetCaptionOffset(5);
    EXPECT_EQ(pane.width(), text + 2 * 3 + 5 + 6);
    pane.SetCaption(QString());
    EXPECT_EQ(pane.width(), 40);

    pane.SetAutoSize(false);
    pane.setFixedSize(100, 20);
    pane.SetBorderWidth(1);
    const std::pair<TFrameStyle, int> insets[] = {{TFrameStyle::fsNone, 1},   {TFrameStyle::fsFlat, 2},
                                                  {TFrameStyle::fsStatus, 2}, {TFrameStyle::fsPopup, 2},
                                                  {TFrameStyle::fsGroove, 3}, {TFrameStyle::fsRaised, 3}};
    for (const auto& [style, inset] : insets) {
        pane.SetFrameStyle(style);
        EXPECT_EQ(pane.GetTextRect(), QRect(inset, inset, 100 - 2 * inset, 20 - 2 * inset)) << int(style);
    }
}

// A caption wider than its pane keeps both ends readable inside the pane,
// whatever the alignment; one that fits is placed as aligned.
TEST(StatusPaneTest, ACaptionTooWideForThePaneIsShortenedInTheMiddle) {
    App();
    TVirStatusPane pane(nullptr);
    pane.resize(120, 22);
    const QString wide = QStringLiteral("Parsing /home/user/projects/library/source/SomeLongUnitName.pas");
    for (const Qt::Alignment a : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        pane.SetAlignment(a);
        const QRect r = pane.GetTextRect();
        const auto [x, text] = pane.CaptionPlacement(r, wide);
        const QFontMetrics m(pane.font());
        EXPECT_GE(x, r.x()) << int(a);
        EXPECT_LE(x + m.horizontalAdvance(text), r.x() + r.width()) << int(a);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Pars"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(".pas"))) << text.toStdString();
        const auto [x2, fits] = pane.CaptionPlacement(r, QStringLiteral("-"));
        EXPECT_EQ(fits, "-");
        EXPECT_EQ(x2, a == Qt::AlignLeft ? r.x() + pane.CaptionOffset() + 1 : x2);
    }
}

TEST(StatusPaneTest, ADisabledPaneShowsItsCaptionEmbossed) {
    App();
    TVirStatusPane pane;
    pane.setFixedSize(120, 22);
    pane.SetCaption(QStringLiteral("Embossed"));
    QPalette p = pane.palette();
    p.setColor(QPalette::Light, QColor(0, 255, 0));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 255));
    pane.setPalette(p);
    auto count = [](const QImage& image, QRgb color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == color;
        return n;
    };
    const QImage enabled = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    pane.setEnabled(false);
    const QImage disabled = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int frameGreen = count(enabled, qRgb(0, 255, 0));  // the frame's highlight side
    EXPECT_GT(count(disabled, qRgb(0, 255, 0)), frameGreen);
    EXPECT_GT(count(disabled, qRgb(0, 0, 255)), 0);
    EXPECT_EQ(count(enabled, qRgb(0, 0, 255)), 0);
}

TEST(LineCounterTest, OriginsScaleWithThePixelsPerInch) {
    EXPECT_EQ(TLineCounterPane::ScaledOrigin(34, 96), 34);
    EXPECT_EQ(TLineCounterPane::ScaledOrigin(34, 144), 51);
    EXPECT_EQ(TLineCounterPane::ScaledOrigin(80, 144), 120);
    EXPECT_EQ(TLineCounterPane::ScaledOrigin(2, 120), 3);  // 2.5 to the nearest whole pixel
}

// The main window's counter pane, in both modes, at counts of up to seven
// digits: each text starts behind the caption's "Line:" or the text before
// it and ends inside the pane; the left pane holds its longest text.
class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() {
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        Window = std::make_unique<TMF>(start);
        Window->resize(630, 460);  // the smallest the window gets
        Window->show();
        QApplication::processEvents();
    }
    int Advance(const QString& text) const {
        return QFontMetrics(Window->ParserPosPane()->font()).horizontalAdvance(text.trimmed());
    }
    TGuiHome Home;
    std::unique_ptr<TMF> Window;
};

TEST_F(StatusBarTest, CountsOfUpToSevenDigitsFitWithoutOverlap) {
    TLineCounterPane* pane = Window->ParserPosPane();
    const QRect area = pane->GetTextRect();
    const int right = area.x() + area.width();
    const int lineEnd = area.x() + pane->CaptionOffset() + 1 + Advance(QStringLiteral("Line:"));
    const std::pair<int, int> counts[] = {{0, 0}, {5, 0}, {2444, 78832}, {123456, 654321}, {9999999, 9999998}};
    for (bool writing : {false, true}) {
        Window->SwitchCaptions(writing);
        QApplication::processEvents();
        for (const auto& [value, total] : counts) {
            pane->SetProgress(value, total);
            const auto texts = pane->CounterTexts();
            ASSERT_EQ(texts.size(), writing ? 2u : 1u);
            if (!writing) {
                EXPECT_GT(texts[0].X, lineEnd) << value;
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const int end = texts[i].X + Advance(texts[i].Text);
                const int limit = i + 1 < texts.size() ? texts[i + 1].X : right;
                EXPECT_LE(end, limit) << texts[i].Text.toStdString();
            }
        }
    }
    // The left pane holds the time left as well as the copyright text.
    TVirStatusPane* left = Window->ElapsedTimePane();
    Window->SwitchCaptions(true);
    Window->WMUpdateTimeLeft(359999000);  // 99:59:59
    EXPECT_LE(left->CalcWidth(), left->width()) << left->Caption().toStdString();
    Window->SwitchCaptions(false);
    EXPECT_LE(left->CalcWidth(), left->width());
    // The three panes stand side by side.
    EXPECT_LE(left->geometry().right(), Window->StatusPane()->geometry().left());
    EXPECT_LE(Window->StatusPane()->geometry().right(), pane->geometry().left());
}

// From the second run on the caption holds "Total:" after "Line:"; the
// counter covers it, so the pane looks the same as with "Line:" alone, during
// the run and after it.
TEST_F(StatusBarTest, TheCounterCoversWhatTheCaptionHasBehindLine) {
    TLineCounterPane* pane = Window->ParserPosPane();
    for (const auto& [value, total] : {std::pair{2444, 78832}, std::pair{0, 0}}) {
        pane->SetProgress(value, total);
        pane->SetCaption(QStringLiteral("Line:"));
        const QImage plain = pane->grab().toImage();
        pane->SetCaption(QStringLiteral("Line:          Total:"));
        EXPECT_EQ(pane->grab().toImage(), plain) << value;
        pane->SetCaption(QStringLiteral("Line:") + QString(23, ' '));
        EXPECT_EQ(pane->grab().toImage(), plain) << value;
    }
}

}  // namespace
}  // namespace orl::test
