// The System tables of 11, 12 and 13, loaded as a run loads them: for each
// target the table it runs, its rows and the elements they make by kind, its
// RTLVersion, the slots it fills, sample elements from every part of the
// table read back from the loaded environment as printed lines, and elements
// the target must not have. The targets of these versions that have no System
// table load the basic types and the intrinsic routines only, and say nothing
// is missing.

#include <gtest/gtest.h>

#include "tests/predefined/SystemTableChecks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PEnvironmentDump.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableIndex.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using Counts = tables::TRowCounts;

using TableFacts = tables::TRtlSystemFacts;

// Builds the records once, on the first call, and hands out the same vector afterwards. Each
// record is filled by position: target and table name (alike in each record here), row total,
// eight counts by kind, RTLVersion text, lines that must be printed, beginnings of lines that must
// not be, and in some records a closing 3 for the slots the table itself stores. A record without
// that number, such as D12iOSDev64 with its six stored slots, keeps the default of the field. A
// field inserted in the middle would shift the values after it.
const std::vector<TableFacts>& Facts() {
    // The eight counts add up to the row total, so a new row changes two numbers of its record:
    // for D12Win32, 86 + 241 + 257 + 2 + 278 + 218 + 142 + 91 = 1315. One name may stand for two
    // elements, as PInitContext does in D12Win64, once ktUnknown and once ktPointer. In the list
    // of unwanted lines a closing space ends the name, so "type TVarArgList " cannot hit a longer
    // name; "var VarToWStrProc" goes without the space because its line can end right after the
    // name.
    static const std::vector<TableFacts> facts = {
        // The 12 desktop tables are the 13 tables of their platform with RTLVersion "36.00".
        {"D12Win32", "D12Win32", 1315, {86, 241, 257, 2, 278, 218, 142, 91}, "36.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt32", "type THandle kind=ktUInt32", "field MsgID :Word[ktUInt16] owner=TDispatchMessage",
          "type TNoRefCountObject kind=ktClass owner=TObject", "field WaitOrSignalObject owner=TMonitorSupport",
          "method FixArray<1> (const Arr: TArray<1>[ktArrayDyn]) :TPtrWrapper[ktRecord] dir=overload owner=TMarshal",
          "type HRSRC kind=ktUInt32", "func Random (const ARange: Integer[ktInt32]) :Integer[ktInt32] dir=overload",
          "field ContextRecord :Pointer[ktPointer] owner=TExceptionPointers", "type TRuntimeError kind=ktEnum",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move"},
         {"method CPP_ABI_1 ", "field _Filler ", "type TVarArgList ", "const MAX_EXCEPTION_PORTS "}},
        {"D12Win64", "D12Win64", 1320, {86, 243, 259, 2, 276, 221, 143, 90}, "36.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt64", "type THandle kind=ktUInt64", "method CPP_ABI_1 () dir=virtual owner=TObject",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "type TVarArgList kind=ktPointer",
          "type PInitContext kind=ktUnknown", "type PInitContext kind=ktPointer",
          "func GetMemory (Size: NativeInt[ktInt64]) :Pointer[ktPointer] dir=cdecl slot=GetMemory",
          "func GetRTLVersion () :Word[ktUInt16]"},
         {"const MAX_EXCEPTION_PORTS ", "var TextStartAdj "}},
        {"D12OSX64", "D12OSX64", 1295, {81, 258, 248, 2, 264, 222, 140, 80}, "36.00",
         {"const MAX_EXCEPTION_PORTS kind=ktUnknown value intr",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt64]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "var TlsIndex :LongWord[ktUInt64]", "field _Filler :uint32[ktUnknown] owner=TInterfaceEntry",
          "type TVarArgList kind=ktRecord", "const vtString kind=ktUnknown intr",
          "var ExceptObjProc :TGetExceptionObject[ktProceduralType]", "type TChunkStatus kind=ktEnum",
          "type TExtendedRec kind=ktRecord",
          "func ReallocMemory (P: Pointer[ktPointer]; Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl"},
         {"func LoadAllImportsForDll ", "type PShortString ", "type PWideString ", "field ContextRecord "}},
        // Given in full; it stores only Free, TMethod and GetMemory, and the load fills Move, AllocMem and
        // TInterfacedObject from its elements of those names.
        {"D13OSXARM64", "D13OSXARM64", 1280, {76, 250, 251, 2, 257, 223, 140, 81}, "37.00",
         {"method Get (task: uint32[ktUnknown]; mask: uint32[ktUnknown]) :Integer[ktInt32] owner=TMachEHData",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type HINST kind=ktUInt32", "type IntPtr kind=ktInt32", "method DisposeOf () dir=deprecated owner=TObject",
          "method NewInstance () :TObject[ktClass] dir=override owner=TInterfacedObject",
          "field VObject :TObject[ktClass] owner=TVarRec", "type TVarArgList kind=ktPointer",
          "var DefaultFPSCR :uint32[ktUnknown] dir=platform", "func GetFPSCR () :uint32[ktUnknown] dir=platform",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "func Int (const X: Double[ktFloat]) :Double[ktFloat] dir=overload"},
         {"const FSSegBase ", "const vmtObjAddRef ", "method __ObjAddRef ", "var Test8086 ", "type TCPUIDRec ",
          "var DefaultFPEnv ", "type CheckForCyclesProc ", "field __F1 "},
         3},
        // The 13 table with RTLVersion "36.00"; its sections start where the 12 section counts say.
        {"D12OSXARM64", "D12OSXARM64", 1280, {76, 250, 251, 2, 257, 223, 140, 81}, "36.00",
         {"type HINST kind=ktUnknown", "type PInitContext kind=ktPointer", "type PackageInfo kind=ktUnknown",
          "type UTF8Char kind=ktAnsiChar", "field VString :PShortString[ktPointer] owner=TVarRec",
          "var VarToWStrProc", "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory",
          "method Free () owner=TObject slot=Free"},
         {"const GSSegBase ", "const vmtObjRelease ", "var TestSSE ", "func GetCPUID "},
         3},
        // The 13 iOS tables, given as their changes against D13OSXARM64; three slots stored, as there.
        {"D13iOSDev64", "D13iOSDev64", 1276, {75, 253, 248, 2, 255, 222, 140, 81}, "37.00",
         {"type UTF8Char kind=ktUnknown", "type HINST kind=ktUnknown", "type HINST kind=ktUInt32",
          "const objDisposedFlag kind=ktUnknown owner=TObject intr",
          "method __SetDisposed (uconst Obj) :Boolean[ktBoolean] owner=TObject",
          "field VObject :Pointer[ktPointer] owner=TVarRec", "type TVarArgList kind=ktPointer",
          "const vmtParent kind=ktUnknown intr", "type CheckForCyclesProc kind=ktProceduralType",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem"},
         {"type PShortString ", "field VString :PShortString", "var VarToWStrProc", "method GetRefCount ",
          "field ExitDllJmpBuf ", "var Test8086 ", "method AfterConstruction () dir=override"},
         3},
        {"D13iOSSim64", "D13iOSSim64", 1296, {81, 244, 246, 2, 266, 219, 147, 91}, "37.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "type HINST kind=ktUInt32",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt64]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const vmtParent kind=ktUnknown value intr", "proc GetUnwinder (var Dest: TUnwinder[ktRecord])",
          "func GetCPUID (FunctionID: uint32[ktUnknown]; SubFunctionID: uint32[ktUnknown] = default) "
          ":TCPUIDRec[ktRecord] dir=platform",
          "var DefaultMXCSR :uint32[ktUnknown] dir=platform", "method __SetDisposed (uconst Obj) :Boolean[ktBoolean] owner=TObject",
          "field VObject :Pointer[ktPointer] owner=TVarRec"},
         {"type HINST kind=ktUnknown", "var TlsStart ", "method CPP_ABI_1 ", "type TVarArgList ", "var DefaultFPSCR ",
          "var VarToWStrProc", "type PShortString "},
         3},
        // The 12 Linux table with RTLVersion "37.00"; its sections start where the 13 mobile section counts say.
        // It stores three slots; the load fills Move, AllocMem and TInterfacedObject.
        {"D13Linux64", "D13Linux64", 1298, {83, 252, 250, 2, 268, 221, 141, 81}, "37.00",
         {"var TlsIndex :Cardinal[ktUInt32]", "var TypeImportsTable :[ktArrayDyn] dir=platform",
          "const FSSegBase kind=ktUnknown intr", "type IntPtr kind=ktInt64", "type HINST kind=ktUInt64",
          "method NewInstance () :TObject[ktClass] dir=override owner=TInterfacedObject", "type UTF8Char kind=ktAnsiChar",
          "func GetCPUID (FunctionID: UInt32[ktUInt32]; SubFunctionID: UInt32[ktUInt32] = default) "
          ":TCPUIDRec[ktRecord] dir=platform",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt64]) slot=Move"},
         {"var DefaultFPSCR ", "method __ObjAddRef ", "const vmtObjAddRef ", "var JavaMachine "},
         3},
        // The 12 iOS tables are the 13 ones with RTLVersion "36.00", storing all six slots.
        {"D12iOSDev64", "D12iOSDev64", 1276, {75, 253, 248, 2, 255, 222, 140, 81}, "36.00",
         {"const MAX_EXCEPTION_PORTS kind=ktUnknown value intr", "type MarshaledAString kind=ktUnknown",
          "const vmtObjAddRef kind=ktUnknown intr", "field FRefCount :Integer[ktInt32] owner=TObject",
          "type TInterfacedObject kind=ktClass owner=TObject", "type TVarArrayBoundArray kind=ktArrayStat",
          "type TTextLineBreakStyle kind=ktEnum", "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem"},
         {"var VarToWStrProc", "field ExitDllJmpBuf ", "type PWideString ", "const ExeBaseAddress "}},
        {"D12iOSSim64", "D12iOSSim64", 1296, {81, 244, 246, 2, 266, 219, 147, 91}, "36.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "func GetTextStart () :NativeInt[ktInt32] dir=platform", "type TUnwinder kind=ktRecord",
          "func AreOSExceptionsBlocked () :Boolean[ktBoolean]", "var Test8086 :Byte[ktUInt8]",
          "var Default8087CW :Word[ktUInt16] dir=platform", "const CPP_ABI_ADJUST kind=ktUnknown value intr"},
         {"var TlsStart ", "type TRaiseExceptObjProc ", "var DefaultFPSCR ", "method CPP_ABI_2 "}},
        // The 12 Android tables in full as their union list gives them; the 13 ones are the same rows with
        // RTLVersion "37.00", storing three slots.
        {"D12Android", "D12Android", 1281, {79, 251, 245, 2, 260, 220, 142, 82}, "36.00",
         {"var TlsIndex :Integer[ktInt32]", "proc InitExeCPP ()", "type HINST kind=ktUInt32", "const vtString kind=ktUnknown intr",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field stack_size :TSize_T[ktUInt32] owner=pthread_attr_t", "func UTF8CompareCollator () :Pointer[ktPointer]",
          "var DefaultFPSCR :UInt32[ktUInt32] dir=platform", "var JavaMachine :Pointer[ktPointer]",
          "func AllocateExceptionFrame (const Obj: TObject[ktClass]; Address: NativeUInt[ktUInt32]) :NativeUInt[ktUInt32]",
          "func IsLeafFunction (IP: NativeUInt[ktUInt32]) :Boolean[ktBoolean]"},
         {"type PShortString ", "var VarToWStrProc", "type OpenString ", "const MAX_EXCEPTION_PORTS ", "var TypeImportsTable "}},
        {"D12Android64", "D12Android64", 1286, {80, 251, 249, 2, 262, 220, 140, 82}, "36.00",
         {"const vtString kind=ktUnknown value intr", "type OpenString kind=ktUnknown", "var VarToWStrProc",
          "field VString :PShortString[ktPointer] owner=TVarRec", "type PPAnsiChar kind=ktPointer",
          "proc SetFPSCR (NewFlag: UInt32[ktUInt32]) dir=platform", "type TThreadID kind=ktUInt32",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem"},
         {"type CheckForCyclesProc ", "func AllocateExceptionFrame ", "func IsLeafFunction "}},
        {"D13Android", "D13Android", 1281, {79, 251, 245, 2, 260, 220, 142, 82}, "37.00",
         {"type CheckForCyclesProc kind=ktProceduralType", "var TlsIndex :Integer[ktInt32]", "proc InitExeCPP ()",
          "func IsLeafFunction (IP: NativeUInt[ktUInt32]) :Boolean[ktBoolean]", "const LibCPP_ABI kind=ktUnknown value intr",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move"},
         {"type PWideString ", "field _Filler ", "var VarToWStrProc"},
         3},
        {"D13Android64", "D13Android64", 1286, {80, 251, 249, 2, 262, 220, 140, 82}, "37.00",
         {"type OpenString kind=ktUnknown", "var VarToWStrProc", "field VString :PShortString[ktPointer] owner=TVarRec",
          "var JavaMachine :Pointer[ktPointer]", "type HINST kind=ktUnknown",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem"},
         {"type CheckForCyclesProc ", "func IsLeafFunction ", "var TypeImportsTable ", "const FSSegBase "},
         3},
        // 11 Win32, given as its changes against D104Android64; 11 Win64 as its changes against 11 Win32.
        {"D11Win32", "D11Win32", 1307, {85, 241, 253, 2, 277, 218, 140, 91}, "35.00",
         {"var TlsIndex :LongWord[ktUInt32]", "const RTLVersion111 kind=ktUnknown intr",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type TImageThunkData kind=ktRecord", "type IntPtr kind=ktInt32", "method GetRefCount () :Integer[ktInt32] owner=TInterfacedObject",
          "field VString :PShortString[ktPointer] owner=TVarRec", "func RaiseList () :Pointer[ktPointer] dir=deprecated",
          "var HPrevInst :LongWord[ktUInt32] dir=deprecated", "proc FPower10 () dir=deprecated",
          "func IsICUAvailable () :Boolean[ktBoolean]"},
         {"const ExeBaseAddress ", "var TlsStart ", "type TVarArgList ", "type CheckForCyclesProc ", "const reQuit ",
          "field ExitDllJmpBuf ", "var DefaultFPSCR "}},
        {"D11Win64", "D11Win64", 1315, {85, 243, 257, 2, 276, 221, 141, 90}, "35.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt64", "type THandle kind=ktUInt64", "type TVarArgList kind=ktPointer",
          "field ExitDllJmpBuf owner=TInitContext", "type TCVModInfo kind=ktRecord",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "func IsICUAvailable () :Boolean[ktBoolean]"},
         {"const ExeBaseAddress ", "type CheckForCyclesProc ", "const reQuit ", "proc FPower10 "}},
        // The 11 macOS 64-bit table in full; it stores three slots. Forward type names in the
        // SysInit rows (uint32 of TMachEHData) find their type once the table has run, and every
        // later UInt32 finds the older SysInit uint32.
        {"D11OSX64", "D11OSX64", 1290, {80, 258, 246, 2, 264, 222, 138, 80}, "35.00",
         {"method Get (task: uint32[ktUnknown]; mask: uint32[ktUnknown]) :Integer[ktInt32] owner=TMachEHData",
          "var RTLExceptionPort :uint32[ktUnknown]", "type uint32 kind=ktUnknown", "type UInt32 kind=ktUInt32",
          "var TlsStart :NativeInt[ktInt32]", "var TlsIndex :LongWord[ktUInt64]", "var DllProcEx dir=absolute",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt64]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type TArray<1> kind=ktArrayDyn gen=1", "field _Filler :uint32[ktUnknown] owner=TInterfaceEntry",
          "method FieldAddress (const Name: ShortString[ktShortString]) :Pointer[ktPointer] dir=overload owner=TObject",
          "field VUInt32 :uint32[ktUnknown] owner=TVarData", "type TVarArgList kind=ktRecord",
          "const vtString kind=ktUnknown intr", "var CPUIDTable :[ktArrayDyn] dir=platform",
          "field UnitNames owner=TPackageTypeInfo", "field Instance :HINST[ktUInt32] owner=TLibModule",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "field ExitDllJmpBuf owner=TInitContext", "method Free () owner=TObject slot=Free",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"},
         {"type HINST kind=ktUnknown", "type PShortString ", "var DefaultFPSCR ", "const ExeBaseAddress ",
          "type TVisibilityClass ", "func GetRTLVersion ", "type PInterface ", "var TestAVX "},
         3},
        // 11 macOS ARM, iOS device and iOS simulator: the macOS 64-bit table with their changes.
        {"D11OSXARM64", "D11OSXARM64", 1276, {76, 250, 249, 2, 257, 223, 138, 81}, "35.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type HINST kind=ktUnknown", "type HINST kind=ktUInt32", "field Instance :HINST[ktUnknown] owner=TLibModule",
          "type UTF8Char kind=ktAnsiChar", "type RawByteString kind=ktAnsiString",
          "type PShortString kind=ktPointer base=ShortString", "field VString :PShortString[ktPointer] owner=TVarRec",
          "field VObject :TObject[ktClass] owner=TVarRec", "const vtString kind=ktUnknown value intr",
          "const vmtArcOffset kind=ktUnknown value intr", "const objDestroyingFlag kind=ktUnknown owner=TInterfacedObject intr",
          "method GetRefCount () :Integer[ktInt32] owner=TInterfacedObject",
          "method NewInstance () :TObject[ktClass] dir=override owner=TInterfacedObject",
          "var DefaultFPSCR :uint32[ktUnknown] dir=platform", "proc SetFPSCR (NewFlag: uint32[ktUnknown]) dir=platform",
          "const feeFLUSHTOZERO kind=ktUnknown intr", "field Key :MarshaledAString[ktPAnsiChar] owner=TResStringRec",
          "type TVarArgList kind=ktPointer", "var VarToWStrProc"},
         {"const FSSegBase ", "const vmtObjAddRef ", "method __ObjAddRef ", "method __SetDisposed ", "const objDisposedFlag ",
          "type CheckForCyclesProc ", "var Test8086 ", "type TCPUIDRec ", "var DefaultFPEnv ", "const feeDENORMALOPERAND ",
          "field __F1 ", "field FRefCount :Integer[ktInt32] owner=TObject"},
         3},
        // Without AnsiChar, AnsiString, ShortString, WideString and PAnsiChar the names that stand for
        // them leave their elements untyped.
        {"D11iOSDev64", "D11iOSDev64", 1272, {75, 253, 246, 2, 255, 222, 138, 81}, "35.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type HINST kind=ktUnknown", "field Instance :HINST[ktUnknown] owner=TLibModule", "type UTF8Char kind=ktUnknown",
          "field VChar owner=TVarRec", "field BufPtr owner=TFileRec",
          "method FieldAddress (const Name) :Pointer[ktPointer] dir=overload owner=TObject", "func UpCase (Ch) dir=overload",
          "const objDisposedFlag kind=ktUnknown owner=TObject intr", "field FRefCount :Integer[ktInt32] owner=TObject",
          "type TVarArgList kind=ktPointer", "var DefaultFPSCR :uint32[ktUnknown] dir=platform",
          "func GetFPSCR () :uint32[ktUnknown] dir=platform", "field ThreadID :TThreadID[ktUInt32] owner=TInitContext"},
         {"type AnsiChar ", "type AnsiString ", "type OpenString ", "type ShortString ", "type WideString ",
          "type PAnsiChar ", "field ExitDllJmpBuf ", "var Test8086 ", "var DefaultFPEnv ", "type PShortString ",
          "var VarToWStrProc", "const FSSegBase "},
         3},
        {"D11iOSSim64", "D11iOSSim64", 1291, {80, 244, 244, 2, 266, 219, 145, 91}, "35.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "const vmtParent kind=ktUnknown value intr", "const vmtArcOffset kind=ktUnknown intr",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt64]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])",
          "func SysRegisterIPLookupFunc (StartAddr: NativeUInt[ktUInt32]; EndAddr: NativeUInt[ktUInt32]; "
          "Context: Pointer[ktPointer]; GOT: NativeUInt[ktUInt32]; UnwinderLookup: TUnwinderLookup[ktProceduralType]) "
          ":LongBool[ktBoolean]",
          "var Default8087CW :Word[ktUInt16] dir=platform", "var DefaultMXCSR :uint32[ktUnknown] dir=platform",
          "field CodeSegEnd :NativeUInt[ktUInt32] dir=platform owner=TLibModule", "field Module owner=TResStringRec",
          "field DLLSaveEBP :Pointer[ktPointer] owner=TInitContext",
          "field Prev :PRaisedException[ktPointer] owner=TRaisedException", "proc FPower10 () dir=deprecated",
          "func Power10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat]"},
         {"var TlsStart ", "var dbk_RTL_initialized ", "const FSSegBase ", "method CPP_ABI_1 ", "field _Filler ",
          "type TVarArgList ", "type TUnwindReasonCode ", "type TGetExceptionObject ", "var ExceptObjProc ",
          "func FPower10 ", "var DefaultFPEnv ", "field ExcFrame ", "field ExitDllJmpBuf ", "field Key ",
          "type HINST kind=ktUnknown", "type AnsiString "},
         3},
        // The 11 Android, Android 64-bit and Linux 64-bit tables as their merged row list gives them.
        {"D11Android", "D11Android", 1277, {79, 251, 243, 2, 260, 220, 140, 82}, "35.00",
         {"var TlsIndex :Integer[ktInt32]", "type CheckForCyclesProc kind=ktProceduralType",
          "const reQuit kind=ktUnknown owner=TRuntimeError intr", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "func IsLeafFunction (IP: NativeUInt[ktUInt32]) :Boolean[ktBoolean]", "type TVarArgList kind=ktPointer",
          "type THandle kind=ktUInt32"},
         {"field VString :PShortString", "type OpenString ", "var TypeImportsTable ", "method GetRefCount ",
          "type TImageThunkData "}},
        {"D11Android64", "D11Android64", 1282, {80, 251, 247, 2, 262, 220, 138, 82}, "35.00",
         {"type OpenString kind=ktUnknown", "field VString :PShortString[ktPointer] owner=TVarRec",
          "var DefaultFPSCR :UInt32[ktUInt32] dir=platform", "type IntPtr kind=ktInt32",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"},
         {"type CheckForCyclesProc ", "func IsLeafFunction ", "var TypeImportsTable "}},
        {"D11Linux64", "D11Linux64", 1293, {82, 252, 248, 2, 268, 221, 139, 81}, "35.00",
         {"var TlsIndex :Cardinal[ktUInt32]", "var TypeImportsTable :[ktArrayDyn] dir=platform",
          "type TSchedParam kind=ktRecord", "type TVarArgList kind=ktRecord", "type THandle kind=ktUInt64",
          "method GetRefCount () :Integer[ktInt32] owner=TInterfacedObject", "field ExitDllJmpBuf owner=TInitContext"},
         {"var DefaultFPSCR ", "type CheckForCyclesProc ", "func IsLeafFunction ", "var JavaMachine "}},
    };
    // The vector is static, so the reference stays valid after the return. The 12 and 13 records
    // of one platform carry equal counts and differ in RTLVersion, so a row added to a table both
    // versions share has to be counted in both records.
    return facts;
}

