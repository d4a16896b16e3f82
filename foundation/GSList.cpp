#include "foundation/GSList.h"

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
    // Every item counts, also after a leading ";".
    for (const std::string& raw : SplitDelimitedItems(Text, ';')) {
        const std::string item = Trim(raw);
        if (List.IndexOf(item) == -1) List.Add(item);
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
        if (SkipDuplicates && Strings.IndexOf(folder) != -1) continue;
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
