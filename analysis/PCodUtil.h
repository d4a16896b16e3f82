#pragma once
// Display texts of the code model for the XML export, the status report and
// error messages: directive, parameter-mode and element-kind names, names
// with their generic arity, the parsing-mode option texts and the name of a
// file's byte-order mark. (Scope names are the model's GetScopeName; the
// source excerpt of syntax errors is GetSourceContext of the parser services.)

#include <string>
#include <string_view>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem_Flags.h"

namespace orl {

class TAbsElement;
class TStringList;

// The display texts of the element's directives, in display order.
void AddDirectiveNames(TStringList& List, const TAbsElement& Element);
// The same texts into Names (replacing its content); they are constants.
void GetDirectiveNames(std::vector<std::string_view>& Names, const TAbsElement& Element);
std::string GetParamKindName(TElementFlags ParamKind);
// "Class", "Function", "Typed Constant" ...; empty for operators and instances.
std::string GetElementKindName(const TAbsElement& Element);
// The name, and for a generic element "<" arity ">" (TList<1>).
std::string GetNameWithGenericCount(const TAbsElement& Element);
// The same text without a copy where the element's name needs no change;
// scratch holds it otherwise. Valid until scratch or the element change.
std::string_view NameWithGenericCount(const TAbsElement& Element, std::string& Scratch);
std::string GetQualifiedNameWithGenericCount(const TAbsElement& Element);
std::string GetSourceDfmModeName(TSourceDfmMode Mode);
std::string GetFilesParsedName(TFilesParsed Mode);
// Preamble: the bytes of a file's byte-order mark ("" for none).
std::string GetBomName(std::string_view Preamble);

}  // namespace orl
