// The used units, include files and form files a run did not find.

#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/UnicodeCase.h"

namespace orl {

std::vector<TCodeHandler::TMissingFile> TCodeHandler::MissingFiles() const {
    std::vector<TMissingFile> out;
    std::unordered_map<std::string, std::size_t> at;  // kind and name, letter case aside, to its entry
    const auto entry = [&](TMissingKind Kind, const std::string& Name) -> std::size_t {
        const std::string key = std::to_string(static_cast<int>(Kind)) + ':' + UnicodeUpperCase(Name);
        const auto [it, first] = at.try_emplace(key, out.size());
        if (first) out.push_back({Kind, Name, {}});
        return it->second;
    };
    const auto wantedBy = [](TMissingFile& File, const std::string& Module) {
        for (const std::string& m : File.WantedBy)
            if (m == Module) return;
        File.WantedBy.push_back(Module);
    };
    // The modules whose own unit file was missed, by index; the modules that
    // name them are found through their uses clauses below.
    std::unordered_map<TModIndex, std::size_t> missedUnits;
    for (int i = 0; i < FModules->Count(); ++i) {
        const TSourceModule* m = FModules->GetSrcModule(i);
        if (m == nullptr) continue;
        for (const TFileNotFound& f : m->FilesNotFound()) {
            if (f.Excluded || !m->SourcePaths().empty()) continue;
            // A folder named as the unit's file is named by its path.
            if (f.Kind == TMissingKind::Unit || f.Kind == TMissingKind::UnitFolder)
                missedUnits.try_emplace(m->ModuleIndex(),
                                        entry(f.Kind, f.Kind == TMissingKind::Unit ? f.Name : f.Folder));
        }
    }
    for (int i = 0; i < FModules->Count(); ++i) {
        const TSourceModule* m = FModules->GetSrcModule(i);
        if (m == nullptr) continue;
        for (const IAutoStringList* uses : {&m->UsesIntf(), &m->UsesImpl()}) {
            if (!*uses) continue;
            for (int k = 0; k < (*uses)->Count(); ++k) {
                const auto it = missedUnits.find(ObjectToModIndex((*uses)->GetObject(k)));
                if (it != missedUnits.end()) wantedBy(out[it->second], m->Name());
            }
        }
        // Include files as their warnings name them (the same directives:
        // active and outside comments), a folder so named told apart.
        const std::vector<std::string>& files = m->WarningFiles();
        const std::vector<TMissingKind>& kinds = m->WarningKinds();
        for (std::size_t w = 0; w < files.size(); ++w)
            if (!files[w].empty())
                wantedBy(out[entry(w < kinds.size() ? kinds[w] : TMissingKind::Include, files[w])], m->Name());
        for (const TFileNotFound& f : m->FilesNotFound()) {
            if (f.Excluded) continue;
            if (f.Kind == TMissingKind::Form) wantedBy(out[entry(f.Kind, f.Name)], m->Name());
            if (f.Kind == TMissingKind::FormFolder) wantedBy(out[entry(f.Kind, f.Folder)], m->Name());
        }
    }
    return out;
}

}  // namespace orl
