/*
 * Answers what the members of known generic collections give, from an embedded table that is
 * parsed once, on the first query. ReadTable sorts the words of a row into plain, typed and
 * instance members. Each query finds its row through FindRow by name and number of arguments, then
 * searches one of those lists. A missing row or member gives -1, false or an empty result,
 * depending on the query.
 */
#include "predefined/POutsideCollections.h"

#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideRows.h"

namespace orl {

namespace {

// An entry's name also carries its use: "Items[]" is read with an index, "in" is a loop over the
// collection itself and "Values.in" a loop over that member. Arg counts from 0 and stays below the
// row's Arity.
struct TCollectionMember {
    std::string_view Name;  // an indexed property ends in "[]"
    int Arg = -1;
    bool ArrayOf = false;  // a dynamic array of the argument (ToArray)
};

// A member of one type whatever the arguments (Count an Integer).
struct TTypedMember {
    std::string_view Name;
    std::string_view Type;
};

// A member whose value is an instance of another generic (Default=IComparer<0>).
struct TInstanceMember {
    // For "Default=IComparer<0>" Name is Default, Generic is IComparer and Args holds 0, a place
    // among the collection's own arguments.
    std::string_view Name;
    std::string_view Generic;
    std::vector<int> Args;
};

// Name and Arity together are the key, so the same name with another number of arguments is a
// separate row.
struct TCollectionRow {
    std::string_view Name;
    int Arity = 0;
    int Element = -1;  // -1: no default property
    bool EnumeratesPairs = false;  // a for-in loop over it gives pairs of its arguments
    std::vector<TCollectionMember> Members;
    std::vector<TTypedMember> Typed;
    std::vector<TInstanceMember> Instances;
};

// A few rows, found by name (letter case ignored) and number of arguments;
// names and members are views into the embedded table.
using TCollectionTable = std::vector<TCollectionRow>;

// The index of the row of the class, or -1.
int IndexOf(const TCollectionTable& Table, std::string_view Name, int NumArgs) {
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (Table[i].Arity == NumArgs && SameTextAscii(Table[i].Name, Name)) return static_cast<int>(i);
    return -1;
}

// Whether the table's member name is Member followed by Suffix ("[]", ".in").
bool NamesMember(std::string_view Name, std::string_view Member, std::string_view Suffix) {
    // The sum of the lengths is checked so that both parts together cover the whole name: "Values"
    // with ".in" matches "Values.in" but not "ValuesX.in".
    return Name.size() == Member.size() + Suffix.size() && StartsWithNoCase(Name, Member) &&
           EndsWithNoCase(Name, Suffix);
}

TCollectionTable ReadTable() {
    TCollectionTable table;
    // A return inside this function drops the whole row, not just the word at fault. As the row is
    // stored at the very end, none enters the table half read.
    ForEachEmbeddedWordRow("outside/collections.tbl", [&table](const std::vector<std::string_view>& words) {
        if (words.size() < 3) return;
        const int arity = TableNumber(words[1]);
        const int element = words[2] == "-" ? -1 : TableNumber(words[2]);
        // Only a "-" may leave the element at -1; any other negative result refuses the row.
        // Places count from 0, so with two arguments an element of 2 is already out of range.
        if (arity <= 0 || element >= arity || (element < 0 && words[2] != "-")) return;
        TCollectionRow row;
        row.Name = words[0];
        row.Arity = arity;
        row.Element = element;
        for (std::size_t i = 3; i < words.size(); ++i) {
            // "Value=1": the member gives that argument, not the row's.
            std::string_view name = words[i];
            // A word without "=" takes the argument of the default property. In a row with "-"
            // that is -1, so a plain member there must name its argument or the range check below
            // drops the row.
            int arg = element;
            // Must come before the "=" handling, which would try to read TPair as the number of an
            // argument.
            if (name == "in=TPair" && arity == 2) {
                row.EnumeratesPairs = true;
                continue;
            }
            // "Count:Integer" is a member of fixed type; both sides of the colon must be there.
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
                if (colon == 0 || colon + 1 == name.size()) return;
                row.Typed.push_back({name.substr(0, colon), name.substr(colon + 1)});
                continue;
            }
            // "ToArray=[0]": a dynamic array of that argument.
            bool arrayOf = false;
            if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
                std::string_view value = name.substr(eq + 1);
                // "Default=IComparer<0>": an instance of that generic.
                if (const std::size_t open = value.find('<');
                    open != std::string_view::npos && open > 0 && value.back() == '>') {
                    TInstanceMember member{name.substr(0, eq), value.substr(0, open), {}};
                    std::string_view places = value.substr(open + 1, value.size() - open - 2);
                    // Takes one place per turn, so "0,1" gives 0 and then 1. Empty brackets never
                    // enter the loop and are refused below for lack of arguments.
                    while (!places.empty()) {
                        const std::size_t comma = places.find(',');
                        const int place = TableNumber(places.substr(0, comma));
                        if (place < 0 || place >= arity) return;
                        member.Args.push_back(place);
                        places = comma == std::string_view::npos ? std::string_view() : places.substr(comma + 1);
                    }
                    if (member.Name.empty() || member.Args.empty()) return;
                    row.Instances.push_back(std::move(member));
                    continue;
                }
                // At least one character must stand between the brackets; it is stripped of them
                // before it is read as a number.
                arrayOf = value.size() > 2 && value.front() == '[' && value.back() == ']';
                arg = TableNumber(arrayOf ? value.substr(1, value.size() - 2) : value);
                name = name.substr(0, eq);
            }
            // Checks the inherited argument as well as one given after "=", so that stored places
            // are valid indexes into the collection's arguments.
            if (arg < 0 || arg >= arity || name.empty()) return;
            row.Members.push_back({name, arg, arrayOf});
        }
        // A row without a default property or any member entry is not kept; the pair mark alone
        // does not count.
        if (row.Element < 0 && row.Members.empty() && row.Typed.empty() && row.Instances.empty()) return;
        // A class the table gives twice is as its later row says.
        if (const int earlier = IndexOf(table, row.Name, arity); earlier >= 0)
            table[static_cast<std::size_t>(earlier)] = std::move(row);
        else
            table.push_back(std::move(row));
    });
    return table;
}

