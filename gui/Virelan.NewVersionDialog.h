#pragma once
// The notice of a new release: the version, and where to order it.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace orl {

// The address of the maker's order page that the notice shows; set once at
// start-up from the settings.
void SetOrderPageAddress(const QString& Address);
const QString& OrderPageAddress();

class TNewVerDialog : public QDialog {
    Q_OBJECT
public:
    // AnAbbrAppName and AnAppName are accepted and not shown.
    TNewVerDialog(QWidget* AnOwner, const QString& AVersion, const QString& AnAbbrAppName, const QString& AnAppName);

    QLabel* lblText;
    QLineEdit* txtOrderPage;
};

// Shows the notice modally, without owner, and frees it.
void ShowNewVersionDialog(const QString& AVersion, const QString& AnAbbrAppName, const QString& AnAppName);

}  // namespace orl
