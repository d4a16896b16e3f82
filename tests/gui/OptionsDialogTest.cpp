// The project options dialog with its parser and switch pages, the list
// editors and the preferences.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "gui/DProjOpt.h"
#include "gui/NOptDlg.h"
#include "gui/PCoSwiFr.h"
#include "gui/PParsFr4.h"
#include "gui/Virelan.SelectDialog.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

// Every option away from its default, so that an option the dialog does not
// carry back shows as a difference.
void SetEveryOption(TQsProjectOptionsHandler& h, const std::string& root) {
    // Both references point into the handler itself, so each assignment below changes the
    // project's options at once and nothing has to be handed back.
    TQsProjectOptions& o = h.ProjectOptions();
    // The line break has to survive both the edit control and the options file, which a one-line
    // text would not show.
    o.Description = "Line one\nLine two";
    o.OutputRootDir = root + "/out";
    o.TemplatesDir = root + "/tpl";
    // Each flag is flipped against its present value instead of being set to a fixed one, so the
    // caller must have called SetDefaults first. A default of true becomes false and the other way
    // round, whatever the defaults are. A member listed twice would be flipped back to its default
    // and no longer be tested.
    for (bool TQsProjectOptions::*b :
         {&TQsProjectOptions::EraseExistingFiles, &TQsProjectOptions::AskBeforeErase, &TQsProjectOptions::CopyFilesInSubDirs,
          &TQsProjectOptions::OpenInApp, &TQsProjectOptions::SourceLineNumbers,
          &TQsProjectOptions::SourceHiLiUnusedID, &TQsProjectOptions::SourceHiLiExposedID,
          &TQsProjectOptions::SourceHiLiExposedUnUsedID, &TQsProjectOptions::ShowCommentsFromIncludes,
          &TQsProjectOptions::CommentsUpperFirst, &TQsProjectOptions::CommentsAlsoOverModule,
          &TQsProjectOptions::CommentsAlsoUnderModule, &TQsProjectOptions::CommentsAlsoOverElement,
          &TQsProjectOptions::CommentsAlsoUnderElement, &TQsProjectOptions::TodosUpperFirst,
          &TQsProjectOptions::UseDefaultTemplates, &TQsProjectOptions::HyperlinkConstants,
          &TQsProjectOptions::HyperlinkFields, &TQsProjectOptions::HyperlinkOperators,
          &TQsProjectOptions::HyperlinkProperties, &TQsProjectOptions::HyperlinkSubprogs,
          &TQsProjectOptions::HyperlinkTypes, &TQsProjectOptions::HyperlinkVariables, &TQsProjectOptions::IncludeJS,
          &TQsProjectOptions::HtmlEncode, &TQsProjectOptions::KeepXML})
        o.*b = !(o.*b);
    // These three are set outright because their boxes depend on each other: with
    // CreateChmProjectFiles off, the dialog clears and disables the other two. Compiling therefore
    // needs the first flag on, or the dialog could not give the same values back.
    o.CreateChmProjectFiles = true;
    o.CompileChmProject = true;
    o.JustKeepChmFile = false;
    o.CommentsCollectMode = TCommentCollectMode::cmTags;
    o.CommentsSubprogMode = TCommentSubProgMode::spImplementation;
    o.CommentsSkipWords = "TODO;FIXME";
    o.CommentsTrimChars = "-=";
    // Out of alphabetical order on purpose of the comparison: a list that came back sorted would
    // give a different file.
    o.PrimaryTemplates = {"b.xsl", "a.xsl"};
    o.FileExtension = "html";
    TParserOptions& p = h.ParserOptions();
    p.Compiler = TCompilerVersion::D7;
    p.BuildConfig = "Release";
    p.FilesParsedMode = TSourceDfmMode::fpOnlyCode;
    p.MainSourcePath = root + "/Main.dpr";
    p.ProjSettingsMode = false;
    // The "<+>" after a folder is the list editor's mark for a checked entry. One folder without
    // it and one with it show that both forms come back.
    p.SearchDirs = "/src;/lib<+>";
    p.ExcludedSearchDirs = "/old<+>";
    p.ExcludedFiles = "a.pas;b.pas";
    p.AppendDelphiBrowsingPath = true;
    p.AppendDelphiLibPath = true;
    p.GlobUnitAliases = "A=B";
    p.GlobDefines = "DEBUG;X";
    p.ExcludedReportDirs = "/vendor<+>";
    p.IFExpressions = "X>1";
    // With D7 as the target the namespaces edit is disabled, as TargetListAndItsEnablingRules
    // expects, so this value also shows that the text of a disabled edit is carried back.
    p.Namespaces = "System;Vcl";
    p.BreakOnMissingInc = true;
    p.DefaultNamespace = "My";
    p.FilesParsed = TFilesParsed::fpOnlyMainFile;
    p.CompleteParsing = true;
    // One-letter switches take "+" or "-", while named ones such as HINTS take "ON" or "OFF". Both
    // kinds are covered.
    SetSwitchValue(*p.GlobSwitches, "R", "+");
    SetSwitchValue(*p.GlobSwitches, "A", "-");
    SetSwitchValue(*p.GlobSwitches, "HINTS", "OFF");
}

