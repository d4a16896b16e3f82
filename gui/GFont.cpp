#include "gui/GFont.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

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

namespace {

// Qt's font dialog as a part of another: its own endings (Esc, Enter in its
// lists) would hide the part and leave the outer dialog empty, so they end the
// outer dialog instead.
class TEmbeddedFontDialog : public QFontDialog {
public:
    explicit TEmbeddedFontDialog(QDialog* Outer) : QFontDialog(Outer), FOuter(Outer) {}
    void done(int Result) override { FOuter->done(Result); }

private:
    QDialog* FOuter;
};

// Font in the style of Family that shows Font's weight and slant. The font
// dialog matches styles by name and falls back to a family's first style
// (slanted, say, when the upright one is called "Book"), or to its first
// family when Font's is not listed; OK would then store a style the user
// never chose.
QFont WithMatchingStyle(const QString& Family, const QFont& Font) {
    const QStringList styles = QFontDatabase::styles(Family);
    if (styles.isEmpty()) return Font;
    const int size = Font.pointSize() > 0 ? Font.pointSize() : 9;
    QString best;
    int bestScore = 0;
    for (const QString& style : styles) {
        const QFont candidate = QFontDatabase::font(Family, style, size);
        int score = std::abs(int(candidate.weight()) - int(Font.weight()));
        if (candidate.italic() != Font.italic()) score += 10000;
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    QFont result = QFontDatabase::font(Family, best, size);
    // The dialog finds the style by this name.
    result.setStyleName(best);
    result.setUnderline(Font.underline());
    result.setStrikeOut(Font.strikeOut());
    return result;
}

}  // namespace

TFontColorDialog::TFontColorDialog(QWidget* Parent, const QFont& Font, const QColor& Color) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    // Qt's own font dialog, as a part of this one (its buttons are ours).
    FontPart = new TEmbeddedFontDialog(this);
    FontPart->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::MonospacedFonts);
    FontPart->setWindowFlags(Qt::Widget);
    FontPart->setCurrentFont(Font);
    const QFont shown = FontPart->currentFont();
    if (shown.italic() != Font.italic() || shown.bold() != Font.bold())
        FontPart->setCurrentFont(WithMatchingStyle(shown.family(), Font));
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
