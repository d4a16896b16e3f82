#include "parser/PStringTypes.h"

#include "model/PModelServices.h"
#include "parser/PAbsPars.h"
#include "predefined/PTypes.h"

namespace orl {

TPascalKindOfType TargetStringKind() {
    const int target = Ordinal(CurrentCompiler());
    if (target <= Ordinal(TCompilerVersion::D1)) return ktShortString;
    if (target < Ordinal(TCompilerVersion::D2009Win)) return ktAnsiString;
    return ktUnicodeString;
}

TPascalType* TargetShortStringType() {
    if (TPascalType* shortString = GetBasicTypeOfKind(ktShortString)) return shortString;
    return Ordinal(CurrentCompiler()) <= Ordinal(TCompilerVersion::D1) ? BasicType(btOpenString) : nullptr;
}

TPascalType* TargetStringType() {
    switch (TargetStringKind()) {
    case ktShortString: return TargetShortStringType();
    case ktAnsiString: return GetBasicTypeOfKind(ktAnsiString);
    default: return GetBasicTypeOfKind(ktUnicodeString);
    }
}

}  // namespace orl
