#include "docwriter/listings/NListedBytes.h"

#include "docwriter/base/NElementIds.h"

namespace orl {

std::uint8_t& TListedBytes::operator[](const TAbsElement* Elem) {
    if (!FByNumber.empty()) {
        const std::uint32_t Number = FIds->NumberOf(Elem);
        // An element numbered since (a listing may name one the export did
        // not write, numbered while the documents are made) has no byte.
        if (Number != 0 && Number < FByNumber.size()) return FByNumber[Number];
        return FByAddress[Elem];
    }
    if (FIds != nullptr && FByAddress.size() >= kByAddress) {
        ByNumber();
        return (*this)[Elem];
    }
    return FByAddress[Elem];
}

void TListedBytes::ByNumber() {
    FByNumber.assign(static_cast<std::size_t>(FIds->GivenCount()) + 1, 0);
    std::unordered_map<const TAbsElement*, std::uint8_t> Left;
    for (const auto& [Elem, Byte] : FByAddress) {
        const std::uint32_t Number = FIds->NumberOf(Elem);
        if (Number != 0 && Number < FByNumber.size()) FByNumber[Number] = Byte;
        else Left.emplace(Elem, Byte);
    }
    FByAddress = std::move(Left);
}

}  // namespace orl
