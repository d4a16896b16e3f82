/*
 * Keeps lines and their object slots in one vector, FItems. Text that comes in, as bytes, plain
 * text or delimited text, is split and passed line by line to AddObject, which appends it or, on a
 * sorted list, asks Find for the place, so order and duplicates rule hold for loaded text too.
 * Find, IndexOf, IndexOfName and Sort share CompareStrings, and the binary search is right only
 * while the lines stand in that order. Going out, SaveToBytes joins and encodes the lines for both
 * streams and files.
 */
#include "foundation/StringList.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>

#include "foundation/ListErrors.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

namespace {

// Collation weight of a byte: punctuation and controls keep their ASCII order
// below the digits, then the letters with case folded, then non-ASCII bytes.
inline int CollationWeight(unsigned char c) noexcept {
    // The ranges do not overlap: other ASCII below 128, digits 128 to 137, letters 138 to 163, the
    // rest 164 to 291. So '_' (95) comes before '0' (128), though in ASCII it comes after.
    if (c >= '0' && c <= '9') return 128 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 138 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 138 + (c - 'a');
    if (c < 128) return c;
    return 164 + (c - 128);
}

}  // namespace

int CompareStringsNoCase(std::string_view A, std::string_view B) noexcept {
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int wa = CollationWeight(static_cast<unsigned char>(A[i]));
        const int wb = CollationWeight(static_cast<unsigned char>(B[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
}

int CompareStringsCase(std::string_view A, std::string_view B) noexcept {
    const int r = CompareStringsNoCase(A, B);
    if (r != 0) return r;
    // A result of 0 above means equal lengths, so A's size bounds B too. The first differing
    // letter decides: "aB" comes before "Ab".
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (A[i] == B[i]) continue;
        // Equal but for case: the small letter comes first.
        return (A[i] >= 'a' && A[i] <= 'z') ? -1 : 1;
    }
    return 0;
}

TStringList::TStringList(TDuplicates Duplicates, bool Sorted, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive), FDuplicates(Duplicates) {
    SetSorted(Sorted);
}

// FOwnsObjects keeps its default of false: CopySettings leaves ownership out, since two owners
// would free the same objects.
TStringList::TStringList(const TStringList& Other) : FItems(Other.FItems) { CopySettings(Other); }

TStringList& TStringList::operator=(const TStringList& Other) {
    if (&Other == this) return *this;
    ClearItems();
    FItems = Other.FItems;
    CopySettings(Other);
    FOwnsObjects = false;
    return *this;
}

TStringList::TStringList(TStringList&& Other) noexcept
    : FItems(std::move(Other.FItems)), FOwnsObjects(Other.FOwnsObjects), FDeleter(Other.FDeleter) {
    CopySettings(Other);
    // A moved-from vector has no promised contents, so it is emptied; with ownership dropped as
    // well, only the new list frees the objects.
    Other.FItems.clear();
    Other.FOwnsObjects = false;
}

TStringList& TStringList::operator=(TStringList&& Other) noexcept {
    if (&Other == this) return *this;
    ClearItems();
    FItems = std::move(Other.FItems);
    CopySettings(Other);
    FOwnsObjects = Other.FOwnsObjects;
    FDeleter = Other.FDeleter;
    Other.FItems.clear();
    Other.FOwnsObjects = false;
    return *this;
}

TStringList::~TStringList() { ClearItems(); }

// Leaves out the lines, FOwnsObjects and FDeleter, which the callers handle themselves.
void TStringList::CopySettings(const TStringList& Other) {
    FSorted = Other.FSorted;
    FCaseSensitive = Other.FCaseSensitive;
    FDuplicates = Other.FDuplicates;
    FEncoding = Other.FEncoding;
    FWriteBOM = Other.FWriteBOM;
    FNameValueSeparator = Other.FNameValueSeparator;
    FDelimiter = Other.FDelimiter;
    FQuoteChar = Other.FQuoteChar;
    FStrictDelimiter = Other.FStrictDelimiter;
    FLineBreak = Other.FLineBreak;
}

// The deleter runs once per line, so an owning list must hold an object in one line only.
// SetOwnsObjects has made sure that FDeleter is set.
void TStringList::ClearItems() noexcept {
    if (FOwnsObjects)
        for (TItem& item : FItems)
            if (item.Obj != nullptr) FDeleter(item.Obj);
    FItems.clear();
}

void TStringList::SetOwnsObjects(bool Value, TObjectDeleter Deleter) {
    // Stored before the check, and kept when ownership is turned off, so a later
    // SetOwnsObjects(true) may leave it out.
    if (Deleter != nullptr) FDeleter = Deleter;
    if (Value && FDeleter == nullptr) throw EListError("An owning string list needs a deleter for its objects");
    FOwnsObjects = Value;
}

void TStringList::IndexError(int Index) { ListIndexError(Index); }

const std::string& TStringList::Get(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<std::size_t>(Index)].Str;
}

void TStringList::Put(int Index, std::string_view S) {
    // A new text in place could break the order Find relies on.
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    FItems[static_cast<std::size_t>(Index)].Str = S;
}

void TStringList::PutObject(int Index, void* Obj) {
    CheckIndex(Index);
    FItems[static_cast<std::size_t>(Index)].Obj = Obj;
}

int TStringList::AddObject(std::string_view S, void* Obj) {
    // The append position of an unsorted list, where duplicates are not looked for; Find
    // overwrites it, even when it returns false.
    int index = Count();
    if (FSorted && Find(S, index)) {
        // The line already there keeps its own object; Obj is not stored and stays with the
        // caller.
        if (FDuplicates == TDuplicates::dupIgnore) return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EListError("String list does not allow duplicates");
    }
    // With dupAccept the new line goes before its equals, as Find gives the first of them.
    FItems.insert(FItems.begin() + index, TItem{std::string(S), Obj});
    return index;
}

void TStringList::AddStrings(const TStringList& Strings) {
    // Adding to FItems while walking it would invalidate the loop's iterators, so a copy is
    // walked; the copy owns nothing and frees nothing at its end.
    if (&Strings == this) {
        const TStringList copy(Strings);
        AddStrings(copy);
        return;
    }
    for (const TItem& item : Strings.FItems) AddObject(item.Str, item.Obj);
}

void TStringList::InsertObject(int Index, std::string_view S, void* Obj) {
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count()) IndexError(Index);
    FItems.insert(FItems.begin() + Index, TItem{std::string(S), Obj});
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    void* obj = FItems[static_cast<std::size_t>(Index)].Obj;
    if (FOwnsObjects && obj != nullptr) FDeleter(obj);
    FItems.erase(FItems.begin() + Index);
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

// NewIndex is the place after the removal: in a, b, c, d, Move(0, 2) first leaves b, c, d, then
// gives b, c, a, d.
void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TItem item = std::move(FItems[static_cast<std::size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
}

void TStringList::Assign(const TStringList& Source) {
    if (&Source == this) return;
    ClearItems();
    // Goes line by line through AddObject, so a sorted list with dupIgnore can end with fewer
    // lines than Source.
    AddStrings(Source);
}

bool TStringList::Equals(const TStringList& Strings) const {
    if (Count() != Strings.Count()) return false;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Str != Strings.FItems[i].Str) return false;
    return true;
}

// Sorting and lookup both come here, so an override changes them together.
int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
    return FCaseSensitive ? CompareStringsCase(S1, S2) : CompareStringsNoCase(S1, S2);
}

