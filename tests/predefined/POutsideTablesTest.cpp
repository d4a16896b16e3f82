// The tables of units, classes and records a run mostly does not parse, as
// the parser asks them: names in any letter case, a unit under either of its
// names, members along the ancestors with the protected ones told apart, and
// the arrays, pointers and class references the units declare.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTypes.h"
#include "predefined/POutsideUnits.h"

namespace orl {
namespace {

TOutsideUnitUsed Uses(std::string_view Unit) {
    return [Unit](std::string_view Name) { return Name == Unit; };
}

struct TUnitNameCase {
    const char* Name;
    const char* Unit;      // the one unit the module uses, as its uses list spells it
    const char* Value;     // OutsideNameType; "" where none is known
    const char* Renamed;   // OutsideTypeRenamed
};

TEST(POutsideTables, NamesOfTheUnitsAModuleUses) {
    const TUnitNameCase cases[] = {
        {"MB_OK", "Windows", "Integer", ""},
        {"mb_ok", "Winapi.Windows", "Integer", ""},
        {"MB_OK", "Messages", "", ""},  // another unit's name
        // Declared by both Classes and SysUtils: found under either.
        {"FMOPENREAD", "System.SysUtils", "Integer", ""},
        {"fmOpenRead", "Classes", "Integer", ""},
        {"comparevalue", "System.Math", "Integer", ""},
        {"dword", "Winapi.Windows", "", "Cardinal"},
        {"DWORD", "Classes", "", ""},
        // An array or pointer type stands for itself.
        {"tbytes", "SysUtils", "", "TBytes"},
        {"pbytearray", "System.SysUtils", "", "PByteArray"},
        {"NoSuchName", "Windows", "", ""},
    };
    for (const TUnitNameCase& c : cases) {
        EXPECT_EQ(OutsideNameType(c.Name, Uses(c.Unit)), c.Value) << c.Name << " in " << c.Unit;
        EXPECT_EQ(OutsideTypeRenamed(c.Name, Uses(c.Unit)), c.Renamed) << c.Name << " in " << c.Unit;
    }
}

TEST(POutsideTables, ArraysPointersAndClassReferences) {
    const struct {
        const char* Name;
        TOutsideTypeForm Form;
        const char* Target;
    } cases[] = {
        {"TBytes", TOutsideTypeForm::DynamicArray, "Byte"},
        {"TBYTEARRAY", TOutsideTypeForm::StaticArray, "Byte"},
        {"pbytearray", TOutsideTypeForm::Pointer, "TByteArray"},
        {"TComponentClass", TOutsideTypeForm::ClassReference, "TComponent"},
        {"TStringList", TOutsideTypeForm::None, ""},
        {"DWORD", TOutsideTypeForm::None, ""},
    };
    for (const auto& c : cases) {
        const TOutsideDeclaredType declared = OutsideDeclaredType(c.Name);
        EXPECT_EQ(declared.Form, c.Form) << c.Name;
        EXPECT_EQ(declared.Target, c.Target) << c.Name;
    }
}

TEST(POutsideTables, MembersAlongTheAncestors) {
    const struct {
        const char* Type;
        const char* Member;
        const char* Expected;  // OutsideMemberType
        bool Public;           // OutsidePublicMember
    } cases[] = {
        {"TStringList", "Find", "Boolean", true},
        {"tstringlist", "ADDOBJECT", "Integer", true},  // TStrings'
        {"TStringList", "Get", "string", false},        // protected in the class itself
        {"TStringList", "GetTextStr", "string", false}, // protected in TStrings
        {"TStringList", "Sort", "-", true},             // a procedure
        {"TStringList", "ClassName", "-", true},        // TObject's overloads
        {"TStringList", "NoSuchMember", "", false},
        {"TNoSuchClass", "Find", "", false},
        {"WORDREC", "hi", "Byte", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutsideMemberType(c.Type, c.Member), c.Expected) << c.Type << '.' << c.Member;
        EXPECT_EQ(OutsidePublicMember(c.Type, c.Member), c.Public) << c.Type << '.' << c.Member;
    }
    EXPECT_EQ(OutsideStructure("tstringlist"), TOutsideStructure::Class);
    EXPECT_EQ(OutsideStructure("WordRec"), TOutsideStructure::Record);
    EXPECT_EQ(OutsideStructure("TNoSuchClass"), TOutsideStructure::None);
    EXPECT_TRUE(SameTextAscii(OutsideAncestor("TSTRINGLIST"), "TStrings"));
    EXPECT_EQ(OutsideAncestor("TObject"), "");
    EXPECT_EQ(OutsideAncestor("TNoSuchClass"), "");
}

TEST(POutsideTables, ClassMembersByName) {
    const struct {
        const char* Class;
        const char* Member;
        TOutsideMember Expected;
    } cases[] = {
        {"TStringList", "Sorted", TOutsideMember::Member},
        {"TSTRINGLIST", "beginupdate", TOutsideMember::Member},  // TStrings'
        {"tstringlist", "classname", TOutsideMember::Member},    // TObject's
        {"TStringList", "NoSuchMember", TOutsideMember::NotMember},
        {"TNoSuchClass", "Add", TOutsideMember::Unknown},
        // A record only the table of types knows.
        {"wordrec", "HI", TOutsideMember::Member},
        {"WordRec", "NoSuchField", TOutsideMember::NotMember},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutsideClassMember(c.Class, c.Member), c.Expected) << c.Class << '.' << c.Member;
}

TEST(POutsideTables, NamesAUnitDeclaresUnderEitherOfItsNames) {
    const std::vector<std::string>* math = OutsideUnitNames("MATH");
    ASSERT_NE(math, nullptr);
    EXPECT_EQ(OutsideUnitNames("system.math"), math);
    EXPECT_NE(std::find(math->begin(), math->end(), "comparevalue"), math->end());
    EXPECT_EQ(std::find(math->begin(), math->end(), "tvalue"), math->end());  // System.Rtti's
    const std::vector<std::string>* rtti = OutsideUnitNames("System.Rtti");
    ASSERT_NE(rtti, nullptr);
    EXPECT_NE(std::find(rtti->begin(), rtti->end(), "tvalue"), rtti->end());
    EXPECT_EQ(OutsideUnitNames("NoSuchUnit"), nullptr);
}

}  // namespace
}  // namespace orl