using SystemTable111213 = tables::TSystemTableTest<TableFacts>;

// Runs once per record of Facts(). The shared helper does all the checking and loads into the
// Globals of the fixture, so a failure is told apart by the target name at the end of the test
// name, not by the place in this body.
TEST_P(SystemTable111213, LoadsItsRowsElementsSlotsAndSamples) {
    tables::ExpectRtlSystemTableFacts(GetParam(), *Globals);
}

// The lambda turns the target into the last part of the test name, as in
// Versions11To13/SystemTable111213.LoadsItsRowsElementsSlotsAndSamples/D12Win32. GoogleTest
// accepts only letters, digits and underscores there and wants each name once per suite, so a
// second record for the same target would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Versions11To13, SystemTable111213, ::testing::ValuesIn(Facts()),
                         [](const auto& info) { return std::string(info.param.target); });

// The 11 macOS and iOS 64-bit tables: what the printed elements do not show.
// Where the stretches of the table begin, rows that must follow each other,
// value texts, member scopes and class-method flags, the basic types made
// before the table, and the two types named uint32 and UInt32.
struct MemberFacts {
    // Compared with the name of the row that OwnerRow points to, not with a row number, so the
    // fact stays true when rows are added above the owner.
    const char* owner;
    const char* name;  // the first method of that name the owner has
    // Scope as the table row stores it. It differs between targets for the same method: Destroy of
    // TObject is Public in D11OSXARM64 and Protected in the other three tables. S::None is a value
    // to be checked like the others, as for TryEnter of TMonitor.
    TRowScope scope;
    // True for a method called on the class itself, such as ClassName of TObject. The expected
    // dump lines carry no mark for it: NewInstance of TInterfacedObject is a class method here,
    // yet its line in Facts() shows only dir=override.
    bool classMethod;
};

