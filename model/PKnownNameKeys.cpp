#include "model/PKnownNameKeys.h"

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"

namespace orl {
namespace {

constexpr std::array<std::string_view, KnownNameCount> kNameTexts{
    "action", "afterconstruction", "align", "beforedestruction", "bordericons", "borderstyle",
    "bsdialog", "bsnone", "bssingle", "bssizeable", "bssizetoolwin", "bstoolwindow", "caption",
    "create", "datamoduleclose", "datamoduledestroy", "destroy", "dummy", "e", "exception",
    "execute", "exit", "false", "focuscontrol", "font.name", "format", "formclose",
    "formdestroy", "formstyle", "free", "freeandnil", "fsmdichild", "fsmdiform", "fsnormal",
    "fsstayontop", "height", "helpcontext", "helper", "hint", "index", "item", "left",
    "modalresult", "name", "onclick", "=", ">", ">=", "<", "<=", "<>", "parentshowhint",
    "podefault", "podefaultposonly", "podefaultsizeonly", "podesigned", "podesktopcenter",
    "pointer", "pomainformcenter", "poownerformcenter", "poscreencenter", "position",
    "register", "release", "result", "self", "sender", "shortcut", "showaccelchar",
    "showhint", "t", "taborder", "tabstop", "tbevel", "tbutton", "tbuttoncontrol",
    "tcomponent", "tcontrol", "tcustomcheckbox", "tcustomstatictext", "tdatamodule", "tform",
    "tformatsettings", "tlabel", "tlist", "tmenuitem", "top", "true", "tradiobutton",
    "tspeedbutton", "tstatictext", "tstringlist", "tthread", "twebmodule", "width", "x",
};

constexpr std::array<std::string_view, KnownValueCount> kValueTexts{
    "False", "True", "=", ">", ">=", "<", "<=", "<>", "??",
};


}  // namespace

std::string_view KnownNameText(TKnownName Name) { return kNameTexts[static_cast<std::size_t>(Name)]; }
std::string_view KnownValueText(TKnownValue Value) { return kValueTexts[static_cast<std::size_t>(Value)]; }

void RegisterKnownNameKeys(TSourceRun& Run, TStringTable& Names, TStringTable& Values) {
    detail::TKnownKeys& keys = Run.Parts().Get<detail::TKnownKeys>();
    for (std::size_t i = 0; i < kNameTexts.size(); ++i) keys.Names[i] = Names.AddNewString(kNameTexts[i]);
    for (std::size_t i = 0; i < kValueTexts.size(); ++i) keys.Values[i] = Values.AddNewString(kValueTexts[i]);
    // The code model keeps the few keys it compares with in slots of its own;
    // they are filled by the same registration, so the run has one set of keys.
    auto* model = dynamic_cast<TAnalysisGlobals*>(&Run);
    if (model != nullptr && &model->StringTable() == &Names) RegisterModelNameKeys(*model);
}

void ResetKnownNameKeys(TSourceRun& Run) {
    Run.Parts().Get<detail::TKnownKeys>() = detail::TKnownKeys();
    KnownNameKeys(Run) = TKnownNameKeys{};
}

}  // namespace orl
