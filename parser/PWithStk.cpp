/*
 * Holds the open with objects in one vector and those set aside in a second, and keeps two derived
 * values in step: FOpened counts the entries on the stack with an opened type, and FUnchanged
 * bounds the bottom part TWithLookup may keep. Code that overwrites or removes an entry must call
 * Changed. A plain push need not, as its index is never below the mark.
 */
#include "parser/PWithStk.h"

#include "model/PCodElem.h"

namespace orl {

void TWithStack::Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, std::int32_t AnID, std::int32_t AMultiID,
                      bool ATypecasted, const TLoc& Loc) {
    FEntries.push_back(TEntry{AnItem, AType, AnID, AMultiID, ATypecasted, Loc});
}

void TWithStack::PushUnknown(std::int32_t AnID, std::int32_t AMultiID, const TLoc& Loc) {
    Push(nullptr, nullptr, AnID, AMultiID, false, Loc);
    Changed(Count() - 1);
    FEntries.back().Unknown = true;
}

int TWithStack::Exists(std::int32_t ID, std::int32_t MultiID) const {
    // No two entries have both ids (an entry is pushed only where none has
    // them): the one asked for, mostly the top one (the header's object
    // being read), is found from the top.
    for (std::size_t i = FEntries.size(); i-- > 0;)
        if (FEntries[i].ID == ID && FEntries[i].MultiID == MultiID) return static_cast<int>(i);
    return -1;
}

void TWithStack::PokeItem(int Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType, bool ATypecasted) {
    // Idx is not checked and must be that of an existing entry, such as Exists returns.
    Changed(Idx);
    TEntry& entry = FEntries[static_cast<std::size_t>(Idx)];
    entry.Item = AnItem;
    entry.Type = AType;
    entry.Typecasted = ATypecasted;
}

void TWithStack::SetOpened(std::int32_t AnID, std::int32_t AMultiID, TPascalType* AType, const TLoc& Loc) {
    int idx = Exists(AnID, AMultiID);
    if (idx < 0) {
        Push(nullptr, nullptr, AnID, AMultiID, false, Loc);
        idx = Count() - 1;
    }
    Changed(idx);
    TEntry& entry = FEntries[static_cast<std::size_t>(idx)];
    // Only a step between null and a type moves the count; one type replacing another leaves it
    // alone.
    if (entry.Opened == nullptr && AType != nullptr) ++FOpened;
    if (entry.Opened != nullptr && AType == nullptr) --FOpened;
    entry.Opened = AType;
}

bool TWithStack::HasItem(const TAbsBaseElement* Item) const {
    for (const TEntry& entry : FEntries)
        if (entry.Item == Item) return true;
    return false;
}

TAbsBaseElement* TWithStack::GetFirstClassObj() const {
    for (const TEntry& entry : FEntries)
        if (entry.Item != nullptr && entry.Item->IsClassObjectVar()) return entry.Item;
    return nullptr;
}

// Entries are counted by id but removed from the top, so those with the id must lie together
// there.
void TWithStack::PopByID(std::int32_t AnID) {
    std::size_t matching = 0;
    for (const TEntry& entry : FEntries)
        if (entry.ID == AnID) {
            ++matching;
            if (entry.Opened != nullptr) --FOpened;
        }
    FEntries.resize(FEntries.size() - matching);
    Changed(Count());
}

bool TWithStack::HideTop(std::int32_t ID, std::int32_t MultiID) {
    if (FEntries.empty() || FEntries.back().ID != ID || FEntries.back().MultiID != MultiID) return false;
    // A hidden entry leaves the count, so AnyOpened speaks only of entries on the stack; UnhideTop
    // adds it again.
    if (FEntries.back().Opened != nullptr) --FOpened;
    FHidden.push_back(FEntries.back());
    FEntries.pop_back();
    Changed(Count());
    return true;
}

// Unhiding comes first because it adds to FEntries. Going back to 4 entries and 0 hidden from 4
// and 1, the hidden entry makes 5 and the second loop removes it; the other way round, 5 would
// remain.
void TWithStack::PopTo(int Entries, int Hidden) {
    while (static_cast<int>(FHidden.size()) > Hidden) UnhideTop();
    while (static_cast<int>(FEntries.size()) > Entries) {
        if (FEntries.back().Opened != nullptr) --FOpened;
        FEntries.pop_back();
    }
    Changed(Count());
}

void TWithStack::UnhideTop() {
    if (FHidden.empty()) return;
    if (FHidden.back().Opened != nullptr) ++FOpened;
    FEntries.push_back(FHidden.back());
    FHidden.pop_back();
}

}  // namespace orl
