#pragma once
// One check box per compiler switch that conditional compilation can test,
// enabled for the switches the chosen target knows.

#include <QWidget>
#include <functional>
#include <map>

#include "source/SwitchList.h"
#include "source/Virelan.DelphiUtils.h"

class QCheckBox;

namespace orl {

class TCompilerSwitchFrame : public QWidget {
    Q_OBJECT
public:
    explicit TCompilerSwitchFrame(QWidget* Parent = nullptr);

    void InitiateSwitches(TCompilerVersion Compiler);
    void SetSwitchControlsFromOptions(const TSwitchList& Switches);
    void SetOptionsFromSwitchControls(TSwitchList& Switches) const;
    // "A" … "Z", "YD", "HINTS", "WARNINGS".
    QCheckBox* Box(const QString& Switch) const;

    std::function<void(QObject*)> UpdateCallback;

private:
    std::map<QString, QCheckBox*> FBoxes;
};

}  // namespace orl
