#include "parser/PParserServices.h"

#include <algorithm>
#include <cstdio>

#include "model/PAnalysisGlobals.h"

namespace orl {
namespace {
IParserServices* gServices = nullptr;
}  // namespace

IParserServices* ParserServices() { return gServices; }
void SetParserServices(IParserServices* Services) { gServices = Services; }

std::string GetSourceContext(const TLoc& Loc) {
    std::string result = "...\r\n";
    if (gServices == nullptr || Loc.IsUndefined()) return result + "...";
    const TExpandedLine first = std::max<TExpandedLine>(0, Loc.Line - 10);
    for (TExpandedLine line = first; line <= Loc.Line; ++line) {
        std::string text;
        if (!gServices->GetExpandedLine(TLoc{Loc.Module, line}, text)) break;
        // Numbered from one, as the message's own "row" is, so the two agree.
        char number[24];
        std::snprintf(number, sizeof number, "%-6d", gServices->Loc2RealLine(TLoc{Loc.Module, line}) + 1);
        result += number;
        result += text;
        result += "\r\n";
    }
    return result + "...";
}

TStringList& UsesInUnitNames() { return AnalysisGlobals->UsesInUnitNames; }

TStringList& UsesInUnitPaths() { return AnalysisGlobals->UsesInUnitPaths; }

}  // namespace orl
