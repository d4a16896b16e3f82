#include "foundation/Virelan.StringTable.h"

#include <mutex>

#include "foundation/AsciiCase.h"
#include "foundation/ListErrors.h"

namespace orl {

std::size_t TStringTable::THash::operator()(std::string_view s) const noexcept {
    return CaseSensitive ? std::hash<std::string_view>{}(s) : HashTextAscii(s);
}

bool TStringTable::TEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return CaseSensitive ? a == b : SameTextAscii(a, b);
}

TStringTable::TStringTable(bool CaseSensitive)
    : FCaseSensitive(CaseSensitive),
      // Room for the predefined names; the map grows with the run's own, so
      // a small run does not pay for clearing a large bucket array.
      FKeys(8192, THash{CaseSensitive}, TEqual{CaseSensitive}) {
    AddNewString("");
}

void TStringTable::KeyError(std::int32_t Key) {
    throw EListError("String table key out of range (" + std::to_string(Key) + ")");
}

std::int32_t TStringTable::AddString(std::string_view S) {
    const auto it = FKeys.find(S);
    if (it != FKeys.end()) return it->second;
    return AddNewString(S);
}

std::int32_t TStringTable::AddNewString(std::string_view S) {
    const auto key = static_cast<std::int32_t>(FStrings.size());
    const std::string& stored = FStrings.emplace_back(S);
    // try_emplace keeps an existing entry: the first key of a text wins.
    FKeys.try_emplace(std::string_view(stored), key);
    return key;
}

std::int32_t TStringTable::GetKey(std::string_view S) const {
    const auto it = FKeys.find(S);
    return it == FKeys.end() ? NoKey : it->second;
}

std::int32_t TStringTable::AddLowerCase(std::string_view S) {
    if (!FCaseSensitive) {
        auto it = FKeys.find(S);
        if (it != FKeys.end()) return it->second;
    }
    return AddString(AsciiLowerCase(S));
}

std::int32_t TStringTable::AddStringLock(std::string_view S) {
    std::unique_lock guard(FLock);
    return AddString(S);
}

std::int32_t TStringTable::GetKeyLock(std::string_view S) const {
    std::shared_lock guard(FLock);
    return GetKey(S);
}

std::string TStringTable::GetStringLock(std::int32_t Key) const {
    std::shared_lock guard(FLock);
    return GetString(Key);
}

}  // namespace orl
