// The search index of the site (NSearchIndex.h): the elements that got a
// document, by the names their pages show.
//
// Making it takes a twentieth of a second on a library of 15,000 pages, and
// it waits for the last document. While worker processes make the documents,
// this process has nothing to do but hand them out: the index of the
// documents queued when the workers started is made then, on a thread, and
// taken at the end when the documents made are exactly those. Otherwise
// (documents queued later, a document given up, no worker processes) it is
// made at the end from the documents made, as it always gives the same
// script for the same documents.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/site/NSearchIndex.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/base/NUtils.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"
#include "options/NOptions.h"

namespace orl {

bool TSiteBuilder::SearchEntryOf(const TAbsElement* E, std::string Page, TSearchEntry& Entry,
                                 std::string& Scratch) const {
    // A type the run named ("@T0") goes by the element whose declaration
    // holds it, as its page does.
    if (IsAnonymousType(E)) {
        const TAbsElement* Holder = FAnonymousHolders ? FAnonymousHolders->HolderOf(E) : nullptr;
        if (Holder == nullptr) return false;
        Entry.Name = std::string(Holder->NameView(Scratch));
        Entry.QualifiedName = Entry.Name;
    } else {
        Entry.Name = std::string(E->NameView(Scratch));
        // A routine, and what is declared in one, is named as the Routines
        // index names it: after the routine it is declared in
        // (TOwner.Method.Append), so that local routines of one name in two
        // methods read apart, and after the types its own type is nested in
        // (TOuter.TInner.Method).
        const auto* Base = ElemCast<TAbsBaseElement>(E);
        const bool Held = Base != nullptr && !E->IsExactlyModuleBlock() &&
                          (Base->SubProgOwner() != nullptr || E->IsSubprog());
        Entry.QualifiedName = Held ? TCodeHandler::OwnerChainName(E) : QualifiedNameOf(E);
    }
    // The export gives an operator no kind word; its rows and pages say
    // "Operator".
    Entry.Kind = E->IsExactlyOperator() ? std::string("Operator") : GetElementKindName(*E);
    if (!E->IsExactlyModule()) Entry.Module = FCodeHandler.GetModuleName(E);
    Entry.Signature = OverloadSignature(E);
    Entry.Page = std::move(Page);
    return true;
}

TSiteBuilder::TRowElements TSiteBuilder::RowElements(const std::function<bool(const TAbsElement*)>& HasPage) const {
    TRowElements Rows;
    static const char Hex[] = "0123456789ABCDEF";
    const std::size_t Count = FIds.Count();
    std::string Id;
    for (std::size_t Number = 1; Number <= Count; ++Number) {
        Id.clear();
        for (std::size_t N = Number; N != 0; N /= 16) Id.insert(Id.begin(), Hex[N % 16]);
        const TAbsElement* E = FIds.ElementOf(Id);
        if (E == nullptr) continue;
        if (!(E->IsExactlyField() || E->IsExactlyProperty() || E->IsExactlyConstant() || E->IsExactlyVariable() ||
              E->IsExactlyOperator()))
            continue;
        if (HasPage(E) || !ElemIsReported(E, FCodeHandler)) continue;
        const auto* Base = static_cast<const TAbsBaseElement*>(E);
        // A routine's own constants and variables have no row of their own.
        if (Base->SubProgOwner() != nullptr) continue;
        // A member copied into a generic's instance is found once, as the
        // generic's own member, under the type that declares it.
        if (IsGenericCopy(E)) continue;
        const TAbsElement* Owner = Base->Owner();
        if (Owner != nullptr && IsGenericCopy(Owner)) continue;
        if (Owner != nullptr) {
            Owner = DocumentedElement(Owner);
            if (IsAnonymousType(Owner)) Owner = FAnonymousHolders ? FAnonymousHolders->HolderOf(Owner) : nullptr;
        } else {
            Owner = GetModuleElement(FCodeHandler.Globals(), E->ModuleIndex());
        }
        if (Owner != nullptr && HasPage(Owner)) Rows.emplace_back(E, Owner);
    }
    return Rows;
}

void TSiteBuilder::AddRowEntries(const TRowElements& Rows,
                                 const std::unordered_map<const TAbsElement*, std::string>& Pages,
                                 std::vector<TSearchEntry>& Entries, std::string& Scratch) const {
    for (const auto& [E, Owner] : Rows) {
        const auto It = Pages.find(Owner);
        if (It == Pages.end()) continue;
        TSearchEntry Entry;
        // The row on the owner's page carries the element's id.
        if (SearchEntryOf(E, It->second + "#" + FIds.FindId(E), Entry, Scratch)) Entries.push_back(std::move(Entry));
    }
}

void TSiteBuilder::WorkersForked(std::vector<TAbsElement*> Queued) {
    if (!FOrlOptionsHandler.ProjectOptions().IncludeJS || FSearchAhead) return;
    // The pages are named here: the id table is this thread's (a document
    // handed out later may give an element its id).
    const std::string Extension = "." + FileExtension();
    std::vector<std::pair<std::string, const TAbsElement*>> Files;
    Files.reserve(Queued.size());
    for (const TAbsElement* E : Queued) {
        std::string Id = FIds.FindId(E);
        if (Id == "0") return;  // its page would be named later: the index is made at the end
        Files.emplace_back(std::move(Id) + Extension, E);
    }
    std::unordered_set<const TAbsElement*> Queue(Queued.begin(), Queued.end());
    TRowElements Rows = RowElements([&](const TAbsElement* E) { return Queue.count(E) != 0; });
    auto Ahead = std::make_unique<TSearchAhead>();
    TSearchAhead* A = Ahead.get();
    try {
        Ahead->Thread = std::thread([this, A, Extension, Files = std::move(Files), Rows = std::move(Rows)]() mutable {
            // In the order of the paths of the documents made (all in one
            // folder): that of their file names.
            std::sort(Files.begin(), Files.end());
            // An entry for each page and each row: grown by doubling, the
            // entries of the rows of a large module would be held twice.
            std::vector<TSearchEntry> Entries;
            Entries.reserve(Files.size() + Rows.size());
            A->Order.reserve(Files.size());
            std::string Scratch;
            std::unordered_map<const TAbsElement*, std::string> Pages;
            for (auto& [File, E] : Files) {
                if (A->Stop.load(std::memory_order_relaxed)) return;
                A->Order.push_back(E);
                TSearchEntry Entry;
                File.resize(File.size() - Extension.size());
                Pages.emplace(E, File);
                if (SearchEntryOf(E, std::move(File), Entry, Scratch)) Entries.push_back(std::move(Entry));
            }
            AddRowEntries(Rows, Pages, Entries, Scratch);
            // Given back before the script is made, the larger part.
            decltype(Files)().swap(Files);
            decltype(Rows)().swap(Rows);
            decltype(Pages)().swap(Pages);
            A->Script = SearchIndexScript(std::move(Entries), FileExtension());
            A->Done = true;
        });
    } catch (const std::system_error&) {
        return;  // made at the end
    }
    FSearchAhead = std::move(Ahead);
}

std::unique_ptr<TSiteBuilder::TSearchAhead> TSiteBuilder::EndSearchAhead() {
    std::unique_ptr<TSearchAhead> Ahead = std::move(FSearchAhead);
    if (Ahead && Ahead->Thread.joinable()) {
        if (IsCancelled() || DocumentsAbandoned()) Ahead->Stop = true;
        Ahead->Thread.join();
    }
    return Ahead;
}

void TSiteBuilder::WriteSearchIndex() {
    const std::unique_ptr<TSearchAhead> Ahead = EndSearchAhead();
    if (!FOrlOptionsHandler.ProjectOptions().IncludeJS) return;
    std::vector<const TAbsElement*> Order;
    std::vector<std::string> Pages;
    Order.reserve(ProducedDocs().size());
    Pages.reserve(ProducedDocs().size());
    for (const std::string& Path : ProducedDocs()) {
        std::string Page = ExtractFileNameWithoutExt(Path);
        const TAbsElement* E = FIds.ElementOf(Page);
        if (E == nullptr) continue;  // a primary document
        Order.push_back(E);
        Pages.push_back(std::move(Page));
    }
    std::string Script;
    if (Ahead && Ahead->Done && Ahead->Order == Order) {
        Script = std::move(Ahead->Script);
    } else {
        std::string Scratch;
        std::unordered_map<const TAbsElement*, std::string> PageOf;
        for (std::size_t I = 0; I < Order.size(); ++I) PageOf.emplace(Order[I], Pages[I]);
        const TRowElements Rows = RowElements([&](const TAbsElement* E) { return PageOf.count(E) != 0; });
        std::vector<TSearchEntry> Entries;
        Entries.reserve(Order.size() + Rows.size());
        for (std::size_t I = 0; I < Order.size(); ++I) {
            TSearchEntry Entry;
            if (SearchEntryOf(Order[I], std::move(Pages[I]), Entry, Scratch)) Entries.push_back(std::move(Entry));
        }
        AddRowEntries(Rows, PageOf, Entries, Scratch);
        Script = SearchIndexScript(std::move(Entries), FileExtension());
    }
    const std::string File = OutputDir() + "_search.js";
    // Under its exact name, as the documents beside it: a look for another
    // spelling of it lists the whole folder.
    ReplaceFileBytesExact(File, Script);
    FCopiedFiles.push_back(File);
}

}  // namespace orl
