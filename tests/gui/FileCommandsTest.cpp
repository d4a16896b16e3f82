// The main window's file commands as a user meets them: the file dialogs of
// Open and Save As, the unsaved-changes question before Run and Close, and
// new projects made from the options set as default.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "gui/DMainFrm.h"
#include "gui/DProjOpt.h"
#include "foundation/GString.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Answers the modal windows that open, one step each, in order; a modal
// window that opens when no step is left is cancelled and counted.
class TModalScript {
public:
    using TStep = std::function<void(QWidget*)>;
    explicit TModalScript(std::initializer_list<TStep> Steps) : FSteps(Steps) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr || w == FLast) return;
            FLast = w;
            if (FSteps.empty()) {
                ++Unexpected;
                if (auto* box = qobject_cast<QMessageBox*>(w)) UnexpectedTexts.append(box->text());
                QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
                return;
            }
            TStep step = std::move(FSteps.front());
            FSteps.pop_front();
            ++Done;
            step(w);
        });
        FTimer.start(10);
    }
    int Done = 0;
    int Unexpected = 0;
    QStringList UnexpectedTexts;

private:
    std::deque<TStep> FSteps;
    QPointer<QWidget> FLast;
    QTimer FTimer;
};

// What a file dialog offered when it opened: its folder and its file name.
struct TOffered {
    QString Folder;
    QString FileName;
};

TOffered OfferedBy(QWidget* W) {
    TOffered offered;
    if (auto* dialog = qobject_cast<QFileDialog*>(W)) {
        offered.Folder = dialog->directory().absolutePath();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) offered.FileName = edit->text();
    }
    return offered;
}

// Types a name into a file dialog and confirms it at once: the folder's
// contents, read meanwhile, would put the proposed name back.
void TypeAndAccept(QWidget* W, const QString& Typed) {
    auto* dialog = qobject_cast<QFileDialog*>(W);
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(Typed);
    static_cast<QDialog*>(dialog)->accept();
}

// Presses a message box's button.
TModalScript::TStep Answer(QMessageBox::StandardButton Button, QString* Text = nullptr) {
    return [Button, Text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        if (Text) *Text = box->text();
        QTimer::singleShot(0, box->button(Button), &QAbstractButton::click);
    };
}

class FileCommandsTest : public ::testing::Test {
protected:
    FileCommandsTest() { Start(); }
    void Start(const std::string& Settings = std::string()) {
        if (!Settings.empty()) std::ofstream(Home.Settings()) << Settings;
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        Window = std::make_unique<TMF>(start);
    }
    std::string WriteProject(const std::string& Name, const std::string& Extra = std::string()) {
        const std::string path = Home.Root + "/" + Name;
        std::ofstream(path) << "[Project]\nPath=Main.pas\n" << Extra;
        return path;
    }

    TGuiHome Home;
    std::unique_ptr<TMF> Window;
};


// Save As proposes, for a project never saved, the main file's name with
// ".orp" in the projects folder (also one stored without a delimiter at its
// end), and saves under the typed name with ".orp" whatever was typed.
TEST_F(FileCommandsTest, SaveAsProposesTheMainFilesNameAndSavesAnOrpFile) {
    const std::string folder = Home.Root + "/projects";
    fs::create_directories(folder);
    Window.reset();
    Start("[AppGeneral]\nCurrentProjectDir=" + folder + "\n");
    Window->AppHandler().NewProject();
    Window->AppHandler().ProjectHandler()->OptionsHandler().SetMainSourcePath("/src/MyApp.dpr");
    Window->UpdateActions();
    TOffered offered;
    const QString typed = QString::fromStdString(folder + "/Saved.txt");
    TModalScript script{[&](QWidget* w) {
        offered = OfferedBy(w);
        TypeAndAccept(w, typed);
    }};
    Window->Action("acFileSaveAs")->trigger();
    EXPECT_EQ(script.Done, 1);
    EXPECT_EQ(offered.Folder.toStdString(), folder);
    EXPECT_EQ(offered.FileName, "MyApp.orp");
    const std::string saved = folder + "/Saved.orp";
    EXPECT_TRUE(fs::is_regular_file(saved));
    EXPECT_FALSE(fs::exists(folder + "/Saved.txt"));
    EXPECT_EQ(Window->AppHandler().Options().CurrentProjectPath, saved);
    EXPECT_EQ(Window->AppHandler().ProjectHandler()->ProjectPath(), saved);
    EXPECT_EQ(Window->ReopenPaths().value(0).toStdString(), saved);
    EXPECT_EQ(Window->windowTitle().toStdString(), "ORL - Ortolane - " + saved);
}

