#pragma once
// Text routines of the engine: cutting before or after a character or text,
// delimited items, padding, and tests such as IsGUID and IsAscii.
//
// Texts are UTF-8; positions are 1-based byte positions (0 = absent), so a
// position from one routine can be handed to another. Delimiters and cut
// characters are ASCII. "NoCase" routines fold letter case as users expect
// it (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters); PosText
// and PosTextFrom fold ASCII letters only.

#include <string>
#include <string_view>
#include <vector>

namespace orl {

// Cutting and searching.
int CharPos(char C, std::string_view S) noexcept;
std::string BeforeChar(char C, std::string_view S);        // S when absent
std::string BeforeCharNoCase(char C, std::string_view S);  // S when absent
std::string BeforeText(std::string_view Sub, std::string_view S);        // S when absent
std::string BeforeTextNoCase(std::string_view Sub, std::string_view S);  // S when absent
std::string AfterChar(char C, std::string_view S);                       // empty when absent
std::string AfterTextNoCase(std::string_view Sub, std::string_view S);   // empty when absent
std::string BeforeLastChar(char C, std::string_view S);  // S when absent
std::string AfterLastChar(char C, std::string_view S);   // S when absent
// Position of Sub in S, ASCII letter case folded; 0 when absent.
int PosText(std::string_view Sub, std::string_view S) noexcept;
// PosText in the part of S from position Index on, as a position in S; 0
// when Sub or S is empty or Sub is absent there.
int PosTextFrom(std::string_view Sub, std::string_view S, int Index) noexcept;
// S from position Index to its end.
std::string CopyFrom(std::string_view S, int Index);
// The part of S before the first Delim, removed from S with that Delim; all
// of S (which becomes empty) when it holds no Delim.
std::string ExtractFirstItem(std::string& S, char Delim);

// Delimited items (not trimmed unless stated).
// 0 for an empty S; else 1 plus the Delims between its first and last character.
int CountDelimitedItems(std::string_view S, char Delim) noexcept;
// The N-th item (from 1) after the leading characters 1..32 of S are skipped;
// the whole S when it has fewer items.
std::string ExtractDelimitedItem(std::string_view S, char Delim, int N);
// The N-th item (from 1) of Trim(S); its last item when it has fewer; empty for N < 1.
std::string GetNthDelimitedItem(int N, std::string_view S, char Delim);
// GetNthDelimitedItem(N, S, Delim) for N = 1 .. CountDelimitedItems(S, Delim),
// the text read once (a loop over N reads it N times).
std::vector<std::string> GetAllNthDelimitedItems(std::string_view S, char Delim);
// The items of a delimited text: a delimiter at the very end adds no empty
// item, an empty text has none.
std::vector<std::string> SplitDelimitedItems(std::string_view S, char Delim);

// Building and testing.
// S followed by Ch up to Len characters (UTF-8 characters are counted as one).
std::string PadRight(std::string_view S, int Len, char Ch);
std::string CharString(char Ch, int Len);
void FillWideChars(char* Dest, int Count, char Ch) noexcept;
std::string ReplaceChar(std::string_view S, char OldChar, char NewChar);
// S with every From (not empty) replaced by To, left to right.
std::string ReplaceText(std::string_view S, std::string_view From, std::string_view To);
// S without every character that occurs in Chars.
std::string RemoveChars(std::string_view S, std::string_view Chars);
// A blank is a character with a code 0 to 32 (the space, the controls and
// NUL), as the Pascal run time's Trim has it. Trim, TrimView and TrimFrom
// remove blanks in this sense and no other.
constexpr bool IsBlank(char C) noexcept { return static_cast<unsigned char>(C) <= ' '; }
// Leading and trailing blanks removed.
std::string Trim(std::string_view S);
// The same part of S, without a copy.
constexpr std::string_view TrimView(std::string_view S) noexcept {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}
// S trimmed in place from position From on (the text before From is kept).
void TrimFrom(std::string& S, std::size_t From);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
bool IsGUID(std::string_view S) noexcept;
bool HasNonAsciiChar(std::string_view S) noexcept;
// True when S holds a control character: a code below 32, or 127.
bool HasControlChar(std::string_view S) noexcept;
// S with each control character written as \xNN, for a message that names
// the text on one line.
std::string ControlCharsAsHex(std::string_view S);
// True when every character is below 128 (true for the empty text).
bool IsAscii(std::string_view S) noexcept;
// The ";"-separated items of S, each trimmed, later case-insensitive
// duplicates dropped, joined with ";" again.
std::string RemoveDuplicateItems(std::string_view S);

// A floating-point value as text with "." as decimal point whatever the
// locale: up to 15 significant digits, the exponent without "+" and leading
// zeros ("1.5E20", "1E-7"), "NAN", "INF" and "-INF".
std::string FloatToStrDot(double Value);

}  // namespace orl
