// The System tables of 10.3 and 10.4, loaded as a run loads them: for each
// target the table it runs, its rows and the elements they make by kind, its
// RTLVersion, the slots it fills, sample elements from every part of the
// table read back from the loaded environment as printed lines, and elements
// the target must not have.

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

using Counts = tables::TRowCounts;

using TableFacts = tables::TRtlSystemFacts;

// Supplies one entry per target, and each entry becomes one test. Entries are filled by position,
// so the order of the values matters. The first number is the sum of the eight in the inner
// braces: for D104Win64, 83 + 240 + 255 + 2 + 276 + 221 + 134 + 90 = 1301. A row added to or taken
// from a table therefore changes both the total and one of the eight. D103Win64 shows this against
// D104Win64: its second and sixth counts are each one lower, 239 and 220, which gives 1299.
const std::vector<TableFacts>& Facts() {
    // The first string list holds whole printed lines, the second only the start of a line, for
    // elements that must be absent. The space ending each absent string closes the name:
    // D103Android expects LibCPP but not LibCPP_ABI. Neighbouring literals with no comma between
    // them, as in the VclInit lines, join into one sample, so a comma there would split it into
    // two wrong ones. Bracketed kinds follow the target: NativeInt prints as ktInt64 in D104Win64
    // but ktInt32 in D104Win32. A name may be expected twice with different kinds, as HINST is in
    // D104iOSDev64.
    static const std::vector<TableFacts> facts = {
        {"D104Win64", "D104Win64", 1301, {83, 240, 255, 2, 276, 221, 134, 90}, "34.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "method CPP_ABI_1 () dir=virtual owner=TObject", "method GetDisposed () :Boolean[ktBoolean] owner=TObject",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "type TSpinWait kind=ktRecord outer=TMonitor",
          "method FixArray<1> (const Arr: TArray<1>[ktArrayDyn]) :TPtrWrapper[ktRecord] dir=overload owner=TMarshal",
          "type THandle kind=ktUInt64", "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]",
          "field ExitDllJmpBuf owner=TInitContext",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "func GetMemory (Size: NativeInt[ktInt64]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"},
         {"field DLLSaveEBP "}},
        // Given as its changes against D104Win64.
        {"D104Win32", "D104Win32", 1295, {83, 238, 251, 2, 277, 218, 135, 91}, "34.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type IntPtr kind=ktInt32", "type UIntPtr kind=ktUInt32", "const vmtParent kind=ktUnknown value intr",
          "field DLLSaveEBP :Pointer[ktPointer] owner=TInitContext", "var RaiseExceptionProc :Pointer[ktPointer]",
          "proc FPower10 () dir=deprecated", "type THandle kind=ktUInt32",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "method Equal (const Left: TMethod[ktRecord]; const Right: TMethod[ktRecord]) :Boolean[ktBoolean] owner=TMethod"},
         {"method CPP_ABI_1 ", "field _Filler ", "field ExitDllJmpBuf ", "const FSSegBase ", "type TVarArgList ",
          "type PExceptionPointers "}},
        // The 10.3 Android 64-bit and Linux 64-bit tables, given as their changes against D104Win64.
        {"D103Android64", "D103Android64", 1266, {77, 247, 241, 2, 266, 219, 133, 81}, "33.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TlsIndex :Integer[ktInt32]",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "field __Stack :Pointer[ktPointer] owner=TVarArgList",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; "
          "Parameter: Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]",
          "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "const _URC_NO_REASON kind=ktUnknown owner=TUnwindReasonCode intr",
          // Two constants of the unwinding run that belong to no type.
          "const CPPExceptionPersonality kind=ktUnknown intr",
          "proc InvokeRecordConstructor (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer])",
          "const LibCPP_ABI kind=ktUnknown value intr"},
         {"method IsEmpty ", "const mkNoOperator ", "const FSSegBase ", "type dliNotification ", "method GetRefCount ",
          "type PPAnsiChar ", "var CmdLine ", "func GetCPUID "}},
        {"D103Linux64", "D103Linux64", 1279, {81, 248, 246, 2, 268, 220, 134, 80}, "33.00",
         {"var TlsIndex :Cardinal[ktUInt32]", "var TypeImportsTable :[ktArrayDyn] dir=platform",
          "type TThreadID kind=ktUInt64", "method GetRefCount () :Integer[ktInt32] owner=TInterfacedObject",
          "field __F1 :Int32[ktInt32] owner=TVarArgList", "var Test8086 :Byte[ktUInt8]",
          "var DefaultFPEnv :UInt32[ktUInt32] dir=platform",
          "func UTF8CompareLocaleName () :MarshaledAString[ktPAnsiChar]",
          "field ExitDllJmpBuf owner=TInitContext",
          "proc InvokeRecordConstructorArray (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer]; "
          "ElemCount: NativeUInt[ktUInt64])"},
         {"method IsEmpty ", "const mkNoOperator ", "type dliNotification ", "const LibCPP_ABI ", "var JavaMachine "}},
        // Given in full, the base of D104Linux64.
        {"D104Android64", "D104Android64", 1268, {77, 248, 241, 2, 266, 220, 133, 81}, "34.00",
         {"var TlsIndex :Integer[ktInt32]", "type IntPtr kind=ktInt32", "method IsEmpty () :Boolean[ktBoolean] owner=TGUID",
          "const mkNoOperator kind=ktUnknown value owner=HPPGENAttribute intr",
          "field FRefCount :Integer[ktInt32] owner=TObject", "field barrier_cache_sp :UInt32[ktUInt32] owner=TUnwindException",
          "proc InvokeRecordInitializerArray (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer]; "
          "ElemCount: NativeUInt[ktUInt32])",
          "var JavaMachine :Pointer[ktPointer]", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "const LibCPP_ABI kind=ktUnknown value intr"},
         {"method GetRefCount ", "type PPAnsiChar ", "var Test8086 ", "field ExitDllJmpBuf "}},
        {"D104Linux64", "D104Linux64", 1281, {81, 249, 246, 2, 268, 221, 134, 80}, "34.00",
         {"var TlsIndex :Cardinal[ktUInt32]", "type IntPtr kind=ktInt64", "type PPAnsiChar kind=ktPointer",
          "method IsEmpty () :Boolean[ktBoolean] owner=TGUID", "field VString :PShortString[ktPointer] owner=TVarRec",
          "method NewInstance () :TObject[ktClass] dir=override owner=TInterfacedObject", "var Test8086 :Byte[ktUInt8]",
          "field ExitDllJmpBuf owner=TInitContext", "field exception_class :UInt64[ktUInt64] owner=TUnwindException",
          "const LibCPP kind=ktUnknown value intr"},
         {"var JavaMachine ", "const LibCPP_ABI ", "method __ObjAddRef ", "field barrier_cache_sp ", "var DefaultFPSCR "}},
        // The macOS 64-bit table, the base of the three mobile 10.4 tables below.
        {"D104OSX64", "D104OSX64", 1280, {80, 255, 244, 2, 264, 222, 133, 80}, "34.00",
         {"const MAX_EXCEPTION_PORTS kind=ktUnknown value intr",
          // UInt32 finds the earlier lower-case uint32 of the exception-port record.
          "var RTLExceptionPort :uint32[ktUnknown]", "field _Filler :uint32[ktUnknown] owner=TInterfaceEntry",
          "var TypeImportsTable :[ktArrayDyn] dir=platform",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt64]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "method CPP_ABI_1 () dir=virtual owner=TObject", "type TVarArgList kind=ktRecord",
          "field __F1 :Int32[ktInt32] owner=TVarArgList", "var DefaultFPEnv :uint32[ktUnknown] dir=platform",
          "const CPPExceptionPersonality1 kind=ktUnknown intr", "field ExitDllJmpBuf owner=TInitContext"},
         {"const ExeBaseAddress ", "type TSize_T ", "var DefaultFPSCR ", "var JavaMachine "}},
        {"D104iOSDev64", "D104iOSDev64", 1261, {74, 250, 244, 2, 255, 222, 133, 81}, "34.00",
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "type HINST kind=ktUnknown", "type HINST kind=ktUInt32", "type TVarArgList kind=ktPointer",
          "var DefaultFPSCR :uint32[ktUnknown] dir=platform", "const feeFLUSHTOZERO kind=ktUnknown intr",
          "proc SetFPSCR (NewFlag: uint32[ktUnknown]) dir=platform", "const MAX_EXCEPTION_PORTS kind=ktUnknown value intr",
          "const CPPExceptionPersonality1 kind=ktUnknown intr"},
         {"var TypeImportsTable ", "const FSSegBase ", "field __F1 ", "var Test8086 ", "const CPUi386 ",
          "var DefaultFPEnv ", "const feeDENORMALOPERAND ", "field ExitDllJmpBuf "}},
        {"D104iOSSim", "D104iOSSim", 1280, {79, 241, 242, 2, 266, 219, 140, 91}, "34.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "func GetTextStart () :NativeInt[ktInt32] dir=platform", "const vmtParent kind=ktUnknown value intr",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])", "var Default8087CW :Word[ktUInt16] dir=platform",
          "field CodeSegEnd :NativeUInt[ktUInt32] dir=platform owner=TLibModule",
          "field HandlerEBP :LongWord[ktUInt32] owner=TRaisedException", "proc FPower10 () dir=deprecated",
          "var Test8086 :Byte[ktUInt8]"},
         {"var TlsStart ", "method CPP_ABI_1 ", "field _Filler ", "type TVarArgList ", "type TUnwindReasonCode ",
          "field ExceptionCode ", "var DefaultFPEnv "}},
        {"D104Android", "D104Android", 1264, {77, 248, 241, 2, 260, 220, 135, 81}, "34.00",
         {"var TlsIndex :Integer[ktInt32]", "type HINST kind=ktUnknown", "type TSize_T kind=ktUInt32",
          "field stack_size :TSize_T[ktUInt32] owner=pthread_attr_t",
          "func UTF8CompareLocale () :MarshaledAString[ktUnknown]", "proc SetFPSCR (NewFlag: UInt32[ktUInt32]) dir=platform",
          "func AllocateExceptionFrame (const Obj: TObject[ktClass]; Address: NativeUInt[ktUInt32]) :NativeUInt[ktUInt32]",
          "var JavaMachine :Pointer[ktPointer]", "const LibCPP_ABI kind=ktUnknown value intr",
          "method CPP_ABI_1 () dir=virtual owner=TObject"},
         {"const MAX_EXCEPTION_PORTS ", "var TypeImportsTable ", "field _Filler ", "var Test8086 ", "const CPUi386 ",
          "func UTF8CompareLocaleName ", "field __sig ", "const CPPExceptionPersonality1 ", "field ExitDllJmpBuf "}},
        // The 10.3 desktop and mobile tables that differ from their 10.4 counterparts only in their version.
        {"D103Win64", "D103Win64", 1299, {83, 239, 255, 2, 276, 220, 134, 90}, "33.00",
         {"type IntPtr kind=ktInt64", "type THandle kind=ktUInt64", "field VObject :TObject[ktClass] owner=TVarRec",
          "type TVarArgList kind=ktPointer", "var Default8087CW :Word[ktUInt16] dir=platform",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry",
          "proc InvokeRecordConstructor (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer])",
          "const vtString kind=ktUnknown value intr", "var TlsIndex :LongWord[ktUInt32]"},
         {"method IsEmpty ", "const mkNoOperator ", "proc InvokeRecordInitializer ", "const MAX_EXCEPTION_PORTS "}},
        {"D103OSX64", "D103OSX64", 1278, {80, 254, 244, 2, 264, 221, 133, 80}, "33.00",
         {"type IntPtr kind=ktInt32", "type THandle kind=ktUInt32", "field VObject :Pointer[ktPointer] owner=TVarRec",
          "type TVarArgList kind=ktRecord", "const vtString kind=ktUnknown intr",
          "func StringElementSize (const S: WideString[ktWideString]) :Word[ktUInt16] dir=overload",
          "const CPPExceptionPersonality1 kind=ktUnknown intr",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; "
          "Parameter: Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]"},
         {"method IsEmpty ", "const mkNoOperator ", "proc InvokeRecordInitializer ", "const ExeBaseAddress "}},
        {"D103iOSDev", "D103iOSDev", 1260, {74, 250, 244, 2, 255, 221, 133, 81}, "33.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "field reserved :[ktArrayDyn] owner=TUnwindException",
          "var TlsIndex :LongWord[ktUInt32]", "var DefaultFPSCR :uint32[ktUnknown] dir=platform",
          "type TVarArgList kind=ktPointer", "const CPPExceptionPersonality1 kind=ktUnknown intr",
          "proc InvokeRecordConstructor (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer])"},
         {"field _Filler ", "method IsEmpty ", "const mkNoOperator ", "var TextStartAdj "}},
        {"D103iOSDev64", "D103iOSDev64", 1259, {74, 249, 244, 2, 255, 221, 133, 81}, "33.00",
         {"field _Filler :uint32[ktUnknown] owner=TInterfaceEntry", "var TlsIndex :LongWord[ktUInt64]",
          "var DefaultFPSCR :uint32[ktUnknown] dir=platform", "const CPPExceptionPersonality1 kind=ktUnknown intr",
          "field VObject :Pointer[ktPointer] owner=TVarRec"},
         {"const ExeBaseAddress ", "field reserved ", "method IsEmpty ", "const mkNoOperator "}},
        {"D103iOSSim", "D103iOSSim", 1278, {79, 240, 242, 2, 266, 218, 140, 91}, "33.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "var Default8087CW :Word[ktUInt16] dir=platform", "var TlsIndex :LongWord[ktUInt32]",
          "proc InvokeRecordConstructor (Dest: Pointer[ktPointer]; TypeInfo: Pointer[ktPointer])"},
         {"field _Filler ", "var DefaultFPSCR ", "method IsEmpty ", "const mkNoOperator ", "method CPP_ABI_1 "}},
        {"D103Android", "D103Android", 1261, {77, 246, 241, 2, 260, 219, 135, 81}, "33.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TlsIndex :Integer[ktInt32]",
          "field reserved :[ktArrayDyn] owner=TUnwindException", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "func AllocateExceptionFrame (const Obj: TObject[ktClass]; Address: NativeUInt[ktUInt32]) :NativeUInt[ktUInt32]",
          "const LibCPP kind=ktUnknown value intr"},
         {"const LibCPP_ABI ", "const MAX_EXCEPTION_PORTS ", "field _Filler ", "method IsEmpty ", "const mkNoOperator "}},
        // 10.3 Win32, given as its changes against the 10.2 iOS simulator table.
        {"D103Win32", "D103Win32", 1293, {83, 237, 251, 2, 277, 217, 135, 91}, "33.00",
         {"type HINST kind=ktUnknown", "type HINST kind=ktUInt32",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const tkMRecord kind=ktUnknown owner=TTypeKind intr", "type PUint32 kind=ktPointer base=Cardinal",
          "method GetRefCount () :Integer[ktInt32] owner=TInterfacedObject",
          "field VString :PShortString[ktPointer] owner=TVarRec", "func RaiseList () :Pointer[ktPointer] dir=deprecated",
          "var UTF8CompareLocale :Cardinal[ktUInt32]", "proc Reset8087CW ()",
          "func GetResourceModuleName (HostAppName: UnicodeString[ktUnicodeString]; "
          "ModuleName: UnicodeString[ktUnicodeString]) :UnicodeString[ktUnicodeString]"},
         {"const ExeBaseAddress ", "const MAX_EXCEPTION_PORTS ", "method __ObjAddRef ", "const vmtObjAddRef ",
          "type CheckForCyclesProc ", "type TUnwinder ", "const reQuit ", "const LibCPP ", "func GetModuleFileName "}},
        // 10.3 macOS 32-bit.
        {"D103OSX", "D103OSX", 1281, {80, 237, 245, 2, 267, 219, 140, 91}, "33.00",
         {"const ExeBaseAddress kind=ktUnknown intr", "var TextStartAdj :Byte[ktUInt8] dir=platform",
          "const vmtParent kind=ktUnknown value intr", "field VObject :TObject[ktClass] owner=TVarRec",
          "field DLLSaveEBP :Pointer[ktPointer] owner=TInitContext",
          "field RefCount :Integer[ktInt32] owner=TRaisedException", "const tkMRecord kind=ktUnknown owner=TTypeKind intr",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; "
          "Parameter: Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]",
          "const LibCPP kind=ktUnknown value intr"},
         {"type TVarArgList ", "const FSSegBase ", "var TlsStart ", "field ExceptionCode ", "type TUnwindReasonCode ",
          "method IsEmpty ", "const mkNoOperator "}},
    };
    // The reference stays valid after the call because the vector is a function-local static,
    // built once on the first call and kept until the program ends. Building it on first use also
    // matters because the suite is registered during static initialization, before main runs: a
    // vector at namespace scope in another source file might not be constructed yet at that point.
    // Callers share this one const vector, so no test can alter the expectations of another.
    return facts;
}

