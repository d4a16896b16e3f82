#pragma once
// Font styles as a set against four Booleans (the way the settings keep
// them), and the font dialog of the report viewer, which also picks the
// font's colour.

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace orl {

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

TFontStyles FontStyleFromFlags(bool Bold, bool Italic, bool StrikeOut, bool Underline);
void FontStyleToFlags(TFontStyles Style, bool& Bold, bool& Italic, bool& StrikeOut, bool& Underline);
TFontStyles FontStyleOf(const QFont& Font);
void ApplyFontStyle(QFont& Font, TFontStyles Style);

// A font dialog with effects: name, size and style of fixed-pitch fonts, and
// the colour.
class TFontColorDialog : public QDialog {
    Q_OBJECT
public:
    TFontColorDialog(QWidget* Parent, const QFont& Font, const QColor& Color);
    QFont SelectedFont() const;
    QColor SelectedColor() const { return FColor; }
    void SetSelectedColor(const QColor& Color);

    QFontDialog* FontPart;
    QPushButton* ColorButton;

private:
    QColor FColor;
};

}  // namespace orl
