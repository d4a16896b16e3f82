#pragma once
// The engine's string list: lines of UTF-8 text, each with an untyped object
// slot, optionally kept sorted, with the duplicates rule, name=value access,
// delimited-text conversion and loading and saving of text files.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ObjectDeleter.h"
#include "foundation/TextEncoding.h"

namespace orl {

// What a sorted list does with a line it already holds.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Encodings of text files (Ansi is Windows-1252).
using TEncoding = TTextEncoding;

// Order of the lists: letter case of ASCII letters folded; punctuation before
// digits before letters (the order users know from their file lists); other
// bytes after. NoCase returns 0 exactly for texts equal with ASCII case folded.
int CompareStringsNoCase(std::string_view A, std::string_view B) noexcept;
// The same order; texts equal but for letter case put small before capital.
int CompareStringsCase(std::string_view A, std::string_view B) noexcept;

class TStringList;
using TStringListSortCompare = std::function<int(const TStringList& List, int Index1, int Index2)>;

class TStringList {
public:
    struct TItem {
        std::string Str;
        void* Obj = nullptr;
    };

    TStringList() = default;
    TStringList(TDuplicates Duplicates, bool Sorted, bool CaseSensitive = false);
    // A copy shares the objects but never owns them.
    TStringList(const TStringList& Other);
    TStringList& operator=(const TStringList& Other);
    TStringList(TStringList&& Other) noexcept;
    TStringList& operator=(TStringList&& Other) noexcept;
    virtual ~TStringList();

    // --- lines and objects ---
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool AnyItems() const noexcept { return !FItems.empty(); }
    const std::string& Get(int Index) const;
    const std::string& operator[](int Index) const { return Get(Index); }
    // Replaces the text of a line, keeping its object. Not allowed on a sorted list.
    void Put(int Index, std::string_view S);
    void* GetObject(int Index) const {
        CheckIndex(Index);
        return FItems[static_cast<std::size_t>(Index)].Obj;
    }
    void PutObject(int Index, void* Obj);

    // Appends (unsorted) or inserts at the sorted place; returns the index.
    // A sorted list that ignores duplicates returns the index of the line it
    // already holds; one that refuses them raises EListError.
    int Add(std::string_view S) { return AddObject(S, nullptr); }
    int AddObject(std::string_view S, void* Obj);
    void AddStrings(const TStringList& Strings);
    void Insert(int Index, std::string_view S) { InsertObject(Index, S, nullptr); }
    void InsertObject(int Index, std::string_view S, void* Obj);
    // Removes a line (an owning list frees its object).
    void Delete(int Index);
    // Empties the list (an owning list frees the objects).
    void Clear() noexcept { ClearItems(); }
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);

    // Copies the lines and objects of Source; this list keeps its own settings
    // (a sorted list sorts what it received).
    void Assign(const TStringList& Source);
    // Same count and the same texts line by line (exact comparison).
    bool Equals(const TStringList& Strings) const;

    // --- lookups ---
    // Index of the first line equal to S under the list's case rule, -1 when
    // none (a binary search on a sorted list).
    int IndexOf(std::string_view S) const;
    int IndexOfObject(const void* Obj) const;
    // Binary search on a sorted list: true and the index of the first equal
    // line, or false and the index where S would be inserted.
    bool Find(std::string_view S, int& Index) const;
    virtual int CompareStrings(std::string_view S1, std::string_view S2) const;

    // --- name=value lines ---
    // Text before the first separator; empty when a line has none.
    std::string Names(int Index) const;
    std::string ValueFromIndex(int Index) const;
    int IndexOfName(std::string_view Name) const;
    std::string Values(std::string_view Name) const;
    // An empty value deletes the line; a new name is appended.
    void SetValues(std::string_view Name, std::string_view Value);
    char NameValueSeparator() const noexcept { return FNameValueSeparator; }
    void SetNameValueSeparator(char C) noexcept { FNameValueSeparator = C; }