// Compares two saved files instead of single options. The first is written from the changed
// options, the second from what the dialog gives back after the handler was reset. An option that
// the dialog drops stays at its default in the second file and makes the texts differ, so a new
// option is covered once SetEveryOption changes it and WriteOptions saves it.
TEST(ProjectOptionsDialogTest, RoundTripsEveryOption) {
    // Declared first and so destroyed last: the home folder outlives the handler and the dialog
    // that work with paths inside it.
    TGuiHome home;
    const std::string before = home.Root + "/before.orp", after = home.Root + "/after.orp";
    TQsProjectOptionsHandler h(before, false);
    h.SetDefaults();
    SetEveryOption(h, home.Root);
    h.WriteOptions();

    // The dialog has to be built before the reset below, since its controls take their values from
    // the handler here. Built afterwards, it would show the defaults and the comparison would
    // fail.
    TProjectOptionsDialog dialog(nullptr, h, 2, home.Root);
    EXPECT_EQ(dialog.PageControl()->currentIndex(), 2);
    EXPECT_EQ(dialog.ParserFrame()->HelpSelDialog(), 53);  // the parser page's list editors
    // Everything back to the defaults: only what the controls carry returns.
    h.SetDefaults();
    dialog.SetOptionsFromControls();
    // The path changes between the two writes, so before.orp keeps the first state for the
    // comparison.
    h.SetPath(after);
    h.WriteOptions();
    EXPECT_EQ(FileText(after), FileText(before));
}

TEST(ProjectOptionsDialogTest, ChmBoxesDependOnEachOther) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    // The box must start checked, because the click below toggles it: from on to off, which is the
    // direction that clears the two dependent boxes.
    h.ProjectOptions().CreateChmProjectFiles = h.ProjectOptions().CompileChmProject = true;
    h.ProjectOptions().JustKeepChmFile = true;
    // Without the source code in the report, line numbers have nothing to apply to, and their box
    // is expected to be disabled from the start.
    h.ProjectOptions().IncludeSourceCode = false;
    TProjectOptionsDialog dialog(nullptr, h, 0, std::string());
    EXPECT_FALSE(dialog.Check("SourceLineNumbers")->isEnabled());
    EXPECT_TRUE(dialog.Check("JustKeepChmFile")->isEnabled());
    // click() toggles the box and sends the same signals as a user's click, so the dialog's own
    // handling runs. The two dependent boxes must lose their check marks as well as being
    // disabled, or their old values would be written back.
    dialog.Check("CreateChmProjectFiles")->click();
    EXPECT_FALSE(dialog.Check("CompileChmProject")->isChecked());
    EXPECT_FALSE(dialog.Check("JustKeepChmFile")->isChecked());
    EXPECT_FALSE(dialog.Check("CompileChmProject")->isEnabled());
    EXPECT_FALSE(dialog.Check("JustKeepChmFile")->isEnabled());
    // Default templates disable the list and its Add.
    EXPECT_FALSE(dialog.lstTemplates->isEnabled());
    EXPECT_FALSE(dialog.CmdAddTemplate->isEnabled());
}

