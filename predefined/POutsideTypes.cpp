#include "predefined/POutsideTypes.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideNames.h"
#include "predefined/POutsideRows.h"
#include "predefined/POutsideTables.h"

namespace orl {

namespace {

constexpr std::int32_t kNoAncestor = -1;       // the class has none
constexpr std::int32_t kUnknownAncestor = -2;  // the table has no class of the ancestor's name

// A class or record of the table, or the helper SysUtils declares for a
// predefined type.
struct TStructured {
    std::string_view Name;      // a helper's: the helped type's
    std::string_view Ancestor;  // empty for none
    std::int32_t Parent = kNoAncestor;  // the ancestor's index
    TOutsideStructure Kind = TOutsideStructure::None;
    TOutsideIndex::TRange Members;  // its range of the members' index
};

// Rows are the table's lines, by the offset of their names: a unit's
// constant, variable or function "name type", a unit's type "type name
// renamed" (or "type name ^target", "type name array of element"), a
// member "name type [protected]".
struct TTypesTable {
    TOutsideRows Text;
    std::vector<std::uint32_t> Units;        // each unit's row ("unit Windows Winapi.Windows"), in the table's order
    std::vector<std::string_view> UnitNames;  // the names of Units[i] from UnitNames[UnitFirst[i]]
    std::vector<std::uint32_t> UnitFirst;    // one more than Units
    TOutsideIndex Values;                    // the units' constants, variables and functions
    TOutsideIndex Renames;                   // the units' types
    TOutsideIndex Declared;                  // the arrays, pointers and class references among them
    std::vector<TStructured> Types;
    // SysUtils' helpers of the predefined types, by the helped type's name
    // (string, integer, tguid).
    std::vector<TStructured> Helpers;
    TOutsideIndex TypeNames, HelperNames;      // indexes of Types and Helpers
    TOutsideIndex TypeMembers, HelperMembers;  // rows owned by Types and Helpers
};

// The other names the predefined types a helper helps go by.
constexpr std::pair<std::string_view, std::string_view> kHelpedAliases[] = {
    {"string", "unicodestring"}, {"integer", "longint"}, {"cardinal", "longword"}, {"uint64", "qword"}};

// Indexes the owners by name and their members; finds each class's
// ancestor.
void PlaceOwners(const TOutsideRows& Text, std::vector<TStructured>& Owners, std::vector<TOutsideIndex::TOwned> Rows,
                 TOutsideIndex& Names, TOutsideIndex& Members) {
    const TOutsideNameKey<TStructured> nameOf{&Owners};
    std::vector<std::uint32_t> all(Owners.size());
    std::iota(all.begin(), all.end(), 0u);
    Names.Build(all, nameOf);
    const std::vector<TOutsideIndex::TRange> ranges =
        Members.Build(std::move(Rows), Owners.size(), TOutsideRowKey{&Text});
    for (std::size_t i = 0; i < Owners.size(); ++i) {
        Owners[i].Members = ranges[i];
        if (Owners[i].Ancestor.empty()) continue;
        const auto found = Names.Find(Owners[i].Ancestor, nameOf);
        Owners[i].Parent = found.empty() ? kUnknownAncestor : static_cast<std::int32_t>(found.front());
    }
    Owners.shrink_to_fit();
}

TTypesTable ReadTable() {
    constexpr std::string_view kPath = "outside/types.tbl";
    TTypesTable table;
    table.Text = TOutsideRows(FindEmbeddedFile(kPath).value_or(std::string_view()));
    const TOutsideRows& text = table.Text;
    // Where a row of a name and a type goes: to the latest unit, class or
    // record, or helper. A class or helper the table names twice is one.
    enum class TSink { None, Unit, Type, Helper } sink = TSink::None;
    std::uint32_t owner = 0;
    std::vector<std::uint32_t> values, renames, declared;
    std::vector<TOutsideIndex::TOwned> typeRows, helperRows;
    // The owner of a name, found among those read so far; added when new.
    using TOwnerNames = std::unordered_map<std::string_view, std::uint32_t, TAsciiNoCaseHash, TAsciiNoCaseEqual>;
    TOwnerNames typeNames, helperNames;
    const auto ownerOf = [](std::vector<TStructured>& owners, TOwnerNames& names, std::string_view name) {
        const auto [found, added] = names.try_emplace(name, static_cast<std::uint32_t>(owners.size()));
        if (added) owners.push_back({name, {}, kNoAncestor, TOutsideStructure::None, {}});
        return found->second;
    };
    ForEachEmbeddedWordRow(kPath, [&](const std::vector<std::string_view>& words) {
        if (words.size() < 2) return;
        if (words[0] == "unit") {
            table.Units.push_back(text.OffsetOf(words[0]));
            table.UnitFirst.push_back(static_cast<std::uint32_t>(table.UnitNames.size()));
            table.UnitNames.insert(table.UnitNames.end(), words.begin() + 1, words.end());
            sink = TSink::Unit;
        } else if ((words[0] == "class" || words[0] == "record") && words.size() == 3) {
            owner = ownerOf(table.Types, typeNames, words[1]);
            TStructured& type = table.Types[owner];
            type.Kind = words[0] == "class" ? TOutsideStructure::Class : TOutsideStructure::Record;
            type.Ancestor = words[2] == "-" ? std::string_view() : words[2];
            sink = TSink::Type;
        } else if (words[0] == "helper" && words.size() == 3) {
            owner = ownerOf(table.Helpers, helperNames, words[2]);
            table.Helpers[owner].Kind = TOutsideStructure::Record;
            sink = TSink::Helper;
        } else if (words[0] == "type" && words.size() == 3 && !table.Units.empty() && words[2].size() > 1 &&
                   words[2][0] == '^') {
            // type PByteArray ^TByteArray: a pointer type; the unit's name
            // of it stands for itself.
            declared.push_back(text.OffsetOf(words[1]));
            renames.push_back(text.OffsetOf(words[1]));
        } else if (words[0] == "type" && words.size() == 3 && !table.Units.empty()) {
            renames.push_back(text.OffsetOf(words[1]));
        } else if (words[0] == "type" && words.size() == 5 &&
                   (words[2] == "array" || words[2] == "array[]" || words[2] == "class") && words[3] == "of" &&
                   !table.Units.empty()) {
            // type TBytes array of Byte: an array type; type TComponentClass
            // class of TComponent: a class reference type.
            declared.push_back(text.OffsetOf(words[1]));
            renames.push_back(text.OffsetOf(words[1]));
        } else if (sink != TSink::None && (words.size() == 2 || (words.size() == 3 && words[2] == "protected"))) {
            const std::uint32_t row = text.OffsetOf(words[0]);
            if (sink == TSink::Unit)
                values.push_back(row);
            else
                (sink == TSink::Type ? typeRows : helperRows).emplace_back(owner, row);
        }
    });
    table.UnitFirst.push_back(static_cast<std::uint32_t>(table.UnitNames.size()));
    // Rows of one name keep the table's order: the earlier unit's first.
    const TOutsideRowKey keyOf{&text};
    table.Values.Build(values, keyOf);
    table.Renames.Build(renames, keyOf);
    table.Declared.Build(declared, keyOf);
    PlaceOwners(text, table.Types, std::move(typeRows), table.TypeNames, table.TypeMembers);
    PlaceOwners(text, table.Helpers, std::move(helperRows), table.HelperNames, table.HelperMembers);
    table.Units.shrink_to_fit();
    table.UnitNames.shrink_to_fit();
    table.UnitFirst.shrink_to_fit();
    return table;
}

const TTypesTable& Table() { return LeasedOutsideTable(ReadTable); }

// Whether the module uses the unit the row belongs to, the latest before it,
// under one of the unit's names.
bool UnitUsed(const TTypesTable& Table, std::uint32_t Row, const TOutsideUnitUsed& Used) {
    const auto after = std::upper_bound(Table.Units.begin(), Table.Units.end(), Row);
    if (after == Table.Units.begin()) return false;
    const auto unit = static_cast<std::size_t>(after - Table.Units.begin() - 1);
    for (std::uint32_t i = Table.UnitFirst[unit]; i < Table.UnitFirst[unit + 1]; ++i)
        if (Used(Table.UnitNames[i])) return true;
    return false;
}

std::span<const std::uint32_t> RowsOf(const TTypesTable& Table, const TOutsideIndex& Index, std::string_view Name) {
    return Index.Find(Name, TOutsideRowKey{&Table.Text});
}

// The class, record or helper of the name; nullptr for none.
const TStructured* Find(const std::vector<TStructured>& Owners, const TOutsideIndex& Names, std::string_view Name) {
    const auto found = Names.Find(Name, TOutsideNameKey<TStructured>{&Owners});
    return found.empty() ? nullptr : &Owners[found.front()];
}

const TStructured* FindType(const TTypesTable& Table, std::string_view Name) {
    return Find(Table.Types, Table.TypeNames, Name);
}

// The rows of the type's members of the name, the table's first first.
std::span<const std::uint32_t> MemberRows(const TTypesTable& Table, const std::vector<TStructured>& Owners,
                                          const TOutsideIndex& Members, const TStructured& Owner,
                                          std::string_view Member) {
    const auto index = static_cast<std::uint32_t>(&Owner - Owners.data());
    return Members.Find(index, Owner.Members, Member, TOutsideRowKey{&Table.Text});
}

// A helper helps its type under each of the type's names.
const TStructured* HelperOf(const TTypesTable& Table, std::string_view Type) {
    for (const auto& [name, alias] : kHelpedAliases)
        if (SameTextAscii(Type, alias))
            if (const TStructured* helper = Find(Table.Helpers, Table.HelperNames, name)) return helper;
    return Find(Table.Helpers, Table.HelperNames, Type);
}

// A type of the other units' table: "^TBCD", "array of Byte", "array[] of
// Byte", "class of TComponent", "enum".
TOutsideDeclaredType OtherUnitDeclaredType(std::string_view Name) {
    const std::string_view form = OutsideAnyUnitType(Name).Type;
    if (form.empty()) return {};
    if (form == "enum") return {TOutsideTypeForm::Enumeration, {}};
    if (form.size() > 1 && form[0] == '^') return {TOutsideTypeForm::Pointer, form.substr(1)};
    constexpr std::pair<std::string_view, TOutsideTypeForm> kForms[] = {
        {"array of ", TOutsideTypeForm::DynamicArray},
        {"array[] of ", TOutsideTypeForm::StaticArray},
        {"class of ", TOutsideTypeForm::ClassReference}};
    for (const auto& [head, kind] : kForms)
        if (form.substr(0, head.size()) == head) return {kind, form.substr(head.size())};
    return {};
}

// The ancestor a class of the other units' table names; empty for none.
std::string_view OtherUnitAncestor(const TOutsideNameRow& Row) {
    return Row.Form != TOutsideNameForm::Class || Row.Type == "-" ? std::string_view() : Row.Type;
}

struct TOutsideMemberRow {
    std::string_view Type;  // empty: no such member
    bool Protected = false;
};

// The member of the class or record or of its nearest ancestor that has
// one of the name: of this table's types, or of the other units' (whose
// ancestors may be this table's: TIniFile's TCustomIniFile, TObjectList's
// TList).
TOutsideMemberRow MemberAlongAncestors(std::string_view Type, std::string_view Member) {
    const TTypesTable& table = Table();
    std::string_view name = Type;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        if (const TStructured* type = FindType(table, name)) {
            if (const auto rows = MemberRows(table, table.Types, table.TypeMembers, *type, Member); !rows.empty()) {
                // Protected where any of its rows of the name says so.
                const bool isProtected = std::any_of(rows.begin(), rows.end(), [&table](std::uint32_t row) {
                    return table.Text.NextWord(table.Text.ValueOf(row)) == "protected";
                });
                return {table.Text.ValueOf(rows.front()), isProtected};
            }
            if (type->Parent == kNoAncestor) return {};
            name = type->Ancestor;
            continue;
        }
        const TOutsideNameRow structure = OutsideAnyUnitStructure(name);
        if (structure.Form == TOutsideNameForm::None) return {};
        if (const TOutsideNameRow row = OutsideAnyUnitMember(structure.Name, Member);
            row.Form != TOutsideNameForm::None)
            return {row.Type, row.Form == TOutsideNameForm::Protected};
        name = OtherUnitAncestor(structure);
    }
    return {};
}

}  // namespace

