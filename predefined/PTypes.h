#pragma once
// The basic types of every compiler target: which of the 39 types a target
// knows without any declaration, with their kinds and, for the character
// pointers, what they point to; and the well-known slots through which the
// rest of the system reaches them and a few other predefined elements.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/PGlobals_Model.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TAnalysisGlobals;
class TPascalType;
class TPascalVariable;

// The 39 basic types, in creation order: every type whose name does not
// begin with P alphabetically, then PAnsiChar, PChar, Pointer, PWideChar.
enum TBasicType : std::uint8_t {
    btAnsiChar, btAnsiString, btBoolean, btByte, btByteBool, btCardinal, btChar, btComp,
    btCurrency, btDouble, btExtended, btInt64, btInteger, btLongBool, btLongInt, btLongWord,
    btNativeInt, btNativeUInt, btOleVariant, btOpenString, btReal, btReal48, btShortInt,
    btShortString, btSingle, btSmallInt, btText, btTextFile, btUInt64, btUnicodeString,
    btVariant, btWideChar, btWideString, btWord, btWordBool, btPAnsiChar, btPChar, btPointer,
    btPWideChar
};
inline constexpr int kBasicTypeCount = 39;

std::string_view BasicTypeName(TBasicType type);
std::optional<TBasicType> BasicTypeFromName(std::string_view name);

// One basic type as a target's creator makes it.
struct TBasicTypeSpec {
    TBasicType Type;
    TPascalKindOfType Kind;
    std::optional<TBasicType> Base;  // the character pointers: what they point to
    TPascalKindOfType BaseKind = ktUnknown;
};

// The basic types of a target, in creation order. Empty for a value outside
// the enumeration.
std::vector<TBasicTypeSpec> BasicTypesOfTarget(TCompilerVersion target);

// Clears the slots of this unit (basic types, Self, TMethod,
// TInterfacedObject and the model's root, Self and basic-type slots), then
// creates the basic types of the target, keeps each in its slot, and
// declares the constants "False" and "True".
void DeclareBasicTypes(TAnalysisGlobals& Run, TCompilerVersion target);
void ClearBasicTypes(TAnalysisGlobals& Run);

// The element in a basic type's slot; nullptr where the target lacks the type.
TPascalType* BasicType(TAnalysisGlobals& Run, TBasicType type);

// The other well-known elements of the loaded environment.
TPascalVariable* PredefinedSelf(TAnalysisGlobals& Run);
void SetPredefinedSelf(TAnalysisGlobals& Run, TPascalVariable* self);
TPascalType* PredefinedTMethodType(TAnalysisGlobals& Run);
void SetPredefinedTMethodType(TAnalysisGlobals& Run, TPascalType* type);
TPascalType* PredefinedTInterfacedObjectType(TAnalysisGlobals& Run);
void SetPredefinedTInterfacedObjectType(TAnalysisGlobals& Run, TPascalType* type);
TPascalType* RootClassType(TAnalysisGlobals& Run);
TPascalType* RootInterfaceType(TAnalysisGlobals& Run);

// Whether the target's LongInt and LongWord are 64 bits wide (the 64-bit
// targets other than Windows).
bool HasLongInt64(TCompilerVersion target);

}  // namespace orl
