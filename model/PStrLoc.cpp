#include "model/PStrLoc.h"

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "model/PModelServices.h"

namespace orl {

TStringLocArray::TStringLocArray(bool sortStrings) : FSorted(sortStrings) { FEntries.reserve(8); }

void TStringLocArray::AddLocation(std::string_view caption, const TLoc& location) {
    TEntry entry{std::string(caption), location};
    if (!FSorted) {
        FEntries.push_back(std::move(entry));
        return;
    }
    auto it = std::upper_bound(FEntries.begin(), FEntries.end(), entry, [](const TEntry& a, const TEntry& b) {
        return CompareTextAscii(a.Caption, b.Caption) < 0;
    });
    FEntries.insert(it, std::move(entry));
}

void TStringLocArray::SetCaption(int index, std::string_view caption) {
    FEntries[static_cast<size_t>(index)].Caption = std::string(caption);
    if (!FSorted) return;
    // Keep the order of a sorted list: move the entry to its place.
    TEntry entry = std::move(FEntries[static_cast<size_t>(index)]);
    FEntries.erase(FEntries.begin() + index);
    AddLocation(entry.Caption, entry.Loc);
}

std::string TStringLocArray::GetCaptionByLine(int line) const {
    for (const TEntry& e : FEntries)
        if (e.Loc.Line == line) return e.Caption;
    return {};
}

int TStringLocArray::IndexOf(const TAnalysisGlobals* Run, std::string_view caption, const TLoc& location) const {
    const std::string unit = Loc2UnitName(Run, location);
    const int realLine = Loc2RealLine(Run, location);
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TEntry& e = FEntries[i];
        if (!SameTextAscii(e.Caption, caption)) continue;
        if (!SameTextAscii(Loc2UnitName(Run, e.Loc), unit) || Loc2RealLine(Run, e.Loc) != realLine) continue;
        return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> TStringLocArray::Strings() const {
    std::vector<std::string> result;
    result.reserve(FEntries.size());
    for (const TEntry& e : FEntries) result.push_back(e.Caption);
    return result;
}

}  // namespace orl
