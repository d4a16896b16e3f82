#pragma once
// Types the run names for itself ("@T0", "@Direct1": a record, enumeration,
// set or array written where it is used) have no name a reader knows. What
// a reader knows is the element whose declaration holds such a type: the
// variable of "V: record ... end", the field of "Skip: set of TKind". Pages
// name that element where the type's name would stand.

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
    // The element declared of a procedural type written in its declaration
    // ("P: procedure(A: Integer)"), for the type's nameless signature
    // routine; nullptr for any other routine.
    const TAbsElement* HolderOfSignature(const TAbsElement* Sub) const;

private:
    std::unordered_map<const TAbsElement*, const TAbsElement*> FHolders;
    std::unordered_map<const TAbsElement*, const TAbsElement*> FSignatureHolders;
};

}  // namespace orl
