/*
 * Works out which basic types a compiler target has, creates them in the analysis run and keeps
 * pointers to them for later lookups. BasicTypesOfTarget only computes: it turns a target into a
 * list of rows, using the traits that TFamilies reads from the target's ordinal and name.
 * DeclareBasicTypes empties the slots, creates one element per row and then copies selected
 * pointers into the model's predefined slots. The state hangs on the run passed in, and a basic
 * type looked up before the declaration answers nullptr.
 */
#include "predefined/PTypes.h"

#include <array>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "predefined/PPreDef.h"

namespace orl {
namespace {

// Indexed by TBasicType, so the order must follow the enumeration exactly: entry 0 is btAnsiChar
// and entry 38 is btPWideChar. A list that is too short would still compile and leave empty names
// at its end.
constexpr std::array<std::string_view, kBasicTypeCount> kNames = {
    "AnsiChar", "AnsiString", "Boolean", "Byte", "ByteBool", "Cardinal", "Char", "Comp",
    "Currency", "Double", "Extended", "Int64", "Integer", "LongBool", "LongInt", "LongWord",
    "NativeInt", "NativeUInt", "OleVariant", "OpenString", "Real", "Real48", "ShortInt",
    "ShortString", "Single", "SmallInt", "Text", "TextFile", "UInt64", "UnicodeString",
    "Variant", "WideChar", "WideString", "Word", "WordBool", "PAnsiChar", "PChar", "Pointer",
    "PWideChar",
};

// Ordinals of the targets that the rules compare with.
constexpr int kD1 = 1, kD2 = 2, kD3 = 3, kD4 = 4, kD7 = 7, kD2009Win = 15;

// The target families the type table is written in.
struct TFamilies {
    int Ordinal;
    bool DotNet, Unicode, Mobile, Posix64, Native64, NoOleVariant;

