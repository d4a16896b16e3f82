/*
 * Looks names up directly in the text of an embedded table that is sorted by name, so the only
 * thing built in memory is the list of units at its head. A query bisects to the first row of the
 * name, walks the rows of equal name from there, turns each row's letter into a form and stops at
 * the first row the query accepts. The queries differ in the forms they take and in whether the
 * row's unit must pass the caller's Used. All of this rests on the rows being sorted exactly as
 * CompareNames orders them.
 */
#include "predefined/POutsideNames.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideTables.h"

namespace orl {

namespace {

constexpr std::string_view kPath = "outside/names.tbl";

// The units by number, and the bytes of the name rows that follow them.
struct TNamesTable {
    // A name row's number is used as the index here, so the unit rows have to count up from 0
    // without gaps.
    std::vector<std::string_view> Units;
    std::string_view Rows;
};

// The newline is left out, so callers step by size() + 1. After a last line without a newline that
// lands one past the end, which their bounds tests have to allow for.
std::string_view LineAt(std::string_view Text, std::size_t Start) {
    const std::size_t end = Text.find('\n', Start);
    return Text.substr(Start, end == std::string_view::npos ? std::string_view::npos : end - Start);
}

std::string_view FirstWord(std::string_view Line) { return Line.substr(0, Line.find(' ')); }

// The word after Word in Line (both views into one line).
std::string_view WordAfter(std::string_view Line, std::string_view Word) {
    // The position comes from the two pointers, so an equal text stored elsewhere will not do for
    // Word.
    std::size_t start = static_cast<std::size_t>(Word.data() - Line.data()) + Word.size();
    while (start < Line.size() && Line[start] == ' ') ++start;
    if (start >= Line.size()) return {};
    return FirstWord(Line.substr(start));
}

// Only the unit rows at the head are read: the name rows are searched.
TNamesTable ReadTable() {
    TNamesTable table;
    const std::string_view text = FindEmbeddedFile(kPath).value_or(std::string_view());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view line = LineAt(text, at);
        // Blank lines and # lines are skipped only here in the head; after the first name row the
        // search takes every line for a row.
        if (line.empty() || line[0] == '#') {
            at += line.size() + 1;
            continue;
        }
        if (line.substr(0, 5) != "unit ") break;
        const std::string_view number = WordAfter(line, FirstWord(line));
        const std::string_view name = WordAfter(line, number);
        table.Units.push_back(name);
        at += line.size() + 1;
    }
    // at can be one past the end here, where substr would throw.
    table.Rows = at < text.size() ? text.substr(at) : std::string_view();
    table.Units.shrink_to_fit();
    return table;
}

const TNamesTable& Table() { return LeasedOutsideTable(ReadTable); }

// The names compared as the table sorts them: ASCII letters folded to lower
// case, byte by byte.
int CompareNames(std::string_view A, std::string_view B) {
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
        // Folding to lower case also puts '_' (95) before the letters (from 97); folding to upper
        // case would put it after them and break the search.
        const unsigned char a = static_cast<unsigned char>(AsciiLowerChar(A[i]));
        const unsigned char b = static_cast<unsigned char>(AsciiLowerChar(B[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    // A prefix sorts first: TBCD before TBCD.Precision.
    return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

// The offset of the first row whose name is not below Name.
std::size_t FirstRowOf(std::string_view Rows, std::string_view Name) {
    std::size_t lo = 0, hi = Rows.size();  // lo and hi lie at line starts
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // Searching back from mid - 1 keeps a newline at mid itself with the line it ends. In "a 0
        // v X\nb 0 v Y\n" (16 bytes), looking for b, mid 8 gives start 8 and hi becomes 8; mid 4
        // then gives start 0, a is below b, and lo becomes 8, the answer.
        const std::size_t newline = mid == 0 ? std::string_view::npos : Rows.rfind('\n', mid - 1);
        std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
        if (start < lo) start = lo;
        const std::string_view line = LineAt(Rows, start);
        if (CompareNames(FirstWord(line), Name) < 0)
            lo = start + line.size() + 1;
        else
            hi = start;
    }
    return lo;
}

// Each row of the name: its unit's number, form letter and the rest.
template <class F>
void ForEachRowOf(const TNamesTable& Table, std::string_view Name, F&& Each) {
    if (Name.empty()) return;
    // Where no row qualifies, the start is at or past the end and the loop does not run.
    for (std::size_t at = FirstRowOf(Table.Rows, Name); at < Table.Rows.size();) {
        const std::string_view line = LineAt(Table.Rows, at);
        const std::string_view name = FirstWord(line);
        if (CompareNames(name, Name) != 0) return;
        const std::string_view number = WordAfter(line, name);
        const std::string_view form = WordAfter(line, number);
        std::size_t unit = 0;
        for (const char c : number) unit = unit * 10 + static_cast<std::size_t>(c - '0');
        // The rest keeps its blanks: in "TBytes 3 t array of Byte" the form is at 9, so the rest
        // starts at 11 and is "array of Byte".
        const std::size_t restAt = static_cast<std::size_t>(form.data() - line.data()) + form.size() + 1;
        const std::string_view rest = restAt < line.size() ? line.substr(restAt) : std::string_view();
        // Rows that fail these tests are passed over, and the bound on unit lets callbacks index
        // Units unchecked. Each returns true to stop the walk.
        if (unit < Table.Units.size() && form.size() == 1 && !rest.empty() && Each(name, unit, form[0], rest)) return;
        at += line.size() + 1;
    }
}

TOutsideNameForm FormOf(char Letter) {
    switch (Letter) {
    case 'v': return TOutsideNameForm::Value;
    case 'e': return TOutsideNameForm::Enumerated;
    case 't': return TOutsideNameForm::TypeRenamed;
    case 'c': return TOutsideNameForm::Class;
    case 'r': return TOutsideNameForm::Record;
    case 'h': return TOutsideNameForm::Helper;
    case 'm': return TOutsideNameForm::Member;
    case 'p': return TOutsideNameForm::Protected;
    default: return TOutsideNameForm::None;
    }
}

// The first row of the name, of any unit, whose form Accept takes.
template <class F>
TOutsideNameRow FirstRowOf(std::string_view Name, F&& Accept) {
    TOutsideNameRow found;
    ForEachRowOf(Table(), Name, [&](std::string_view Spelled, std::size_t, char Letter, std::string_view Rest) {
        const TOutsideNameForm form = FormOf(Letter);
        if (!Accept(form)) return false;
        found = {form, Spelled, Rest};
        return true;
    });
    return found;
}

}  // namespace

TOutsideNameRow OutsideUnitName(std::string_view Name, const std::function<bool(std::string_view Unit)>& Used,
                                bool Types) {
    const TNamesTable& table = Table();
    TOutsideNameRow found;
    ForEachRowOf(table, Name, [&](std::string_view Spelled, std::size_t Unit, char Letter, std::string_view Rest) {
        const TOutsideNameForm form = FormOf(Letter);
        // Types true takes type rows only, false only values and enumerated values. Used is asked
        // last, so it is called just for rows of a fitting form.
        if ((form != TOutsideNameForm::Value && form != TOutsideNameForm::Enumerated &&
             form != TOutsideNameForm::TypeRenamed) ||
            (form == TOutsideNameForm::TypeRenamed) != Types ||
            !Used(table.Units[Unit]))
            return false;
        found = {form, Spelled, Rest};
        return true;
    });
    return found;
}

TOutsideNameRow OutsideAnyUnitType(std::string_view Name) {
    return FirstRowOf(Name, [](TOutsideNameForm Form) { return Form == TOutsideNameForm::TypeRenamed; });
}

TOutsideNameRow OutsideAnyUnitStructure(std::string_view Name) {
    return FirstRowOf(Name, [](TOutsideNameForm Form) {
        return Form == TOutsideNameForm::Class || Form == TOutsideNameForm::Record;
    });
}

TOutsideNameRow OutsideUnitStructure(std::string_view Name, const std::function<bool(std::string_view Unit)>& Used) {
    const TNamesTable& table = Table();
    TOutsideNameRow found;
    ForEachRowOf(table, Name, [&](std::string_view Spelled, std::size_t Unit, char Letter, std::string_view Rest) {
        const TOutsideNameForm form = FormOf(Letter);
        if ((form != TOutsideNameForm::Class && form != TOutsideNameForm::Record) || !Used(table.Units[Unit]))
            return false;
        found = {form, Spelled, Rest};
        return true;
    });
    return found;
}

TOutsideNameRow OutsideAnyUnitMember(std::string_view Type, std::string_view Member) {
    if (Type.empty() || Member.empty()) return {};
    std::string key;
    key.reserve(Type.size() + 1 + Member.size());
    key.append(Type).append(1, '.').append(Member);
    // The row found views the table's bytes and not key, so it stays valid after key is gone. Its
    // Name is the whole dotted spelling.
    return FirstRowOf(key, [](TOutsideNameForm Form) {
        return Form == TOutsideNameForm::Member || Form == TOutsideNameForm::Protected;
    });
}

std::string_view OutsideAnyUnitHelper(std::string_view Type) {
    // With no helper row the result is a default row, whose Type is empty.
    return FirstRowOf(Type, [](TOutsideNameForm Form) { return Form == TOutsideNameForm::Helper; }).Type;
}

}  // namespace orl