// One record per target, filled by position like those of Facts(). Row numbers count from 0 and
// refer to the table as stored, before any load, whereas basicTypes refers to what the load adds
// besides the table.
struct MacIosFacts {
    const char* target;
    // Checked twice: against the size of BasicTypesOfTarget, and as part of the length of the
    // types list after the load. It is 39 for the two macOS targets and 33 for the two iOS ones.
    int basicTypes;                    // made before the table, "T" not counted
    // First row of each name, in exactly this order. The starts tell where a row went missing or
    // was added: one more row before TObject moves all four by one, one more between
    // PUnicodeString and TPtrWrapper moves only the last two. In D11OSX64 the starts 151, 377, 677
    // and 984 split the 1290 rows into stretches of 151, 226, 300, 307 and 306.
    std::array<int, 4> stretchStarts;  // rows TObject, PUnicodeString, TPtrWrapper, WideCharToString
    // Each run lists names that must stand directly below one another, with no row in between.
    // Only names are compared, so a run may mix kinds, as VclInit, HINST, VclExit does with a
    // routine, a type and a routine. Runs are put where the tables differ: feeDENORMALOPERAND
    // follows femALLEXCEPT in D11OSX64 but feeALLEXCEPT in D11iOSSim64.
    std::vector<std::vector<std::string>> runs;                   // names of consecutive rows
    // The text is compared as written, so "$0020" and "32" are different values and leading zeros
    // count. A nullptr demands that the row has no value, which is a different fact from having
    // the value "0": vmtArcOffset is "0" in D11OSXARM64 and has none in D11iOSDev64.
    std::vector<std::pair<std::string, const char*>> values;      // constant and its value text; nullptr: none
    // A handful of members per target, picked by owner and name; the order of the entries does not
    // matter, since each one is searched from the first row again.
    std::vector<MemberFacts> members;
};