// Open starts in the folder of the last project opened through it and
// proposes the name of the project open now.
TEST_F(FileCommandsTest, OpenStartsInTheProjectsFolderProposingTheCurrentProject) {
    const std::string folder = Home.Root + "/a", other = Home.Root + "/b";
    fs::create_directories(folder);
    fs::create_directories(other);
    std::ofstream(other + "/p.orp") << "[Project]\nPath=Main.pas\n";
    Window.reset();
    Start("[AppGeneral]\nCurrentProjectDir=" + folder + "/\nCurrentProjectPath=" + other + "/p.orp\n");
    TOffered offered;
    TModalScript script{[&](QWidget* w) {
        offered = OfferedBy(w);
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    }};
    Window->Action("acFileOpenProject")->trigger();
    EXPECT_EQ(script.Done, 1);
    EXPECT_EQ(offered.Folder.toStdString(), folder);
    EXPECT_EQ(offered.FileName, "p.orp");
    EXPECT_FALSE(Window->AppHandler().GetActiveProject());
}

// Run on a changed project, AutoSave off, answered with Cancel: nothing
// runs, and every command is usable again.
TEST_F(FileCommandsTest, RunCancelledAtTheSaveQuestionRunsNothing) {
    Window->AppHandler().Options().AutoSave = false;
    const std::string path = WriteProject("p.orp");
    Window->AppHandler().OpenProject(path);
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    QString asked;
    TModalScript script{Answer(QMessageBox::Cancel, &asked)};
    Window->Action("acBuildRun")->trigger();
    EXPECT_EQ(script.Done, 1);
    EXPECT_EQ(asked.toStdString(), "Want to save changes to " + path);
    EXPECT_FALSE(Window->Building());
    EXPECT_FALSE(Window->RunEnded());
    EXPECT_TRUE(Window->Action("acBuildRun")->isEnabled());
    EXPECT_FALSE(Window->Action("acBuildStop")->isEnabled());
    EXPECT_TRUE(Window->Action("acFileOpenProject")->isEnabled());
    EXPECT_TRUE(Window->AppHandler().ProjectHandler()->Dirty());
    EXPECT_EQ(FileText(path), "[Project]\nPath=Main.pas\n");
}

// No at the question closes the project without writing it.
TEST_F(FileCommandsTest, CloseAnsweredNoKeepsTheFileAsItWas) {
    const std::string path = WriteProject("p.orp");
    Window->AppHandler().OpenProject(path);
    Window->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().FileExtension = "xyz";
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    TModalScript script{Answer(QMessageBox::No)};
    Window->Action("acFileCloseProject")->trigger();
    EXPECT_EQ(script.Done, 1);
    EXPECT_FALSE(Window->AppHandler().GetActiveProject());
    EXPECT_EQ(Window->AppHandler().Options().CurrentProjectPath, "");
    EXPECT_EQ(Window->windowTitle(), "ORL - Ortolane");
    EXPECT_EQ(FileText(path), "[Project]\nPath=Main.pas\n");
}

// After "Set as default for new projects", New Project starts from the
// copied options, with no description and no main file; a project never
// saved opens its options on the General page.
TEST_F(FileCommandsTest, NewProjectStartsFromTheOptionsSetAsDefault) {
    const std::string path = WriteProject("p.orp", "Description=Mine\n[General]\nFileExtension=xyz\n");
    Window->AppHandler().OpenProject(path);
    Window->UpdateActions();
    QString asked;
    int page = -1;
    QString mainFile = "unset", description = "unset", extension;
    TModalScript script{
        Answer(QMessageBox::Yes, &asked),
        [&](QWidget* w) {
            // The options of the open project: left on the Source page.
            auto* dialog = qobject_cast<TProjectOptionsDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->PageControl()->setCurrentIndex(2);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        },
        // OK flagged the project as changed: New Project asks first.
        Answer(QMessageBox::No),
        [&](QWidget* w) {
            auto* dialog = qobject_cast<TProjectOptionsDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            page = dialog->PageControl()->currentIndex();
            mainFile = dialog->txtMainFile->text();
            description = dialog->memDescription->toPlainText();
            extension = dialog->txtFileExtension->text();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }};
    Window->Action("acOptionsSetAsDefault")->trigger();
    EXPECT_EQ(asked, "Do you want to set as template for new projects?");
    Window->Action("acOptionsProjectProperties")->trigger();
    Window->Action("acFileNewProject")->trigger();
    EXPECT_EQ(script.Done, 4);
    EXPECT_EQ(script.Unexpected, 0) << script.UnexpectedTexts.join("|").toStdString();
    EXPECT_EQ(page, 0);
    EXPECT_EQ(mainFile, "");
    EXPECT_EQ(description, "");
    EXPECT_EQ(extension, "xyz");
    EXPECT_EQ(Window->windowTitle(), "ORL - Ortolane - [noname]");
}

