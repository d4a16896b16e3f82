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

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/site/NSearchIndex.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/base/NUtils.h"
#include "foundation/ProcessHeap.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"
#include "options/NOptions.h"

namespace orl {

bool TSiteBuilder::AddSearchEntry(const TAbsElement* E, std::string_view Page, TSearchEntries& Entries,
                                  std::string& Scratch) const {
    std::string_view Name;
    std::string QualifiedName;
    // A type the run named ("@T0") is named as its page is headed, after the
    // element whose declaration holds it ("TTab's element record"): under
    // the holder's name it read as a second row of the holder.
    if (IsAnonymousType(E)) {
        Scratch = FAnonymousHolders ? FAnonymousHolders->TitleOf(E) : std::string();
        if (Scratch.empty()) return false;
        Name = Scratch;
        QualifiedName = Scratch;
    } else {
        Name = E->NameView(Scratch);
        // A routine, and what is declared in one, is named as the Routines
        // index names it: after the routine it is declared in
        // (TOwner.Method.Append), so that local routines of one name in two
        // methods read apart, and after the types its own type is nested in
        // (TOuter.TInner.Method).
        const auto* Base = ElemCast<TAbsBaseElement>(E);
        const bool Held = Base != nullptr && !E->IsExactlyModuleBlock() &&
                          (Base->SubProgOwner() != nullptr || E->IsSubprog());
        QualifiedName = Held ? TCodeHandler::OwnerChainName(E) : QualifiedNameOf(E);
        // A type nested in a type, and what it declares, is named after the
        // types it is nested in as well (TList.TEnumerator.FIndex), as its
        // routines are: a record type of one name nested in twenty classes
        // gave twenty rows that read alike.
        if (!Held && Base != nullptr) {
            std::string Chain = TCodeHandler::OwnerChainName(E);
            if (Chain.size() > QualifiedName.size() + 1 && Chain.ends_with("." + QualifiedName))
                QualifiedName = std::move(Chain);
        }
        // Nested routines of one name in two overloads (a helper each
        // version declares) read apart by the overload that holds them, as
        // the Routines index and the links' titles read them.
        const TAbsElement* Outer = Held ? Base->SubProgOwner() : nullptr;
        if (Outer != nullptr && Outer->IsSubprog()) {
            std::string Signed = SignedTitleOf(Outer);
            const std::string Module = FCodeHandler.GetModuleName(Outer);
            if (!Signed.empty() && !Module.empty() && Signed.starts_with(Module + "."))
                QualifiedName = Signed.substr(Module.size() + 1) + "." + std::string(Name);
        }
    }
    // As the element's page names its kind.
    const std::string Kind = KindWordOf(E);
    const std::string Module = E->IsExactlyModule() ? std::string() : FCodeHandler.GetModuleName(E);
    // What the Routines index adds to the name: the parameters of an
    // overload, " (class constructor)" for a class constructor, which reads
    // like the ordinary one; not a kind word, which the row shows anyway.
    std::string Signature = FSignatures.Title(E);
    if (const std::string Word = FSignatures.Kind(E); !Word.empty() && Signature.ends_with(Word))
        Signature.resize(Signature.size() - Word.size());
    Entries.Add(Name, QualifiedName, Kind, Module, Page, Signature);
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
            // A member of a type the run named is a row of the page that lists
            // it, as the export tells its owner: its holder's, else the
            // type's own (Spot: record ... end, where variables have no
            // pages); an enumeration's value one of the type's own, which
            // lists the values (Shade: (shLight, shDark) has no page by
            // default).
            if (FAnonymousHolders)
                Owner = FAnonymousHolders->ListerOfMember(E, Owner, HasPage);
            else if (TAnonymousHolders::ListedByHolder(E, Owner))
                Owner = nullptr;
        } else {
            Owner = GetModuleElement(FCodeHandler.Globals(), E->ModuleIndex());
        }
        if (Owner != nullptr && HasPage(Owner)) Rows.emplace_back(E, Owner);
    }
    return Rows;
}

bool TSiteBuilder::AddRowEntries(const TRowElements& Rows,
                                 const std::function<std::string_view(const TAbsElement*)>& PageOf,
                                 TSearchEntries& Entries, std::string& Scratch, const std::atomic<bool>* Stop) const {
    std::string Page;
    for (const auto& [E, Owner] : Rows) {
        if (Stop != nullptr && Stop->load(std::memory_order_relaxed)) return false;
        const std::string_view OwnerPage = PageOf(Owner);
        if (OwnerPage.empty()) continue;
        // The row on the owner's page carries the element's id.
        Page.assign(OwnerPage);
        Page += '#';
        Page += FIds.FindId(E);
        AddSearchEntry(E, Page, Entries, Scratch);
    }
    return true;
}

