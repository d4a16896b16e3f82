#pragma once
// Message boxes whose text is shown as it is: a box's text often holds
// source text (a syntax error's token) or a path, which is data and never
// markup, so no box reads it as rich text.

#include <QMessageBox>
#include <QString>

namespace orl {

// A modal box of Icon with Title and Text (plain text), the Buttons given;
// the button pressed.
QMessageBox::StandardButton PlainMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                            const QString& Text,
                                            QMessageBox::StandardButtons Buttons = QMessageBox::Ok);

inline void PlainInformation(QWidget* Parent, const QString& Title, const QString& Text) {
    PlainMessageBox(Parent, QMessageBox::Information, Title, Text);
}
inline void PlainCritical(QWidget* Parent, const QString& Title, const QString& Text) {
    PlainMessageBox(Parent, QMessageBox::Critical, Title, Text);
}
inline void PlainWarning(QWidget* Parent, const QString& Title, const QString& Text) {
    PlainMessageBox(Parent, QMessageBox::Warning, Title, Text);
}
inline QMessageBox::StandardButton PlainQuestion(QWidget* Parent, const QString& Title, const QString& Text,
                                                 QMessageBox::StandardButtons Buttons) {
    return PlainMessageBox(Parent, QMessageBox::Question, Title, Text, Buttons);
}

}  // namespace orl
