#pragma once
// The well-known intrinsic slots: fixed positions through which the parser and
// the analysis recognise particular predefined routines by identity. The
// intrinsic tables and the System tables store the elements they make into
// these positions while the predefined environment loads; positions 124 and
// 125 are filled by the parser.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/PSrcLoc.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TAnalysisGlobals;
class TSourceRun;

// Positions 0 to 125, in this order (the order is part of the contract).
enum TWellKnownRoutine : std::uint8_t {
    wrAddr, wrAllocMem, wrAppend,
    wrAssign_File, wrAssign_TextFile, wrAssign_TextFileCodePage,
    wrAssigned, wrAssignFile_TextFile, wrAssignFile_File,
    wrAssignFile_FileCodePage, wrAtomicCmpExchange_Integer, wrAtomicCmpExchange_Int64,
    wrAtomicCmpExchange_Pointer, wrAtomicCmpExchange_IntegerSucceeded, wrAtomicCmpExchange_Int64Succeeded,
    wrAtomicCmpExchange_PointerSucceeded, wrAtomicDecrement_Integer, wrAtomicDecrement_Int64,
    wrAtomicExchange_Integer, wrAtomicExchange_Int64, wrAtomicExchange_Pointer,
    wrAtomicIncrement_Integer, wrAtomicIncrement_Int64, wrBreak,
    wrBlockRead, wrBlockWrite, wrBuiltInArcTan_Extended,
    wrBuiltInArcTan_Double, wrBuiltInArcTan_Single, wrBuiltInArcTan2_Extended,
    wrBuiltInArcTan2_Double, wrBuiltInArcTan2_Single, wrBuiltInCos_Extended,
    wrBuiltInCos_Double, wrBuiltInCos_Single, wrBuiltInLn_Extended,
    wrBuiltInLn_Double, wrBuiltInLn_Single, wrBuiltInXPlus1_Extended,
    wrBuiltInXPlus1_Double, wrBuiltInXPlus1_Single, wrBuiltInLog10_Extended,
    wrBuiltInLog10_Double, wrBuiltInLog10_Single, wrBuiltInLog2_Extended,
    wrBuiltInLog2_Double, wrBuiltInLog2_Single, wrBuiltInSin_Extended,
    wrBuiltInSin_Double, wrBuiltInSin_Single, wrBuiltInSqrt_Extended,
    wrBuiltInSqrt_Double, wrBuiltInSqrt_Single, wrBuiltInTan_Extended,
    wrBuiltInTan_Double, wrBuiltInTan_Single, wrClose,
    wrCloseFile, wrContinue, wrDec,
    wrDefault, wrDelete, wrDispose,
    wrEof_Untyped, wrEof_Text, wrEoln,
    wrErase, wrExclude, wrExit,
    wrFail, wrFilePos_File, wrFilePos_TextFile,
    wrFileSize, wrFillChar, wrFinalize,
    wrFinalize_Count, wrFlush, wrFree,
    wrFreeMem, wrGetDir, wrGetMem,
    wrGetMemory, wrGetTypeKind, wrHalt,
    wrHasWeakRef, wrHi, wrHigh,
    wrInc, wrInclude, wrInitialize,
    wrInitialize_Count, wrIsConstValue, wrIsManagedType,
    wrLength, wrLo, wrLow,
    wrMemoryBarrier, wrMove, wrMulDivInt64,
    wrMulDivInt64_Remainder, wrNew, wrOrd,
    wrRead, wrReadln, wrReallocMem,
    wrRename_String, wrRename_PChar, wrReset,
    wrReturnAddress, wrRewrite, wrSeek,
    wrSeekEof, wrSeekEoln, wrSetLength_String,
    wrSetLength_Array, wrSetString, wrSetTextBuf,
    wrSetTextBuf_Size, wrSizeOf, wrTruncate,
    wrTypeHandle, wrVal, wrVarCast,
    wrVarCopy, wrSysUtilsFormat1, wrSysUtilsFormat2,
};

inline constexpr int kWellKnownRoutineCount = 126;

// The name of a position ("Eof_Untyped", "BuiltInTan_Single", ...).
std::string_view WellKnownRoutineName(TWellKnownRoutine slot);

// The position with that name (exact spelling), or nothing.
std::optional<TWellKnownRoutine> WellKnownRoutineFromName(std::string_view name);

class TAbsElement;

// The positions themselves: the run's own (empty at its start), emptied by
// every load of the predefined environment and filled by its tables (and 124,
// 125 by the parser). An empty position holds nullptr and matches no element.
using TWellKnownRoutines = std::array<TAbsElement*, kWellKnownRoutineCount>;
TWellKnownRoutines& WellKnownRoutines(TAnalysisGlobals& Run);
// The element in a position, nullptr when the target's tables filled none.
TAbsElement* WellKnownRoutine(TSourceRun& Run, TWellKnownRoutine slot);
void ClearWellKnownRoutines(TAnalysisGlobals& Run);

// Empties every position, then runs the intrinsic table of the target
// (nothing for a target whose table data the engine does not hold yet).
void DeclareIntrinsics(TAnalysisGlobals& Run, TCompilerVersion target);

// How a routine uses an argument (the reference-list usages the queries answer with).
enum TRefListsUsage : std::uint8_t {
    ruEmpty, ruTooComplex, ruInitAny, ruInitAll, ruInitOrSetAny, ruInitOrSetAll, ruSetAny,
    ruSetFirstAny, ruSetFirstAll, ruSetAll, ruReadAny, ruReadFirstAny, ruReadFirstAll, ruReadAll
};
using TRefListsUsageSet = std::uint16_t;  // bit n = TRefListsUsage n
constexpr TRefListsUsageSet UsageBit(TRefListsUsage u) { return static_cast<TRefListsUsageSet>(1u << u); }

// Whether the routine is the intrinsic Dec, respectively Inc, of the target.
bool IsIntrinsicDec(TAnalysisGlobals& Run, const TAbsElement* routine);
bool IsIntrinsicInc(TAnalysisGlobals& Run, const TAbsElement* routine);
// Whether the analysis knows how the intrinsic routine uses its argument at
// paramIndex; usage is always set (empty when the answer is false).
bool GetIntrinsicArgumentAccess(TAnalysisGlobals& Run, const TAbsElement* routine, int paramIndex,
                                TRefListsUsageSet& usage);
// Whether the arguments of a call of the routine count as safe references.
bool IsSafeRefRoutine(TAnalysisGlobals& Run, const TAbsElement* routine);

// The run's name key of "FreeAndNil" (-1 until set); the analysis driver
// sets it when it interns the names it knows.
std::int32_t& FreeAndNilNameKey(TSourceRun& Run);
// Adds kfFreed or kfCreated to the kinds of a reference when the argument
// reaches, through the formal parameter `param`, a routine that frees it
// (FreeAndNil of a SysUtils unit, Dispose, the first parameter of FreeMem) or
// allocates it (the first parameter of GetMem, New). The intrinsics are known
// by their slots, never by name. The driver installs it as the model's hook.
void MarkMemoryParameter(TSourceRun& Run, TAbsElement* param, TKindSet& kind);
// A function named Supports, not predefined, declared in SysUtils or System.SysUtils.
bool IsSupportsFunction(TAnalysisGlobals& Run, const TAbsElement* routine);

}  // namespace orl
