/*
 * Numbers elements from 1 in the order of first request and turns numbers into hex text and back.
 * FElements keeps the elements by number, and FSlots is a hash index that leads from an element to
 * its number. IdOf looks there first; an element without a number is appended at once, or, in
 * concurrent use, entered in the late tables under the lock. The main tables therefore stand still
 * during that stretch and can be read without a lock, until EndConcurrentUse moves the late
 * elements over.
 */
#include "docwriter/base/NElementIds.h"

#include <ostream>

namespace orl {

namespace {

// The hexadecimal digits of Number into Buffer, the last first; how many.
int ReversedIdDigits(std::uint32_t Number, char (&Buffer)[8]) {
    static const char Digits[] = "0123456789ABCDEF";
    int Length = 0;
    // Runs once even for 0, which gives the one digit "0". A 32-bit number has at most eight hex
    // digits, so Buffer cannot overflow: 0x1A2 leaves 2, A, 1.
    do {
        Buffer[Length++] = Digits[Number & 0xF];
        Number >>= 4;
    } while (Number != 0);
    return Length;
}

}  // namespace

void AppendIdText(std::uint32_t Number, std::string& Out) {
    char Buffer[8];
    for (int Length = ReversedIdDigits(Number, Buffer); Length > 0;) Out += Buffer[--Length];
}

TIdText::TIdText(std::uint32_t Number) {
    char Buffer[8];
    const int Length = ReversedIdDigits(Number, Buffer);
    FSize = static_cast<std::uint8_t>(Length);
    // No terminating null character is written, and eight digits fill FText completely: data() has
    // to be read together with size().
    for (int I = 0; I < Length; ++I) FText[I] = Buffer[Length - 1 - I];
}

std::string operator+(const TIdText& A, std::string_view B) {
    std::string R;
    R.reserve(A.size() + B.size());
    R.append(A.View()).append(B);
    return R;
}

std::string operator+(std::string_view A, const TIdText& B) {
    std::string R;
    R.reserve(A.size() + B.size());
    R.append(A).append(B.View());
    return R;
}

std::string operator+(const TIdText& A, char B) {
    std::string R(A.View());
    R += B;
    return R;
}

std::ostream& operator<<(std::ostream& Out, const TIdText& Id) { return Out << Id.View(); }

namespace {

std::size_t SlotHash(const TAbsElement* Elem) {
    const auto Bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Elem));
    // The product is formed before the shift by 20, which brings its better mixed upper bits down
    // to where FindSlot's mask reads them.
    return static_cast<std::size_t>((Bits >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}
}  // namespace

TElementIds::TElementIds(TElementIds&& Other) noexcept
    : FSlots(std::move(Other.FSlots)), FElements(std::move(Other.FElements)) {
    // An atomic cannot be moved, so the count is taken anew from the vector that has just arrived.
    FGiven.store(static_cast<std::uint32_t>(FElements.size()));
    Other.FGiven.store(0);
}

TElementIds& TElementIds::operator=(TElementIds&& Other) noexcept {
    FSlots = std::move(Other.FSlots);
    FElements = std::move(Other.FElements);
    FGiven.store(static_cast<std::uint32_t>(FElements.size()));
    Other.FGiven.store(0);
    return *this;
}

std::size_t TElementIds::FindSlot(const TAbsElement* Elem) const {
    // Needs a table that is not empty, as size 0 would wrap the mask; callers test for that or
    // grow first. The mask replaces a modulo because the size is a power of two, and the probe
    // ends because half the slots stay empty.
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = SlotHash(Elem) & Mask;
    while (FSlots[I] != 0 && FElements[FSlots[I] - 1] != Elem) I = (I + 1) & Mask;
    return I;
}

void TElementIds::Grow() {
    std::vector<std::uint32_t> Old = std::move(FSlots);
    FSlots.assign(Old.empty() ? 1024 : Old.size() * 2, 0);
    // Only the slots change, never the numbers. FindSlot compares through FElements, so that
    // vector has to be intact here.
    for (const std::uint32_t Number : Old)
        if (Number != 0) FSlots[FindSlot(FElements[Number - 1])] = Number;
}

// Elem must have no number yet. The first call makes 1024 slots, which serve 512 elements; the
// 513th needs 1026 and doubles them.
void TElementIds::Append(const TAbsElement* Elem) {
    // At most half full, so that probes stay short.
    if ((FElements.size() + 1) * 2 > FSlots.size()) Grow();
    FSlots[FindSlot(Elem)] = static_cast<std::uint32_t>(FElements.size() + 1);
    FElements.push_back(Elem);
    FGiven.store(static_cast<std::uint32_t>(FElements.size()), std::memory_order_release);
}

TIdText TElementIds::IdOf(const TAbsElement* Elem) {
    if (!Elem) return TIdText();
    if (!FSlots.empty())
        if (const std::uint32_t Number = FSlots[FindSlot(Elem)]; Number != 0) return TIdText(Number);
    if (!FConcurrent) {
        Append(Elem);
        return TIdText(static_cast<std::uint32_t>(FElements.size()));
    }
    std::lock_guard Lock(FLateLock);
    // Looked up again under the lock, so that two threads asking for the same new element get one
    // number.
    auto [It, Added] = FLateNumbers.try_emplace(Elem, 0);
    if (Added) {
        // Late numbers go on from the table: with 100 elements there and 2 late ones, the next is
        // 103.
        It->second = static_cast<std::uint32_t>(FElements.size() + FLateElements.size() + 1);
        FLateElements.push_back(Elem);
    }
    return TIdText(It->second);
}

std::uint32_t TElementIds::LateNumber(const TAbsElement* Elem) const {
    if (!FConcurrent) return 0;
    std::lock_guard Lock(FLateLock);
    auto It = FLateNumbers.find(Elem);
    return It == FLateNumbers.end() ? 0 : It->second;
}

std::string TElementIds::FindId(const TAbsElement* Elem) const {
    if (Elem == nullptr) return "0";
    if (!FSlots.empty())
        if (const std::uint32_t Number = FSlots[FindSlot(Elem)]; Number != 0) return TIdText(Number).Str();
    const std::uint32_t Late = LateNumber(Elem);
    return Late == 0 ? std::string("0") : TIdText(Late).Str();
}

std::uint32_t TElementIds::NumberOf(const TAbsElement* Elem) const {
    if (Elem == nullptr || FSlots.empty()) return 0;
    // An empty slot holds 0, so a miss needs no test of its own. A late element also gives 0 until
    // concurrent use ends.
    return FSlots[FindSlot(Elem)];
}

TAbsElement* TElementIds::ElementOf(std::string_view Id) const {
    // Eight hex digits just fill 32 bits, so Number cannot overflow below. Lower case and leading
    // zeros are accepted: "001a" is 26, as "1A" is.
    if (Id.empty() || Id.size() > 8) return nullptr;
    std::uint32_t Number = 0;
    for (char C : Id) {
        int Digit;
        if (C >= '0' && C <= '9') Digit = C - '0';
        else if (C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
        else if (C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
        else return nullptr;
        Number = Number * 16 + static_cast<std::uint32_t>(Digit);
    }
    if (Number == 0) return nullptr;
    if (Number <= FElements.size()) return const_cast<TAbsElement*>(FElements[Number - 1]);
    if (!FConcurrent) return nullptr;
    std::lock_guard Lock(FLateLock);
    // The reverse of the sum in IdOf: with 100 elements in the table, number 103 is late index 2.
    const std::size_t Late = Number - FElements.size() - 1;
    return Late < FLateElements.size() ? const_cast<TAbsElement*>(FLateElements[Late]) : nullptr;
}

std::size_t TElementIds::Count() const {
    if (!FConcurrent) return FElements.size();
    std::lock_guard Lock(FLateLock);
    return FElements.size() + FLateElements.size();
}

void TElementIds::BeginConcurrentUse() { FConcurrent = true; }

void TElementIds::EndConcurrentUse() {
    FConcurrent = false;
    // Late elements stand in the order of their numbers, and FElements has not grown meanwhile, so
    // Append gives each the number it already had. Another order would change ids already handed
    // out.
    for (const TAbsElement* E : FLateElements) Append(E);
    FLateNumbers.clear();
    FLateElements.clear();
}

void TElementIds::Clear() {
    // Numbering starts at 1 again, so an id from before no longer stands for its element.
    FSlots.clear();
    FElements.clear();
    FGiven.store(0);
    FLateNumbers.clear();
    FLateElements.clear();
    FConcurrent = false;
}

}  // namespace orl
