/*
 * Stores the driver's services in the run's parts and uses them to build the numbered source
 * excerpt for a location.
 */
#include "parser/PParserServices.h"

#include <algorithm>
#include <cstdio>

#include "model/PAnalysisGlobals.h"

namespace orl {

void SetParserServices(TAnalysisGlobals& Run, IParserServices* Services) {
    Run.Parts().Get<detail::TInstalledServices>().Services = Services;
}

std::string GetSourceContext(TAnalysisGlobals& Run, const TLoc& Loc) {
    std::string result = "...\r\n";
    IParserServices* services = ParserServices(Run);
    // Without services or a defined location the result is just the two "..." lines.
    if (services == nullptr || Loc.IsUndefined()) return result + "...";
    const TExpandedLine first = std::max<TExpandedLine>(0, Loc.Line - 10);
    for (TExpandedLine line = first; line <= Loc.Line; ++line) {
        std::string text;
        if (!services->GetExpandedLine(TLoc{Loc.Module, line}, text)) break;
        // Numbered from one, as the message's own "row" is, so the two agree.
        char number[24];
        std::snprintf(number, sizeof number, "%-6d", services->Loc2RealLine(TLoc{Loc.Module, line}) + 1);
        result += number;
        result += text;
        result += "\r\n";
    }
    return result + "...";
}

TStringList& UsesInUnitNames(TAnalysisGlobals& Run) { return Run.UsesInUnitNames; }

TStringList& UsesInUnitPaths(TAnalysisGlobals& Run) { return Run.UsesInUnitPaths; }

}  // namespace orl