using SystemTable103104 = tables::TSystemTableTest<TableFacts>;

// Runs once for each entry of Facts(), with GetParam() giving the entry of the current run, so a
// mismatch in one target is reported under that target and the others still run. The body only
// hands the entry and the loaded environment to the shared check, which keeps expectations for a
// new target a matter of data, not code. Globals is dereferenced here and not set in the body, so
// it must already point to a live object when the body starts. The alias is needed because TEST_P
// builds class names from its first argument, which must be a plain identifier and not a template
// instance.
TEST_P(SystemTable103104, LoadsItsRowsElementsSlotsAndSamples) {
    tables::ExpectRtlSystemTableFacts(GetParam(), *Globals);
}

// The suite name here must match the one given to TEST_P, or the tests would not be tied to these
// entries. The lambda replaces the default numeric suffix with the target, giving names such as
// Versions103And104/SystemTable103104.LoadsItsRowsElementsSlotsAndSamples/D104Win64, so one target
// can be picked with a filter and its name does not shift when entries are inserted or reordered.
// GoogleTest requires these suffixes to be unique and made only of letters, digits and
// underscores, so two entries must not share a target and a target must not contain a dash, dot or
// space.
INSTANTIATE_TEST_SUITE_P(Versions103And104, SystemTable103104, ::testing::ValuesIn(Facts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
