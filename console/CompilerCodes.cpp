#include "console/CompilerCodes.h"

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

namespace orl {

const std::vector<TCompilerCode>& CompilerCodes() {
    static const std::vector<TCompilerCode> codes = {
#define ORL_COMPILER_CODE(code, target, description, listed) {code, TCompilerVersion::target, description, listed},
#include "console/CompilerCodeRows.def"
#undef ORL_COMPILER_CODE
    };
    return codes;
}

TCompilerVersion CompilerFromSwitchCode(std::string_view Code) {
    const std::string upper = AsciiUpperCase(std::string(Code));
    for (const TCompilerCode& row : CompilerCodes())
        if (row.Code == upper) return row.Target;
    throw EOwnHandledError("Invalid switch /C");
}

void WriteCompilerCodeTable(std::ostream& Out, int Indent, int ColumnWidth) {
    for (const TCompilerCode& row : CompilerCodes()) {
        if (!row.Listed) continue;
        std::string line(static_cast<size_t>(Indent), ' ');
        line += "/C";
        line += row.Code;
        const int width = static_cast<int>(row.Code.size()) + 2;
        if (width < ColumnWidth) line.append(static_cast<size_t>(ColumnWidth - width), ' ');
        line += row.Description;
        Out << line << '\n';
    }
}

}  // namespace orl
