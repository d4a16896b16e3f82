#include "gui/GPlainMessageBox.h"

namespace orl {

QMessageBox::StandardButton PlainMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                            const QString& Text, QMessageBox::StandardButtons Buttons) {
    QMessageBox box(Icon, Title, Text, Buttons, Parent);
    // Qt::AutoText would take a text that looks like HTML for HTML: a link
    // in it would be live.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Answers as the static boxes of QMessageBox do.
    if (box.exec() == -1) return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}  // namespace orl
