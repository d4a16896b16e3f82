#pragma once
// The predefined-environment tables as data: the row format, the row
// structures and the reader that turns a table's text into rows.
//
// Row format
// ----------
// A table is UTF-8 text with one builder call per line, in call order. Empty
// lines and lines whose first non-blank character is '#' are ignored. A row is
//
//     op name attribute ...
//
// separated by blanks. op names the builder:
//
//     var     AddPredefinedVar / AddIntrinsicVar
//     const   AddPredefinedConst / AddIntrinsicConst
//     type    AddPredefinedType / AddIntrinsicType
//     root    AddPredefinedRootType
//     field   AddPredefinedField
//     method  AddPredefinedMethod
//     func    AddPredefinedFunction / AddIntrinsicFunction
//     proc    AddPredefinedProcedure / AddIntrinsicProcedure
//
// name is the element's name exactly as stored. The attributes may come in any
// order, each at most once:
//
//     intr            the intrinsic flag (efIntrinsic besides efPredefined)
//     kind=ktXxx      const, type, root: the kind of type (required)
//     kind=ikXxx      method: the identifier kind (required)
//     class           method: the class-method flag
//     (parameters)    func, proc, method: the parameter list, "()" when empty
//                     (required for these three, allowed for no other)
//     :TypeName       var, field: the type name; func, method: the result type
//                     name; absent means none (untyped)
//     gen=N           type: the number of generic parameters
//     outer=Name      type: nested in the latest earlier type row named Name
//     owner=Name      field, method, const: owned by the latest earlier type or
//                     root row named Name (names compare ignoring ASCII case)
//     base=TypeName   type: the base type, resolved like any type name
//     basekind=ktXxx  type: the base type kind (ktUnknown when absent)
//     scope=S         field, method: the member scope, one of private,
//                     protected, public, pubOrPub, none (public when absent)
//     dir=a,b         the directive set: TDirective names without "pd", first
//                     letter lower case (overload, cdecl, asmMacro, ...)
//     value="text"    const: HasValue with this value text; inside the quotes
//                     \" stands for " and \\ for \; absent means no value
//     slot=Name       store the element into that well-known slot: a position
//                     name of PFuncs.h, or TMethod or TInterfacedObject
//
// A parameter list holds parameters separated by ';', each written as
//
//     [mode] Name[: TypeName][ = default]
//
// where mode is const, var, out, uconst, uvar or uout (the untyped const, var
// and out modes) and no mode means by value; "= default" sets the parameter's
// default flag. Example rows:
//
//     func Eof (uvar F = default) :Boolean dir=overload intr slot=Eof_Untyped
//     const RTLVersion kind=ktUnknown value="37.00" intr
//     method Free kind=ikClassProc () owner=TObject slot=Free
//
// Shared rows
// -----------
// Most rows repeat from target to target, so a table may take rows from
// another table file instead of repeating them. A line
//
//     rows intrinsics/common 2-15 17-101
//
// stands for the rows on those lines of the named file (a path under
// predefined/data without ".tbl"; N or N-M, 1-based line numbers, inclusive),
// in the order given. Each referenced line must be a row of that file, not a
// comment, an empty line or another "rows" line, so one level of reference
// is all there is. The rows keep their file and line for error messages;
// owner= and outer= resolve within the table that uses them, as if the rows
// stood there. Files whose lines others reference are never edited in place:
// a changed row goes into the table that needs it.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exceptions.h"
#include "model/PGlobals_Model.h"