// The comment type a project of XML documentation comments wants is said
// where it is chosen.
TEST(ProjectOptionsDialogTest, TheCommentTypeSaysWhichOneXmlDocumentationWants) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    TProjectOptionsDialog dialog(nullptr, h, 0, std::string());
    auto* hint = dialog.findChild<QLabel*>(QStringLiteral("CommentTypeHint"));
    // findChild gives null when no label has that object name. The assertion ends the test here,
    // before the pointer is used.
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("XML documentation comments (/// <summary>) want \"XML tags\"."));
    EXPECT_EQ(hint->textFormat(), Qt::PlainText);  // the brackets shown, not read as markup
    // Button 1 of the group stands for cmTags, which the next test relies on when it checks this
    // button and reads the mode back.
    EXPECT_TRUE(dialog.rbCollectMode[1]->toolTip().contains(QStringLiteral("/// <summary>")));
    EXPECT_EQ(dialog.rbCollectMode[1]->text(), QStringLiteral("XML tags"));
}

// A library's project reads each unit as it is written, and says so where
// the comment type is chosen; the dialog's OK keeps that, and choosing the
// other type makes it the type of every unit.
TEST(ProjectOptionsDialogTest, ALibrarysProjectKeepsEachUnitAsWrittenUntilATypeIsChosen) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/lib.orp", false);
    h.SetDefaults();
    h.ProjectOptions().CommentsAsWritten = true;
    {
        // This dialog lives in its own block, so it is gone before the second one is built on the
        // same handler. Writing its untouched controls back must leave CommentsAsWritten on.
        TProjectOptionsDialog dialog(nullptr, h, 2, std::string());
        auto* hint = dialog.findChild<QLabel*>(QStringLiteral("CommentTypeHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Each unit of this library is read as it is written")));
        // A picture is saved when the environment variable names a folder. Otherwise the dialog is
        // not shown, and the checks do not depend on it either way.
        if (const char* shots = std::getenv("ORTOLANE_SCREENSHOT_DIR")) {
            dialog.show();
            QApplication::processEvents();
            dialog.grab().save(QString::fromStdString(std::string(shots) + "/options-library-comments.png"));
        }
        dialog.SetOptionsFromControls();
        EXPECT_TRUE(h.ProjectOptions().CommentsAsWritten);
    }
    TProjectOptionsDialog dialog(nullptr, h, 0, std::string());
    // setChecked sends toggled but not clicked, so the choice must count without a real mouse
    // click. Writing back then clears CommentsAsWritten and stores the mode chosen.
    dialog.rbCollectMode[1]->setChecked(true);
    dialog.SetOptionsFromControls();
    EXPECT_FALSE(h.ProjectOptions().CommentsAsWritten);
    EXPECT_EQ(h.ProjectOptions().CommentsCollectMode, TCommentCollectMode::cmTags);
}

