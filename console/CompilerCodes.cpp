#include "console/CompilerCodes.h"

#include <algorithm>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

namespace orl {

namespace {

// Where a target's code stands in the usage text: per version, in the order of
// the version's first target, its platforms in the order of TPlatformSuffix
// (a version's targets are not stored in that order).
std::pair<int, TPlatformSuffix> UsagePosition(TCompilerVersion Target) {
    const std::string_view label = TargetInfo(Target).VersionLabel;
    int first = 0;
    while (CompilerTargets[first].VersionLabel != label) ++first;
    return {first, PlatformSuffix(Target)};
}

}  // namespace

const std::vector<TCompilerCode>& CompilerCodes() {
    static const std::vector<TCompilerCode> codes = [] {
        std::vector<TCompilerCode> rows;
        for (const TCompilerTargetInfo& info : CompilerTargets)
            rows.push_back({info.SwitchCode, info.Version, info.CodeDescription, info.CodeListed});
        std::sort(rows.begin(), rows.end(), [](const TCompilerCode& a, const TCompilerCode& b) {
            return UsagePosition(a.Target) < UsagePosition(b.Target);
        });
        return rows;
    }();
    return codes;
}

TCompilerVersion CompilerFromSwitchCode(std::string_view Code) {
    const std::string upper = AsciiUpperCase(std::string(Code));
    for (const TCompilerCode& row : CompilerCodes())
        if (row.Code == upper) return row.Target;
    // The usage text lists the valid codes.
    throw EOwnHandledError("Invalid switch /C");
}

void WriteCompilerCodeTable(std::ostream& Out, int Indent, int ColumnWidth) {
    for (const TCompilerCode& row : CompilerCodes()) {
        if (!row.Listed) continue;
        std::string line(static_cast<size_t>(Indent), ' ');
        line += "/C";
        line += row.Code;
        const int width = static_cast<int>(row.Code.size()) + 2;
        if (width < ColumnWidth) line.append(static_cast<size_t>(ColumnWidth - width), ' ');
        line += row.Description;
        Out << line << '\n';
    }
}

}  // namespace orl
