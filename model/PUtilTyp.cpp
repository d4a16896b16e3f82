/*
 * Classifies types by their kind and answers from it what a type is called, how many bytes it
 * takes, which kinds go together and whether an integer value fits. The tests on elements reduce
 * an element to its kind and pass it to the tests on kinds, so a change to a kind test reaches
 * both. Sizes also depend on the target compiler and platform. All functions are pure queries
 * without stored state.
 */
#include "model/PUtilTyp.h"

#include <array>

#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

bool IsRealKind(TPascalKindOfType k) {
    switch (k) {
        case ktComp: case ktCurrency: case ktDouble: case ktExtended: case ktFloat: case ktReal: case ktReal48:
        case ktSingle: return true;
        default: return false;
    }
}

bool IsStringKind(TPascalKindOfType k) {
    return k == ktAnsiString || k == ktShortString || k == ktUnicodeString || k == ktWideString;
}

bool IsCharKind(TPascalKindOfType k) { return k == ktAnsiChar || k == ktWideChar; }

// Procedural types and the two PChar kinds count as pointers, so IsPointerType and KindsCompatible
// treat them alike.
bool IsPointerLikeKind(TPascalKindOfType k) {
    return k == ktPAnsiChar || k == ktPointer || k == ktProceduralType || k == ktPWideChar;
}

namespace {
// A null element becomes ktUnknown, so the type tests below need no null check of their own.
TPascalKindOfType KindOf(const TAbsElement* e) { return e != nullptr ? e->TypeKind() : ktUnknown; }
}  // namespace

bool IsCharType(const TAbsElement* e) { return IsCharKind(KindOf(e)); }
bool IsFloatType(const TAbsElement* e) { return IsRealKind(KindOf(e)); }
bool IsIntegerType(const TAbsElement* e) { return IsIntegerKind(KindOf(e)); }
bool Is8BitIntegerType(const TAbsElement* e) { return KindOf(e) == ktInt8 || KindOf(e) == ktUInt8; }
bool Is16BitIntegerType(const TAbsElement* e) { return KindOf(e) == ktInt16 || KindOf(e) == ktUInt16; }
bool Is32BitIntegerType(const TAbsElement* e) { return KindOf(e) == ktInt32 || KindOf(e) == ktUInt32; }
bool Is64BitIntegerType(const TAbsElement* e) { return KindOf(e) == ktInt64 || KindOf(e) == ktUInt64; }
bool IsPointerType(const TAbsElement* e) { return IsPointerLikeKind(KindOf(e)); }
bool IsStringType(const TAbsElement* e) { return IsStringKind(KindOf(e)); }

// Compares with the predefined elements themselves, not by kind: a separately declared type of
// kind ktPAnsiChar is not one of them.
bool IsPCharType(const TAbsElement* t) {
    if (t == nullptr) return false;
    const TPredefinedSlots& s = PredefinedSlotsOf(t);
    return t == s.PChar || t == s.PAnsiChar || t == s.PWideChar;
}

// Sees through aliases by comparing what each type finally stands for. Two null types are not the
// same.
bool SameBottomType(const TPascalType* a, const TPascalType* b) {
    return a != nullptr && b != nullptr && a->GetBottomType() == b->GetBottomType();
}

std::string_view KindOfTypeToStr(TPascalKindOfType kind) {
    // Indexed by the numeric value of the kind, so the texts must stay in the order of the
    // enumeration. A missing text would not stop the build: the array would end in an empty one,
    // with the texts after the gap shifted by one kind.
    static constexpr std::array<std::string_view, KindOfTypeCount> names = {
        "Simple (unknown)", "AnsiChar", "AnsiString", "Array (dynamic)", "Array (static)", "Boolean",
        "ByteBool", "Class", "ClassRef", "Undefined Class", "Comp", "Currency", "Dispinterface",
        "Undefined Dispinterface", "Double", "Enumerated", "Extended", "File", "Untyped File", "Float",
        "Signed 8-bit Integer", "Signed 16-bit Integer", "Signed 32-bit Integer", "Signed 64-bit Integer",
        "Interface", "Undefined Interface", "LongBool", "Object", "OleVariant", "Pointer", "Pointer",
        "Procedure Type", "Pointer", "Real", "Real48", "Record", "Set", "ShortString", "Simple", "Single",
        "Subrange", "Unsigned 8-bit Integer", "Unsigned 16-bit Integer", "Unsigned 32-bit Integer",
        "Unsigned 64-bit Integer", "UnicodeString", "Variant", "WideChar", "WideString", "WordBool"};
    if (kind >= KindOfTypeCount) return "<Untyped>";
    return names[kind];
}

// The size of Extended by target: 10 bytes on Win32, 8 on Win64, 16 on the listed simulators and
// on 64-bit Linux and macOS. Any other target gives 0.
int ExtendedSizeInBytes(TCompilerVersion target) {
    using V = TCompilerVersion;
    const TPlatformSuffix suffix = PlatformSuffix(target);
    // Relies on the order of the compiler versions in the enumeration, as it takes the whole range
    // from D2 to DXEWin.
    if (target >= V::D2 && target <= V::DXEWin) return 10;
    if (suffix == TPlatformSuffix::Win32) return 10;
    if (suffix == TPlatformSuffix::Win64) return 8;
    switch (target) {
        case V::DXE4iOSSim: case V::DXE5iOSSim: case V::DXE6iOSSim: case V::DXE7iOSSim: case V::DXE8iOSSim:
        case V::D10iOSSim: case V::D101iOSSim: case V::D102iOSSim: case V::D103iOSSim: return 16;
        default: break;
    }
    if (suffix == TPlatformSuffix::Linux64 || suffix == TPlatformSuffix::OSX64 || suffix == TPlatformSuffix::OSXARM64)
        return 16;
    return 0;
}

