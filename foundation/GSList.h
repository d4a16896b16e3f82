#pragma once
// Conversions between ";"-separated option texts and string lists. A folder
// item ending in "<+>" stands for the folder with its subfolders; in a list
// it is the folder's text with the object value 1.

#include <string>
#include <string_view>

#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"

namespace orl {

// Appends the items of Text from left to right (an empty item between two
// separators too, none for a trailing ";"); with SkipDuplicates, items the
// list already holds (its IndexOf) are left out.
void SemicolonTextToStrings(std::string_view Text, TStringList& Strings, bool SkipDuplicates);
// Appends each item of Text, trimmed, unless the list already holds it.
void AddTrimmedUniqueItems(std::string_view Text, TStringList& List);
void AddTrimmedUniqueItems(std::string_view Text, const IAutoStringList& List);
// Appends the items of Trim(Text): an item holding "<+>" as its text before
// the marker with object value 1 (left out with SkipDuplicates when the list
// holds that very text already: folders of names that differ only in letter
// case are two); any other item unchanged with object value 0.
void MarkedSemicolonTextToStrings(std::string_view Text, TStringList& Strings, bool SkipDuplicates);
// The lines joined with ";".
std::string StringsToSemicolonText(const TStringList& Strings);
// The lines joined with ";", a line whose object value is 1 followed by "<+>".
std::string StringsToMarkedSemicolonText(const TStringList& Strings);

// Re-encoding passes for lines loaded as Windows-1252 or UTF-16 that are then
// treated as UTF-8. Lines are held as UTF-8 already, so the text stays as it
// is; the passes exist for the loaders that call them.
void ConvertAnsiLinesToUtf8(TStringList& List);
void ConvertUnicodeLinesToUtf8(TStringList& List);
void ConvertBigEndianUnicodeLinesToUtf8(TStringList& List);

}  // namespace orl