    explicit TFamilies(TCompilerVersion target) : Ordinal(static_cast<int>(target)) {
        const std::string_view name = CompilerVersionIdent(target);
        DotNet = name.ends_with("NET");
        Unicode = Ordinal >= kD2009Win;
        Mobile = Unicode && (name.find("iOS") != std::string_view::npos ||
                             name.find("Android") != std::string_view::npos);
        // Win64 is missing here but present in Native64: LongInt stays ktInt32 there while
        // NativeInt becomes ktInt64. Linux64 is in both, so there both types are ktInt64.
        Posix64 = name.ends_with("iOSDev64") || name.ends_with("iOSSim64") || name.ends_with("Android64") ||
                  name.ends_with("Linux64") || name.ends_with("OSX64") || name.ends_with("OSXARM64");
        Native64 = name.ends_with("Win64") || name.ends_with("Linux64");
        NoOleVariant = name == "D104iOSDev64" || name == "D104iOSSim" || name == "D104Android";
    }
    // The order of TCompilerVersion carries meaning: From(kD4) holds for ordinal 4 and every
    // higher one, so the rows below need the family flags to take out later targets that lack a
    // type.
    bool From(int first) const { return Ordinal >= first; }
};

// Slots of the environment the run loaded.
struct TTypeSlots {
    // nullptr stands for a type that the target lacks or that has not been created yet.
    std::array<TPascalType*, kBasicTypeCount> Basic{};
    TPascalVariable* Self = nullptr;
    TPascalType* TMethod = nullptr;
    TPascalType* TInterfacedObject = nullptr;
};
TTypeSlots& Slots(TAnalysisGlobals& Run) { return Run.Parts().Get<TTypeSlots>(); }

// The basic type that GetBasicTypeOfKind answers for each kind.
constexpr std::array<std::pair<TPascalKindOfType, TBasicType>, 26> kKindTypes = {{
    {ktAnsiChar, btAnsiChar},   {ktAnsiString, btAnsiString},       {ktBoolean, btBoolean},
    {ktComp, btComp},           {ktCurrency, btCurrency},           {ktDouble, btDouble},
    {ktExtended, btExtended},   {ktInt8, btShortInt},               {ktInt16, btSmallInt},
    {ktInt32, btInteger},       {ktInt64, btInt64},                 {ktPAnsiChar, btPAnsiChar},
    {ktPointer, btPointer},     {ktPWideChar, btPWideChar},         {ktReal, btReal},
    {ktReal48, btReal48},       {ktShortString, btShortString},     {ktSingle, btSingle},
    {ktUInt8, btByte},          {ktUInt16, btWord},                 {ktUInt32, btCardinal},
    {ktUInt64, btUInt64},       {ktUnicodeString, btUnicodeString}, {ktWideChar, btWideChar},
    {ktWideString, btWideString}, {ktWordBool, btWordBool},
}};

}  // namespace

std::string_view BasicTypeName(TBasicType type) {
    // A value outside the enumeration gives an empty name instead of an access past the table.
    return type < kBasicTypeCount ? kNames[type] : std::string_view{};
}

// The match is exact, case included: "Integer" gives btInteger, "integer" gives nothing.
std::optional<TBasicType> BasicTypeFromName(std::string_view name) {
    for (int i = 0; i < kBasicTypeCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<TBasicType>(i);
    }
    return std::nullopt;
}

bool HasLongInt64(TCompilerVersion target) {
    const int ordinal = static_cast<int>(target);
    // The range test has to come first, because building TFamilies asks for the identifier of the
    // target.
    return ordinal >= 0 && ordinal < CompilerVersionCount && TFamilies(target).Posix64;
}

std::vector<TBasicTypeSpec> BasicTypesOfTarget(TCompilerVersion target) {
    const int ordinal = static_cast<int>(target);
    if (ordinal < 0 || ordinal >= CompilerVersionCount) return {};
    const TFamilies f(target);
    const bool ansi = !f.Unicode;

    std::vector<TBasicTypeSpec> types;
    types.reserve(kBasicTypeCount);
    // Rows come out in the order of the calls below, which must stay that of TBasicType.
    // DeclareBasicTypes relies on AnsiChar and WideChar coming before the pointers to them.
    auto add = [&types](bool present, TBasicType type, TPascalKindOfType kind,
                        std::optional<TBasicType> base = std::nullopt, TPascalKindOfType baseKind = ktUnknown) {
        if (present) types.push_back({type, kind, base, baseKind});
    };
    add(f.From(kD2) && !f.Mobile, btAnsiChar, ktAnsiChar);
    add(f.From(kD2) && !f.Mobile, btAnsiString, ktAnsiString);
    add(true, btBoolean, ktBoolean);
    add(true, btByte, ktUInt8);
    add(true, btByteBool, ktBoolean);
    add(f.From(kD1), btCardinal, ktUInt32);
    // The switch lies at ordinal 15: Char is ktAnsiChar at 14 and ktWideChar at 15. PChar further
    // down tests the same flag, so that it points to the kind of character that Char is.
    add(true, btChar, ansi ? ktAnsiChar : ktWideChar);
    add(!f.DotNet, btComp, ktFloat);
    add(f.From(kD2) && !f.DotNet, btCurrency, ktFloat);
    add(true, btDouble, ktFloat);
    add(true, btExtended, ktFloat);
    add(f.From(kD4), btInt64, ktInt64);
    // At ordinals 0 and 1 Integer is a 16-bit type; from 2 on it has 32 bits.
    add(true, btInteger, f.From(kD2) ? ktInt32 : ktInt16);
    add(true, btLongBool, ktBoolean);
    add(true, btLongInt, f.Posix64 ? ktInt64 : ktInt32);
    add(f.From(kD4), btLongWord, f.Posix64 ? ktUInt64 : ktUInt32);
    add(f.From(kD7), btNativeInt, f.Native64 ? ktInt64 : ktInt32);
    add(f.From(kD7), btNativeUInt, f.Native64 ? ktUInt64 : ktUInt32);
    add(f.From(kD3) && !f.NoOleVariant, btOleVariant, ktOleVariant);
    // Ordinal 1 gets ktShortString, ordinal 2 and later ktAnsiString, and the mobile targets get
    // no row.
    add(f.From(kD1) && !f.Mobile, btOpenString, f.From(kD2) ? ktAnsiString : ktShortString);
    add(true, btReal, ktFloat);
    add(f.From(kD4) && !f.DotNet, btReal48, ktFloat);
    add(true, btShortInt, ktInt8);
    add(f.From(kD2) && !f.Mobile, btShortString, ktShortString);
    add(true, btSingle, ktFloat);
    add(f.From(kD1), btSmallInt, ktInt16);
    add(true, btText, ktFileTyped);
    add(f.From(kD1), btTextFile, ktFileTyped);
    add(f.From(kD7), btUInt64, ktUInt64);
    add(f.Unicode, btUnicodeString, ktUnicodeString);
    add(f.From(kD2) && !f.DotNet, btVariant, ktVariant);
    add(f.From(kD2), btWideChar, ktWideChar);
    add(f.From(kD3) && !f.Mobile, btWideString, ktWideString);
    add(true, btWord, ktUInt16);
    add(true, btWordBool, ktBoolean);
    add(f.From(kD2) && !f.Mobile, btPAnsiChar, ktPAnsiChar, btAnsiChar, ktAnsiChar);
    if (ansi) {
        add(true, btPChar, ktPAnsiChar, btAnsiChar, ktAnsiChar);
    } else {
        add(true, btPChar, ktPWideChar, btWideChar, ktWideChar);
    }
    add(true, btPointer, ktPointer);
    add(f.From(kD2), btPWideChar, ktPWideChar, btWideChar, ktWideChar);
    return types;
}

void ClearBasicTypes(TAnalysisGlobals& Run) {
    // Resetting the whole struct also drops Self, TMethod and TInterfacedObject, so these must be
    // set after DeclareBasicTypes, not before it.
    Slots(Run) = TTypeSlots{};
    PredefinedSlots(Run).Clear();
}

void DeclareBasicTypes(TAnalysisGlobals& Run, TCompilerVersion target) {
    ClearBasicTypes(Run);
    for (const TBasicTypeSpec& row : BasicTypesOfTarget(target)) {
        // A pointer's base is whatever its slot holds now: nil where the
        // target lacks that character type.
        TPascalType* base = row.Base ? Slots(Run).Basic[*row.Base] : nullptr;
        // For ordinal 1 the row of PChar names btAnsiChar, which exists only from ordinal 2 on.
        // The base is then nullptr, and BaseKind, here ktAnsiChar, still tells what the pointer
        // refers to.
        Slots(Run).Basic[row.Type] = AddIntrinsicType(Run, BasicTypeName(row.Type), row.Kind, base, row.BaseKind);
    }
    AddIntrinsicConst(Run, "False", ktBoolean);
    AddIntrinsicConst(Run, "True", ktBoolean);

    // Copied after the loop, when the slots are final. A type that the target lacks arrives in the
    // model as nullptr.
    TPredefinedSlots& model = PredefinedSlots(Run);
    model.PChar = Slots(Run).Basic[btPChar];
    model.PAnsiChar = Slots(Run).Basic[btPAnsiChar];
    model.PWideChar = Slots(Run).Basic[btPWideChar];
    // Several types can share a kind, so the table picks one: ByteBool and LongBool are created as
    // ktBoolean too, yet that kind answers Boolean. The floating types are created as ktFloat but
    // are listed here under kinds of their own, such as ktDouble.
    for (const auto& [kind, type] : kKindTypes) model.BasicTypes[kind] = Slots(Run).Basic[type];
}

TPascalType* BasicType(TAnalysisGlobals& Run, TBasicType type) {
    return type < kBasicTypeCount ? Slots(Run).Basic[type] : nullptr;
}

TPascalVariable* PredefinedSelf(TAnalysisGlobals& Run) { return Slots(Run).Self; }
void SetPredefinedSelf(TAnalysisGlobals& Run, TPascalVariable* self) {
    // Self is held in two places, and both must be written together or their readers would
    // disagree.
    Slots(Run).Self = self;
    PredefinedSlots(Run).Self = self;
}
TPascalType* PredefinedTMethodType(TAnalysisGlobals& Run) { return Slots(Run).TMethod; }
void SetPredefinedTMethodType(TAnalysisGlobals& Run, TPascalType* type) { Slots(Run).TMethod = type; }
TPascalType* PredefinedTInterfacedObjectType(TAnalysisGlobals& Run) { return Slots(Run).TInterfacedObject; }
void SetPredefinedTInterfacedObjectType(TAnalysisGlobals& Run, TPascalType* type) {
    Slots(Run).TInterfacedObject = type;
}
// The root types have no slot in TTypeSlots; they are read straight from the model's slots.
TPascalType* RootClassType(TAnalysisGlobals& Run) { return PredefinedSlots(Run).RootClassType; }
TPascalType* RootInterfaceType(TAnalysisGlobals& Run) { return PredefinedSlots(Run).RootInterfaceType; }

}  // namespace orl
