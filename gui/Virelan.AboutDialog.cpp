/*
 * Draws the program's picture with QPainter and shows it in a fixed-size box of absolutely placed
 * labels. ProgramPicture serves both the box and ProgramIcon, which falls back on it when the
 * theme has no usable icon. ShowAboutBox builds the box on the stack and runs it modally. The link
 * labels have no behaviour of their own: the constructor makes the box their event filter,
 * eventFilter turns a left-button release into a call of the matching click method, and that
 * method hands the stored address to the desktop.
 */
#include "gui/Virelan.AboutDialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace orl {

// Every coordinate below is in a 64 × 64 design space, so one set of numbers serves all sizes.
QPixmap ProgramPicture(int Size) {
    // A page of source with its outline beside it, on a rounded tile.
    QPixmap picture(Size, Size);
    // A new pixmap's contents are undefined. Filling it first keeps the area outside the rounded
    // tile transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // For Size 16 the factor is 0.25, which makes the 60-unit tile 15 pixels wide. Dividing by
    // 64.0 avoids integer division.
    p.scale(Size / 64.0, Size / 64.0);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(36, 84, 150));
    tile.setColorAt(1, QColor(16, 40, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // The page with its folded corner.
    QPainterPath page;
    page.moveTo(14, 10);
    page.lineTo(38, 10);
    page.lineTo(48, 20);
    page.lineTo(48, 54);
    page.lineTo(14, 54);
    page.closeSubpath();
    p.setBrush(QColor(250, 250, 244));
    p.drawPath(page);
    p.setBrush(QColor(196, 204, 220));
    QPainterPath fold;
    fold.moveTo(38, 10);
    fold.lineTo(38, 20);
    fold.lineTo(48, 20);
    fold.closeSubpath();
    p.drawPath(fold);
    // Indented lines of code, the keywords in the title's navy, the rest grey.
    const struct {
        int Indent, Length;
        bool Keyword;
    } lines[] = {{0, 14, true}, {4, 18, false}, {4, 12, false}, {8, 14, false}, {0, 10, true}, {4, 20, false}};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(lines[i].Keyword ? QColor(20, 40, 128) : QColor(120, 128, 144));
        // The bars start at y = 17, 23 and so on to 47, so the last ends at 49.6, above the page's
        // lower edge at 54. The longest reach goes from 23 to 43, inside the right edge at 48.
        p.drawRoundedRect(QRectF(19 + lines[i].Indent, 17 + i * 6, lines[i].Length, 2.6), 1.2, 1.2);
    }
    // A small tree: the documented structure.
    p.setPen(QPen(QColor(255, 196, 64), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(52, 38), QPointF(52, 56));
    p.drawLine(QPointF(52, 44), QPointF(57, 44));
    p.drawLine(QPointF(52, 52), QPointF(57, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 196, 64));
    // The dots overlap the ends of the lines: the branch stops at x = 57 and its dot covers 55.9
    // to 61.1, still within the tile, which ends at 62.
    for (const QPointF& c : {QPointF(52, 36), QPointF(58.5, 44), QPointF(58.5, 52)}) p.drawEllipse(c, 2.6, 2.6);
    return picture;
}

// The first call must come after the application object exists, because pixmaps cannot be made
// before it.
QIcon ProgramIcon() {
    // Made once (the application and its window both carry it), and drawn
    // only when the theme has none; kept to the program's end.
    static const QIcon* const icon = [] {
        // As QIcon::fromTheme with a fallback takes the theme's.
        const QIcon themed = QIcon::fromTheme(QStringLiteral("ortolane"));
        // A theme icon can be non-null and still offer no sizes, so both are tested before it is
        // preferred.
        if (!themed.isNull() && !themed.availableSizes().isEmpty()) return new QIcon(themed);
        auto* drawn = new QIcon;
        // Each size is painted afresh, so these sizes need no scaling of a bitmap.
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) drawn->addPixmap(ProgramPicture(size));
        return drawn;
    }();
    return *icon;
}

TAppAboutBox::TAppAboutBox(QWidget* Parent, const QString& Copyright, const QString& NameOfApp,
                           const QString& Version, const QString& WebSite, const QString& MailAddress)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FWebSite(WebSite),
      FMailAddress(MailAddress) {
    setObjectName(QStringLiteral("AppAboutBox"));
    setWindowTitle(QStringLiteral("About ") + NameOfApp);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(384, 311);

    // The labels are children of the dialog and are freed with it. No layout manages them, so a
    // longer text does not move its neighbours.
    auto label = [this](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        // Its links open on a click of their own (below), not as markup.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(x, y, w, h);
        return l;
    };
    imgProgram = label(QString(), 24, 24, 64, 64);
    imgProgram->setPixmap(ProgramPicture(64));
    lblAppName = label(NameOfApp, 112, 26, 248, 20);
    QFont nameFont = font();
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    lblAppName->setFont(nameFont);
    QPalette navy = lblAppName->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblAppName->setPalette(navy);
    lblVer = label(QStringLiteral("Version ") + Version, 112, 52, 248, 18);
    lblCopyright = label(Copyright, 112, 72, 248, 18);

    QLabel* webHeader = label(QStringLiteral("Visit Virelan on the Internet:"), 112, 118, 248, 18);
    LblWebLink = label(QStringLiteral("Virelan Web Site"), 112, 136, 248, 18);
    QFont linkFont = font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    LblWebLink->setFont(linkFont);
    QPalette blue = LblWebLink->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    LblWebLink->setPalette(blue);
    QLabel* mailHeader = label(QStringLiteral("Send a mail to Virelan:"), 112, 168, 248, 18);
    LblMailLink = label(MailAddress, 112, 186, 248, 18);
    LblMailLink->setPalette(blue);
    for (QLabel* link : {LblWebLink, LblMailLink}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    // A link with no address to go to is not offered.
    for (QLabel* l : {webHeader, LblWebLink}) l->setVisible(!WebSite.isEmpty());
    for (QLabel* l : {mailHeader, LblMailLink}) l->setVisible(!MailAddress.isEmpty());
    // Starts empty and is public, so code that builds the box itself can fill it before showing
    // it.
    lblExtraInfo = label(QString(), 24, 220, 336, 32);
    lblExtraInfo->setWordWrap(true);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    close->setGeometry(155, 266, 75, 25);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);  // Escape as well

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the free area: with 1920 × 1040 at the origin, the 384 × 311 box goes to x =
        // 768, y = 364.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

bool TAppAboutBox::eventFilter(QObject* Watched, QEvent* Event) {
    // The type is tested before the cast, since only a mouse event may be read as QMouseEvent.
    if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == LblWebLink) LblWebLinkClick();
        if (Watched == LblMailLink) LblMailLinkClick();
    }
    return QDialog::eventFilter(Watched, Event);
}

void TAppAboutBox::LblWebLinkClick() {
    if (!FWebSite.isEmpty()) QDesktopServices::openUrl(QUrl(FWebSite));
}

void TAppAboutBox::LblMailLinkClick() {
    // The scheme is added here, so the constructor expects the bare mail address.
    if (!FMailAddress.isEmpty()) QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + FMailAddress));
}

void ShowAboutBox(QWidget* Parent, const QString& Copyright, const QString& NameOfApp, const QString& Version,
                  const QString& WebSite, const QString& MailAddress) {
    TAppAboutBox box(Parent, Copyright, NameOfApp, Version, WebSite, MailAddress);
    box.exec();
}

}  // namespace orl