    // --- settings ---
    bool Sorted() const noexcept { return FSorted; }
    void SetSorted(bool Value);  // turning it on sorts the lines
    TDuplicates Duplicates() const noexcept { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) noexcept { FDuplicates = Value; }
    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);  // a sorted list sorts again
    // An owning list frees the objects of its lines through Deleter when a
    // line is deleted, the list cleared or freed; owning without a deleter is
    // refused.
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value, TObjectDeleter Deleter = nullptr);
    template <class T>
    void SetOwnsObjectsOf() { SetOwnsObjects(true, &DeleteObjectAs<T>); }
    int Capacity() const noexcept { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int Value);

    void Sort();
    // Sorts with the caller's comparison (stable); does not make the list Sorted.
    void CustomSort(const TStringListSortCompare& Compare);

    // --- text forms ---
    // Every line followed by LineBreak (CR LF unless changed).
    std::string Text() const;
    // Splits at CR LF, LF or a lone CR; a final line break adds no empty line.
    void SetText(std::string_view Value);
    const std::string& LineBreak() const noexcept { return FLineBreak; }
    void SetLineBreak(std::string_view Value) { FLineBreak = Value; }

    char Delimiter() const noexcept { return FDelimiter; }
    void SetDelimiter(char C) noexcept { FDelimiter = C; }
    char QuoteChar() const noexcept { return FQuoteChar; }
    void SetQuoteChar(char C) noexcept { FQuoteChar = C; }
    bool StrictDelimiter() const noexcept { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) noexcept { FStrictDelimiter = Value; }
    // Lines joined by Delimiter; a line holding the delimiter, the quote
    // character or (unless StrictDelimiter) a blank or control character is
    // quoted, inner quotes doubled.
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view Value);
    // DelimitedText with "," and '"', blanks separating.
    std::string CommaText() const;
    void SetCommaText(std::string_view Value);

    // --- files and streams ---
    // The encoding the list was last loaded with; Ansi for a new list. Saving
    // without an explicit encoding uses it.
    TEncoding Encoding() const noexcept { return FEncoding; }
    void SetEncoding(TEncoding Value) noexcept { FEncoding = Value; }
    // Whether saving writes the encoding's byte-order mark (Ansi has none).
    bool WriteBOM() const noexcept { return FWriteBOM; }
    void SetWriteBOM(bool Value) noexcept { FWriteBOM = Value; }

    // Replaces the lines by those of a text file: the encoding comes from the
    // byte-order mark, Windows-1252 when there is none; the file is found with
    // letter case ignored. Raises EFileError naming the file when it cannot be
    // read, EEncodingError when its bytes do not fit the encoding.
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(std::istream& Stream);
    void LoadFromBytes(std::string_view Bytes);
    // Writes every line followed by CR LF in the list's encoding (or the one
    // given), replacing the file (EFileError when it cannot). Text that Windows-1252 cannot hold is saved
    // as UTF-8 with its byte-order mark rather than lost.
    void SaveToFile(const std::string& FileName) const { SaveToFile(FileName, FEncoding); }
    void SaveToFile(const std::string& FileName, TEncoding Encoding) const;
    void SaveToStream(std::ostream& Stream) const { SaveToStream(Stream, FEncoding); }
    void SaveToStream(std::ostream& Stream, TEncoding Encoding) const;
    std::string SaveToBytes(TEncoding Encoding) const;

    // --- iteration over the texts ---
    class const_iterator {
    public:
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using reference = const std::string&;
        using pointer = const std::string*;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        explicit const_iterator(std::vector<TItem>::const_iterator It) : FIt(It) {}
        reference operator*() const { return FIt->Str; }
        pointer operator->() const { return &FIt->Str; }
        const_iterator& operator++() { ++FIt; return *this; }
        const_iterator operator++(int) { auto t = *this; ++FIt; return t; }
        bool operator==(const const_iterator& o) const { return FIt == o.FIt; }
        bool operator!=(const const_iterator& o) const { return FIt != o.FIt; }
    private:
        std::vector<TItem>::const_iterator FIt;
    };
    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

    // Direct access for algorithms that need both texts and objects.
    const std::vector<TItem>& Items() const noexcept { return FItems; }

protected:
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= Count()) IndexError(Index);
    }
    [[noreturn]] static void IndexError(int Index);
    void ClearItems() noexcept;
    void CopySettings(const TStringList& Other);

private:
    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    TEncoding FEncoding = TEncoding::Ansi;
    bool FWriteBOM = true;
    char FNameValueSeparator = '=';
    char FDelimiter = ',';
    char FQuoteChar = '"';
    bool FStrictDelimiter = false;
    bool FOwnsObjects = false;
    TObjectDeleter FDeleter = nullptr;
    std::string FLineBreak = "\r\n";
};

// The platform's abstract string list in signatures that take any list.
using TStrings = TStringList;

}  // namespace orl
