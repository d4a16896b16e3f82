/*
 * Keeps a table of pointers to the predefined routines that the analysis treats specially, and
 * answers questions about a routine mostly by comparing its pointer with that table.
 * DeclareIntrinsics empties the table and runs the intrinsic table of the target; until the slots
 * are filled, the slot tests match nothing. The queries tell how an argument is read or written,
 * which calls count as safe references and which parameters free or allocate memory. Supports and
 * FreeAndNil have no slot and are recognised by name and module instead.
 */
#include "predefined/intrinsics/PFuncs.h"

#include <array>
#include <initializer_list>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableIndex.h"

namespace orl {
namespace {

// Entry i names position i of TWellKnownRoutine, so both lists must change together. They are not
// strictly alphabetical: Break is 23 and BlockRead is 24, and sorting one list alone would give
// wrong names without any compile error.
constexpr std::array<std::string_view, kWellKnownRoutineCount> kNames = {
    "Addr", "AllocMem", "Append", "Assign_File",
    "Assign_TextFile", "Assign_TextFileCodePage", "Assigned", "AssignFile_TextFile",
    "AssignFile_File", "AssignFile_FileCodePage", "AtomicCmpExchange_Integer", "AtomicCmpExchange_Int64",
    "AtomicCmpExchange_Pointer", "AtomicCmpExchange_IntegerSucceeded", "AtomicCmpExchange_Int64Succeeded", "AtomicCmpExchange_PointerSucceeded",
    "AtomicDecrement_Integer", "AtomicDecrement_Int64", "AtomicExchange_Integer", "AtomicExchange_Int64",
    "AtomicExchange_Pointer", "AtomicIncrement_Integer", "AtomicIncrement_Int64", "Break",
    "BlockRead", "BlockWrite", "BuiltInArcTan_Extended", "BuiltInArcTan_Double",
    "BuiltInArcTan_Single", "BuiltInArcTan2_Extended", "BuiltInArcTan2_Double", "BuiltInArcTan2_Single",
    "BuiltInCos_Extended", "BuiltInCos_Double", "BuiltInCos_Single", "BuiltInLn_Extended",
    "BuiltInLn_Double", "BuiltInLn_Single", "BuiltInXPlus1_Extended", "BuiltInXPlus1_Double",
    "BuiltInXPlus1_Single", "BuiltInLog10_Extended", "BuiltInLog10_Double", "BuiltInLog10_Single",
    "BuiltInLog2_Extended", "BuiltInLog2_Double", "BuiltInLog2_Single", "BuiltInSin_Extended",
    "BuiltInSin_Double", "BuiltInSin_Single", "BuiltInSqrt_Extended", "BuiltInSqrt_Double",
    "BuiltInSqrt_Single", "BuiltInTan_Extended", "BuiltInTan_Double", "BuiltInTan_Single",
    "Close", "CloseFile", "Continue", "Dec",
    "Default", "Delete", "Dispose", "Eof_Untyped",
    "Eof_Text", "Eoln", "Erase", "Exclude",
    "Exit", "Fail", "FilePos_File", "FilePos_TextFile",
    "FileSize", "FillChar", "Finalize", "Finalize_Count",
    "Flush", "Free", "FreeMem", "GetDir",
    "GetMem", "GetMemory", "GetTypeKind", "Halt",
    "HasWeakRef", "Hi", "High", "Inc",
    "Include", "Initialize", "Initialize_Count", "IsConstValue",
    "IsManagedType", "Length", "Lo", "Low",
    "MemoryBarrier", "Move", "MulDivInt64", "MulDivInt64_Remainder",
    "New", "Ord", "Read", "Readln",
    "ReallocMem", "Rename_String", "Rename_PChar", "Reset",
    "ReturnAddress", "Rewrite", "Seek", "SeekEof",
    "SeekEoln", "SetLength_String", "SetLength_Array", "SetString",
    "SetTextBuf", "SetTextBuf_Size", "SizeOf", "Truncate",
    "TypeHandle", "Val", "VarCast", "VarCopy",
    "SysUtilsFormat1", "SysUtilsFormat2",
};

// The run's well-known routines (nil until the environment loads).
struct TRunRoutines {
    // Value-initialised, so a new run starts with nullptr in every position.
    TWellKnownRoutines Slots{};
};
TWellKnownRoutines& Routines(TSourceRun& Run) { return Run.Parts().Get<TRunRoutines>().Slots; }

// Compares identity, not names: a routine declared in source under the name Inc does not match
// wrInc.
bool InAny(TSourceRun& Run, const TAbsElement* routine, std::initializer_list<TWellKnownRoutine> slots) {
    // An empty slot is nullptr as well, so without this test a null routine would match the slot
    // of an intrinsic that the target lacks.
    if (routine == nullptr) return false;
    const TWellKnownRoutines& routines = Routines(Run);
    for (TWellKnownRoutine slot : slots) {
        if (routines[slot] == routine) return true;
    }
    return false;
}

// Bits 6, 10 and 11, which gives 0x0C40. ruSetFirstAny is left out because the old value is read
// before the new one is stored.
constexpr TRefListsUsageSet kReadThenSet =
    UsageBit(ruReadAny) | UsageBit(ruReadFirstAny) | UsageBit(ruSetAny);
constexpr TRefListsUsageSet kReadOnly = UsageBit(ruReadAny) | UsageBit(ruReadFirstAny);
// Bits 6 and 7, which gives 0x00C0, with no read bit among them.
constexpr TRefListsUsageSet kSetOnly = UsageBit(ruSetAny) | UsageBit(ruSetFirstAny);

}  // namespace

// Hands out the live table: a write through this reference changes what the queries below
// recognise.
TWellKnownRoutines& WellKnownRoutines(TAnalysisGlobals& Run) { return Routines(Run); }

TAbsElement* WellKnownRoutine(TSourceRun& Run, TWellKnownRoutine slot) {
    // A value past the end gives the same answer as an empty slot, so nullptr does not tell the
    // two apart.
    return slot < kWellKnownRoutineCount ? Routines(Run)[slot] : nullptr;
}

void ClearWellKnownRoutines(TAnalysisGlobals& Run) { Routines(Run).fill(nullptr); }

void DeclareIntrinsics(TAnalysisGlobals& Run, TCompilerVersion target) {
    // Runs before the early return, so that a target without a table ends with empty slots and not
    // with pointers from the load before.
    ClearWellKnownRoutines(Run);
    const TTargetTables* tables = TargetTablesOf(static_cast<int>(target));
    if (tables == nullptr || tables->IntrinsicState != TTableState::Table) return;
    RunPredefinedTable(Run, IntrinsicTable(tables->Intrinsics));
}

bool IsIntrinsicDec(TAnalysisGlobals& Run, const TAbsElement* routine) { return InAny(Run, routine, {wrDec}); }

bool IsIntrinsicInc(TAnalysisGlobals& Run, const TAbsElement* routine) { return InAny(Run, routine, {wrInc}); }

// Parameters count from 0, and false means that nothing is known, not that the argument goes
// unused. For Val, indexes 1 and 2 give kSetOnly, while index 0 reaches the first case, matches no
// group and gives false.
bool GetIntrinsicArgumentAccess(TAnalysisGlobals& Run, const TAbsElement* routine, int paramIndex,
                                TRefListsUsageSet& usage) {
    usage = 0;
    if (routine == nullptr) return false;
    switch (paramIndex) {
        case 0:
            // Each slot stands in just one of the three groups, so their order does not matter. A
            // slot entered twice would take the usage of the first group that lists it.
            if (InAny(Run, routine,
                      {wrAtomicDecrement_Integer, wrAtomicDecrement_Int64, wrAtomicExchange_Integer,
                       wrAtomicExchange_Int64, wrAtomicExchange_Pointer, wrAtomicIncrement_Integer,
                       wrAtomicIncrement_Int64, wrDec, wrExclude, wrInc, wrInclude, wrReallocMem})) {
                usage = kReadThenSet;
            } else if (InAny(Run, routine, {wrAppend,       wrAssigned,        wrBlockRead,
                                            wrBlockWrite,   wrClose,           wrCloseFile,
                                            wrEof_Untyped,  wrEof_Text,        wrEoln,
                                            wrErase,        wrFilePos_File,    wrFilePos_TextFile,
                                            wrFileSize,     wrFlush,           wrFreeMem,
                                            wrRead,         wrReadln,          wrRename_String,
                                            wrRename_PChar, wrReset,           wrRewrite,
                                            wrSeek,         wrSeekEof,         wrSeekEoln,
                                            wrSetTextBuf,   wrSetTextBuf_Size, wrTruncate})) {
                usage = kReadOnly;
            } else if (InAny(Run, routine,
                             {wrAssign_File,
                              wrAssign_TextFile,
                              wrAssign_TextFileCodePage,
                              wrAssignFile_TextFile,
                              wrAssignFile_File,
                              wrAssignFile_FileCodePage,
                              wrAtomicCmpExchange_Integer,
                              wrAtomicCmpExchange_Int64,
                              wrAtomicCmpExchange_Pointer,
                              wrAtomicCmpExchange_IntegerSucceeded,
                              wrAtomicCmpExchange_Int64Succeeded,
                              wrAtomicCmpExchange_PointerSucceeded,
                              wrDelete,
                              wrDispose,
                              wrFillChar,
                              wrFinalize,
                              wrFinalize_Count,
                              wrNew,
                              wrSetLength_String,
                              wrSetLength_Array,
                              wrSetString,
                              wrVarCast,
                              wrVarCopy})) {
                usage = kSetOnly;
            }
            break;
        case 1:
            // For SetTextBuf the two arguments differ: the file at index 0 is only read, the
            // buffer at index 1 counts as set.
            if (InAny(Run, routine, {wrGetDir, wrSetTextBuf, wrSetTextBuf_Size, wrVal})) usage = kSetOnly;
            break;
        case 2:
            if (InAny(Run, routine, {wrVal})) usage = kSetOnly;
            break;
        case 3:
            // The optional fourth argument receives the number of records transferred, so it is
            // written in BlockRead and BlockWrite alike.
            if (InAny(Run, routine, {wrBlockRead, wrBlockWrite})) usage = kSetOnly;
            break;
        default:
            break;
    }
    return usage != 0;
}

bool IsSupportsFunction(TAnalysisGlobals& /*Run*/, const TAbsElement* routine) {
    // Supports is an ordinary library function, so a predefined routine is ruled out before any
    // text is compared.
    if (routine == nullptr || !routine->IsExactlyFunction() || routine->PreDefined()) return false;
    if (!SameTextAscii(routine->Name(), "Supports")) return false;
    const std::string module = routine->ModuleName();
    // The whole module name must agree apart from case: "system.sysutils" passes, "MySysUtils"
    // does not.
    return SameTextAscii(module, "SysUtils") || SameTextAscii(module, "System.SysUtils");
}

bool IsSafeRefRoutine(TAnalysisGlobals& Run, const TAbsElement* routine) {
    // The pointer comparison comes first; names are compared only for a routine that is in none of
    // these slots.
    if (InAny(Run, routine,
              {wrAddr, wrAssigned, wrGetMem, wrGetMemory, wrHigh, wrLength, wrLow, wrSetLength_String,
               wrSetLength_Array, wrSizeOf}))
        return true;
    return IsSupportsFunction(Run, routine);
}

std::string_view WellKnownRoutineName(TWellKnownRoutine slot) {
    // Indexes the table directly, so slot must be below kWellKnownRoutineCount.
    return kNames[slot];
}

// Overloads have names of their own: "Eof_Text" gives wrEof_Text, while plain "Eof" gives nothing.
std::optional<TWellKnownRoutine> WellKnownRoutineFromName(std::string_view name) {
    for (int i = 0; i < kWellKnownRoutineCount; ++i) {
        if (kNames[i] == name) return static_cast<TWellKnownRoutine>(i);
    }
    return std::nullopt;
}

namespace {
struct TFreeAndNilKey {
    std::int32_t Key = -1;
};
}  // namespace

// Returns a reference, so the same function serves to read the key and to set it.
std::int32_t& FreeAndNilNameKey(TSourceRun& Run) { return Run.Parts().Get<TFreeAndNilKey>().Key; }

// Only adds to kind: what it already holds stays, and a parameter that matches no rule leaves it
// unchanged.
void MarkMemoryParameter(TSourceRun& Run, TAbsElement* param, TKindSet& kind) {
    auto* parameter = ElemCast<TPascalParameter>(param);
    if (parameter == nullptr) return;
    const TAbsSubprog* routine = parameter->SubProgOwner();
    if (routine == nullptr) return;
    const std::int32_t freeAndNil = FreeAndNilNameKey(Run);
    // While the key is still -1 this test is switched off. The module name only has to contain
    // "SysUtils", so System.SysUtils passes too, unlike the full comparison in IsSupportsFunction.
    if (freeAndNil >= 0 && routine->NameKey() == freeAndNil &&
        PosTextFrom("SysUtils", routine->ModuleName(), 1) > 0) {
        kind.Include(kfFreed);
        return;
    }
    // The routine is not null here, so an empty slot cannot match. Dispose and New count at any
    // parameter, FreeMem and GetMem only at index 0, because their next parameter is a size and
    // not the pointer.
    if (routine == WellKnownRoutine(Run, wrDispose)) {
        kind.Include(kfFreed);
    } else if (routine == WellKnownRoutine(Run, wrFreeMem) && parameter->ParamIndex() == 0) {
        kind.Include(kfFreed);
    } else if (routine == WellKnownRoutine(Run, wrGetMem) && parameter->ParamIndex() == 0) {
        kind.Include(kfCreated);
    } else if (routine == WellKnownRoutine(Run, wrNew)) {
        kind.Include(kfCreated);
    }
}

}  // namespace orl