const TCollectionTable& Table() {
    // Built on first use and not changed afterwards, so the row pointers that FindRow hands out
    // stay valid.
    static const TCollectionTable table = ReadTable();
    return table;
}

// Reduces a written name to the bare class name:
// "System.Generics.Collections.TList<System.Integer>" becomes "TList". The arguments must be cut
// off first, or the last dot found would be the one inside them.
const TCollectionRow* FindRow(std::string_view GenericName, int NumArgs) {
    const std::size_t chevron = GenericName.find('<');
    if (chevron != std::string_view::npos) GenericName = GenericName.substr(0, chevron);
    const std::size_t dot = GenericName.rfind('.');
    if (dot != std::string_view::npos) GenericName = GenericName.substr(dot + 1);
    const TCollectionTable& table = Table();
    const int found = IndexOf(table, GenericName, NumArgs);
    return found < 0 ? nullptr : &table[static_cast<std::size_t>(found)];
}

}  // namespace

bool OutsideCollectionListed(std::string_view GenericName, int NumArgs) {
    return FindRow(GenericName, NumArgs) != nullptr;
}

TOutsideInstanceMember OutsideCollectionInstanceMember(std::string_view GenericName, int NumArgs,
                                                       std::string_view Member) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr || Member.empty()) return {};
    for (const TInstanceMember& member : row->Instances)
        if (SameTextAscii(member.Name, Member)) return {member.Generic, member.Args};
    return {};
}

int OutsideCollectionElementArg(std::string_view GenericName, int NumArgs) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    // -1 stands both for an unlisted class and for a listed one without default property;
    // OutsideCollectionListed tells them apart.
    return row == nullptr ? -1 : row->Element;
}

int OutsideCollectionMemberArg(std::string_view GenericName, int NumArgs, std::string_view Member, bool Indexed) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr || Member.empty()) return -1;
    // Array members are passed over because their Arg is the type of the array's elements, not of
    // the member's value; OutsideCollectionArrayMemberArg answers for them.
    for (const TCollectionMember& member : row->Members)
        if (!member.ArrayOf && NamesMember(member.Name, Member, Indexed ? "[]" : "")) return member.Arg;
    return -1;
}

int OutsideCollectionArrayMemberArg(std::string_view GenericName, int NumArgs, std::string_view Member) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr || Member.empty()) return -1;
    for (const TCollectionMember& member : row->Members)
        if (member.ArrayOf && NamesMember(member.Name, Member, "")) return member.Arg;
    return -1;
}

std::string_view OutsideCollectionMemberType(std::string_view GenericName, int NumArgs, std::string_view Member,
                                             bool NativeCounts) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr || Member.empty()) return {};
    // Only NativeInt is replaced, and only without NativeCounts; other types come back as the
    // table spells them.
    for (const TTypedMember& member : row->Typed)
        if (SameTextAscii(member.Name, Member))
            return !NativeCounts && SameTextAscii(member.Type, "NativeInt") ? std::string_view("Integer") : member.Type;
    return {};
}

// An empty Member has a meaning here, the collection itself, so it is not refused as in the other
// member queries. The suffix "in" is then the whole name looked for.
int OutsideCollectionEnumeratedArg(std::string_view GenericName, int NumArgs, std::string_view Member) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr) return -1;
    for (const TCollectionMember& member : row->Members)
        if (NamesMember(member.Name, Member, Member.empty() ? "in" : ".in")) return member.Arg;
    return -1;
}

// The word "in=TPair" sets this mark and makes no member entry, so a loop that gives pairs has to
// be asked for here and not through OutsideCollectionEnumeratedArg.
bool OutsideCollectionEnumeratesPairs(std::string_view GenericName, int NumArgs) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    return row != nullptr && row->EnumeratesPairs;
}

}  // namespace orl
