#pragma once
// The site's search index: every element that has a document, written as a
// script beside the pages ("_search.js") that assigns one compact object, so
// that a page opened from the file system (no server, no network) can load
// it with a script element and find elements by name as the reader types.
//
// The script is a handful of string literals (a script engine reads a long
// string much faster than an array of as many values):
//   window.ORL_SEARCH = {v:2, x:"<extension>", k:[<kinds>], m:[<modules>],
//                        n:"<names>", p:"<pages>", a:"<numbers>", q:{...},
//                        s:{...}};
// n and p hold the entries' names and pages (ids, without the extension),
// one a line; an element without a page of its own is found at its row on
// its owner's page, "<page>#<row id>"; a holds three numbers per entry, in base 36, all separated by
// commas: the index of its kind in k, of its module in m (empty: none), and
// its qualified name: 0 when it is the name itself, an entry's index + 1 when
// it is that entry's qualified name followed by "." and the name, else 0 and
// the text in q under the entry's index. s holds the signatures of the
// overloaded routines under their entries' indexes.
// The entries are sorted by name (letter case aside), qualified name and
// page, so the index is the same for the same model.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/TextBlocks.h"

namespace orl {

struct TSearchEntry {
    std::string Name;
    std::string QualifiedName;
    std::string Kind;
    std::string Module;  // empty: none
    std::string Page;    // the document's name without the extension, "#" and a row's id after it
    // The parameters by which overloads differ ("(string; Integer)"); empty
    // for all else.
    std::string Signature{};
};

// Entries packed for the index of a large library, made while the
// documents are, at the run's peak: each entry's texts one after another in
// blocks of their own, a name that ends its qualified name not held again,
// and its kind and module by number (an entry of six strings took three
// times the room).
class TSearchEntries {
public:
    void Reserve(std::size_t Count) { FRows.reserve(Count); }
    void Add(std::string_view Name, std::string_view QualifiedName, std::string_view Kind, std::string_view Module,
             std::string_view Page, std::string_view Signature = {});
    void Add(const TSearchEntry& E) { Add(E.Name, E.QualifiedName, E.Kind, E.Module, E.Page, E.Signature); }
    std::size_t Size() const { return FRows.size(); }

private:
    friend std::string SearchIndexScript(TSearchEntries Entries, const std::string& Extension);
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // 32 bytes: a row per element with a document or a row of a page, held
    // while the documents are made.
    struct TRow {
        const char* Text;  // the qualified name, then the name unless it ends the former, the page, the signature
        std::uint32_t QualifiedSize, NameSize, PageSize, SignatureSize;
        std::uint32_t Kind : 31;  // in FKinds
        std::uint32_t NameInQualified : 1;
        std::uint32_t Module;  // in FModules; kNone: none
        std::string_view Qualified() const { return {Text, QualifiedSize}; }
        std::string_view Name() const {
            return {NameInQualified ? Text + QualifiedSize - NameSize : Text + QualifiedSize, NameSize};
        }
        std::string_view Page() const { return {Text + QualifiedSize + (NameInQualified ? 0 : NameSize), PageSize}; }
        std::string_view Signature() const { return {Page().data() + PageSize, SignatureSize}; }
    };
    static_assert(sizeof(TRow) <= 32);
    static std::uint32_t Number(std::string_view Text, std::vector<std::string>& Texts,
                                std::unordered_map<std::string, std::uint32_t>& Numbers);
    std::vector<TRow> FRows;
    TTextBlocks FTexts{256 * 1024};
    std::vector<std::string> FKinds, FModules;  // in the order first added
    std::unordered_map<std::string, std::uint32_t> FKindNumbers, FModuleNumbers;
};

// The text of "_search.js" for the entries (in any order) and the
// documents' extension. Every text is data: it is written as a string
// literal holding only ASCII, with quotes, backslashes, angle brackets,
// ampersands, control characters and everything above U+007F escaped, and
// bytes that are no UTF-8 taken as U+FFFD; nothing in a name can end the
// literal, the script, or a script element holding it. A control character
// of a name, page or qualified name is written as U+FFFD.
std::string SearchIndexScript(TSearchEntries Entries, const std::string& Extension);
std::string SearchIndexScript(const std::vector<TSearchEntry>& Entries, const std::string& Extension);

// A text as a JavaScript string literal, quotes included (see above).
std::string JsStringLiteral(const std::string& Text);

}  // namespace orl