// The main file's ".." starts in the folder last picked from and proposes
// the file the edit names; the file picked becomes the edit's text and its
// folder the one to start in next time.
TEST(ProjectOptionsDialogTest, MainFilePickerProposesTheMainFile) {
    TGuiHome home;
    const std::string last = home.Root + "/last", other = home.Root + "/other";
    std::filesystem::create_directories(last);
    std::filesystem::create_directories(other);
    // The file is really on disk, so that the picker can accept its name as an existing file.
    std::ofstream(other + "/Next.dpr") << "program Next;\nbegin\nend.\n";
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    h.ParserOptions().MainSourcePath = "/src/App.dpr";
    TProjectOptionsDialog dialog(nullptr, h, 0, last);
    QPushButton* dots = nullptr;
    // The button is found by its caption, and the first ".." on page 0 is taken. Another such
    // button placed ahead of it on that page would be clicked instead.
    for (QPushButton* b : dialog.PageControl()->widget(0)->findChildren<QPushButton*>())
        if (b->text() == ".." && dots == nullptr) dots = b;
    ASSERT_NE(dots, nullptr);
    QString folder, fileName;
    QTimer timer;
    // The click below does not return while the picker is open, so the picker is served from this
    // timer, which keeps firing inside the picker's own event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks before the picker is up do nothing. Once the folder has been noted, later ticks do
        // nothing either, so the picker is filled in and accepted a single time.
        if (picker == nullptr || !folder.isEmpty()) return;
        folder = picker->directory().absolutePath();
        if (auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) fileName = edit->text();
        // Typed and confirmed at once: the folder's contents, read meanwhile,
        // would put the proposed name back.
        if (auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(QString::fromStdString(other + "/Next.dpr"));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs and checks the typed name.
        static_cast<QDialog*>(picker)->accept();
    });
    // Started before the click, since code after the click runs when the picker has already
    // closed.
    timer.start(10);
    dots->click();
    EXPECT_EQ(folder.toStdString(), last);
    // Just the name part of "/src/App.dpr" is proposed. The folder comes from the last one picked
    // from, not from the main file's path.
    EXPECT_EQ(fileName, "App.dpr");
    EXPECT_EQ(dialog.txtMainFile->text().toStdString(), other + "/Next.dpr");
    EXPECT_EQ(dialog.CurrMainFileDir(), other);
}

// The template list made current by the focus alone has nothing to delete
// or move until the user selects a template.
TEST(ProjectOptionsDialogTest, TemplateButtonsWaitForASelectedTemplate) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    h.ProjectOptions().UseDefaultTemplates = false;
    h.ProjectOptions().TemplatesDir = home.Root;
    h.ProjectOptions().PrimaryTemplates = {"a.xsl", "b.xsl"};
    // Page 1 holds the template list. It must be the visible page, as a widget on a hidden page
    // cannot take the focus.
    TProjectOptionsDialog dialog(nullptr, h, 1, std::string());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.lstTemplates->setFocus();
    // Focus arrives through the event loop, so the test waits for it. Checking the buttons earlier
    // could pass before the list had reacted at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.lstTemplates->hasFocus(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.CmdDeleteTemplate->isEnabled());
    EXPECT_FALSE(dialog.CmdDown->isEnabled());
    // Row 0 of two has a row below it, so Down is enabled along with Delete. The click then turns
    // a.xsl, b.xsl into b.xsl, a.xsl, and that order is what gets written back.
    dialog.lstTemplates->item(0)->setSelected(true);
    EXPECT_TRUE(dialog.CmdDeleteTemplate->isEnabled());
    EXPECT_TRUE(dialog.CmdDown->isEnabled());
    dialog.CmdDown->click();
    dialog.SetOptionsFromControls();
    EXPECT_EQ(h.ProjectOptions().PrimaryTemplates, (std::vector<std::string>{"b.xsl", "a.xsl"}));
}

TEST(ProjectOptionsDialogTest, OkChecksOutputFolderAndTemplates) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    h.ProjectOptions().UseDefaultTemplates = false;
    TProjectOptionsDialog dialog(nullptr, h, 4, std::string());
    // Spaces alone count as blank.
    dialog.txtOutputRootDir->setText("   ");
    // The closer must exist before CheckOK, whose messages are modal and would otherwise hold the
    // test up.
    TModalCloser closer;
    EXPECT_FALSE(dialog.CheckOK());
    // Both messages appear, in this order: the first failure does not end the check. The dialog
    // then turns from page 4 to page 1, where the templates are chosen.
    EXPECT_EQ(closer.Texts, (QStringList{"\"Output root folder\" cannot be left blank", "No primary templates selected"}));
    EXPECT_EQ(dialog.PageControl()->currentIndex(), 1);
}

