/*
 * Translates type kinds and identifier kinds to their names and back through two arrays in which
 * the position of a name is the ordinal of its kind. A change to either enumeration therefore
 * needs the same change at the same place here, or later names shift. Names are fetched by index
 * and kinds by a linear search.
 */
#include "predefined/PKindNames.h"

#include <array>

namespace orl {
namespace {

// In ordinal order.
constexpr std::array<std::string_view, KindOfTypeCount> kKindNames = {
    "ktUnknown", "ktAnsiChar", "ktAnsiString", "ktArrayDyn", "ktArrayStat",
    "ktBoolean", "ktByteBool", "ktClass", "ktClassRef", "ktClassUndefined",
    "ktComp", "ktCurrency", "ktDispInterface", "ktDispInterfaceUndefined", "ktDouble",
    "ktEnum", "ktExtended", "ktFileTyped", "ktFileUntyped", "ktFloat",
    "ktInt8", "ktInt16", "ktInt32", "ktInt64", "ktInterface",
    "ktInterfaceUndefined", "ktLongBool", "ktOldObject", "ktOleVariant", "ktPAnsiChar",
    "ktPointer", "ktProceduralType", "ktPWideChar", "ktReal", "ktReal48",
    "ktRecord", "ktSet", "ktShortString", "ktSimple", "ktSingle",
    "ktSubRange", "ktUInt8", "ktUInt16", "ktUInt32", "ktUInt64",
    "ktUnicodeString", "ktVariant", "ktWideChar", "ktWideString", "ktWordBool",
};

// The size is a plain number: too many names do not compile, while too few leave empty entries at
// the end, which an empty name would then match.
constexpr std::array<std::string_view, 35> kIdKindNames = {
    "ikUnknown", "ikClassConstructor", "ikClassDestructor", "ikClassField",
    "ikClassFunc", "ikClassOperator", "ikClassProc", "ikClassProp",
    "ikConst", "ikConstructor", "ikDestructor", "ikDispInterfaceFunc",
    "ikDispInterfaceProc", "ikDispInterfaceProp", "ikFieldInstance", "ikFunc",
    "ikInterfaceFunc", "ikInterfaceProc", "ikInterfaceProp", "ikLabel",
    "ikModule", "ikModuleBlock", "ikOperator", "ikParam",
    "ikProc", "ikPropInstance", "ikRecordConstructor", "ikRecordDestructor",
    "ikRecordField", "ikRecordFunc", "ikRecordOperator", "ikRecordProc",
    "ikRecordProp", "ikType", "ikVar",
};

// Compares exactly, letter case included, and turns the position into the kind: "ktAnsiChar"
// stands at 1 and gives ordinal 1, while "KTANSICHAR" gives no value.
template <typename E, std::size_t N>
std::optional<E> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

// An ordinal past the end gives an empty name instead of a read outside the array.
std::string_view KindOfTypeName(TPascalKindOfType kind) {
    return kind < kKindNames.size() ? kKindNames[kind] : std::string_view{};
}

std::optional<TPascalKindOfType> KindOfTypeFromName(std::string_view name) {
    return Find<TPascalKindOfType>(kKindNames, name);
}

// Keeps the same bound as KindOfTypeName, against the length of its own array.
std::string_view IdKindName(TPascalIdKind kind) {
    return kind < kIdKindNames.size() ? kIdKindNames[kind] : std::string_view{};
}

std::optional<TPascalIdKind> IdKindFromName(std::string_view name) {
    return Find<TPascalIdKind>(kIdKindNames, name);
}

}  // namespace orl
