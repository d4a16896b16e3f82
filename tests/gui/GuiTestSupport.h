#pragma once
// The windowed program's tests: one application object for the whole test
// program (offscreen platform), a home folder of its own per test, and a
// guard that answers modal boxes a test provokes.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace orl::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class TGuiHome {
public:
    TGuiHome() {
        App();
        char pattern[] = "/tmp/orl-gui-XXXXXX";
        Root = mkdtemp(pattern);
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~TGuiHome() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    std::string Settings() const { return Root + "/orl.ini"; }
    std::string Root;
};

// Closes every modal box that opens while it lives, recording its text.
class TModalCloser {
public:
    TModalCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    Texts.append(box->text());
                    box->reject();
                } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                    dialog->reject();
                }
            }
        });
        FTimer.start(20);
    }
    QStringList Texts;

private:
    QTimer FTimer;
};

}  // namespace orl::test