std::string_view OutsideNameType(std::string_view Name, const TOutsideUnitUsed& Used) {
    const TTypesTable& table = Table();
    for (const std::uint32_t row : RowsOf(table, table.Values, Name))
        if (UnitUsed(table, row, Used)) return table.Text.ValueOf(row);
    // Then the other units': a value of an enumeration is of that type.
    return OutsideUnitName(Name, Used, false).Type;
}

int OutsideResultArgument(std::string_view Name, const TOutsideUnitUsed& Used) {
    const std::string_view type = OutsideNameType(Name, Used);
    if (type.size() != 2 || type[0] != '=' || type[1] < '1' || type[1] > '9') return -1;
    return type[1] - '1';
}

std::string_view OutsideTypeRenamed(std::string_view Name, const TOutsideUnitUsed& Used) {
    const TTypesTable& table = Table();
    for (const std::uint32_t row : RowsOf(table, table.Renames, Name)) {
        if (!UnitUsed(table, row, Used)) continue;
        // An array, pointer or class reference type stands for itself.
        const std::string_view name = table.Text.WordAt(row);
        const std::string_view renamed = table.Text.NextWord(name);
        const bool declared = !table.Text.NextWord(renamed).empty() || (renamed.size() > 1 && renamed[0] == '^');
        return declared ? name : renamed;
    }
    const TOutsideNameRow other = OutsideUnitName(Name, Used, true);
    if (other.Form == TOutsideNameForm::None) return {};
    return other.Type.find(' ') == std::string_view::npos && other.Type[0] != '^' && other.Type != "enum"
               ? other.Type
               : other.Name;
}

