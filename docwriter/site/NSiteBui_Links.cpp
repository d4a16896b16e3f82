// The links of the site builder's documents.

#include <array>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/base/NUtils.h"
#include "model/PCodElem.h"
#include "options/NOptions.h"

namespace orl {

namespace {

// What a link to Elem leads to: a generic copy's declaration; for the
// signature routine of a procedural type (a call through an event or a
// routine variable), the type. A signature without a type of its own stays
// itself and gets no link.
TAbsElement* LinkTarget(TAbsElement* Elem) {
    Elem = DocumentedElement(Elem);
    if (!IsSignatureRoutine(Elem)) return Elem;
    TAbsElement* Type = static_cast<TAbsBaseElement*>(Elem)->PasType();
    if (Type != nullptr && Type->IsExactlyType() && Type->TypeKind() == ktProceduralType &&
        static_cast<TAbsTypedElement*>(Type)->ProcTypeSub() == Elem)
        return Type;
    return Elem;
}

// The link Memo keeps for Elem, made by Make until it is kept (see
// TLinkMemo::Keep, which takes Elem's id number from Ids); what making it
// queued is queued again by Queue each time, as a link made anew would.
template <class TMake, class TQueue>
std::string MemoisedLink(TLinkMemo& Memo, const TElementIds& Ids, const TAbsElement* Elem, TMake Make, TQueue Queue) {
    const TLinkMemo::TLink* Link = Memo.Find(Elem);
    TLinkMemo::TLink Made;  // lives on for Link when not kept
    if (Link == nullptr) {
        Made.Html = Make(Made.Queued);
        Link = &Memo.Keep(Elem, std::move(Made), Ids.NumberOf(Elem));
    }
    for (TAbsElement* Queued : Link->Queued)
        if (Queued != nullptr) Queue(Queued);
    return Link->Html;
}

}  // namespace

// ---------------------------------------------------------------------------
// Links

// Documents link to the same elements again and again: an element whose
// link this process queued already is not handed to the queue again, which
// would only find it known. (An element without an id of its own, or given
// one while the documents are made, always is.)
void TSiteBuilder::QueueLinked(TAbsElement* Elem) {
    const std::uint32_t Number = FIds.NumberOf(Elem);
    if (!FLinkedQueued.FirstTime(Number)) return;
    // An element with a bit comes this far once in the process.
    if (FLinkedQueued.Covers(Number)) AddToPendingListOnce(Elem);
    else AddToPendingList(Elem);
}

// Every link is titled by its element's module and qualified name, also
// within the element's own module: the title names the element wherever
// its link is read. (LinkToElement keeps each element's link for every
// module alike.)
std::string TSiteBuilder::LinkTitle(const TAbsElement* Elem, TModIndex) const { return TitleOf(Elem); }

std::string TSiteBuilder::QualifiedNameOf(const TAbsElement* Elem) const {
    const auto* Base = ElemCast<TAbsBaseElement>(Elem);
    const TAbsElement* Owner = Base != nullptr ? Base->Owner() : nullptr;
    if (!IsAnonymousType(Owner)) return Elem->QualifiedName();
    const TAbsElement* Holder = FAnonymousHolders ? FAnonymousHolders->HolderOf(Owner) : nullptr;
    if (Holder == nullptr) return Elem->Name();
    // After all that holds the holder (TOwner.FPoint.X, TRec.Mode.mOn), as
    // its page is headed: the fields of two classes' FPoint read alike.
    return FAnonymousHolders->HolderName(Holder) + "." + Elem->Name();
}

std::string TSiteBuilder::TitleOf(const TAbsElement* Elem) const {
    const auto* Base = ElemCast<TAbsBaseElement>(Elem);
    if (Base == nullptr || !IsAnonymousType(Base->Owner()) || Elem->ModuleIndex() == -1)
        return FCodeHandler.GetTitle(Elem);
    return FCodeHandler.GetModuleName(Elem) + "." + QualifiedNameOf(Elem);
}

// Links name elements as declared (TItemList<T>); a generic instance or a
// member copied into one links to the generic declaration.
// Listings and declarations link every name they show: made once in a
// process for each element named, as call trees' links are. A link is the
// same within every module (see LinkTitle).
std::string TSiteBuilder::LinkToElement(TAbsElement* Elem, TModIndex Within) {
    if (Elem == nullptr) return {};
    return MemoisedLink(FElementLinks, FIds, Elem, [&](std::array<TAbsElement*, 2>& Queued) {
        return MakeElementLink(Elem, Within, Queued);
    }, [this](TAbsElement* Queued) { QueueLinked(Queued); });
}

std::string TSiteBuilder::MakeElementLink(TAbsElement* Elem, TModIndex Within, std::array<TAbsElement*, 2>& Queued) {
    TAbsElement* const Named = Elem;
    Elem = LinkTarget(Elem);
    if (IsSignatureRoutine(Elem) || !IsHyperlinked(Elem, FOrlOptionsHandler.ProjectOptions(), FCodeHandler))
        return HtmlEncode(Named->Name());
    Queued[0] = Elem;
    return MakeAnchor(FIds.IdOf(Elem) + "." + FileExtension(), Elem->Name(), true, FTarget, LinkTitle(Elem, Within));
}

// A call tree's links are titled as any link; one of overloads adds its
// parameters, which tell them apart. Made once in a process for each
// routine (call trees ask for each many times over), what they queue
// queued again each time as before.
std::string TSiteBuilder::LinkToSubprog(TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    return MemoisedLink(FSubprogLinks, FIds, Elem, [&](std::array<TAbsElement*, 2>& Queued) {
        return MakeSubprogLink(Elem, Queued);
    }, [this](TAbsElement* Queued) { QueueLinked(Queued); });
}

std::string TSiteBuilder::MakeSubprogLink(TAbsElement* Elem, std::array<TAbsElement*, 2>& Queued) {
    Elem = LinkTarget(Elem);
    // A call through a variable (field, property) of a procedural type
    // written in its declaration: the signature has no name, the variable
    // is what the code calls.
    if (IsSignatureRoutine(Elem) && FAnonymousHolders)
        if (auto* Holder = const_cast<TAbsElement*>(FAnonymousHolders->HolderOfSignature(Elem))) {
            if (!IsHyperlinked(Holder, FOrlOptionsHandler.ProjectOptions(), FCodeHandler) || !HasRecord(Holder))
                return HtmlEncode(Holder->Name());
            Queued = {Holder, nullptr};
            return MakeAnchor(FIds.IdOf(Holder) + "." + FileExtension(), Holder->Name(), true, FTarget,
                              TitleOf(Holder));
        }
    const TQsProjectOptions& O = FOrlOptionsHandler.ProjectOptions();
    // A routine the export left out (a local routine, a name holding
    // "Dummy") has no page to link to.
    const bool Linked = !IsSignatureRoutine(Elem) && IsHyperlinked(Elem, O, FCodeHandler) && HasRecord(Elem);
    auto Anchor = [&](TAbsElement* X, const std::string& Text, const std::string& Title) {
        return MakeAnchor(FIds.IdOf(X) + "." + FileExtension(), Text, true, FTarget, Title);
    };
    auto RoutineTitle = [&](TAbsElement* X) {
        std::string Signed = SignedTitleOf(X);
        return !Signed.empty() ? Signed : TitleOf(X);
    };
    std::string Result;
    TAbsElement* Owner = Elem->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(Elem)->Owner() : nullptr;
    // A procedural type declared inside a class has no owner of its own:
    // it is named after the class it is declared in.
    if (Owner == nullptr && Elem->IsExactlyType() && Elem->HasFlag(efNestedType))
        Owner = static_cast<TPascalType*>(Elem)->NestedOuter();
    if (Elem->IsExactlyModuleBlock()) {
        const std::string Text = FCodeHandler.GetModuleName(Elem) + "." + Elem->QualifiedName();
        Result = Linked ? Anchor(Elem, Text, TitleOf(Elem)) : HtmlEncode(Text);
    } else if (Owner != nullptr) {
        Owner = DocumentedElement(Owner);
        const std::string OwnerName = Owner->Name();
        const std::string Name = Elem->Name();
        if (IsHyperlinked(Owner, O, FCodeHandler) && HasRecord(Owner)) {
            Result = Anchor(Owner, OwnerName, TitleOf(Owner)) + "." +
                     (Linked ? Anchor(Elem, Name, RoutineTitle(Elem)) : HtmlEncode(Name));
            Queued[0] = Owner;
        } else {
            Result = HtmlEncode(OwnerName) + "." + HtmlEncode(Name);
        }
    } else {
        const std::string Name = Elem->Name();
        Result = Linked ? Anchor(Elem, Name, RoutineTitle(Elem)) : HtmlEncode(Name);
    }
    if (Linked) (Queued[0] == nullptr ? Queued[0] : Queued[1]) = Elem;
    return Result;
}

// An element's title with its parameters, for an overload; the ids given
// so far are read from several threads.
std::string TSiteBuilder::LinkTitleOf(std::string_view Id) const { return SignedTitleOf(FIds.ElementOf(Id)); }

std::string TSiteBuilder::SignedTitleOf(const TAbsElement* Elem) const {
    if (Elem == nullptr) return {};
    const std::string Signature = FSignatures.Title(Elem);
    // Nested routines of one name in two overloads (a helper each version
    // declares) differ by the overload that holds them.
    const TAbsElement* Outer = Elem->IsSubprog() ? static_cast<const TAbsSubprog*>(Elem)->SubProgOwner() : nullptr;
    if (Outer != nullptr && Outer->IsSubprog())
        if (const std::string Held = SignedTitleOf(Outer); !Held.empty()) return Held + "." + Elem->Name() + Signature;
    if (Signature.empty()) return {};
    return FCodeHandler.GetTitle(Elem) + Signature;
}


}  // namespace orl
