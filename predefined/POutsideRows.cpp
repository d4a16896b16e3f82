#include "predefined/POutsideRows.h"

namespace orl {

namespace {

// The blanks that set words apart within a line, as the embedded tables'
// reader takes them.
bool Blank(char c) { return c == ' ' || c == '\r' || c == '\0'; }

}  // namespace

std::string_view TOutsideRows::WordAt(std::uint32_t Offset) const {
    std::size_t end = Offset;
    while (end < FText.size() && !Blank(FText[end]) && FText[end] != '\n') ++end;
    return FText.substr(Offset, end - Offset);
}

std::string_view TOutsideRows::NextWord(std::string_view Word) const {
    std::size_t at = OffsetOf(Word) + Word.size();
    while (at < FText.size() && Blank(FText[at])) ++at;
    if (at >= FText.size() || FText[at] == '\n') return {};
    return WordAt(static_cast<std::uint32_t>(at));
}

std::uint64_t TOutsideIndex::Hash(std::uint32_t Owner, std::string_view Key) noexcept {
    // The owner mixed in, so that the members of one name of many classes
    // (Create) fall apart.
    std::uint64_t h = HashTextAscii(Key) ^ (Owner * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

}  // namespace orl