// Same pattern as Facts(): built on the first call and returned by reference. The four targets
// here also have a record there, which holds their row totals and printed lines, so a change to
// one of these tables usually touches both lists.
const std::vector<MacIosFacts>& MacIos() {
    using S = TRowScope;
    // The values keep the two families of tables apart. In D11OSX64 feeINEXACT and femINEXACT are
    // both "$0020"; in D11OSXARM64 the mask is the flag moved up by eight bits, "$0010" to
    // "$1000", and likewise "$009F" to "$9F00" for feeALLEXCEPT and femALLEXCEPT. The rounding
    // constants also change their width, from "$0C00" to "$00C00000" for ferALLROUND. Copying a
    // value from one record to another therefore needs a look at the table.
    static const std::vector<MacIosFacts> facts = {
        {"D11OSX64", 39, {151, 377, 677, 984},
         {{"MAX_EXCEPTION_PORTS", "TMachEHData"}, {"hfMonitorOffset", "TVisibilityClasses", "vcPrivate"},
          {"vcPublished", "DefaultMethodRttiVisibility"}, {"Random", "feeINEXACT"},
          {"femALLEXCEPT", "feeDENORMALOPERAND", "femDENORMALOPERAND", "ferTONEAREST"}, {"CPUPentium", "TCPUIDRec"},
          {"FGetExceptMask", "WideCharToString"}, {"IsICUAvailable", "LibCPP"}},
         {{"RTLVersion", "35.00"}, {"RTLVersion111", nullptr}, {"vtExtended", "3"}, {"vtString", nullptr},
          {"varUInt32", "$0013"}, {"hfMonitorOffset", "0"}, {"NumSmallBlockTypes", "55"}, {"feeINEXACT", "$0020"},
          {"femINEXACT", "$0020"}, {"ferUPWARD", "$0800"}, {"ferALLROUND", "$0C00"}, {"LibCPP", "stdc++"}},
         {{"TObject", "Destroy", S::Protected, false}, {"TObject", "CPP_ABI_1", S::Protected, false},
          {"TObject", "__SetDisposed", S::Protected, true}, {"TObject", "ClassName", S::Public, true},
          {"TMarshal", "Create", S::PubOrPub, false}, {"TMarshal", "AsAnsi", S::PubOrPub, true},
          {"TMonitor", "TryEnter", S::None, false}, {"TSingleRec", "GetSign", S::Private, false}}},
        {"D11OSXARM64", 39, {148, 376, 674, 970},
         {{"PtrToNil", "ThreadInitProc"}, {"VclInit", "HINST", "VclExit"}, {"vmtParent", "vmtEquals"},
          {"TNoRefCountObject", "PShortString", "PAnsiString", "PWideString", "PUnicodeString"},
          {"PPWideChar", "PPAnsiChar", "PPChar"}, {"VExtended", "VString", "VPChar"}, {"TVarArgList", "PMemoryManager"},
          {"envp", "CPUCount"}, {"VarToLStrProc", "VarToWStrProc", "VarToUStrProc"},
          {"MonitorSupport", "DefaultFPSCR", "HeapAllocFlags"},
          {"feeINVALID", "feeFLUSHTOZERO", "feeALLEXCEPT", "femINEXACT"},
          {"femALLEXCEPT", "ferTONEAREST"}, {"FGetExceptMask", "SetFPSCR", "GetFPSCR", "WideCharToString"}},
         {{"vtString", "4"}, {"vmtArcOffset", "0"}, {"feeINEXACT", "$0010"}, {"feeFLUSHTOZERO", nullptr},
          {"feeALLEXCEPT", "$009F"}, {"femINEXACT", "$1000"}, {"femALLEXCEPT", "$9F00"}, {"ferTONEAREST", "$00000000"},
          {"ferTOWARDZERO", "$00C00000"}, {"ferALLROUND", "$00C00000"}, {"NumSmallBlockTypes", "46"}, {"LibCPP", "c++"}},
         {{"TObject", "Destroy", S::Public, false}, {"TObject", "CPP_ABI_3", S::Public, false},
          {"TInterfacedObject", "GetRefCount", S::Private, false},
          {"TInterfacedObject", "AfterConstruction", S::Public, false},
          {"TInterfacedObject", "__MarkDestroying", S::Protected, true},
          {"TInterfacedObject", "NewInstance", S::Public, true}}},
        {"D11iOSDev64", 33, {150, 376, 672, 967},
         {{"VclInit", "HINST", "VclExit"}, {"GetInterface", "__ObjAddRef"}, {"TVarArgList", "PMemoryManager"},
          {"MonitorSupport", "DefaultFPSCR", "HeapAllocFlags"}, {"feeINVALID", "feeFLUSHTOZERO", "feeALLEXCEPT"},
          {"FGetExceptMask", "SetFPSCR", "GetFPSCR", "WideCharToString"}, {"ThreadID", "TDLLProc"}},
         {{"vtString", nullptr}, {"vmtArcOffset", nullptr}, {"feeINEXACT", "$0010"}, {"femINVALID", "$0100"},
          {"ferUPWARD", "$00400000"}, {"NumSmallBlockTypes", "46"}, {"LibCPP", "c++"}},
         {{"TObject", "Destroy", S::Protected, false}, {"TInterfacedObject", "QueryInterface", S::Protected, false}}},
        {"D11iOSSim64", 33, {151, 373, 668, 1002},
         {{"ExeBaseAddress", "MAX_EXCEPTION_PORTS"}, {"uint32", "ModuleIsLib"},
          {"OrigEHData", "TextStartAdj", "CodeSegSize", "GetTextStart", "PtrToNil", "ThreadInitProc"},
          {"Destroy", "GetDisposed"}, {"IOffset", "ImplGetter"}, {"VType", "PMemoryManager"},
          {"mba16Byte", "PUnwinder", "TUnwinder"}, {"ReleaseExceptionObject", "GetUnwinder"},
          {"AreOSExceptionsBlocked", "ExceptObject"}, {"GetCPUID", "Default8087CW", "DefaultMXCSR", "HeapAllocFlags"},
          {"feeALLEXCEPT", "feeDENORMALOPERAND", "femINEXACT"}, {"femALLEXCEPT", "femDENORMALOPERAND", "ferTONEAREST"},
          {"FGetExceptMask", "Reset8087CW"}, {"GetMXCSR", "WideCharToString"}, {"GOT", "CodeSegStart", "CodeSegEnd"},
          {"TDLLProcEx", "PRaisedException", "TRaisedException"}, {"TExceptionRecord", "StringElementSize"}},
         {{"CPP_ABI_ADJUST", "0"}, {"vmtSelfPtr", "0"}, {"vmtParent", "0"}, {"vmtArcOffset", nullptr},
          {"vmtObjAddRef", nullptr}, {"feeINEXACT", "$0020"}, {"feeDENORMALOPERAND", nullptr},
          {"NumSmallBlockTypes", "55"}, {"LibCPP", "stdc++"}},
         {{"TObject", "Destroy", S::Protected, false}, {"TObject", "GetDisposed", S::Protected, false}}},
    };
    return facts;
}

