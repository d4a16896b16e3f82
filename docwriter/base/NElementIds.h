#pragma once
// Element ids of one run. Every element that the XML export writes gets an id
// the first time it is asked for one: sequential numbers in the order the
// export visits the sorted model, written as upper-case hex without leading
// zeros. Two runs over the same sources therefore give the same ids, and the
// site builder, the tag handlers and the HTML Help index turn an id back into
// its element through the lookup, never through a pointer cast.
//
// The documents of the site are made on several threads, which ask for ids
// all the time. Between BeginConcurrentUse and EndConcurrentUse any number of
// threads may call IdOf, FindId and ElementOf: the ids given so far are read
// without a lock, and an element that has none yet (a listing may name one
// the export did not write) gets the next number under a lock. Outside that
// stretch the object is for one thread at a time.

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace orl {

class TAbsElement;

// Appends the text of id Number: upper-case hex without leading zeros.
void AppendIdText(std::uint32_t Number, std::string& Out);

// An id's text, made from its number where it is asked for: the table keeps
// the numbers alone (a string an id took 32 bytes of the main process and of
// every worker). Reads as the text wherever a string or a view is taken.
class TIdText {
public:
    TIdText() = default;  // "0": none
    explicit TIdText(std::uint32_t Number);
    std::string_view View() const { return {FText, FSize}; }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    std::string Str() const { return std::string(View()); }
    const char* data() const { return FText; }
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    bool operator==(std::string_view Other) const { return View() == Other; }
    bool operator==(const TIdText& Other) const { return View() == Other.View(); }

private:
    char FText[8] = {'0'};
    std::uint8_t FSize = 1;
};

std::string operator+(const TIdText& A, std::string_view B);
std::string operator+(std::string_view A, const TIdText& B);
std::string operator+(const TIdText& A, char B);
std::ostream& operator<<(std::ostream& Out, const TIdText& Id);

class TElementIds {
public:
    TElementIds() = default;
    // Moving is for owners that are not shared yet (no other thread uses
    // either object).
    TElementIds(TElementIds&& Other) noexcept;
    TElementIds& operator=(TElementIds&& Other) noexcept;
    // The element's id, assigning the next number on first use.
    TIdText IdOf(const TAbsElement* Elem);
    // The element's id when it has one, else "0".
    std::string FindId(const TAbsElement* Elem) const;
    // The number of the element's id when it got it outside concurrent use
    // (1 .. Count() then), else 0; never gives one.
    std::uint32_t NumberOf(const TAbsElement* Elem) const;
    // The element an id stands for; nullptr for "0", an unknown id or text
    // that is no id at all.
    TAbsElement* ElementOf(std::string_view Id) const;
    std::size_t Count() const;
    // The numbers given outside concurrent use so far (1 .. this); any
    // thread may ask while one gives them.
    std::uint32_t GivenCount() const { return FGiven.load(std::memory_order_acquire); }
    void Clear();

    void BeginConcurrentUse();
    // Call after every thread that used the object has finished.
    void EndConcurrentUse();

private:
    // Element -> number, open addressing with linear probing (the export
    // asks for an id several times per record; a node map costs a cache miss
    // and an allocation per element). A slot holds the number alone (0:
    // empty), its element being FElements[number - 1]: the table is held to
    // the run's end, by the workers too, and an element beside each number
    // took four times the room.
    // The slot that holds Elem, or the empty slot where it would go.
    std::size_t FindSlot(const TAbsElement* Elem) const;
    void Grow();

    void Append(const TAbsElement* Elem);
    // The number of an element given one while in concurrent use; 0 if none.
    std::uint32_t LateNumber(const TAbsElement* Elem) const;

    std::vector<std::uint32_t> FSlots;          // size a power of two, or empty
    std::vector<const TAbsElement*> FElements;  // index = number - 1
    std::atomic<std::uint32_t> FGiven{0};       // FElements.size()
    // Ids given while in concurrent use, numbered after FElements; moved to
    // the tables above when it ends.
    bool FConcurrent = false;
    mutable std::mutex FLateLock;
    std::unordered_map<const TAbsElement*, std::uint32_t> FLateNumbers;
    std::vector<const TAbsElement*> FLateElements;
};

// The elements that get a document of their own: appended by the export
// (not owning), handed on to the site builder, which adds what documents link
// to. The same element may stand in it several times.
using TDocumentList = std::vector<TAbsElement*>;

}  // namespace orl
