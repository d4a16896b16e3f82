#include "docwriter/NElementIds.h"

namespace orl {

namespace {
std::string HexText(std::uint32_t Number) {
    static const char Digits[] = "0123456789ABCDEF";
    char Buffer[8];
    int Length = 0;
    do {
        Buffer[Length++] = Digits[Number & 0xF];
        Number >>= 4;
    } while (Number != 0);
    return std::string(std::make_reverse_iterator(Buffer + Length), std::make_reverse_iterator(Buffer));
}
}  // namespace

const std::string& TElementIds::IdOf(const TAbsElement* Elem) {
    static const std::string Zero = "0";
    if (!Elem) return Zero;
    auto [It, Inserted] = FNumbers.try_emplace(Elem, static_cast<std::uint32_t>(FElements.size() + 1));
    if (Inserted) {
        FElements.push_back(Elem);
        FTexts.push_back(HexText(It->second));
    }
    return FTexts[It->second - 1];
}

std::string TElementIds::FindId(const TAbsElement* Elem) const {
    auto It = FNumbers.find(Elem);
    return It == FNumbers.end() ? std::string("0") : FTexts[It->second - 1];
}

TAbsElement* TElementIds::ElementOf(std::string_view Id) const {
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
    if (Number == 0 || Number > FElements.size()) return nullptr;
    return const_cast<TAbsElement*>(FElements[Number - 1]);
}

void TElementIds::Clear() {
    FNumbers.clear();
    FElements.clear();
    FTexts.clear();
}

}  // namespace orl
