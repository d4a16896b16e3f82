#pragma once
// Types the run names for itself ("@T0", "@Direct1": a record, enumeration,
// set or array written where it is used) have no name a reader knows. What
// a reader knows is the element whose declaration holds such a type: the
// variable of "V: record ... end", the field of "Skip: set of TKind". Pages
// name that element where the type's name would stand, and name the type
// itself after it ("V's record"), as it is no declaration of that name.

#include <string>
#include <unordered_map>

namespace orl {

class TAbsElement;
struct TIdentifierLists;

class TAnonymousHolders {
public:
    explicit TAnonymousHolders(const TIdentifierLists& Lists);
    // The named element whose declaration holds the type (through other
    // types named by the run, as "array of record ... end"); nullptr when
    // Type is no such type or none holds it.
    const TAbsElement* HolderOf(const TAbsElement* Type) const;
    // What the type is, named after what holds it, as its page is headed
    // and its search row reads: "Spot's record" (Spot: record ... end),
    // "TTab's element record" (TTab = array of record ... end),
    // "TOwner.FMode's enumeration"; empty when Type is no such type or none
    // holds it.
    std::string TitleOf(const TAbsElement* Type) const;
    // The holder's name after what holds it (TOwner.FPoint), through the
    // holders of the types the run named that hold it (Spot.Inner).
    std::string HolderName(const TAbsElement* Holder) const { return HolderName(Holder, 0); }
    // The element whose page lists the members of Type, a type the run
    // named: its holder where that has a page, which lists them (TTab's;
    // Spot's where variables have pages), else Type's own where it has one
    // ("Spot's record", which a variable of no page leaves as the one place
    // its fields are shown), else the holder all the same; nullptr when none
    // holds Type.
    template <class THasPage>
    const TAbsElement* ListerOf(const TAbsElement* Type, const THasPage& HasPage) const {
        const TAbsElement* Holder = HolderOf(Type);
        if (Holder == nullptr || HasPage(Holder) || !HasPage(Type)) return Holder;
        return Type;
    }
    // The element whose page lists Member, a member of Owner, as the export
    // writes it and search rows open it: ListerOf(Owner) where Owner is a
    // type the run named, else Owner. An enumeration's value stays one of
    // its own type, whose page lists the values.
    template <class THasPage>
    const TAbsElement* ListerOfMember(const TAbsElement* Member, const TAbsElement* Owner,
                                      const THasPage& HasPage) const {
        return ListedByHolder(Member, Owner) ? ListerOf(Owner, HasPage) : Owner;
    }
    // Whether Member of Owner is listed by what holds Owner (ListerOfMember):
    // Owner is a type the run named and Member no enumeration's value.
    static bool ListedByHolder(const TAbsElement* Member, const TAbsElement* Owner);
    // The element declared of a procedural type written in its declaration
    // ("P: procedure(A: Integer)"), for the type's nameless signature
    // routine; nullptr for any other routine.
    const TAbsElement* HolderOfSignature(const TAbsElement* Sub) const;

private:
    struct THolder {
        const TAbsElement* Holder;
        // The type of the holder's elements (an array's, a set's), not the
        // holder's own.
        bool Element;
    };
    std::string HolderName(const TAbsElement* Holder, int Depth) const;
    std::unordered_map<const TAbsElement*, THolder> FHolders;
    std::unordered_map<const TAbsElement*, const TAbsElement*> FSignatureHolders;
};

}  // namespace orl