using MacIosTable = tables::TSystemTableTest<MacIosFacts>;

// Works in two halves. The first reads the stored rows alone and needs no load: starts, runs,
// values and members. The second loads the environment for the same target and checks the number
// of types and how names are resolved. An ASSERT in the first half ends the test, so the load is
// not reached after a missing constant or member.
TEST_P(MacIosTable, KeepsTheOrderValuesScopesAndTypesOfItsRows) {
    const MacIosFacts& f = GetParam();
    // The table is fetched by the target name, which doubles as the table name for these four
    // targets.
    const TPredefinedTable& table = SystemTable(f.target);
    const auto& rows = table.Rows();
    // Gives the number of the first row with this name at or after from, or -1. The comparison is
    // exact in case, which matters here because uint32 and UInt32 are two different rows. Callers
    // that need a later row of the same name pass the last hit plus one.
    const auto find = [&rows](std::string_view name, std::size_t from = 0) {
        for (std::size_t i = from; i < rows.size(); ++i) {
            // The result is a signed int so that -1 can mean no row; the tables have around 1300
            // rows, far inside its range. Callers check the sign before they cast back to
            // std::size_t, where -1 would become a huge index.
            if (rows[i].Name == name) return static_cast<int>(i);
        }
        return -1;
    };
    // These names pair up by position with stretchStarts, so both must change together.
    const std::array<const char*, 4> starts = {"TObject", "PUnicodeString", "TPtrWrapper", "WideCharToString"};
    // EXPECT rather than ASSERT, so that all four starts are reported. The pattern of the
    // differences then shows the stretch in which the row count changed.
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(find(starts[i]), f.stretchStarts[i]) << starts[i];
    // A name can occur in many rows, so the first hit of the first name need not be the run that
    // is meant. The search tries one candidate after another until the remaining names follow it.
    for (const auto& run : f.runs) {
        int at = find(run.front());
        // The second condition keeps the index at + k inside the vector: with 1290 rows and a run
        // of three names, 1287 is the last row at which the comparison below may begin.
        while (at >= 0 && static_cast<std::size_t>(at) + run.size() <= rows.size()) {
            // Starts at 1 because find has already matched the first name. The loop stops at the
            // first difference, so k ends as the number of names matched: for VclInit, HINST,
            // VclExit it is 3 on success and 1 if the row after VclInit has another name.
            std::size_t k = 1;
            while (k < run.size() && rows[static_cast<std::size_t>(at) + k].Name == run[k]) ++k;
            if (k == run.size()) break;
            // Goes on from the row after the failed candidate, not from the end of the part that
            // matched, so a run that begins inside that part is still tried. It also makes the
            // loop end, since at grows with each hit or becomes -1.
            at = find(run.front(), static_cast<std::size_t>(at) + 1);
        }
        EXPECT_GE(at, 0) << run.front() << " is not followed by " << run.back();
    }
    // The dump lines only say that a constant has a value, through the word value as in "const
    // vtString kind=ktUnknown value intr"; the text itself is checked here, on the row.
    for (const auto& [name, value] : f.values) {
        const int at = find(name);
        // ASSERT, since at is used as an index right below and -1 must not get there.
        ASSERT_GE(at, 0) << name;
        const TTableRow& r = rows[static_cast<std::size_t>(at)];
        // find looks at names only, so this makes sure the first row of that name really is a
        // constant and not a type or field that shares the name.
        EXPECT_EQ(r.Op, TRowOp::Const) << name;
        // Covers both cases: a text in the record demands a value, a nullptr demands its absence.
        // The text is compared only in the first case, because there is nothing to compare it with
        // otherwise.
        EXPECT_EQ(r.HasValue, value != nullptr) << name;
        if (value != nullptr) { EXPECT_EQ(r.Value, value) << name; }
    }
    // Members are stored as rows of the same table, each with the row number of its owner. Names
    // such as Create or Destroy may occur under several owners, so a hit on the name alone is not
    // enough.
    for (const MemberFacts& m : f.members) {
        int at = find(m.name);
        // Skips rows that have no owner or another owner. The test for a negative OwnerRow has to
        // come first, since the second part uses that number as an index. Of several overloads
        // with the right owner the topmost row is taken, and the op of the row is not looked at,
        // so a field of that name would count as well.
        while (at >= 0 && (rows[static_cast<std::size_t>(at)].OwnerRow < 0 ||
                           rows[static_cast<std::size_t>(rows[static_cast<std::size_t>(at)].OwnerRow)].Name != m.owner)) {
            at = find(m.name, static_cast<std::size_t>(at) + 1);
        }
        // Reached with -1 when no row has both the name and the owner; the two lines below index
        // with at, hence ASSERT.
        ASSERT_GE(at, 0) << m.owner << "." << m.name;
        // Scope and class flag are compared separately, so a failure says which of the two is off.
        EXPECT_EQ(rows[static_cast<std::size_t>(at)].Scope, m.scope) << m.owner << "." << m.name;
        EXPECT_EQ(rows[static_cast<std::size_t>(at)].ClassMethod, m.classMethod) << m.owner << "." << m.name;
    }

    const int ordinal = tables::CompilerVersionOrdinal(f.target);
    // The ordinal is cast to TCompilerVersion from here on, and a negative one would be no valid
    // version.
    ASSERT_GE(ordinal, 0);
    // The list is asked for directly first, so that a wrong number of types after the load can be
    // traced either to the basic types or to the rows of the table.
    EXPECT_EQ(static_cast<int>(BasicTypesOfTarget(static_cast<TCompilerVersion>(ordinal)).size()), f.basicTypes);
    // The compiler is chosen before the load, and the pools are reset in between. The count of
    // types below is exact, so types left from an earlier load would break it.
    Globals->Compiler = static_cast<TCompilerVersion>(ordinal);
    ResetObjectPools(*Globals);
    LoadPredefinedEnvironment(*Globals);
    // Expected length for D11OSX64: 39 basic types and "T" make 40, to which each Type and
    // RootType row adds one. The sum holds only if rows of the same name are kept as separate
    // types and not merged, as with uint32 and UInt32 or the two HINST types of D11OSXARM64.
    const TIdentifierLists& ids = Globals->AllIds();
    // The basic types, "T", then one type per type and root row.
    EXPECT_EQ(ids.TypesList->NumItems(), f.basicTypes + 1 + static_cast<int>(table.CountOf(TRowOp::Type) +
                                                                              table.CountOf(TRowOp::RootType)));
    // The name key of uint32 ends with System's UInt32; a type name UInt32 finds the older SysInit uint32.
    auto* byKey = ElemCast<TPascalType>(PredefinedByName(*TestRun, "uint32"));
    // Stops here if the key finds nothing or, as ElemCast is applied to the result, something that
    // is not a type; the next lines read through the pointer.
    ASSERT_NE(byKey, nullptr);
    // The key was written in lower case and the type found is spelled UInt32: lookup by key
    // ignores case, and of the two types sharing the key the one from System is returned. The kind
    // checked next confirms it, because the SysInit type is ktUnknown.
    EXPECT_EQ(byKey->Name(), "UInt32");
    EXPECT_EQ(byKey->PasTypeKind(), ktUInt32);
    // Starts with a kind that neither of the two types has, so the ktUnknown expected below can
    // only come from the call and not from the initial value.
    TPascalKindOfType kind = ktInt64;
    // The opposite of the lookup above: asked for UInt32, this function answers with the older
    // uint32. That is why fields such as VUInt32 of TVarData print as uint32[ktUnknown] in
    // Facts(). A change that made both functions pick the same type would alter many of those
    // printed lines.
    TPascalType* older = ResolvePredefinedTypeName(*TestRun, "UInt32", kind);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->Name(), "uint32");
    EXPECT_EQ(kind, ktUnknown);
    // TArray has one generic parameter, the placeholder type T.
    auto* tarray = ElemCast<TPascalType>(PredefinedByName(*TestRun, "TArray<1>"));
    // The "<1>" is part of the name the type is looked up by and gives the number of generic
    // parameters.
    ASSERT_NE(tarray, nullptr);
    EXPECT_EQ(tarray->PasTypeKind(), ktArrayDyn);
    // The stored number and the length of the parameter list are separate facts, and both must say
    // one.
    EXPECT_EQ(tarray->NumGenericParams(), 1);
    // The pointer and then the size are asserted before front() is called, which must not be used
    // on an empty vector.
    ASSERT_NE(tarray->GenericParams(), nullptr);
    ASSERT_EQ(tarray->GenericParams()->size(), 1u);
    // The parameter is the type "T" that the load adds next to the basic types, the 1 in the sum
    // of types above.
    EXPECT_EQ(tarray->GenericParams()->front()->Name(), "T");
}