// Gives -1 for kinds without a fixed size here, such as records, sets and variants. Extended can
// also give 0, passed on from ExtendedSizeInBytes, so a caller has to allow for both.
int KindSizeInBytes(TPascalKindOfType kind, TCompilerVersion target) {
    const int pointerSize = Is64BitTarget(target) ? 8 : 4;
    switch (kind) {
        case ktAnsiChar: case ktBoolean: case ktByteBool: case ktEnum: case ktInt8: case ktUInt8: case ktSimple:
            return 1;
        case ktInt16: case ktUInt16: case ktWideChar: case ktWordBool: return 2;
        case ktInt32: case ktUInt32: case ktLongBool: case ktSingle: return 4;
        case ktReal48: return 6;
        case ktInt64: case ktUInt64: case ktComp: case ktCurrency: case ktDouble: case ktReal: return 8;
        // A ShortString value is its length byte and up to 255 characters.
        case ktShortString: return 256;
        // These kinds count as one pointer, 4 or 8 bytes depending on the target; for strings and
        // dynamic arrays that is the reference, not the contents.
        case ktAnsiString: case ktUnicodeString: case ktWideString: case ktArrayDyn: case ktArrayStat: case ktClass:
        case ktClassRef: case ktClassUndefined: case ktOldObject: case ktInterface: case ktInterfaceUndefined:
        case ktDispInterface: case ktDispInterfaceUndefined: case ktPAnsiChar: case ktPointer: case ktProceduralType:
        case ktPWideChar: return pointerSize;
        case ktExtended: return ExtendedSizeInBytes(target);
        default: return -1;
    }
}

// The order of the arguments matters for some kinds: ktDouble with ktInt32 is compatible, ktInt32
// with ktDouble is not.
bool KindsCompatible(TPascalKindOfType a, TPascalKindOfType b) {
    if (a == b) return true;
    // A subrange's values are those of its host type, an ordinal one.
    const auto ordinal = [](TPascalKindOfType k) {
        return IsIntegerKind(k) || IsCharKind(k) || k == ktEnum || k == ktBoolean || k == ktByteBool ||
               k == ktWordBool || k == ktLongBool || k == ktSubRange;
    };
    // Tested in both directions: a subrange goes with an enumeration on either side, but not with
    // a real kind.
    if ((a == ktSubRange && ordinal(b)) || (b == ktSubRange && ordinal(a))) return true;
    if (IsIntegerKind(a) && IsIntegerKind(b)) return true;
    if (IsRealKind(a) && (IsRealKind(b) || IsIntegerKind(b))) return true;
    if (IsStringKind(a) && IsStringKind(b)) return true;
    // All pairs left need a pointer kind on the left. ktPointer with ktArrayDyn passes, while
    // ktArrayDyn with ktPointer ends here with false.
    if (!IsPointerLikeKind(a)) return false;
    return b == ktArrayDyn || b == ktArrayStat || b == ktAnsiString || b == ktUnicodeString || b == ktWideString ||
           IsPointerLikeKind(b) || b == ktInterface;
}

namespace {

// For an array the kind of its elements counts, so a value is checked against what one element can
// hold: 300 does not fit an array of Byte.
TPascalKindOfType IntegerKindOf(const TAbsTypedElement* element) {
    TPascalKindOfType k = element->PasTypeKind();
    if (k == ktArrayDyn || k == ktArrayStat) k = element->BaseTypeKind();
    return k;
}

// The range of each integer kind.
bool KindHoldsSigned(TPascalKindOfType k, int64_t v) {
    // Each case includes both bounds, so ktInt8 takes -128 and 127 but not 128. A kind that is no
    // integer kind holds no value at all.
    switch (k) {
        case ktInt8: return v >= INT8_MIN && v <= INT8_MAX;
        case ktInt16: return v >= INT16_MIN && v <= INT16_MAX;
        case ktInt32: return v >= INT32_MIN && v <= INT32_MAX;
        case ktInt64: return true;
        case ktUInt8: return v >= 0 && v <= UINT8_MAX;
        case ktUInt16: return v >= 0 && v <= UINT16_MAX;
        case ktUInt32: return v >= 0 && v <= static_cast<int64_t>(UINT32_MAX);
        // The upper bound needs no test, as an int64_t cannot exceed it. Larger values come
        // through UnsignedValueFitsIntegerType.
        case ktUInt64: return v >= 0;
        default: return false;
    }
}

}  // namespace

bool ValueFitsIntegerType(const TAbsTypedElement* element, int64_t value) {
    if (element == nullptr) return false;
    return KindHoldsSigned(IntegerKindOf(element), value);
}

bool UnsignedValueFitsIntegerType(const TAbsTypedElement* element, uint64_t value) {
    if (element == nullptr) return false;
    const TPascalKindOfType k = IntegerKindOf(element);
    // Up to INT64_MAX the value survives the cast and the signed ranges apply: 200 fits ktUInt8
    // but not ktInt8. A larger one would turn negative in the cast, so it is kept out of it; 2 to
    // the power of 63 fits ktUInt64 alone.
    if (value <= static_cast<uint64_t>(INT64_MAX)) return KindHoldsSigned(k, static_cast<int64_t>(value));
    return k == ktUInt64;
}

}  // namespace orl
