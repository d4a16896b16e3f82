#pragma once
// The objects of the open with statements, outermost at index 0. Each entry
// keeps the element named in the header, the type whose members it opens,
// the with id of its statement, its place among the objects of one header,
// whether its type came from a typecast (or a constructor call) and where it
// was pushed. Grows with the nesting instead of overflowing.

#include <cstdint>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsBaseElement;
class TAbsTypedElement;
class TPascalType;

class TWithStack {
public:
    void Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, std::int32_t AnID, std::int32_t AMultiID,
              bool ATypecasted, const TLoc& Loc);
    // The index whose with id and multi-with id both match (one at most);
    // -1 when none.
    int Exists(std::int32_t ID, std::int32_t MultiID) const;
    // Overwrites item, type and typecast flag at Idx (from the bottom).
    void PokeItem(int Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType, bool ATypecasted);
    // The type of the whole object expression once its header part is read
    // (with T.Items[0], with F(X)^): its members are the with statement's
    // innermost scope. Pushes an entry for the object when it has none.
    void SetOpened(std::int32_t AnID, std::int32_t AMultiID, TPascalType* AType, const TLoc& Loc);
    // Counted from the bottom; nil while the object's expression is read or
    // when its type was not found.
    TPascalType* PeekOpened(int Index) const { return FEntries[static_cast<std::size_t>(Index)].Opened; }
    bool AnyOpened() const { return FOpened > 0; }

    // Counted from the bottom (0 = outermost).
    TAbsBaseElement* PeekItem(int Index) const { return FEntries[static_cast<std::size_t>(Index)].Item; }
    TAbsTypedElement* PeekType(int Index) const { return FEntries[static_cast<std::size_t>(Index)].Type; }
    bool PeekTypecasted(int Index) const { return FEntries[static_cast<std::size_t>(Index)].Typecasted; }
    // Counted from the top (0 = innermost).
    TLoc PeekLocation(int Index) const { return FEntries[FEntries.size() - 1 - static_cast<std::size_t>(Index)].Loc; }

    // An object the run knows nothing of, not even its type, that the class
    // of the routine has as a member of an ancestor outside the run (with
    // Canvas do in a method of a form): any name may be its member.
    void PushUnknown(std::int32_t AnID, std::int32_t AMultiID, const TLoc& Loc);
    bool PeekUnknown(int Index) const { return FEntries[static_cast<std::size_t>(Index)].Unknown; }

    bool HasItem(const TAbsBaseElement* Item) const;
    // The item of the lowest entry that is a class or object variable.
    TAbsBaseElement* GetFirstClassObj() const;
    // Drops as many entries from the top as carry the with id.
    void PopByID(std::int32_t AnID);
    int Count() const { return static_cast<int>(FEntries.size()); }
    // The arguments and indexes of a header's object are read in the scope
    // around the with (with TLoader.Create(Model) do: Model is not the
    // loader's): the entry of that object, the top one when it has one, is
    // set aside meanwhile. Hide gives whether it set one aside; each Hide
    // that did is followed by one Unhide.
    bool HideTop(std::int32_t ID, std::int32_t MultiID);
    void UnhideTop();
    int NumHidden() const { return static_cast<int>(FHidden.size()); }
    // Back to Entries entries of which Hidden set aside (a state counted
    // before): the later ones set aside come back, then the top ones go.
    void PopTo(int Entries, int Hidden);
    // How many entries at the bottom are as they were at the last call (for
    // the one index that follows the stack, TWithLookup); from then on all.
    int TakeUnchanged() const {
        const int unchanged = FUnchanged < Count() ? FUnchanged : Count();
        FUnchanged = Count();
        return unchanged;
    }

private:
    struct TEntry {
        TAbsBaseElement* Item;
        TAbsTypedElement* Type;
        std::int32_t ID;
        std::int32_t MultiID;
        bool Typecasted;
        TLoc Loc;
        TPascalType* Opened = nullptr;
        bool Unknown = false;
    };
    std::vector<TEntry> FEntries;
    std::vector<TEntry> FHidden;
    int FOpened = 0;  // entries with an opened type
    // The bottom entries unchanged since TakeUnchanged (see there).
    mutable int FUnchanged = 0;
    void Changed(int From) {
        if (From < FUnchanged) FUnchanged = From;
    }
};

}  // namespace orl