// "Default switches" changes the project at once, also when the dialog is
// then cancelled.
TEST(ProjectOptionsDialogTest, DefaultSwitchesButtonActsAtOnce) {
    TGuiHome home;
    TQsProjectOptionsHandler h(home.Root + "/p.orp", false);
    h.SetDefaults();
    // Both switches are set against their defaults, so the button has to clear one box and check
    // the other.
    SetSwitchValue(*h.ParserOptions().GlobSwitches, "R", "+");
    SetSwitchValue(*h.ParserOptions().GlobSwitches, "A", "-");
    TProjectOptionsDialog dialog(nullptr, h, 4, std::string());
    EXPECT_TRUE(dialog.SwitchFrame()->Box("R")->isChecked());
    dialog.CmdDefaultSwitches->click();
    EXPECT_FALSE(dialog.SwitchFrame()->Box("R")->isChecked());
    EXPECT_TRUE(dialog.SwitchFrame()->Box("A")->isChecked());
    dialog.reject();
    // A fresh list filled with the defaults is the yardstick, so the project's whole switch list
    // is compared and not just R and A.
    TSwitchList defaults;
    SetDefaultSwitches(defaults);
    EXPECT_TRUE(*h.ParserOptions().GlobSwitches == defaults);
}

TEST(SwitchFrameTest, TargetEnablesTheSwitchesItKnows) {
    TGuiHome home;
    TCompilerSwitchFrame frame;
    frame.InitiateSwitches(TCompilerVersion::BP7);
    for (const char* s : {"C", "H", "J", "M", "O", "U", "YD", "Z", "HINTS", "WARNINGS"})
        EXPECT_FALSE(frame.Box(s)->isEnabled()) << "BP7 " << s;
    for (const char* s : {"E", "F", "G", "K", "N", "S", "A", "R"}) EXPECT_TRUE(frame.Box(s)->isEnabled()) << "BP7 " << s;
    // The same frame is used again, so changing the target must enable boxes that BP7 had
    // disabled, such as HINTS, as well as disable others, such as E.
    frame.InitiateSwitches(TCompilerVersion::D6);
    for (const char* s : {"E", "F", "G", "K", "N", "S"}) EXPECT_FALSE(frame.Box(s)->isEnabled()) << "D6 " << s;
    for (const char* s : {"HINTS", "WARNINGS", "C", "YD", "H"}) EXPECT_TRUE(frame.Box(s)->isEnabled()) << "D6 " << s;
}

TEST(SwitchFrameTest, WritesEveryBoxBackAndReportsChanges) {
    TGuiHome home;
    TCompilerSwitchFrame frame;
    int changes = 0;
    // Counts the reported changes: the click on A raises it to 1, and the click on HINTS leaves it
    // there.
    frame.UpdateCallback = [&changes](QObject*) { ++changes; };
    TSwitchList list;
    list.Assign({"A-", "HINTS OFF", "R+"});
    frame.SetSwitchControlsFromOptions(list);
    EXPECT_FALSE(frame.Box("A")->isChecked());
    EXPECT_FALSE(frame.Box("HINTS")->isChecked());
    EXPECT_TRUE(frame.Box("R")->isChecked());
    frame.Box("A")->click();
    frame.Box("HINTS")->click();
    EXPECT_EQ(changes, 1);  // hints report no change
    frame.Box("T")->setChecked(true);
    frame.InitiateSwitches(TCompilerVersion::BP7);
    frame.Box("R")->setChecked(false);  // a disabled box is written as well
    // The list passed in still holds the old entries, and they are replaced: "A-" becomes "A+",
    // "HINTS OFF" becomes "HINTS ON" and "R+" becomes "R-". HINTS is disabled for BP7 and its
    // state is written all the same. SCOPEDENUMS was not in the list and is added to it.
    frame.SetOptionsFromSwitchControls(list);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A+", "HINTS ON", "R-", "SCOPEDENUMS OFF"}));
}

