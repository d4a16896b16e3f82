#pragma once
// Type-kind utilities: kind families, display names, sizes per compiler
// target, compatibility of kinds and integer ranges.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/PGlobals_Model.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TAbsElement;
class TAbsTypedElement;
class TPascalType;

bool IsRealKind(TPascalKindOfType k);
bool IsStringKind(TPascalKindOfType k);
bool IsCharKind(TPascalKindOfType k);
// Pointer kinds of the type utilities: procedural types count as pointers.
bool IsPointerLikeKind(TPascalKindOfType k);

bool IsCharType(const TAbsElement* e);
bool IsFloatType(const TAbsElement* e);
bool IsIntegerType(const TAbsElement* e);
bool Is8BitIntegerType(const TAbsElement* e);
bool Is16BitIntegerType(const TAbsElement* e);
bool Is32BitIntegerType(const TAbsElement* e);
bool Is64BitIntegerType(const TAbsElement* e);
bool IsPointerType(const TAbsElement* e);
bool IsStringType(const TAbsElement* e);
bool IsPCharType(const TAbsElement* t);
bool SameBottomType(const TPascalType* a, const TPascalType* b);

std::string_view KindOfTypeToStr(TPascalKindOfType kind);
int KindSizeInBytes(TPascalKindOfType kind, TCompilerVersion target);
int ExtendedSizeInBytes(TCompilerVersion target);
bool KindsCompatible(TPascalKindOfType a, TPascalKindOfType b);
bool ValueFitsIntegerType(const TAbsTypedElement* element, int64_t value);
// The same test for an unsigned value (values above the signed 64-bit range fit UInt64 only).
bool UnsignedValueFitsIntegerType(const TAbsTypedElement* element, uint64_t value);

}  // namespace orl
