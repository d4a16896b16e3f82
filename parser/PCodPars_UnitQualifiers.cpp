// Unit names used as qualifiers: which module "SysUtils.", "System.SysUtils."
// or the module's own name in front of a name stands for.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PNamspac.h"

namespace orl {
namespace {

constexpr TModIndex kSystemModule = 1;

bool IsKnownNamespace(const TAnalysisGlobals& Run, const std::string& Text) {
    if (Run.NamespaceHandler.Get() == nullptr) return false;
    return Run.NamespaceHandler.Get()->IsNameSpace(Text);
}

}  // namespace

TModIndex TCodeParser::GetUnitModIndex(const std::string& Text) {
    const std::string rest = StartsWithNoCase(Text, "System.") ? Text.substr(7) : std::string();
    if (Text.empty() || SameTextAscii(Text, FModuleName) || SameTextAscii(rest, FModuleName)) return FModIndex;
    TModIndex found = FindUnitInUsesList(FUsesIntf, Text, rest);
    if (found == -1) found = FindUnitInUsesList(FUsesImpl, Text, rest);
    if (found == -1 && SameTextAscii(Text, "System")) return kSystemModule;
    return found;
}

TModIndex TCodeParser::FindUnitInUsesList(const IAutoStringList& List, const std::string& Text,
                                          const std::string& Rest) {
    if (!List) return -1;
    IParserServices* services = ParserServices(FRun);
    for (int i = 0; i < List->Count(); ++i) {
        const TModIndex index = ObjectToModIndex(List->GetObject(i));
        std::string_view full;
        std::string_view last;
        if (index == -1) {
            last = "System";
        } else {
            IParserSourceModule* module = services != nullptr ? services->GetSrcModuleByIndex(index) : nullptr;
            if (module == nullptr || !module->CodeLoaded()) continue;
            full = module->Name();
            // The part after the last dot (the whole name without one).
            last = full;
            if (const std::size_t dot = last.rfind('.'); dot != std::string_view::npos) last.remove_prefix(dot + 1);
        }
        const bool sameLast = SameTextAscii(Text, last);
        if ((sameLast && full.empty()) ||
            (sameLast && full.find('.') != std::string_view::npos && IsKnownNamespace(FRun, BeforeLastChar('.', full))) ||
            (!Rest.empty() && SameTextAscii(Rest, last)) || (!full.empty() && SameTextAscii(Text, full)))
            return index;
    }
    return -1;
}

}  // namespace orl