TOutsideDeclaredType OutsideDeclaredType(std::string_view Name) {
    const TTypesTable& table = Table();
    const std::span<const std::uint32_t> rows = RowsOf(table, table.Declared, Name);
    if (rows.empty()) return OtherUnitDeclaredType(Name);
    const std::string_view form = table.Text.ValueOf(rows.front());
    if (form[0] == '^') return {TOutsideTypeForm::Pointer, form.substr(1)};
    const std::string_view target = table.Text.NextWord(table.Text.NextWord(form));
    if (form == "array") return {TOutsideTypeForm::DynamicArray, target};
    if (form == "class") return {TOutsideTypeForm::ClassReference, target};
    return {TOutsideTypeForm::StaticArray, target};
}

std::string_view OutsideMemberType(std::string_view Type, std::string_view Member) {
    // Along the ancestors, each at most once; then the type's helper (a
    // record of the table, TGUID, has one too).
    const TOutsideMemberRow found = MemberAlongAncestors(Type, Member);
    if (!found.Type.empty()) return found.Type;
    return OutsideHelperMemberType(Type, Member);
}

std::string_view OutsideMemberTypeForArgs(std::string_view Type, std::string_view Member, int NumArgs) {
    if (NumArgs < 0 || OutsideMemberType(Type, Member) != "-") return {};
    const std::string counted = std::string(Member) + "/" + std::to_string(NumArgs);
    const std::string_view type = OutsideMemberType(Type, counted);
    return type == "-" ? std::string_view() : type;
}

