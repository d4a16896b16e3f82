// The search index of the site (NSearchIndex.h): the elements that got a
// document, by the names their pages show.

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "docwriter/NSearchIndex.h"
#include "docwriter/NSignature.h"
#include "docwriter/NSiteBui.h"
#include "docwriter/NUtils.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"
#include "options/NOptions.h"

namespace orl {

void TSiteBuilder::WriteSearchIndex() {
    if (!FOrlOptionsHandler.ProjectOptions().IncludeJS) return;
    std::vector<TSearchEntry> Entries;
    Entries.reserve(ProducedDocs().size());
    std::string Scratch;
    for (const std::string& Path : ProducedDocs()) {
        const std::size_t Slash = Path.find_last_of('/');
        std::string Page = Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
        Page.erase(std::min(Page.size(), Page.rfind('.')));
        TAbsElement* E = FIds.ElementOf(Page);
        if (E == nullptr) continue;  // a primary document
        TSearchEntry Entry;
        // A type the run named ("@T0") goes by the element whose declaration
        // holds it, as its page does.
        if (IsAnonymousType(E)) {
            const TAbsElement* Holder = FAnonymousHolders ? FAnonymousHolders->HolderOf(E) : nullptr;
            if (Holder == nullptr) continue;
            Entry.Name = std::string(Holder->NameView(Scratch));
            Entry.QualifiedName = Entry.Name;
        } else {
            Entry.Name = std::string(E->NameView(Scratch));
            Entry.QualifiedName = QualifiedNameOf(E);
        }
        Entry.Kind = GetElementKindName(*E);
        if (!E->IsExactlyModule()) Entry.Module = FCodeHandler.GetModuleName(E);
        Entry.Signature = OverloadSignature(E);
        Entry.Page = std::move(Page);
        Entries.push_back(std::move(Entry));
    }
    const std::string File = OutputDir() + "_search.js";
    // Under its exact name, as the documents beside it: a look for another
    // spelling of it lists the whole folder.
    ReplaceFileBytesExact(File, SearchIndexScript(std::move(Entries), FileExtension()));
    FCopiedFiles.push_back(File);
}

}  // namespace orl
