/*
 * Shows a modal notice with the new version and a read-only line holding the order address. One
 * static string behind OrderPage keeps that address for the setter and the getter. The dialog
 * copies it while being built, so it has to be set before ShowNewVersionDialog is called; a later
 * change does not reach an open notice.
 */
#include "gui/Virelan.NewVersionDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orl {

namespace {

// The string is created on first use, so it is ready however early the setter runs. Until it is
// set, the address is empty.
QString& OrderPage() {
    static QString address;
    return address;
}

}  // namespace

void SetOrderPageAddress(const QString& Address) { OrderPage() = Address; }
const QString& OrderPageAddress() { return OrderPage(); }

TNewVerDialog::TNewVerDialog(QWidget* AnOwner, const QString& AVersion, const QString&, const QString&)
    : QDialog(AnOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("NewVerDialog"));
    setWindowTitle(QStringLiteral("Message"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(389, 224);

    // The line break in the text still works in plain-text format.
    lblText = new QLabel(QStringLiteral("There is a new major version ") + AVersion +
                             QStringLiteral("\nGet more information at our web site."),
                         this);
    lblText->setObjectName(QStringLiteral("lblText"));
    // The version is the host's text: shown as it is.
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setGeometry(28, 24, 333, 49);

    auto* order = new QLabel(QStringLiteral("Order the new version:"), this);
    order->setGeometry(28, 96, 333, 16);
    txtOrderPage = new QLineEdit(OrderPageAddress(), this);
    txtOrderPage->setObjectName(QStringLiteral("txtOrderPage"));
    // Read-only, yet the user can still select and copy the address.
    txtOrderPage->setReadOnly(true);
    txtOrderPage->setGeometry(28, 116, 333, 22);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(157, 176, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);  // Escape closes it as well

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a free area of 1920 × 1040 at the origin this gives x = 765, y = 408.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void ShowNewVersionDialog(const QString& AVersion, const QString& AnAbbrAppName, const QString& AnAppName) {
    TNewVerDialog dialog(nullptr, AVersion, AnAbbrAppName, AnAppName);
    dialog.exec();
}

}  // namespace orl
