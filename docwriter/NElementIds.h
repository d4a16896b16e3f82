#pragma once
// Element ids of one run. Every element that the XML export writes gets an id
// the first time it is asked for one: sequential numbers in the order the
// export visits the sorted model, written as upper-case hex without leading
// zeros. Two runs over the same sources therefore give the same ids, and the
// site builder, the tag handlers and the HTML Help index turn an id back into
// its element through the lookup, never through a pointer cast.
//
// Safe for concurrent use: the documents of the site are made on several
// threads, and a listing may name an element the export gave no id. Texts
// handed out stay where they are for the object's lifetime (until Clear).

#include <cstdint>
#include <deque>
#include <iterator>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

class TAbsElement;

class TElementIds {
public:
    // The element's id, assigning the next number on first use.
    const std::string& IdOf(const TAbsElement* Elem);
    // The element's id when it has one, else "0".
    std::string FindId(const TAbsElement* Elem) const;
    // The element an id stands for; nullptr for "0", an unknown id or text
    // that is no id at all.
    TAbsElement* ElementOf(std::string_view Id) const;
    std::size_t Count() const;
    void Clear();

private:
    // Element -> number, open addressing with linear probing (the export
    // asks for an id several times per record; a node map costs a cache miss
    // and an allocation per element).
    struct TSlot {
        const TAbsElement* Elem = nullptr;
        std::uint32_t Number = 0;
    };
    // The slot that holds Elem, or the empty slot where it would go.
    std::size_t FindSlot(const TAbsElement* Elem) const;
    void Grow();

    mutable std::shared_mutex FLock;
    std::vector<TSlot> FSlots;                  // size a power of two, or empty
    std::vector<const TAbsElement*> FElements;  // index = number - 1
    std::deque<std::string> FTexts;             // index = number - 1; never moves a text
};

// The elements that get a document of their own: appended by the export
// (not owning), handed on to the site builder, which adds what documents link
// to. The same element may stand in it several times.
using TDocumentList = std::vector<TAbsElement*>;

}  // namespace orl
