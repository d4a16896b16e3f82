#include "gui/GFont.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orl {

TFontStyles FontStyleFromFlags(bool Bold, bool Italic, bool StrikeOut, bool Underline) {
    return (Bold ? fsBold : 0) | (Italic ? fsItalic : 0) | (StrikeOut ? fsStrikeOut : 0) | (Underline ? fsUnderline : 0);
}

void FontStyleToFlags(TFontStyles Style, bool& Bold, bool& Italic, bool& StrikeOut, bool& Underline) {
    Bold = Style & fsBold;
    Italic = Style & fsItalic;
    StrikeOut = Style & fsStrikeOut;
    Underline = Style & fsUnderline;
}

TFontStyles FontStyleOf(const QFont& Font) {
    return FontStyleFromFlags(Font.bold(), Font.italic(), Font.strikeOut(), Font.underline());
}

void ApplyFontStyle(QFont& Font, TFontStyles Style) {
    Font.setBold(Style & fsBold);
    Font.setItalic(Style & fsItalic);
    Font.setStrikeOut(Style & fsStrikeOut);
    Font.setUnderline(Style & fsUnderline);
}

TFontColorDialog::TFontColorDialog(QWidget* Parent, const QFont& Font, const QColor& Color) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    // Qt's own font dialog, as a part of this one (its buttons are ours).
    FontPart = new QFontDialog(this);
    FontPart->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::MonospacedFonts);
    FontPart->setWindowFlags(Qt::Widget);
    FontPart->setCurrentFont(Font);
    layout->addWidget(FontPart);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Color:"), this));
    ColorButton = new QPushButton(this);
    ColorButton->setObjectName(QStringLiteral("ColorButton"));
    ColorButton->setFixedWidth(64);
    colorRow->addWidget(ColorButton);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(FColor, this);
        if (c.isValid()) SetSelectedColor(c);
    });
    SetSelectedColor(Color);
}

QFont TFontColorDialog::SelectedFont() const { return FontPart->currentFont(); }

void TFontColorDialog::SetSelectedColor(const QColor& Color) {
    FColor = Color;
    ColorButton->setStyleSheet(QStringLiteral("background-color: %1").arg(Color.name()));
}

}  // namespace orl
