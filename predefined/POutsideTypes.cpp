#include "predefined/POutsideTypes.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

struct TOutsideStructured {
    TOutsideStructure Kind = TOutsideStructure::None;
    std::string Ancestor;                                  // lower case; empty for none
    std::unordered_map<std::string, std::string> Members;  // lower-case name -> type
    std::unordered_set<std::string> Protected;             // lower-case names descendants alone reach
};

struct TOutsideUnit {
    std::vector<std::string> Names;                        // Windows, Winapi.Windows
    std::unordered_map<std::string, std::string> Values;  // lower-case name -> type
    std::unordered_map<std::string, std::string> Types;   // lower-case name -> the type it renames
};

struct TDeclaredRow {
    TOutsideTypeForm Form = TOutsideTypeForm::None;
    std::string Target;
};

struct TTypesTable {
    std::vector<TOutsideUnit> Units;
    std::unordered_map<std::string, TDeclaredRow> Declared;  // arrays, pointers, class references by lower-case name
    std::unordered_map<std::string, TOutsideStructured> Types;  // by lower-case name
    // SysUtils' helpers of the predefined types, by the helped type's
    // lower-case name (string, integer, tguid).
    std::unordered_map<std::string, TOutsideStructured> Helpers;
};

// The other names the predefined types a helper helps go by.
constexpr std::pair<std::string_view, std::string_view> kHelpedAliases[] = {
    {"string", "unicodestring"}, {"integer", "longint"}, {"cardinal", "longword"}, {"uint64", "qword"}};

TTypesTable ReadTable() {
    TTypesTable table;
    std::unordered_map<std::string, std::string>* rows = nullptr;
    std::unordered_set<std::string>* protectedRows = nullptr;
    ForEachEmbeddedWordRow("outside/types.tbl", [&](const std::vector<std::string_view>& words) {
        if (words.size() < 2) return;
        if (words[0] == "unit") {
            TOutsideUnit& unit = table.Units.emplace_back();
            for (std::size_t i = 1; i < words.size(); ++i) unit.Names.emplace_back(words[i]);
            rows = &unit.Values;
            protectedRows = nullptr;
        } else if ((words[0] == "class" || words[0] == "record") && words.size() == 3) {
            TOutsideStructured& type = table.Types[AsciiLowerCase(words[1])];
            type.Kind = words[0] == "class" ? TOutsideStructure::Class : TOutsideStructure::Record;
            type.Ancestor = words[2] == "-" ? std::string() : AsciiLowerCase(words[2]);
            rows = &type.Members;
            protectedRows = &type.Protected;
        } else if (words[0] == "helper" && words.size() == 3) {
            const std::string helped = AsciiLowerCase(words[2]);
            TOutsideStructured& helper = table.Helpers[helped];
            helper.Kind = TOutsideStructure::Record;
            rows = &helper.Members;
            protectedRows = nullptr;
        } else if (words[0] == "type" && words.size() == 3 && !table.Units.empty() && words[2].size() > 1 &&
                   words[2][0] == '^') {
            // type PByteArray ^TByteArray: a pointer type; the unit's name
            // of it stands for itself.
            table.Declared.emplace(AsciiLowerCase(words[1]),
                                   TDeclaredRow{TOutsideTypeForm::Pointer, std::string(words[2].substr(1))});
            table.Units.back().Types.emplace(AsciiLowerCase(words[1]), std::string(words[1]));
        } else if (words[0] == "type" && words.size() == 3 && !table.Units.empty()) {
            table.Units.back().Types.emplace(AsciiLowerCase(words[1]), std::string(words[2]));
        } else if (words[0] == "type" && words.size() == 5 &&
                   (words[2] == "array" || words[2] == "array[]" || words[2] == "class") && words[3] == "of" &&
                   !table.Units.empty()) {
            // type TBytes array of Byte: an array type; type TComponentClass
            // class of TComponent: a class reference type.
            const TOutsideTypeForm form = words[2] == "array"   ? TOutsideTypeForm::DynamicArray
                                          : words[2] == "class" ? TOutsideTypeForm::ClassReference
                                                                : TOutsideTypeForm::StaticArray;
            table.Declared.emplace(AsciiLowerCase(words[1]), TDeclaredRow{form, std::string(words[4])});
            table.Units.back().Types.emplace(AsciiLowerCase(words[1]), std::string(words[1]));
        } else if (rows != nullptr && (words.size() == 2 || (words.size() == 3 && words[2] == "protected"))) {
            rows->emplace(AsciiLowerCase(words[0]), std::string(words[1]));
            if (words.size() == 3 && protectedRows != nullptr) protectedRows->insert(AsciiLowerCase(words[0]));
        }
    });
    // A helper helps its type under each of the type's names.
    for (const auto& [name, alias] : kHelpedAliases)
        if (const auto found = table.Helpers.find(std::string(name)); found != table.Helpers.end())
            table.Helpers[std::string(alias)] = found->second;
    return table;
}

