#pragma once
// A text pane of the main window's status bar: a sunken frame with one
// caption, aligned left, right or centred.

#include <QFrame>
#include <QString>

namespace orl {

class TVirStatusPane : public QFrame {
    Q_OBJECT
public:
    explicit TVirStatusPane(QWidget* Parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    int CaptionOffset() const { return FCaptionOffset; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    int FCaptionOffset = 2;
};

}  // namespace orl
