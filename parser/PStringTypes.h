#pragma once
// The types the word string and a string with a length stand for on the
// run's target. Before Delphi 2 there is neither AnsiString nor ShortString:
// string is a short string there, whose only basic type is OpenString.

#include "model/PGlobals_Model.h"

namespace orl {

class TAnalysisGlobals;
class TPascalType;

// string: the short string type up to Delphi 1, AnsiString up to 2007, then
// UnicodeString; nil where the target has no such type (Borland Pascal 7).
TPascalType* TargetStringType(TAnalysisGlobals& Run);
// string[N]: ShortString, or the short string type of the oldest targets.
TPascalType* TargetShortStringType(TAnalysisGlobals& Run);
// The kind of TargetStringType.
TPascalKindOfType TargetStringKind(const TAnalysisGlobals& Run);

}  // namespace orl
