// The System tables of XE6 to 10, loaded as a run loads them: the table each
// target runs, its rows and the elements they make by kind, the slots they
// fill, and sample elements from every part of a table read back from the
// loaded environment as printed lines (name, kind, parameters with modes and
// resolved types, result, directives, owner), looked up whole.

#include <gtest/gtest.h>

#include "tests/predefined/SystemTableChecks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PEnvironmentDump.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableIndex.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

using SystemFacts = tables::TSystemFacts;

// The rows are positional, so each value's meaning comes from its place alone. In each row the
// third value is the sum of the eight counts in the inner braces. For DXE7Win64 that is 79 + 224 +
// 240 + 2 + 268 + 215 + 130 + 80 = 1238, and for DXE6iOSDev 70 + 213 + 221 + 2 + 241 + 211 + 129 +
// 67 = 1154. A change to one count therefore has to be carried into the total. The six flags stand
// side by side with the same type, so the compiler does not notice two of them swapped.
const std::vector<SystemFacts>& Facts() {
    // Built on the first call and kept until the program ends. Being local to the function, it is
    // ready whenever a static initialiser asks for it. A sample is compared as a whole line, so
    // spacing and order count. In "Size: NativeInt[ktInt32]" the bracket holds the kind the name
    // resolved to, which depends on the target: AllocMem has ktInt32 for D10Win32 and ktInt64 for
    // D10Win64. One name may be expected with two kinds, as HINST is for DXE8Win32. Neighbouring
    // literals without a comma join into one sample, so a dropped comma merges two expectations
    // into a line that matches neither.
    static const std::vector<SystemFacts> facts = {
        {"DXE7Win64", "DXE7Win64", 1238, 0, {79, 224, 240, 2, 268, 215, 130, 80}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt64", "type THandle kind=ktUInt64", "field _Filler :LongWord[ktUInt32] owner=TInterfaceEntry",
          "type TVarArgList kind=ktPointer", "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]",
          "field ExitDllJmpBuf owner=TInitContext",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE7OSX", "DXE7OSX", 1209, 0, {74, 224, 227, 2, 254, 212, 135, 81}, true, true, true, true, true, true,
         {"const ExeBaseAddress kind=ktUnknown intr", "var TlsIndex :Integer[ktInt32]",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])", "field RefCount :Integer[ktInt32] owner=TRaisedException",
          "func GetModuleFileName (Module: HMODULE[ktUInt32]; Buffer: PChar[ktPWideChar]; BufLen: Integer[ktInt32]) "
          ":Integer[ktInt32]",
          "func StringElementSize (const S: WideString[ktWideString]) :Word[ktUInt16] dir=overload",
          "const LibCPP kind=ktUnknown value intr", "proc FPower10 () dir=deprecated"}},
        {"DXE7iOSDev", "DXE7iOSDev", 1187, 0, {69, 236, 223, 2, 243, 214, 129, 71}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "type CheckForCyclesProc kind=ktProceduralType",
          "const feeFLUSHTOZERO kind=ktUnknown intr", "field Key :MarshaledAString[ktUnknown] owner=TResStringRec",
          // The pseudo string types name nothing on this target: the parameter stays untyped.
          "func StringElementSize (const S) :Word[ktUInt16] dir=overload",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE7Win32", "DXE7Win32", 1231, 0, {78, 222, 236, 2, 269, 212, 131, 81}, true, true, true, true, true, true,
         {"var TlsIndex :Integer[ktInt32]", "var DllProcEx dir=absolute",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "method InstanceSize () :LongInt[ktInt32] owner=TObject", "field D1 :LongWord[ktUInt32] owner=TGUID",
          "field FQueueLock :TSpinLock[ktRecord] owner=TMonitor", "field FRefCount :Integer[ktInt32] owner=TInterfacedObject",
          "field kind :TTypeKind[ktEnum] owner=TDynArrayTypeInfo",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        // The TMethod slot is stored by no row; it is filled from the TMethod the table declares.
        {"DXE8Win32", "DXE8Win32", 1256, 0, {78, 232, 243, 2, 272, 217, 131, 81}, true, true, true, true, true, true,
         {"var DllProcEx dir=absolute", "type HINST kind=ktUnknown", "type HINST kind=ktUInt32",
          "method InstanceSize () :Integer[ktInt32] owner=TObject", "field D1 :Cardinal[ktUInt32] owner=TGUID",
          "field FRefCount :Integer[ktInt32] owner=TInterfacedObject",
          "field kind :TTypeKind[ktEnum] owner=TDynArrayTypeInfo", "var RaiseExceptionProc :Pointer[ktPointer]",
          "proc FPower10 () dir=deprecated",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"DXE8Win64", "DXE8Win64", 1263, 0, {79, 234, 247, 2, 271, 220, 130, 80}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt64", "type THandle kind=ktUInt64", "type HINST kind=ktUInt64",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry",
          "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]", "field ExitDllJmpBuf owner=TInitContext",
          "field ContextRecord :Pointer[ktPointer] owner=TExceptionPointers",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE7iOSSim", "DXE7iOSSim", 1200, 0, {74, 227, 220, 2, 250, 211, 135, 81}, true, true, true, true, true, true,
         {"var TextStartAdj :Byte[ktUInt8] dir=platform", "func GetThisModuleHandle () :LongWord[ktUInt32]",
          "method InstanceSize () :LongInt[ktInt32] owner=TObject",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "field D1 :LongWord[ktUInt32] owner=TGUID",
          "type CheckForCyclesProc kind=ktProceduralType", "type HINST kind=ktUInt32",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])", "func UTF8CompareLocale () :Pointer[ktPointer]",
          "const reQuit kind=ktUnknown owner=TRuntimeError intr"}},
        {"DXE7Android", "DXE7Android", 1200, 0, {73, 234, 223, 2, 253, 214, 130, 71}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "var TlsIndex :Integer[ktInt32]",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          // Moved behind OleVariant, the enumeration still types the field that names it.
          "field kind :TTypeKind[ktEnum] owner=TDynArrayTypeInfo", "field Key :MarshaledAString[ktUnknown] owner=TResStringRec",
          "func UTF8CompareLocale () :MarshaledAString[ktUnknown]", "type TUnwindReasonCode kind=ktEnum",
          "var ExceptObjProc :TGetExceptionObject[ktProceduralType]",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"D10Win32", "D10Win32", 1260, 0, {79, 232, 244, 2, 273, 218, 131, 81}, true, true, true, true, true, true,
         {"var DllProcEx dir=absolute", "var TlsIndex :LongWord[ktUInt32]",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt32", "method Free () owner=TObject slot=Free",
          "method Create (uconst Data; BigEndian: Boolean[ktBoolean] = default) :TGUID[ktRecord] dir=overload owner=TGUID",
          "type PWaitingThread kind=ktPointer outer=TMonitor",
          // The generic instance text finds the generic interface, the plain text the plain one.
          "method GetEnumerator () :IEnumerator<1>[ktInterface] owner=IEnumerable<1>",
          "method GetEnumerator () :IEnumerator[ktInterface] owner=IEnumerable",
          "method QueryInterface (const IID: TGUID[ktRecord]; uout Obj) :HRESULT[ktInt32] dir=stdcall owner=TInterfacedObject",
          "func BeginThread (SecurityAttributes: Pointer[ktPointer]; StackSize: LongWord[ktUInt32]; "
          "ThreadFunc: TThreadFunc[ktProceduralType]; Parameter: Pointer[ktPointer]; CreationFlags: LongWord[ktUInt32]; "
          "var ThreadId: TThreadID[ktUInt32]) :THandle[ktUInt32]",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"D10Win64", "D10Win64", 1266, 0, {79, 234, 248, 2, 272, 221, 130, 80}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type HINST kind=ktUnknown", "type HINST kind=ktUInt64", "type IntPtr kind=ktInt64",
          "const vmtSelfPtr kind=ktUnknown intr", "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry",
          "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]",
          // A type name no row declares leaves the field untyped.
          "field ExitDllJmpBuf owner=TInitContext", "field ContextRecord :Pointer[ktPointer] owner=TExceptionPointers",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "func AllocMem (Size: NativeInt[ktInt64]) :Pointer[ktPointer] slot=AllocMem"}},
        {"D10OSX", "D10OSX", 1236, 0, {73, 234, 235, 2, 258, 218, 135, 81}, true, true, true, true, true, true,
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "func GetThisModuleHandle ()", "type THandle kind=ktUInt32",
          "method QueryInterface (const IID: TGUID[ktRecord]; uout Obj) :HRESULT[ktInt32] dir=stdcall owner=TInterfacedObject",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; "
          "Parameter: Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]",
          "const reQuit kind=ktUnknown owner=TRuntimeError intr", "const LibCPP kind=ktUnknown value intr",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move"}},
        // Its table stores neither type slot; both are filled from the TMethod and
        // TInterfacedObject it declares.
        {"DXE8Android", "DXE8Android", 1224, 0, {72, 244, 230, 2, 256, 219, 130, 71}, true, true, true, true, true, true,
         {"var TlsIndex :Integer[ktInt32]", "var TlsStart :NativeInt[ktInt32]", "type MarshaledAString kind=ktUnknown",
          "const vmtObjAddRef kind=ktUnknown intr", "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "type CheckForCyclesProc kind=ktProceduralType",
          "type TMethod kind=ktRecord",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        // The two iOS device tables differ by two fields only; the 64-bit one keeps
        // the 32-bit kinds of the integer aliases.
        {"D10iOSDev", "D10iOSDev", 1215, 0, {68, 247, 231, 2, 247, 220, 129, 71}, true, true, true, true, true, true,
         {"var TlsIndex :LongWord[ktUInt32]", "type IntPtr kind=ktInt32", "var TlsStart :NativeInt[ktInt32]",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FController :Pointer[ktPointer] owner=TAggregatedObject",
          "method GetController () :IInterface[ktInterface] owner=TAggregatedObject", "var VarToWStrProc",
          "func UTF8CompareLocale () :Pointer[ktPointer]",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move"}},
        {"D10iOSDev64", "D10iOSDev64", 1215, 0, {68, 247, 231, 2, 247, 220, 129, 71}, true, true, true, true, true, true,
         {"type IntPtr kind=ktInt32", "type UIntPtr kind=ktUInt32", "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry",
          "field FController :Pointer[ktPointer] owner=TAggregatedObject", "var VarToWStrProc",
          "type HINST kind=ktUnknown", "type HINST kind=ktUInt32",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"D10Android", "D10Android", 1229, 0, {74, 244, 231, 2, 257, 220, 130, 71}, true, true, true, true, true, true,
         {"var TlsIndex :Integer[ktInt32]", "method CPP_ABI_1 () dir=virtual owner=TObject",
          "field FController :Pointer[ktPointer] owner=TAggregatedObject",
          "func UTF8CompareCollator () :Pointer[ktPointer]", "func UTF8CompareLocale () :MarshaledAString[ktUnknown]",
          "field stack_size :TSize_T[ktUInt32] owner=pthread_attr_t", "field reserved1 :UInt32[ktUInt32] owner=TUnwindException",
          "var LibICUSuffix :UnicodeString[ktUnicodeString]",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"D10iOSSim", "D10iOSSim", 1227, 0, {73, 237, 228, 2, 254, 217, 135, 81}, true, true, true, true, true, true,
         {"var TextStartAdj :Byte[ktUInt8] dir=platform",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const vmtSelfPtr kind=ktUnknown value intr", "const NumSmallBlockTypes kind=ktUnknown value intr",
          "field ClosestHandler owner=TUnwinder", "var TestFDIV :ShortInt[ktInt8]",
          "proc SetMXCSR (NewMXCSR: UInt32[ktUInt32]) dir=platform",
          "field Identifier :NativeUInt[ktUInt32] owner=TResStringRec",
          "field Prev :PRaisedException[ktPointer] owner=TRaisedException", "proc FPower10 () dir=deprecated"}},
        // Stores only Free, AllocMem, Move and GetMemory; both type slots are filled
        // from the TMethod and TInterfacedObject it declares.
        {"DXE8OSX", "DXE8OSX", 1233, 0, {73, 234, 234, 2, 257, 217, 135, 81}, true, true, true, true, true, true,
         {"const RTLVersion kind=ktUnknown value intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "type MarshaledAString kind=ktPAnsiChar", "const vmtParent kind=ktUnknown value intr",
          "method InstanceSize () :Integer[ktInt32] owner=TObject",
          "field FElementCount :Integer[ktInt32] owner=HFAAttribute",
          "type TMethod kind=ktRecord", "field Identifier :NativeUInt[ktUInt32] owner=TResStringRec",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "const LibCPP kind=ktUnknown value intr"}},
        {"DXE8iOSDev", "DXE8iOSDev", 1212, 0, {68, 247, 230, 2, 246, 219, 129, 71}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "const RTLVersion kind=ktUnknown value intr",
          "method Destroy () dir=virtual owner=TObject", "field FRefCount :Integer[ktInt32] owner=TObject",
          "type CheckForCyclesProc kind=ktProceduralType", "field VObject :Pointer[ktPointer] owner=TVarRec",
          "var DefaultFPSCR :UInt32[ktUInt32] dir=platform", "proc SetFPSCR (NewFlag: UInt32[ktUInt32]) dir=platform",
          "field Key :MarshaledAString[ktUnknown] owner=TResStringRec",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE8iOSDev64", "DXE8iOSDev64", 1212, 0, {68, 247, 230, 2, 246, 219, 129, 71}, true, true, true, true, true, true,
         {"field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "type IntPtr kind=ktInt32",
          "type TVarArgList kind=ktPointer", "field private_2 :UIntPtr[ktUInt32] owner=TUnwindException",
          "const feeFLUSHTOZERO kind=ktUnknown intr", "var ExceptObjProc :TGetExceptionObject[ktProceduralType]"}},
        {"DXE8iOSSim", "DXE8iOSSim", 1224, 0, {73, 237, 227, 2, 253, 216, 135, 81}, true, true, true, true, true, true,
         {"var CodeSegSize :Byte[ktUInt8] dir=platform", "const vmtObjAddRef kind=ktUnknown intr",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject", "type TUnwinderLookup kind=ktProceduralType",
          "proc Reset8087CW () dir=platform", "func Get8087CW () :Word[ktUInt16] dir=platform",
          "field HandlerEBP :LongWord[ktUInt32] owner=TRaisedException", "proc FPower10 () dir=deprecated"}},
        // Parameter lists the tables leave open are those of the same routines in the
        // neighbouring release's tables.
        {"DXE6Win32", "DXE6Win32", 1195, 0, {78, 199, 234, 2, 267, 207, 131, 77}, true, true, true, true, true, true,
         {"const RTLVersion kind=ktUnknown value intr", "type ImgDelayDescr kind=ktRecord",
          "var pfnDliNotifyHook :Pointer[ktPointer]",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const NumSmallBlockTypes kind=ktUnknown value intr", "func RaiseList () :Pointer[ktPointer] dir=deprecated",
          "field DLLSaveEBP :Pointer[ktPointer] owner=TInitContext", "proc FPower10 () dir=deprecated",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"DXE6Win64", "DXE6Win64", 1202, 0, {79, 201, 238, 2, 266, 210, 130, 76}, true, true, true, true, true, true,
         {"const FSSegBase kind=ktUnknown intr", "type IntPtr kind=ktInt64", "type THandle kind=ktUInt64",
          "method CPP_ABI_2 () dir=virtual owner=TObject", "field _Filler :LongWord[ktUInt32] owner=TInterfaceEntry",
          "type TVarArgList kind=ktPointer", "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]",
          "field ExitDllJmpBuf owner=TInitContext",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE6OSX", "DXE6OSX", 1172, 0, {74, 200, 225, 2, 252, 207, 135, 77}, true, true, true, true, true, true,
         {"var TextStartAdj :Byte[ktUInt8] dir=platform", "func GetThisModuleHandle () :LongWord[ktUInt32]",
          "type MarshaledAString kind=ktPAnsiChar", "method GetInterface (const IID: TGUID[ktRecord]; uout Obj) "
          ":Boolean[ktBoolean] owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TInterfacedObject", "type UTF8String kind=ktAnsiString",
          "proc Reset8087CW ()", "field HandlerEBP :LongWord[ktUInt32] owner=TRaisedException",
          "proc FPower10 () dir=deprecated"}},
        {"DXE6iOSSim", "DXE6iOSSim", 1166, 0, {74, 204, 218, 2, 248, 208, 135, 77}, true, true, true, true, true, true,
         {"type MarshaledAString kind=ktUnknown", "const vmtObjRelease kind=ktUnknown intr",
          "method __ObjRelease () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "type CheckForCyclesProc kind=ktProceduralType",
          "field VObject :Pointer[ktPointer] owner=TVarRec", "proc Set8087CW (NewCW: Word[ktUInt16]) dir=platform",
          "proc SetMXCSRExceptionFlag (NewExceptionFlag: UInt32[ktUInt32])"}},
        {"DXE6iOSDev", "DXE6iOSDev", 1154, 0, {70, 213, 221, 2, 241, 211, 129, 67}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "var TypeImportsTable :[ktArrayDyn] dir=platform",
          "type HINST kind=ktUnknown", "method CPP_ABI_3 () dir=virtual owner=TObject",
          "type TVarArgList kind=ktPointer", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "const femINVALID kind=ktUnknown value intr", "field Key :MarshaledAString[ktUnknown] owner=TResStringRec",
          "field ExcFrame :Pointer[ktPointer] owner=TInitContext",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"DXE6Android", "DXE6Android", 1169, 0, {75, 211, 221, 2, 251, 211, 130, 68}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "func UTF8CompareCollator () :Pointer[ktPointer]",
          "type TSize_T kind=ktUInt32", "field guard_size :TSize_T[ktUInt32] owner=pthread_attr_t",
          "field ehtp :NativeUInt[ktUInt32] owner=TUnwindException", "var SavedStateSizeActivity :Cardinal[ktUInt32]",
          "proc InitEvents ()", "var LibICUSuffix :UnicodeString[ktUnicodeString]"}},
    };
    // The reference stays valid after the return because the vector has static storage. Later
    // calls give the same rows without building them again.
    return facts;
}

using SystemTableXE6To10 = tables::TSystemTableTest<SystemFacts>;

// Runs once for each row, with GetParam giving the row of the current instance, so a wrong value
// in one target's row fails under that target's name and the other targets are still checked. The
// suite goes by the alias because TEST_P pastes its first argument into identifiers, which a
// template name with angle brackets would break. Globals is dereferenced here, so it has to be set
// by the time the body runs. The helper call is the whole body: a fatal assertion inside a helper
// leaves only the helper, so any statement added after the call would still run.
TEST_P(SystemTableXE6To10, LoadsItsRowsElementsSlotsAndSamples) { tables::ExpectSystemTableFacts(GetParam(), *Globals); }

// ValuesIn makes one test instance for each row, so a new target needs only a new row. The lambda
// replaces the default numeric suffix with the row's target, giving names such as
// XE6To10/SystemTableXE6To10.LoadsItsRowsElementsSlotsAndSamples/D10Win32, which can be picked
// with a test filter and do not shift when rows are reordered. GoogleTest accepts only letters,
// digits and underscores in such a suffix and refuses duplicates, so each target has to keep to
// those characters and appear in one row only.
INSTANTIATE_TEST_SUITE_P(XE6To10, SystemTableXE6To10, ::testing::ValuesIn(Facts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
