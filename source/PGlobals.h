#pragma once
// Token kinds and keyword kinds that the tokenizers deliver, and the
// exception of a broken include directive. The model-side shared types live
// in model/PGlobals_Model.h.

#include <cstdint>

#include "foundation/Exceptions.h"

namespace orl {

// Kinds of source tokens, in their fixed order.
enum TToken : std::uint8_t {
    toNone,
    toWhitespace,     // blanks and line breaks (display tokenizer only)
    toEndOfFile,
    toSymbol,         // identifier or keyword
    toAnsiString,     // string literal (also a number with a 'd' suffix)
    toUnicodeString,  // string literal with non-ASCII characters
    toInteger,        // integer or hexadecimal number
    toFloat,
    toComment,        // { } or (* *) comment
    toColon,
    toEquals,
    toLeftPar,
    toRightPar,
    toLeftBrack,      // [ or (.
    toRightBrack,     // ] or .)
    toAssignment,
    toCaret,
    toSemicolon,
    toDoubleDot,
    toComma,
    toSlashComment,   // // comment
    toBackslash,
    toDot,
    toDiv,
    toMultiply,
    toPlus,
    toMinus,
    toLeftChevron,
    toRightChevron,
    toAt,
};
inline constexpr int kTokenKindCount = 30;

// Keyword kinds: sNone and one value per reserved word and directive word of
// every dialect. The ordinals are fixed; tables elsewhere store them.
enum TCodeKind : std::uint8_t {
    sNone, sAbsolute, sAbstract, sAdd, sAnd, sArray, sAs, sAsm, sAssembler,
    sAutomated, sBegin, sCase, sCdecl, sClass, sConst, sConstructor,
    sContains, sDefault, sDelayed, sDependency, sDeprecated, sDestructor,
    sDispId, sDispInterface, sDiv, sDo, sDownTo, sDynamic, sElse, sEnd,
    sExcept, sExperimental, sExport, sExports, sExternal, sFar, sFile,
    sFinal, sFinalization, sFinally, sFor, sForward, sFunction, sGoto, sIf,
    sImplementation, sImplements, sIn, sIndex, sInherited, sInitialization,
    sInline, sInterface, sInterrupt, sIs, sLabel, sLibrary, sLocal, sMessage,
    sMod, sName, sNear, sNewInline, sNil, sNoDefault, sNoReturn, sNot,
    sObject, sOf, sOn, sOperator, sOr, sOut, sOverload, sOverride, sPackage,
    sPacked, sPascal, sPlatform, sProcedure, sProgram, sProperty, sPrivate,
    sProtected, sPublic, sPublished, sRaise, sRead, sReadOnly, sRecord,
    sRegister, sReintroduce, sRemove, sRepeat, sRequires, sResident,
    sResourceString, sSafecall, sSet, sShl, sShr, sSealed, sStatic, sStored,
    sStdcall, sStrict, sString, sStringresource, sThen, sThreadVar, sTo,
    sTry, sType, sUnit, sUnsafe, sUntil, sUses, sVar, sVarArgs, sVirtual,
    sWhile, sWinApi, sWith, sWrite, sWriteOnly, sXor,
};
inline constexpr int kCodeKindCount = 126;
static_assert(sXor == kCodeKindCount - 1, "TCodeKind must hold 126 values");
static_assert(toAt == kTokenKindCount - 1, "TToken must hold 30 values");

// An include directive that names no file.
class EIncludeBroken : public Exception {
public:
    using Exception::Exception;
};

}  // namespace orl