TEST(ParserFrameTest, TargetListAndItsEnablingRules) {
    TGuiHome home;
    TParserFrame frame;
    TParserOptions p;
    p.SetDefaults(true);
    p.Compiler = static_cast<TCompilerVersion>(88);  // not offered
    frame.SetParserControlsFromOptions(p);
    EXPECT_EQ(frame.SelectedIndex(), -1);
    EXPECT_TRUE(frame.rbBoth->isChecked());
    // findData returns a row, not a target number: the target numbered 90 sits in row 88. Rows and
    // numbers must not be mixed up, which is why D7 is looked up by its number further down.
    EXPECT_EQ(frame.cbCompiler->findData(90), 88);

    p.Compiler = TCompilerVersion::D7;
    p.SearchDirs = "/a;/b";
    frame.SetParserControlsFromOptions(p);
    // The tooltip shows one folder a line, with the semicolon turned into a line break.
    EXPECT_EQ(frame.txtSearchDirs->toolTip(), "/a\n/b");
    EXPECT_TRUE(frame.txtExcludedSearchDirs->toolTip().contains("Ortolane"));
    // Picking BP7 disables what it does not know.
    int reinit = 0;
    frame.ReInitiateCallback = [&reinit] { ++reinit; };
    frame.cbCompiler->setCurrentIndex(0);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the test sends it
    // itself to make the frame apply its rules.
    emit frame.cbCompiler->activated(0);
    EXPECT_EQ(reinit, 1);
    EXPECT_TRUE(frame.rbOnlySource->isChecked());
    EXPECT_FALSE(frame.rgFilesParsed->isEnabled());
    EXPECT_FALSE(frame.txtUnitAliases->isEnabled());
    EXPECT_FALSE(frame.chkProjSettings->isEnabled());
    EXPECT_FALSE(frame.chkAppendLibPath->isEnabled());
    EXPECT_FALSE(frame.txtIFExpressions->isEnabled());
    EXPECT_FALSE(frame.txtNamespaces->isEnabled());
    EXPECT_FALSE(frame.txtDefaultNamespace->isEnabled());
    frame.cbCompiler->setCurrentIndex(frame.cbCompiler->findData(static_cast<int>(TCompilerVersion::D7)));
    emit frame.cbCompiler->activated(frame.cbCompiler->currentIndex());
    // Going back to D7 enables the IF expressions again but not the namespaces, so each control
    // follows the target chosen and not a plain split between BP7 and the rest.
    EXPECT_TRUE(frame.txtIFExpressions->isEnabled());
    EXPECT_FALSE(frame.txtNamespaces->isEnabled());
}

TEST(ListEditorTest, CheckDialogWritesSubfolderMarker) {
    TGuiHome home;
    // The second "C:\B" is dropped, which leaves two rows. The marker becomes the row's check mark
    // and is left out of the folder's text, then put back when Items joins the rows.
    TSelectDialog dialog(nullptr, "C:\\A<+>;C:\\B;C:\\B", "h", "c", "hint", true, false, true);
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.List()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.LastSelectedFolder(), "C:\\A");
    EXPECT_EQ(dialog.Items(), "C:\\A<+>;C:\\B");
    dialog.List()->item(0)->setCheckState(Qt::Unchecked);
    dialog.List()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.Items(), "C:\\A;C:\\B<+>");
}

