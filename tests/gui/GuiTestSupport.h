#pragma once
// The windowed program's tests: one application object for the whole test
// program (offscreen platform), a home folder of its own per test, and a
// guard that answers modal boxes a test provokes.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace orl::test {

// The whole of a file; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The platform and display the test program was started with, read before
// any test sets others for the programs it starts (a display of its own, gone
// once that test ends): the program's own application is made with these,
// whichever test makes it first.
struct TStartDisplay {
    std::string Platform;
    std::string Display;
    bool HasDisplay = false;
};
inline const TStartDisplay kStartDisplay = [] {
    TStartDisplay d;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    d.Platform = platform != nullptr ? platform : "offscreen";
    const char* display = std::getenv("DISPLAY");
    d.HasDisplay = display != nullptr;
    if (display != nullptr) d.Display = display;
    return d;
}();

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", kStartDisplay.Platform.c_str(), 1);
        if (kStartDisplay.HasDisplay)
            setenv("DISPLAY", kStartDisplay.Display.c_str(), 1);
        else
            unsetenv("DISPLAY");
        return new QApplication(argc, argv);
    }();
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
                    if (BeforeClose) BeforeClose();
                    Texts.append(box->text());
                    Formats.append(box->textFormat());
                    box->reject();
                } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                    // A dialog of its own with a text to tell (the new-version notice).
                    if (auto* text = dialog->findChild<QLabel*>(QStringLiteral("lblText"))) Texts.append(text->text());
                    Dialogs.append(dialog->metaObject()->className());
                    dialog->reject();
                }
            }
        });
        FTimer.start(20);
    }
    QStringList Texts;
    // The text format of each box closed, in order.
    QList<Qt::TextFormat> Formats;
    // Called while a message box is up, before it is closed.
    std::function<void()> BeforeClose;
    // The classes of the other dialogs closed, in order.
    QStringList Dialogs;

private:
    QTimer FTimer;
};

}  // namespace orl::test