// A suite of its own with its own record type, so these targets appear once here and once more
// under Versions11To13 with other checks.
INSTANTIATE_TEST_SUITE_P(Version11, MacIosTable, ::testing::ValuesIn(MacIos()),
                         [](const auto& info) { return std::string(info.param.target); });

// The macOS 32-bit and iOS device 32-bit targets of 10.4, 11 and 12 have no
// System table: a load makes the basic types and the intrinsic routines, notes
// nothing missing, and no System name resolves.
class NoSystemTable111213 : public SystemTable111213 {};

// The targets that have no System table at all: only their names matter.
std::vector<TableFacts> WithoutSystemTable() {
    // Reuses TableFacts although just one field is filled, because the test class derives from the
    // fixture of the first suite and so shares its parameter type.
    std::vector<TableFacts> facts;
    for (const char* target : {"D104OSX", "D104iOSDev", "D11OSX", "D11iOSDev", "D12OSX", "D12iOSDev"}) {
        // The braces set the remaining fields to zero, empty or their defaults. The zero counts
        // are not expectations, so these records must not be passed to the helper that compares
        // them.
        TableFacts f{};
        f.target = target;
        facts.push_back(f);
    }
    return facts;
}

// Belongs to a derived class and not to SystemTable111213 because GoogleTest runs each test of a
// suite with each parameter list given to that suite. Under one name these targets would also go
// through the row and sample checks, and the targets with a table would come here.
TEST_P(NoSystemTable111213, LoadsBasicTypesAndIntrinsicsOnly) {
    const TableFacts& f = GetParam();
    const int ordinal = tables::CompilerVersionOrdinal(f.target);
    ASSERT_GE(ordinal, 0);
    // The index entry of the target says which tables it has. It is read before the load, to show
    // that the absence of a System table is recorded there and is not the result of a failed
    // lookup.
    const TTargetTables* index = TargetTablesOf(ordinal);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->SystemState, TTableState::NoTable);
    // ASSERT, unlike the line before, because index->Intrinsics is used further down to fetch the
    // table, which makes sense only in this state.
    ASSERT_EQ(index->IntrinsicState, TTableState::Table);

    // Same order as in the test above: choose the target, reset the pools, load. The lists are
    // compared with exact numbers afterwards.
    Globals->Compiler = static_cast<TCompilerVersion>(ordinal);
    ResetObjectPools(*Globals);
    LoadPredefinedEnvironment(*Globals);
    // NoTable is a known state of the target and must not be noted as something missing.
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty());

    const TIdentifierLists& ids = Globals->AllIds();
    const TPredefinedTable& intrinsics = IntrinsicTable(index->Intrinsics);
    // The expected numbers come from the intrinsic table itself, so they follow when intrinsic
    // routines are added. One routine from any other source makes the lists longer than the table
    // and fails here.
    EXPECT_EQ(ids.FuncsList->NumItems(), static_cast<int>(intrinsics.CountOf(TRowOp::Function)));
    EXPECT_EQ(ids.ProcsList->NumItems(), static_cast<int>(intrinsics.CountOf(TRowOp::Procedure)));
    // Neither number can be negative, so a sum of zero means both lists are empty.
    EXPECT_EQ(ids.StrucFuncsList->NumItems() + ids.StrucProcsList->NumItems(), 0);
    // From here to wrGetMemory the checks concern pointers that are kept apart from the lists.
    // They must be null after this load too, so one that still held an element of an earlier load
    // would show even though the lists are right.
    EXPECT_EQ(RootClassType(*TestRun), nullptr);
    EXPECT_EQ(RootInterfaceType(*TestRun), nullptr);
    EXPECT_EQ(PredefinedTMethodType(*TestRun), nullptr);
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrFree), nullptr);
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrGetMemory), nullptr);

    // Both searches below rely on the lines being sorted in the plain order of std::string; in
    // another order lower_bound and binary_search could miss a line that is there.
    const std::vector<std::string> lines = DumpPredefinedEnvironment(*TestRun, ids);
    // The closing space ends the name, so "type TMethod " does not match a type whose longer name
    // begins with TMethod. The elements are std::string because compare below needs the length of
    // the beginning.
    for (const std::string start : {"type TObject ", "const RTLVersion ", "type IInterface ", "type TMethod "}) {
        // A text sorts directly before the lines that begin with it, so lower_bound lands on such
        // a line if there is one: "type TObject " would lead to "type TObject kind=ktClass".
        // Looking at this one line is therefore enough to rule out the whole group.
        const auto it = std::lower_bound(lines.begin(), lines.end(), start);
        // The test for the end comes first, since there is no line to compare when everything
        // sorts before the beginning searched for.
        EXPECT_TRUE(it == lines.end() || it->compare(0, start.size(), start) != 0) << start;
    }
    // The counterpart to the checks for absence, which an empty dump would pass as well: a basic
    // type must be there, in its full printed form.
    EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), std::string("type Integer kind=ktInt32 intr")));
}

// The instance name starts at 10.4 because WithoutSystemTable() also lists two targets of that
// version.
INSTANTIATE_TEST_SUITE_P(Versions104To12, NoSystemTable111213,
                         ::testing::ValuesIn(WithoutSystemTable()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