// Copy and Select All act on the report only while it has the focus.
TEST_F(FileCommandsTest, CopyAndSelectAllNeedTheFocusedReport) {
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    const std::string path = WriteProject("p.orp");
    fs::create_directories(Home.Root + "/out/p");
    std::ofstream(Home.Root + "/out/p/_Status.txt") << "line one\nline two\n";
    std::ofstream(path, std::ios::app) << "[General]\nOutputRootDir=out\n";
    Window->AppHandler().OpenProject(path);
    Window->LoadStatusReport();
    ASSERT_EQ(Window->ReportViewer()->toPlainText(), "line one\nline two\n");
    Window->menuBar()->setFocus();
    Window->UpdateActions();
    EXPECT_TRUE(Window->Action("acEditSelectAll")->isEnabled());
    Window->Action("acEditSelectAll")->trigger();
    EXPECT_FALSE(Window->ReportViewer()->textCursor().hasSelection());
    Window->ReportViewer()->setFocus();
    Window->Action("acEditSelectAll")->trigger();
    EXPECT_EQ(Window->ReportViewer()->textCursor().selectedText(), QString("line one\u2029line two\u2029"));
}

// Yes at the question for a project never saved, and then Cancel in its
// Save As: the project stays open, changed, and the window stays, where the
// command went on and the project was lost.
TEST_F(FileCommandsTest, ACancelledSaveAsKeepsTheProjectThatWasToBeSaved) {
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->AppHandler().NewProject();
    Window->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description = "Mine";
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    auto cancelSaveAs = [](QWidget* w) {
        ASSERT_NE(qobject_cast<QFileDialog*>(w), nullptr);
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
    {
        TModalScript script{Answer(QMessageBox::Yes), cancelSaveAs};
        Window->Action("acFileCloseProject")->trigger();
        EXPECT_EQ(script.Done, 2);
        EXPECT_EQ(script.Unexpected, 0);
    }
    ASSERT_TRUE(Window->AppHandler().GetActiveProject());
    EXPECT_TRUE(Window->AppHandler().ProjectHandler()->Dirty());
    EXPECT_EQ(Window->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description, "Mine");
    {
        TModalScript script{Answer(QMessageBox::Yes), cancelSaveAs};
        EXPECT_FALSE(Window->close());
        EXPECT_EQ(script.Done, 2);
    }
    EXPECT_TRUE(Window->isVisible());
    ASSERT_TRUE(Window->AppHandler().GetActiveProject());
    EXPECT_TRUE(Window->AppHandler().ProjectHandler()->Dirty());
}

// A project file that cannot be written when Run saves it first: the
// failure is shown, nothing runs, and the window is idle again.
TEST_F(FileCommandsTest, RunWhoseSaveFailsLeavesTheWindowIdle) {
    Window->AppHandler().Options().AutoSave = true;
    Window->AppHandler().OpenProject(WriteProject("p.orp"));
    std::ofstream(Home.Root + "/file") << "x";
    Window->AppHandler().ProjectHandler()->SetProjectPath(Home.Root + "/file/p.orp");
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    TModalCloser closer;
    Window->Action("acBuildRun")->trigger();
    EXPECT_EQ(closer.Texts.size(), 1) << closer.Texts.join('|').toStdString();
    EXPECT_FALSE(Window->Building());
    EXPECT_TRUE(Window->Action("acBuildRun")->isEnabled());
    EXPECT_FALSE(Window->Action("acBuildStop")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A Save As whose file cannot be written keeps the project where it was:
// its title, its path and the next Save name the file it came from.
TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheProjectsFile) {
    const std::string path = WriteProject("p.orp");
    Window->AppHandler().OpenProject(path);
    Window->UpdateCaption();
    Window->UpdateActions();
    std::ofstream(Home.Root + "/file") << "x";
    const QString typed = QString::fromStdString(Home.Root + "/file/q.orp");
    QStringList said;
    TModalScript script{[&](QWidget* w) { TypeAndAccept(w, typed); },
                        [&](QWidget* w) {
                            auto* box = qobject_cast<QMessageBox*>(w);
                            ASSERT_NE(box, nullptr);
                            said << box->text();
                            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
                        }};
    Window->Action("acFileSaveAs")->trigger();
    EXPECT_EQ(script.Done, 2);
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(Window->AppHandler().ProjectHandler()->ProjectPath(), path);
    EXPECT_EQ(Window->AppHandler().Options().CurrentProjectPath, path);
    EXPECT_EQ(Window->windowTitle().toStdString(), "ORL - Ortolane - " + path);
    Window->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description = "Saved";
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    Window->Action("acFileSaveProject")->trigger();
    EXPECT_NE(FileText(path).find("Description=Saved"), std::string::npos);
}

// Save As asks about the file it writes, the name typed with ".orp", and
// before it writes it: a name typed without the extension whose project is
// there, a source's name beside its project. No goes back to the dialog
// and writes nothing; a typed name that is there but is not written (the
// source) is never asked about, and stays as it was.
TEST_F(FileCommandsTest, SaveAsAsksAboutTheFileItWritesBeforeWritingIt) {
    struct TCase {
        const char* Name;
        const char* Typed;
        const char* There;    // files there before, ";" between
        const char* Written;  // the file the save writes
        bool Replace;         // the answer; no question when the file is not there
    };
    const TCase cases[] = {
        {"no extension, its project there, No", "Other", "Other.orp", "Other.orp", false},
        {"no extension, its project there, Yes", "Other", "Other.orp", "Other.orp", true},
        {"a source beside its project", "U1.pas", "U1.pas;U1.orp", "U1.orp", false},
        {"a source alone", "U1.pas", "U1.pas", "U1.orp", true},
    };
    const std::string shots = std::getenv("ORTOLANE_SCREENSHOT_DIR") ? std::getenv("ORTOLANE_SCREENSHOT_DIR") : "";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Home.Root + "/" + c.Name;
        fs::create_directories(folder);
        std::map<std::string, std::string> before;
        for (const std::string& name : SplitDelimitedItems(c.There, ';')) {
            const std::string text = name.ends_with(".orp") ? "[Project]\nPath=Theirs.pas\n[Parser]\nDefines=THEIRS\n"
                                                             : "unit U1;\ninterface\nimplementation\nend.\n";
            std::ofstream(folder + "/" + name) << text;
            before[name] = text;
        }
        const std::string path = WriteProject("p.orp", "[Parser]\nDefines=MINE\n");
        Window->AppHandler().OpenProject(path);
        Window->UpdateActions();
        const std::string written = folder + "/" + c.Written;
        const bool asked = before.count(c.Written) != 0;
        QStringList questions;
        const auto typeName = [&](QWidget* w) { TypeAndAccept(w, QString::fromStdString(folder + "/" + c.Typed)); };
        const auto answer = [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            questions << box->text();
            if (!shots.empty()) box->grab().save(QString::fromStdString(shots + "/save-as-" + c.Typed + ".png"));
            QTimer::singleShot(0, box->button(c.Replace ? QMessageBox::Yes : QMessageBox::No), &QAbstractButton::click);
        };
        const auto cancel = [](QWidget* w) {
            ASSERT_NE(qobject_cast<QFileDialog*>(w), nullptr);
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        };
        {
            using TSteps = std::initializer_list<TModalScript::TStep>;
            const auto script = std::make_unique<TModalScript>(
                !asked ? TSteps{typeName} : c.Replace ? TSteps{typeName, answer} : TSteps{typeName, answer, cancel});
            Window->Action("acFileSaveAs")->trigger();
            EXPECT_EQ(script->Unexpected, 0) << script->UnexpectedTexts.join('|').toStdString();
        }
        EXPECT_EQ(questions, asked ? QStringList{QString::fromStdString(written + " already exists.\nDo you want to replace it?")}
                                   : QStringList{});
        const bool saved = !asked || c.Replace;
        EXPECT_EQ(Window->AppHandler().ProjectHandler()->ProjectPath(), saved ? written : path);
        if (saved) { EXPECT_NE(FileText(written).find("Defines=MINE"), std::string::npos); }
        for (const auto& [name, text] : before) {
            if (!saved || folder + "/" + name != written) { EXPECT_EQ(FileText(folder + "/" + name), text) << name; }
        }
        EXPECT_EQ(FileText(path), "[Project]\nPath=Main.pas\n[Parser]\nDefines=MINE\n");
    }
}

// A project whose file is a link to a unit is never saved through it: Save
// says why, and the unit stays as it was.
TEST_F(FileCommandsTest, SaveOfAProjectLinkedToAUnitSaysWhyAndLeavesTheUnit) {
    const std::string unit = Home.Root + "/U1.pas";
    const std::string unitText = "{\n[Project]\nPath=Main.pas\n}\nunit U1;\ninterface\nimplementation\nend.\n";
    std::ofstream(unit) << unitText;
    const std::string link = Home.Root + "/P.orp";
    fs::create_symlink("U1.pas", link);
    Window->AppHandler().OpenProject(link);
    Window->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description = "Changed";
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->UpdateActions();
    TModalCloser closer;
    Window->Action("acFileSaveProject")->trigger();
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_EQ(closer.Texts[0].toStdString(), "Cannot create file \"" + link + "\". It is a symbolic link to \"" +
                                                 fs::canonical(unit).string() +
                                                 "\", which is not a \".orp\" file: nothing is written through it.");
    EXPECT_EQ(FileText(unit), unitText);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(Window->AppHandler().ProjectHandler()->Dirty());
}

}  // namespace
}  // namespace orl::test
