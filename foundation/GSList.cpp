#include "foundation/GSList.h"

#include <unordered_set>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/ObjectDeleter.h"

namespace orl {

namespace {

constexpr std::string_view kSubfolderMarker = "<+>";

}  // namespace

void SemicolonTextToStrings(std::string_view Text, TStringList& Strings, bool SkipDuplicates) {
    std::string rest(Text);
    while (!rest.empty()) {
        const std::string item = ExtractFirstItem(rest, ';');
        if (SkipDuplicates && Strings.IndexOf(item) != -1) continue;
        Strings.Add(item);
    }
}

void AddTrimmedUniqueItems(std::string_view Text, TStringList& List) {
    // The items already there, under the list's own notion of equal (ASCII
    // letter case ignored unless case-sensitive), so that long texts (many
    // thousand defines) cost no walk over the list per item.
    const bool caseSensitive = List.CaseSensitive();
    auto key = [&](std::string_view s) { return caseSensitive ? std::string(s) : AsciiLowerCase(s); };
    std::unordered_set<std::string> present;
    for (int i = 0; i < List.Count(); ++i) present.insert(key(List.Get(i)));
    // Every item counts, also after a leading ";".
    for (const std::string& raw : SplitDelimitedItems(Text, ';')) {
        const std::string item = Trim(raw);
        if (present.insert(key(item)).second) List.Add(item);
    }
}

void AddTrimmedUniqueItems(std::string_view Text, const IAutoStringList& List) {
    if (List) AddTrimmedUniqueItems(Text, List->SL());
}

void MarkedSemicolonTextToStrings(std::string_view Text, TStringList& Strings, bool SkipDuplicates) {
    for (const std::string& item : SplitDelimitedItems(Trim(Text), ';')) {
        const std::size_t marker = item.find(kSubfolderMarker);
        if (marker == std::string::npos) {
            Strings.AddObject(item, IntToObject(0));
            continue;
        }
        const std::string folder = item.substr(0, marker);
        // Folders: "lib" and "Lib" are two.
        const auto listed = [&] {
            for (int i = 0; i < Strings.Count(); ++i)
                if (Strings.Get(i) == folder) return true;
            return false;
        };
        if (SkipDuplicates && listed()) continue;
        Strings.AddObject(folder, IntToObject(1));
    }
}

std::string StringsToSemicolonText(const TStringList& Strings) {
    std::string r;
    for (int i = 0; i < Strings.Count(); ++i) {
        if (i > 0) r += ';';
        r += Strings[i];
    }
    return r;
}

std::string StringsToMarkedSemicolonText(const TStringList& Strings) {
    std::string r;
    for (int i = 0; i < Strings.Count(); ++i) {
        if (i > 0) r += ';';
        r += Strings[i];
        if (ObjectToInt(Strings.GetObject(i)) == 1) r += kSubfolderMarker;
    }
    return r;
}

void ConvertAnsiLinesToUtf8(TStringList&) {}
void ConvertUnicodeLinesToUtf8(TStringList&) {}
void ConvertBigEndianUnicodeLinesToUtf8(TStringList&) {}

}  // namespace orl