const TTypesTable& Table() {
    static const TTypesTable table = ReadTable();
    return table;
}

}  // namespace

std::string_view OutsideNameType(std::string_view Name, const TOutsideUnitUsed& Used) {
    const std::string name = AsciiLowerCase(Name);
    for (const TOutsideUnit& unit : Table().Units) {
        const auto found = unit.Values.find(name);
        if (found == unit.Values.end()) continue;
        for (const std::string& u : unit.Names)
            if (Used(u)) return found->second;
    }
    return {};
}

std::string_view OutsideTypeRenamed(std::string_view Name, const TOutsideUnitUsed& Used) {
    const std::string name = AsciiLowerCase(Name);
    for (const TOutsideUnit& unit : Table().Units) {
        const auto found = unit.Types.find(name);
        if (found == unit.Types.end()) continue;
        for (const std::string& u : unit.Names)
            if (Used(u)) return found->second;
    }
    return {};
}

TOutsideDeclaredType OutsideDeclaredType(std::string_view Name) {
    const auto found = Table().Declared.find(AsciiLowerCase(Name));
    if (found == Table().Declared.end()) return {};
    return {found->second.Form, found->second.Target};
}

std::string_view OutsideMemberType(std::string_view Type, std::string_view Member) {
    const TTypesTable& table = Table();
    const std::string member = AsciiLowerCase(Member);
    std::string name = AsciiLowerCase(Type);
    // Along the ancestors, each at most once; then the type's helper (a
    // record of the table, TGUID, has one too).
    for (int depth = 0; depth < 64; ++depth) {
        const auto found = table.Types.find(name);
        if (found == table.Types.end()) break;
        if (const auto m = found->second.Members.find(member); m != found->second.Members.end()) return m->second;
        if (found->second.Ancestor.empty()) break;
        name = found->second.Ancestor;
    }
    return OutsideHelperMemberType(Type, Member);
}

std::string_view OutsideHelperMemberType(std::string_view Type, std::string_view Member) {
    const auto helper = Table().Helpers.find(AsciiLowerCase(Type));
    if (helper == Table().Helpers.end()) return {};
    const auto m = helper->second.Members.find(AsciiLowerCase(Member));
    return m == helper->second.Members.end() ? std::string_view() : std::string_view(m->second);
}

bool OutsidePublicMember(std::string_view Type, std::string_view Member) {
    const TTypesTable& table = Table();
    const std::string member = AsciiLowerCase(Member);
    std::string name = AsciiLowerCase(Type);
    for (int depth = 0; depth < 64; ++depth) {
        const auto found = table.Types.find(name);
        if (found == table.Types.end()) return false;
        if (found->second.Members.count(member) != 0) return found->second.Protected.count(member) == 0;
        if (found->second.Ancestor.empty()) return false;
        name = found->second.Ancestor;
    }
    return false;
}

TOutsideStructure OutsideStructure(std::string_view Type) {
    const auto found = Table().Types.find(AsciiLowerCase(Type));
    return found == Table().Types.end() ? TOutsideStructure::None : found->second.Kind;
}

std::string_view OutsideAncestor(std::string_view Type) {
    const auto found = Table().Types.find(AsciiLowerCase(Type));
    return found == Table().Types.end() ? std::string_view() : std::string_view(found->second.Ancestor);
}

}  // namespace orl
