#include "predefined/intrinsics/PFuncs.h"

#include <array>

namespace orl {
namespace {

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

}  // namespace

std::string_view WellKnownRoutineName(TWellKnownRoutine slot) {
    return kNames[slot];
}

std::optional<TWellKnownRoutine> WellKnownRoutineFromName(std::string_view name) {
    for (int i = 0; i < kWellKnownRoutineCount; ++i) {
        if (kNames[i] == name) return static_cast<TWellKnownRoutine>(i);
    }
    return std::nullopt;
}

}  // namespace orl
