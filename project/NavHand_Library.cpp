// What the run of a library folder tells of the folder's units it does not
// document: those it could not read, and the twins passed over for others.

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "project/LibraryFolder.h"
#include "project/NavHand.h"

namespace orl {

bool TQsProjectHandler::NoteLeftOutUnits() {
    bool twinTaken = false;
    for (const TCodeHandler::TUnreadUnit& unit : FCodeHandler->UnreadUnits()) {
        if (std::any_of(FLeftOutUnits.begin(), FLeftOutUnits.end(),
                        [&](const TLeftOutUnit& u) { return SameFileName(u.Path, unit.Path); }))
            continue;
        std::string shown = unit.Path;
        const std::string folder = IncludeTrailingPathDelimiter(FLibraryFolder);
        if (shown.compare(0, folder.size(), folder) == 0) shown.erase(0, folder.size());
        FLeftOutUnits.push_back({unit.Path, shown, unit.Reason, {}});
        if (FUpdateCaptionProc)
            FUpdateCaptionProc("Warning: ", "Left out, the run could not read it: " + ControlCharsAsHex(shown) + ": " +
                                                unit.Reason);
        // The next of its name by path is the unit, read by the next parse.
        if (FLibrary && TakeTwinOf(*FLibrary, unit.Path)) twinTaken = true;
    }
    if (twinTaken) WriteLibraryMain(*FLibrary);
    return twinTaken;
}

void TQsProjectHandler::TellTwins() {
    if (!FLibrary) return;
    const std::vector<std::string> twins = TwinWarnings(*FLibrary);
    AddSettingWarnings(twins);
    if (FUpdateCaptionProc)
        for (const std::string& w : twins) FUpdateCaptionProc("Warning: ", w);
    FLibrary.reset();
}

}  // namespace orl