void TSiteBuilder::WorkersForked(std::vector<TAbsElement*> Queued) {
    if (!FOrlOptionsHandler.ProjectOptions().IncludeJS || FSearchAhead) return;
    // The pages are named here: the id table is this thread's (a document
    // handed out later may give an element its id). A page is its id's
    // number.
    std::vector<std::pair<std::uint32_t, const TAbsElement*>> Files;
    Files.reserve(Queued.size());
    for (const TAbsElement* E : Queued) {
        const std::string Id = FIds.FindId(E);
        std::uint32_t Number = 0;
        for (char C : Id) Number = Number * 16 + static_cast<std::uint32_t>(C <= '9' ? C - '0' : C - 'A' + 10);
        if (Number == 0) return;  // its page would be named later: the index is made at the end
        Files.emplace_back(Number, E);
    }
    // The queue sorted in place: a set of its elements took five times its
    // room, at the run's peak.
    std::sort(Queued.begin(), Queued.end());
    TRowElements Rows =
        RowElements([&](const TAbsElement* E) { return std::binary_search(Queued.begin(), Queued.end(), E); });
    decltype(Queued)().swap(Queued);
    // The entries are made beside the workers' documents, at the run's
    // peak: not on top of what the rows' search left.
    GiveBackFreePages();
    auto Ahead = std::make_unique<TSearchAhead>();
    TSearchAhead* A = Ahead.get();
    try {
        Ahead->Thread = std::thread([this, A, Files = std::move(Files), Rows = std::move(Rows)]() mutable {
            // Memory that runs out here, or any other failure, leaves the index
            // to be made at the end, where a failure is the run's (a thread's
            // own would end the program).
            try {
                // In the order of the paths of the documents made (all in one
                // folder): that of their file names, the ids' texts.
                const auto text = [](std::uint32_t Number, std::string& Out) {
                    Out.clear();
                    AppendIdText(Number, Out);
                };
                std::string X, Y;
                std::sort(Files.begin(), Files.end(), [&](const auto& L, const auto& R) {
                    text(L.first, X);
                    text(R.first, Y);
                    return X < Y;
                });
                // An entry for each page and each row, room taken at once:
                // grown by doubling, the entries of the rows of a large
                // module would be held twice.
                TSearchEntries Entries;
                Entries.Reserve(Files.size() + Rows.size());
                A->Order.reserve(Files.size());
                std::string Scratch, Page;
                for (const auto& [Number, E] : Files) {
                    if (A->Stop.load(std::memory_order_relaxed)) return;
                    A->Order.push_back(E);
                    text(Number, Page);
                    AddSearchEntry(E, Page, Entries, Scratch);
                }
                // The owners' pages by element.
                std::sort(Files.begin(), Files.end(),
                          [](const auto& L, const auto& R) { return L.second < R.second; });
                const bool Made = AddRowEntries(
                    Rows,
                    [&](const TAbsElement* Owner) -> std::string_view {
                        const auto It =
                            std::lower_bound(Files.begin(), Files.end(), Owner,
                                             [](const auto& F, const TAbsElement* O) { return F.second < O; });
                        if (It == Files.end() || It->second != Owner) return {};
                        text(It->first, Page);
                        return Page;
                    },
                    Entries, Scratch, &A->Stop);
                if (!Made) return;
                // Given back before the script is made.
                decltype(Files)().swap(Files);
                decltype(Rows)().swap(Rows);
                // What was freed goes back to the system before the script
                // takes more, and what the script's making freed after it.
                GiveBackFreePages();
                A->Script = SearchIndexScript(std::move(Entries), FileExtension());
                GiveBackFreePages();
                A->Done = true;
            } catch (...) {
                A->Done = false;
                std::string().swap(A->Script);
                decltype(A->Order)().swap(A->Order);
            }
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
    for (const std::string_view Path : ProducedDocs()) {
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
        TSearchEntries Entries;
        Entries.Reserve(Order.size() + Rows.size());
        for (std::size_t I = 0; I < Order.size(); ++I) AddSearchEntry(Order[I], Pages[I], Entries, Scratch);
        AddRowEntries(
            Rows,
            [&](const TAbsElement* Owner) -> std::string_view {
                const auto It = PageOf.find(Owner);
                return It == PageOf.end() ? std::string_view() : std::string_view(It->second);
            },
            Entries, Scratch);
        Script = SearchIndexScript(std::move(Entries), FileExtension());
    }
    const std::string File = OutputDir() + "_search.js";
    // Under its exact name, as the documents beside it: a look for another
    // spelling of it lists the whole folder.
    ReplaceFileBytesExact(File, Script);
    FCopiedFiles.push_back(File);
}

}  // namespace orl