bool TStringList::Find(std::string_view S, int& Index) const {
    // Lower bound: the first line not ordered before S.
    int lo = 0;
    int hi = Count();
    // Lines before lo are ordered before S, lines from hi on are not. In a, c, c, e looking for c,
    // hi goes 4, 2, 1, then lo becomes 1: the first c. For d, both end at 3, where d would go in.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<std::size_t>(mid)].Str, S) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Index = lo;
    return lo < Count() && CompareStrings(FItems[static_cast<std::size_t>(lo)].Str, S) == 0;
}

int TStringList::IndexOf(std::string_view S) const {
    if (FSorted) {
        int index = -1;
        return Find(S, index) ? index : -1;
    }
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (CompareStrings(FItems[i].Str, S) == 0) return static_cast<int>(i);
    return -1;
}

int TStringList::IndexOfObject(const void* Obj) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Obj == Obj) return static_cast<int>(i);
    return -1;
}

std::string TStringList::Names(int Index) const {
    const std::string& s = Get(Index);
    // The first separator ends the name: "a=b=c" has the name "a" and, in ValueFromIndex, the
    // value "b=c".
    const auto p = s.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int Index) const {
    // A negative index, such as the -1 of a failed lookup, gives an empty text; one past the end
    // still raises through CheckIndex.
    if (Index < 0) return {};
    const std::string& s = Get(Index);
    const auto p = s.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Walks the lines even on a sorted list, whose order is that of whole lines, not names. Lines
// without a separator never match.
int TStringList::IndexOfName(std::string_view Name) const {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const std::string& s = FItems[i].Str;
        const auto p = s.find(FNameValueSeparator);
        if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), Name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Values(std::string_view Name) const {
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : std::string();
}

void TStringList::SetValues(std::string_view Name, std::string_view Value) {
    const int i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line(Name);
    line += FNameValueSeparator;
    line += Value;
    if (i < 0) {
        Add(line);
    } else if (FSorted) {
        // A sorted list cannot rewrite a line in place: replace it.
        void* obj = FItems[static_cast<std::size_t>(i)].Obj;
        Delete(i);
        AddObject(line, obj);
    } else {
        FItems[static_cast<std::size_t>(i)].Str = std::move(line);
    }
}

void TStringList::SetSorted(bool Value) {
    if (Value == FSorted) return;
    // Sorting comes before the flag is set, because CustomSort returns at once on a list marked as
    // sorted.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    if (FSorted) {
        // The lines still stand in the old case order; with the flag set, Sort would do nothing.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

void TStringList::SetCapacity(int Value) {
    if (Value > Count()) FItems.reserve(static_cast<std::size_t>(Value));
}

void TStringList::Sort() {
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.FItems[static_cast<std::size_t>(a)].Str,
                                   list.FItems[static_cast<std::size_t>(b)].Str);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // A sorted list is in order already.
    if (FSorted || FItems.size() < 2) return;
    // Sort a permutation so that the comparison sees the list by index.
    std::vector<int> order(FItems.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Compare gets the list and two positions, so FItems must not change until the order is known.
    // Equal lines keep their sequence. For c, a, b the order becomes 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(std::move(FItems[static_cast<std::size_t>(i)]));
    FItems = std::move(sorted);
}

std::string TStringList::Text() const {
    std::string r;
    for (const TItem& item : FItems) {
        r += item.Str;
        r += FLineBreak;
    }
    return r;
}

void TStringList::SetText(std::string_view Value) {
    ClearItems();
    std::size_t start = 0;
    const std::size_t n = Value.size();
    // An empty text gives no lines. "a\n\nb\n" gives a, an empty line and b: the last break moves
    // start to n and ends the loop.
    while (start < n) {
        std::size_t end = start;
        while (end < n && Value[end] != '\r' && Value[end] != '\n') ++end;
        Add(Value.substr(start, end - start));
        if (end < n && Value[end] == '\r') ++end;
        if (end < n && Value[end] == '\n') ++end;
        start = end;
    }
}

std::string TStringList::DelimitedText() const {
    // An empty list gives an empty text, so a single empty line is written as two quote characters
    // to read back as one line.
    if (FItems.size() == 1 && FItems[0].Str.empty()) return std::string(2, FQuoteChar);
    std::string r;
    bool first = true;
    for (const TItem& item : FItems) {
        if (!first) r += FDelimiter;
        first = false;
        const std::string& s = item.Str;
        const bool quote = std::any_of(s.begin(), s.end(), [&](char c) {
            const auto u = static_cast<unsigned char>(c);
            return c == FQuoteChar || c == FDelimiter || u == 0 || (!FStrictDelimiter && u <= ' ');
        });
        if (!quote) {
            r += s;
            continue;
        }
        r += FQuoteChar;
        for (char c : s) {
            if (c == FQuoteChar) r += FQuoteChar;
            r += c;
        }
        r += FQuoteChar;
    }
    return r;
}

void TStringList::SetDelimitedText(std::string_view Value) {
    ClearItems();
    const std::size_t n = Value.size();
    std::size_t p = 0;
    auto isBlank = [&](std::size_t i) {
        const auto u = static_cast<unsigned char>(Value[i]);
        return u >= 1 && u <= ' ';
    };
    auto skipBlanks = [&] {
        if (FStrictDelimiter) return;
        while (p < n && isBlank(p)) ++p;
    };
    skipBlanks();
    // With the defaults, the text a "b ""c""" d, gives four lines: a, then b "c" with the doubled
    // quotes made single, then d, then an empty one for the final delimiter. A quoted item without
    // a closing quote runs to the end of Value.
    while (p < n) {
        std::string item;
        if (Value[p] == FQuoteChar) {
            ++p;
            while (p < n) {
                if (Value[p] == FQuoteChar) {
                    if (p + 1 < n && Value[p + 1] == FQuoteChar) {
                        item += FQuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && Value[p] != FDelimiter &&
                   (FStrictDelimiter || static_cast<unsigned char>(Value[p]) > ' '))
                ++p;
            item.assign(Value.substr(start, p - start));
        }
        Add(item);
        skipBlanks();
        if (p < n && Value[p] == FDelimiter) {
            ++p;
            // Without this the loop would end and lose the empty item after a final delimiter.
            if (p == n) Add("");
            skipBlanks();
        }
    }
}

std::string TStringList::CommaText() const {
    // Only the lines are taken over, so tmp has default settings and, not owning, leaves the
    // objects alone.
    TStringList tmp;
    tmp.FItems = FItems;
    return tmp.DelimitedText();  // the defaults: ',' '"' and blanks separating
}

void TStringList::SetCommaText(std::string_view Value) {
    const char d = FDelimiter, q = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = ',';
    FQuoteChar = '"';
    FStrictDelimiter = false;
    SetDelimitedText(Value);
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = strict;
}

void TStringList::LoadFromBytes(std::string_view Bytes) {
    TEncoding encoding = TEncoding::Ansi;
    // Decoded before SetText empties the list, so bytes that do not fit the encoding leave the old
    // lines in place.
    std::string text = DecodeText(Bytes, encoding);
    SetText(text);
    FEncoding = encoding;
}

void TStringList::LoadFromStream(std::istream& Stream) {
    const std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    LoadFromBytes(bytes);
}

void TStringList::LoadFromFile(const std::string& FileName) { LoadFromBytes(ReadFileBytes(FileName)); }

std::string TStringList::SaveToBytes(TEncoding Encoding) const {
    // Saved text has CR LF whatever FLineBreak says; that setting shapes Text only.
    std::string text;
    for (const TItem& item : FItems) {
        text += item.Str;
        text += "\r\n";
    }
    // A character outside Windows-1252 does not survive the way there and back, so the comparison
    // finds it. The fallback writes its mark even when FWriteBOM is false, as loading would take
    // unmarked bytes for Windows-1252.
    if (Encoding == TEncoding::Ansi && AnsiToUtf8(Utf8ToAnsi(text)) != text) {
        // Windows-1252 cannot hold the text: UTF-8 with its mark keeps it whole
        // and reads back the same.
        return EncodeText(text, TEncoding::Utf8, true);
    }
    return EncodeText(text, Encoding, FWriteBOM);
}

void TStringList::SaveToStream(std::ostream& Stream, TEncoding Encoding) const {
    const std::string bytes = SaveToBytes(Encoding);
    // A failed write shows only in the stream's state, which is left for the caller to check.
    Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TStringList::SaveToFile(const std::string& FileName, TEncoding Encoding) const {
    WriteFileBytes(FileName, SaveToBytes(Encoding));
}

}  // namespace orl