std::string_view OutsideHelperMemberType(std::string_view Type, std::string_view Member) {
    const TTypesTable& table = Table();
    if (const TStructured* helper = HelperOf(table, Type)) {
        const auto rows = MemberRows(table, table.Helpers, table.HelperMembers, *helper, Member);
        return rows.empty() ? std::string_view() : table.Text.ValueOf(rows.front());
    }
    // A helper another unit declares for the type (TImageListHelper).
    const std::string_view other = OutsideAnyUnitHelper(Type);
    if (other.empty()) return {};
    const TOutsideNameRow row = OutsideAnyUnitMember(other, Member);
    return row.Form == TOutsideNameForm::Member ? row.Type : std::string_view();
}

bool OutsidePublicMember(std::string_view Type, std::string_view Member) {
    const TOutsideMemberRow found = MemberAlongAncestors(Type, Member);
    return !found.Type.empty() && !found.Protected;
}

TOutsideStructure OutsideStructure(std::string_view Type) {
    if (const TStructured* found = FindType(Table(), Type)) return found->Kind;
    const TOutsideNameForm other = OutsideAnyUnitStructure(Type).Form;
    return other == TOutsideNameForm::Class    ? TOutsideStructure::Class
           : other == TOutsideNameForm::Record ? TOutsideStructure::Record
                                               : TOutsideStructure::None;
}

TOutsideStructure OutsideStructureOfUnits(std::string_view Type, const TOutsideUnitUsed& Used) {
    if (const TStructured* found = FindType(Table(), Type)) return found->Kind;
    const TOutsideNameForm other = OutsideUnitStructure(Type, [&](std::string_view Unit) {
                                       return Used(Unit) || SameTextAscii(Unit, "System");
                                   }).Form;
    return other == TOutsideNameForm::Class    ? TOutsideStructure::Class
           : other == TOutsideNameForm::Record ? TOutsideStructure::Record
                                               : TOutsideStructure::None;
}

std::string_view OutsideAncestor(std::string_view Type) {
    if (const TStructured* found = FindType(Table(), Type)) return found->Ancestor;
    return OtherUnitAncestor(OutsideAnyUnitStructure(Type));
}

}  // namespace orl
