/*
 * Turns the run's compiler version into a string kind, then looks up the run's basic type of that
 * kind.
 */
#include "parser/PStringTypes.h"

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "predefined/PTypes.h"

namespace orl {

TPascalKindOfType TargetStringKind(const TAnalysisGlobals& Run) {
    const int target = Ordinal(Run.Compiler);
    // The two bounds differ: D1 itself still gives ktShortString, while D2009Win itself already
    // gives ktUnicodeString.
    if (target <= Ordinal(TCompilerVersion::D1)) return ktShortString;
    if (target < Ordinal(TCompilerVersion::D2009Win)) return ktAnsiString;
    return ktUnicodeString;
}

TPascalType* TargetShortStringType(TAnalysisGlobals& Run) {
    if (TPascalType* shortString = GetBasicTypeOfKind(Run, ktShortString)) return shortString;
    // Reached when the run has no basic type of ktShortString; a target after D1 then gets nil,
    // not btOpenString.
    return Ordinal(Run.Compiler) <= Ordinal(TCompilerVersion::D1) ? BasicType(Run, btOpenString) : nullptr;
}

TPascalType* TargetStringType(TAnalysisGlobals& Run) {
    switch (TargetStringKind(Run)) {
    case ktShortString:
        return TargetShortStringType(Run);
    case ktAnsiString:
        return GetBasicTypeOfKind(Run, ktAnsiString);
    default:
        return GetBasicTypeOfKind(Run, ktUnicodeString);
    }
}

}  // namespace orl