namespace orl {

// A malformed table; the message names the table and the line.
class ETableFormatError : public Exception {
public:
    using Exception::Exception;
};

enum class TRowOp : std::uint8_t { Var, Const, Type, RootType, Field, Method, Function, Procedure };

enum class TRowParamMode : std::uint8_t { Value, Const, UntypedConst, Var, UntypedVar, Out, UntypedOut };

enum class TRowScope : std::uint8_t { Public, Private, Protected, PubOrPub, None };

// The directives that tables may name, one bit each.
enum TRowDirective : std::uint16_t {
    rdAbsolute = 1 << 0,
    rdAsmMacro = 1 << 1,
    rdCdecl = 1 << 2,
    rdDeprecated = 1 << 3,
    rdOverload = 1 << 4,
    rdOverride = 1 << 5,
    rdPlatform = 1 << 6,
    rdStdcall = 1 << 7,
    rdVirtual = 1 << 8,
};
using TRowDirectives = std::uint16_t;

// Slot numbers of a row: the well-known routine positions 0..125 of PFuncs.h,
// then the two type slots that System tables fill.
inline constexpr std::int16_t kNoSlot = -1;
inline constexpr std::int16_t kSlotTMethod = 126;
inline constexpr std::int16_t kSlotTInterfacedObject = 127;

struct TRowParam {
    std::string_view Name;
    std::string_view TypeName;  // empty: untyped
    TRowParamMode Mode = TRowParamMode::Value;
    bool HasDefault = false;
};

struct TTableRow {
    TRowOp Op = TRowOp::Var;
    bool Intrinsic = false;
    bool ClassMethod = false;
    bool HasValue = false;
    TRowScope Scope = TRowScope::Public;
    TRowDirectives Directives = 0;
    std::int16_t Slot = kNoSlot;
    std::uint16_t GenericCount = 0;
    std::int32_t OwnerRow = -1;  // index of the row that made the owner, or -1
    std::int32_t OuterRow = -1;  // index of the row that made the outer type, or -1
    std::uint32_t Line = 0;      // 1-based line in the text the row was read from
    std::uint32_t FirstParam = 0;
    std::uint32_t ParamCount = 0;
    std::string_view Name;
    std::string_view Kind;      // "ktXxx" or, for methods, "ikXxx"; empty when not given
    TPascalKindOfType KindOfType = ktUnknown;  // Kind of a const, type or root row
    TPascalIdKind IdKind = ikUnknown;          // Kind of a method row
    TPascalKindOfType BaseKindOfType = ktUnknown;
    std::string_view TypeName;  // type of var and field, result of func and method
    std::string_view BaseType;
    std::string_view BaseKind;  // empty: ktUnknown
    std::string_view Value;
};

// One parsed table. Rows and parameters refer into the text the table was
// parsed from, which must outlive it (the embedded data lives for the whole
// process); unescaped value texts are kept by the table itself.
class TPredefinedTable {
public:
    const std::string& Name() const { return FName; }
    const std::vector<TTableRow>& Rows() const { return FRows; }
    std::span<const TRowParam> Params(const TTableRow& row) const {
        return std::span<const TRowParam>(FParams).subspan(row.FirstParam, row.ParamCount);
    }
    // The number of rows with that op.
    std::size_t CountOf(TRowOp op) const;
    // The row index of the last row named so (ASCII case ignored), or -1.
    int FindLast(std::string_view name) const;

private:
    friend TPredefinedTable ParseTable(std::string_view tableName, std::string_view text,
                                       const std::function<std::optional<std::string_view>(std::string_view)>& files);
    std::string FName;
    std::vector<TTableRow> FRows;
    std::vector<TRowParam> FParams;
    std::deque<std::string> FTexts;
};

// The text of another table file by its path under predefined/data without
// the extension ("intrinsics/common"), or nothing when there is none.
using TTableFiles = std::function<std::optional<std::string_view>(std::string_view path)>;

// Parses a table's text. Throws ETableFormatError, naming the table (or the
// referenced file) and the line, on the first malformed row or reference.
// Without `files`, a "rows" line is an error.
TPredefinedTable ParseTable(std::string_view tableName, std::string_view text, const TTableFiles& files);
TPredefinedTable ParseTable(std::string_view tableName, std::string_view text);

// The op word of a row ("var", "func", ...).
std::string_view RowOpName(TRowOp op);

}  // namespace orl