TEST(ListEditorTest, PlainDialogAddsDeletesAndMoves) {
    TGuiHome home;
    TSelectDialog empty(nullptr, "", "h", "c", "", false, false, false);
    // Add is disabled too, since the edit holds no text.
    for (const char* b : {"Delete", "Up", "Down", "Replace", "Add"}) EXPECT_FALSE(empty.Button(b)->isEnabled()) << b;
    EXPECT_TRUE(empty.LastSelectedFolder().isEmpty());

    TSelectDialog dialog(nullptr, "a;b;a", "h", "c", "", false, true, false);
    EXPECT_EQ(dialog.Items(), "a;b");
    // Add trims the text before it goes into the list. Replace, further down, keeps the spaces of
    // " x " as typed.
    dialog.Edit()->setText("  C:\\Src  ");
    dialog.CmdAddClick();
    EXPECT_EQ(dialog.Items(), "a;b;C:\\Src");
    dialog.Edit()->setText("c:\\src");
    // Entries are compared without regard to letter case, so "c:\src" counts as already present
    // and the list stays as it was.
    dialog.CmdAddClick();
    EXPECT_EQ(dialog.Items(), "a;b;C:\\Src");
    EXPECT_FALSE(dialog.Button("Replace")->isEnabled());  // same text but for letter case
    // The row added last is still the current one, so Up moves "C:\Src" from third place to
    // second.
    dialog.CmdUpClick();
    EXPECT_EQ(dialog.Items(), "a;C:\\Src;b");
    dialog.Edit()->setText(" x ");
    dialog.CmdReplaceClick();
    EXPECT_EQ(dialog.Items(), "a; x ;b");
    dialog.CmdDeleteClick();
    EXPECT_EQ(dialog.Items(), "a;b");
    // Deleting row 1 of three leaves the selection on row 1, which now holds "b".
    EXPECT_EQ(dialog.List()->currentRow(), 1);
}

TEST(ListEditorTest, FileListIsSortedWithoutDuplicates) {
    TGuiHome home;
    TSelectFilesDialog dialog(nullptr, "b.pas;a.pas", "h", "c", "", "", true);
    EXPECT_EQ(dialog.Items(), "a.pas;b.pas");
    // File names go in without their folders. A.PAS matches a.pas apart from letter case and the
    // second c.pas repeats the first, so one name is added out of three.
    dialog.AddFiles({"/x/c.pas", "/y/A.PAS", "/z/c.pas"});
    EXPECT_EQ(dialog.Items(), "a.pas;b.pas;c.pas");
}

// The list is sorted as a user reads it, letter case aside: a capital
// does not put a file before every lower-case one.
TEST(ListEditorTest, FileListSortsWithoutRegardToLetterCase) {
    TGuiHome home;
    TSelectFilesDialog dialog(nullptr, "b.pas;C.pas;a.pas", "h", "c", "", "", true);
    EXPECT_EQ(dialog.Items(), "a.pas;b.pas;C.pas");
    dialog.AddFiles({"/x/Ab.pas", "/y/z.pas"});
    // Ab.pas lands between a.pas and b.pas: at the second character "." sorts before "b".
    EXPECT_EQ(dialog.Items(), "a.pas;Ab.pas;b.pas;C.pas;z.pas");
}

TEST(PreferencesTest, EditsFourSettingsAndKeepsTheRest) {
    TGuiHome home;
    TQsAppOptions o;
    // Left and FontName are not edited by this test. They must come back unchanged, so the result
    // has to start from the options passed in and not from defaults.
    o.Left = 17;
    o.FontName = "Mono";
    o.AutoSave = true;
    TAppOptionsDialog dialog(nullptr, o);
    EXPECT_TRUE(dialog.chkAutoSave->isChecked());
    dialog.chkAutoSave->setChecked(false);
    dialog.chkInform->setChecked(false);
    dialog.chkLoadLatestProject->setChecked(false);
    dialog.txtChmCompilerPath->setText(" /usr/bin/chmcmd ");
    const TQsAppOptions r = dialog.GetOptions();
    EXPECT_FALSE(r.AutoSave);
    EXPECT_FALSE(r.InformNewVersions);
    EXPECT_FALSE(r.LoadLastProject);
    // The spaces around the path are kept: the text is taken as typed, without trimming.
    EXPECT_EQ(r.ChmCompilerPath, " /usr/bin/chmcmd ");
    EXPECT_EQ(r.Left, 17);
    EXPECT_EQ(r.FontName, "Mono");
}

}  // namespace
}  // namespace orl::test
