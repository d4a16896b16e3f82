// What the run of a library folder tells of the folder's units it does not
// document: those it could not read, and the twins passed over for others.

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "project/LibraryFolder.h"
#include "project/NavHand.h"

namespace orl {

bool TQsProjectHandler::NoteLeftOutUnits(bool TakesTwins) {
    bool twinTaken = false;
    bool programChanged = false;
    for (const TCodeHandler::TUnreadUnit& unit : FCodeHandler->UnreadUnits()) {
        if (std::any_of(FLeftOutUnits.begin(), FLeftOutUnits.end(),
                        [&](const TLeftOutUnit& u) { return SameFileName(u.Path, unit.Path); }))
            continue;
        // The next of its name by path is the unit: read by this parse in its
        // place where it failed having left nothing, else by the next parse;
        // a unit that parse might read is read again, unless it has one.
        const bool readInPlace = !unit.TwinRead.empty() && FLibrary && TakeTwinOf(*FLibrary, unit.Path);
        const bool twin = !readInPlace && TakesTwins && FLibrary && TakeTwinOf(*FLibrary, unit.Path);
        if (!unit.Certain && !twin && !readInPlace) continue;
        twinTaken = twinTaken || twin;
        programChanged = programChanged || twin || readInPlace;
        std::string shown = unit.Path;
        const std::string folder = IncludeTrailingPathDelimiter(FLibraryFolder);
        if (shown.compare(0, folder.size(), folder) == 0) shown.erase(0, folder.size());
        FLeftOutUnits.push_back({unit.Path, shown, unit.Reason, {}});
        if (FUpdateCaptionProc)
            FUpdateCaptionProc("Warning: ", "Left out, the run could not read it: " + ControlCharsAsHex(shown) + ": " +
                                                unit.Reason);
    }
    if (programChanged) WriteLibraryMain(*FLibrary);
    return twinTaken;
}

namespace {

// The unit Name stands for through the aliases (A=B;C=D); empty for none.
std::string AliasOf(const std::string& Aliases, const std::string& Name) {
    std::size_t at = 0;
    while (at <= Aliases.size()) {
        std::size_t end = Aliases.find(';', at);
        if (end == std::string::npos) end = Aliases.size();
        const std::string entry = Trim(Aliases.substr(at, end - at));
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && SameTextUnicode(Trim(entry.substr(0, eq)), Name)) return Trim(entry.substr(eq + 1));
        at = end + 1;
    }
    return {};
}

}  // namespace

void TQsProjectHandler::TellUnitsNotDocumented() {
    if (!FLibrary) return;
    const std::string folder = IncludeTrailingPathDelimiter(FLibraryFolder);
    const auto shown = [&](std::string Path) {
        if (Path.compare(0, folder.size(), folder) == 0) Path.erase(0, folder.size());
        return ControlCharsAsHex(Path);
    };
    // Every unit the program names is documented, left out and named, or
    // named here with why it is not.
    std::unordered_set<std::string> leftOut;
    for (const TLeftOutUnit& unit : FLeftOutUnits) leftOut.insert(AsciiLowerCase(UnifyPathDelimiters(unit.Path)));
    const auto isLeftOut = [&](const std::string& Path) {
        return leftOut.count(AsciiLowerCase(UnifyPathDelimiters(Path))) > 0;
    };
    std::vector<std::string> lines = TwinWarnings(*FLibrary);
    // A twin the last parse read in a twin's place and left out stands
    // before the next, which no parse reads.
    for (std::size_t i = 0; i < FLibrary->Twins.size() && i < lines.size(); ++i) {
        const TLibraryFolder::TTwin& twin = FLibrary->Twins[i];
        const TLibraryUnit& unit = FLibrary->Units[twin.Unit];
        if (isLeftOut(unit.Path))
            lines[i] = "Unit " + twin.File.Name + " found twice, passed over: " + ControlCharsAsHex(twin.File.RelativePath) +
                       " (" + ControlCharsAsHex(unit.RelativePath) + " was read in its place and left out)";
    }
    for (const TLibraryUnit& unit : FLibrary->Units) {
        if (isLeftOut(unit.Path)) continue;
        std::string from;
        const std::string rel = ControlCharsAsHex(unit.RelativePath);
        switch (FCodeHandler->HowTaken(unit.Name, unit.Path, &from)) {
        case TCodeHandler::TUnitTaken::Documented:
        case TCodeHandler::TUnitTaken::LeftOut:
            continue;
        case TCodeHandler::TUnitTaken::Elsewhere:
            lines.push_back("Unit " + unit.Name + " found twice, passed over: " + rel + " (documented: " + shown(from) + ")");
            continue;
        case TCodeHandler::TUnitTaken::Excluded:
            lines.push_back("Passed over: " + rel + " (the project's excluded files name it: " +
                            ControlCharsAsHex(FCodeHandler->Globals().ExcludedFiles) + ")");
            continue;
        case TCodeHandler::TUnitTaken::NotReported:
            lines.push_back("Not documented: " + rel + " (its folder is excluded from the documentation)");
            continue;
        case TCodeHandler::TUnitTaken::NotRead:
            break;
        }
        // Two units read as one through the unit aliases (WinTypes and
        // WinProcs as Windows): the one read is documented.
        if (const std::string alias = AliasOf(FCodeHandler->GlobUnitAliases(), unit.Name); !alias.empty()) {
            const TCodeHandler::TUnitTaken taken = FCodeHandler->HowTaken(alias, std::string(), &from);
            if (taken == TCodeHandler::TUnitTaken::Elsewhere) {
                lines.push_back("Unit " + alias + " found twice, passed over: " + rel + " (" + unit.Name + " is read as " +
                                alias + " through the unit aliases; documented: " + shown(from) + ")");
                continue;
            }
            if (taken == TCodeHandler::TUnitTaken::Excluded) {
                lines.push_back("Passed over: " + rel + " (" + unit.Name + " is read as " + alias +
                                " through the unit aliases, and the project's excluded files name it)");
                continue;
            }
        }
        lines.push_back("Not documented: " + rel + (SameTextAscii(unit.Name, "System")
                                                        ? " (System is the compiler's own unit, which no run reads)"
                                                        : " (the run did not read it)"));
    }
    AddSettingWarnings(lines);
    if (FUpdateCaptionProc)
        for (const std::string& w : lines) FUpdateCaptionProc("Warning: ", w);
    FLibrary.reset();
}

}  // namespace orl
