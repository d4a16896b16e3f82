/*
 * Builds a form of check boxes from a table of compiler switches and moves their states to and
 * from a switch list. The constructor files each box in FBoxes under its switch name, and the
 * methods that load and store walk that map. InitiateSwitches decides by target which boxes can be
 * clicked but leaves their checked states alone, so a disabled box still takes part in loading and
 * storing.
 */
#include "gui/PCoSwiFr.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace orl {

namespace {

struct TSwitchBox {
    const char* Switch;
    const char* Caption;
};
struct TSwitchGroup {
    const char* Title;
    int Row, Column, LeftCount;
    std::initializer_list<TSwitchBox> Boxes;
};

}  // namespace

TCompilerSwitchFrame::TCompilerSwitchFrame(QWidget* Parent) : QWidget(Parent) {
    const TSwitchGroup groups[] = {
        {"Code generation", 0, 0, 6,
         {{"A", "Aligned record fields ($A)"}, {"E", "Numeric emulation ($E)"}, {"F", "Force far calls ($F)"},
          {"G", "Generate 80286 code ($G)"}, {"K", "Smart callbacks ($K)"}, {"M", "Type info ($M)"},
          {"N", "Numeric coprocessor ($N)"}, {"O", "Optimization ($O)"}, {"U", "Pentium-safe FDIV ($U)"},
          {"W", "Stack frames ($W)"}, {"Z", "Word sized enumeration ($Z)"}}},
        {"Debugging", 0, 1, 5,
         {{"C", "Assertions ($C)"}, {"D", "Debug information ($D)"}, {"L", "Local symbols ($L)"},
          {"Y", "Reference info ($Y)"}, {"YD", "Definitions only ($YD)"}}},
        {"Syntax options", 1, 0, 4,
         {{"B", "Complete boolean eval ($B)"}, {"H", "Huge strings ($H)"}, {"J", "Assignable typed consts ($J)"},
          {"P", "Open parameters ($P)"}, {"T", "Typed @ operator ($T)"}, {"V", "Strict var-strings ($V)"},
          {"X", "Extended syntax ($X)"}}},
        {"Runtime errors", 1, 1, 4,
         {{"I", "I/O checking ($I)"}, {"Q", "Overflow checking ($Q)"}, {"R", "Range checking ($R)"},
          {"S", "Stack-overflow checking ($S)"}}},
        {"Hints and warnings", 2, 0, 2,
         {{"HINTS", "Output hints ($HINTS)"}, {"WARNINGS", "Output warnings ($WARNINGS)"}}},
    };
    auto* grid = new QGridLayout(this);
    for (const TSwitchGroup& g : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(g.Title), this);
        auto* inner = new QGridLayout(box);
        int i = 0;
        for (const TSwitchBox& s : g.Boxes) {
            auto* check = new QCheckBox(QString::fromLatin1(s.Caption), box);
            const QString name = QString::fromLatin1(s.Switch);
            check->setObjectName(QStringLiteral("chk") + (name == "HINTS" ? QStringLiteral("Hints")
                                                           : name == "WARNINGS" ? QStringLiteral("Warnings") : name));
            // The first LeftCount boxes fill column 0 and the rest start again at row 0 of column
            // 1. In "Code generation", with 6 on the left, N has index 6 and lands in row 0,
            // column 1.
            inner->addWidget(check, i < g.LeftCount ? i : i - g.LeftCount, i < g.LeftCount ? 0 : 1);
            FBoxes[name] = check;
            // Hints and warnings report no change.
            if (name != "HINTS" && name != "WARNINGS")
                connect(check, &QCheckBox::clicked, this, [this, check] {
                    // Qt emits clicked for the user's clicks and not for setChecked, so loading
                    // options does not call back. The callback is tested at click time, so it may
                    // be assigned after construction.
                    if (UpdateCallback) UpdateCallback(check);
                });
            ++i;
        }
        grid->addWidget(box, g.Row, g.Column);
    }
    // The groups use rows 0 to 2; the empty row 3 takes the spare height.
    grid->setRowStretch(3, 1);
}

QCheckBox* TCompilerSwitchFrame::Box(const QString& Switch) const {
    auto it = FBoxes.find(Switch);
    return it == FBoxes.end() ? nullptr : it->second;
}

void TCompilerSwitchFrame::InitiateSwitches(TCompilerVersion Compiler) {
    using V = TCompilerVersion;
    const int c = static_cast<int>(Compiler);
    // Targets are compared by enumerator value, so these ranges rely on TCompilerVersion rising
    // from older to newer compilers.
    auto at = [c](V v) { return c >= static_cast<int>(v); };
    auto enable = [this](const char* names, bool on) {
        // Names must be separated by single blanks and exist in the constructor's table, because
        // Box gives null for others, including an empty name.
        for (const QString& n : QString::fromLatin1(names).split(' ')) Box(n)->setEnabled(on);
    };
    enable("A B D I L P Q R T V W X Y", true);
    enable("E", Compiler == V::BP7);
    enable("F G K N S", c <= static_cast<int>(V::D1));
    enable("M U Z", Compiler != V::BP7);
    enable("H J O", at(V::D2));
    enable("C YD", at(V::D4));
    enable("HINTS WARNINGS", at(V::D6));
}

void TCompilerSwitchFrame::SetSwitchControlsFromOptions(const TSwitchList& Switches) {
    for (auto& [name, box] : FBoxes) {
        // Three spellings count as checked: "HINTS ON" for the two word switches, a bare "YD", and
        // a letter with a plus such as "A+". A switch missing from the list clears its box.
        if (name == "HINTS" || name == "WARNINGS")
            box->setChecked(Switches.Contains((name + QStringLiteral(" ON")).toStdString()));
        else if (name == "YD")
            box->setChecked(Switches.Contains("YD"));
        else
            box->setChecked(Switches.Contains((name + '+').toStdString()));
    }
}

void TCompilerSwitchFrame::SetOptionsFromSwitchControls(TSwitchList& Switches) const {
    for (auto& [name, box] : FBoxes) {
        // YD carries no value in the list: its presence alone means checked, so it is handled
        // after the loop.
        if (name == "YD") continue;
        const bool on = box->isChecked();
        if (name == "HINTS" || name == "WARNINGS")
            SetSwitchValue(Switches, name.toStdString(), on ? "ON" : "OFF");
        else
            SetSwitchValue(Switches, name.toStdString(), on ? "+" : "-");
    }
    // This entry has no check box and is added on each call.
    Switches.Add("SCOPEDENUMS OFF");
    if (Box("YD")->isChecked()) Switches.Add("YD");
}

}  // namespace orl
