#pragma once
// The compiler codes the console program takes after "/C": turning a code
// into a target, and the table of codes that ends the usage text.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl {

struct TCompilerCode {
    std::string_view Code;  // in capitals, without "/C"
    TCompilerVersion Target;
    std::string_view Description;
    bool Listed;  // shown in the usage text
};

// Every accepted code, one per target (from the target table), in the order
// of the usage text.
const std::vector<TCompilerCode>& CompilerCodes();

// The target of a code, letter case ignored. Raises EOwnHandledError
// "Invalid switch /C" (the code not repeated) for an unknown or empty code.
TCompilerVersion CompilerFromSwitchCode(std::string_view Code);

// The listed codes, one line each: Indent blanks, "/C" and the code, blanks
// up to column Indent + ColumnWidth (none when the code is that long), the
// description.
void WriteCompilerCodeTable(std::ostream& Out, int Indent, int ColumnWidth);

}  // namespace orl
