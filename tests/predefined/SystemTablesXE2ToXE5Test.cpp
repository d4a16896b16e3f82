// The System tables of the XE2 to XE5 targets, loaded as a run loads them: the table
// each target runs, its rows and the elements they make by kind (the figures
// the tables are known by), the slots they fill, and sample elements from
// every section read back from the loaded environment as printed lines (name,
// kind, parameters with modes and resolved types, result, directives, owner),
// looked up whole.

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

// Each target has its own table here, with the same name as the target, and the platforms of one
// release differ in what a name resolves to. THandle is ktUInt64 in the DXE4Win64 samples but
// ktUInt32 in those of DXE3OSX, and the last parameters of VclInit show hInst as LongInt for
// DXE2Win32 but as HINST for DXE2Win64. A sample copied from one platform to another therefore has
// to be checked against the table of the new one. The order of the entries carries no meaning:
// DXE3OSX stands after the DXE4 desktop targets.
const std::vector<SystemFacts>& Facts() {
    // The slot rows are 0 in each of these entries while all six slot flags are true, so the slots
    // must be filled without rows of their own and the eight counts alone add up to the row
    // figure. DXE5Android gives 73 + 210 + 220 + 2 + 259 + 211 + 130 + 68 = 1173. In a sample, a
    // missing type is part of what is expected: "Ch" without a type for DXE5iOSDev and "Ch:
    // AnsiChar[ktAnsiChar]" for DXE4Win32 are different lines. So is the word value, which
    // vmtSelfPtr has for DXE5iOSSim but not for DXE5Win64.
    static const std::vector<SystemFacts> facts = {
        {"DXE2Win32", "DXE2Win32", 1052, 0, {77, 177, 223, 2, 265, 111, 125, 72}, true, true, true, true, true, true,
         {"var HInstance", "const vmtSelfPtr kind=ktUnknown value intr",
          "func SetDliNotifyHook2 (HookProc: TDelayedLoadHook[ktProceduralType]) :TDelayedLoadHook[ktProceduralType]",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "method QualifiedClassName () :[ktUnicodeString] owner=TObject",
          "method GetCacheLineSize () :Integer[ktInt32] owner=TMonitor", "type Int64Array kind=ktArrayStat",
          "field ElementCount :LongInt[ktInt32] owner=TVarArrayBound", "field VRecord :TVarRecord[ktRecord] owner=TVarData",
          "field TotalAddrSpace :NativeUInt[ktUInt32] owner=THeapStatus", "var UTF8CompareLocale :Cardinal[ktUInt32]",
          "field MBCSBuffer :[ktArrayDyn] owner=TTextRec",
          "func FindResource (ModuleHandle: HMODULE[ktUInt32]; ResourceName: PChar[ktPWideChar]; ResourceType: PChar[ktPWideChar]) "
          ":TResourceHandle[ktUInt32] dir=stdcall",
          "method BuildUp (const SignFlag: Boolean[ktBoolean]; const Mantissa: UInt64[ktUInt64]; const Exponent: Integer[ktInt32]) owner=TSingleRec",
          // A later section declares HINST again; the fields that name it keep the first declaration.
          "field Instance :HINST[ktUnknown] owner=TLibModule", "field InitTable :PackageInfo[ktUnknown] owner=TInitContext",
          "func DynArrayIndex (P: Pointer[ktPointer]; const Indices: [ktArrayDyn]; TypInfo: Pointer[ktPointer]) :Pointer[ktPointer] dir=overload",
          "proc FPower10 () dir=deprecated"}},
        {"DXE2Win64", "DXE2Win64", 1058, 0, {78, 179, 227, 2, 264, 113, 124, 71}, true, true, true, true, true, true,
         {"var dbkFCallWrapperAddr :Pointer[ktPointer]", "const FSSegBase kind=ktUnknown intr", "type IntPtr kind=ktInt64",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "field _Filler :LongWord[ktUInt32] owner=TInterfaceEntry", "type THandle kind=ktUInt64",
          "var RaiseExceptionProc :TRaiseExceptionProc[ktProceduralType]", "type HRSRC kind=ktUInt64",
          "func Tangent (const X: Double[ktFloat]) :Double[ktFloat] dir=overload",
          "method Create (ExitCode: Integer[ktInt32]) owner=_TExitDllException",
          // The pseudo type name of the field stands for Pointer.
          "field ContextRecord :Pointer[ktPointer] owner=TExceptionPointers",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE2OSX", "DXE2OSX", 1030, 0, {73, 178, 214, 2, 250, 111, 129, 73}, true, true, true, true, true, true,
         {"const ExeBaseAddress kind=ktUnknown intr", "func GetTextStart () :NativeInt[ktInt32] dir=platform",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])", "var ArgValues :PPAnsiChar[ktPointer] dir=platform",
          "func UTF8CompareLocale () :Pointer[ktPointer]",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; Parameter: "
          "Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]",
          "func FindResource (ModuleHandle: HMODULE[ktUInt32]; ResourceName: PChar[ktPWideChar]; ResourceType: PChar[ktPWideChar]) "
          ":TResourceHandle[ktUInt32]",
          "field GOT :NativeUInt[ktUInt32] dir=platform owner=TLibModule",
          "func LocaleCharsFromUnicode (const LocaleName: AnsiString[ktAnsiString]; Flags: Cardinal[ktUInt32]; UnicodeStr: "
          "PWideChar[ktPWideChar]; UnicodeStrLen: Integer[ktInt32]; LocaleStr: PAnsiChar[ktPAnsiChar]; LocaleStrLen: "
          "Integer[ktInt32]; DefaultChar: PAnsiChar[ktPAnsiChar]; UsedDefaultChar: PLongBool[ktPointer]) :Integer[ktInt32] dir=overload",
          "const CP_UTF8 kind=ktUnknown value intr"}},
        {"DXE3Win32", "DXE3Win32", 1170, 0, {78, 188, 236, 2, 266, 203, 125, 72}, true, true, true, true, true, true,
         {"field szName owner=ImgDelayDescr", "proc UnloadDelayLoadedDLL2 (szDll: PAnsiChar[ktPAnsiChar]) dir=stdcall",
          "type MarshaledString kind=ktPWideChar", "const vmtArcOffset kind=ktUnknown value intr",
          "method Equal (const Left: TMethod[ktRecord]; const Right: TMethod[ktRecord]) :Boolean[ktBoolean] owner=TMethod",
          "func MonitorEnter (const AObject: TObject[ktClass]; Timeout: Cardinal[ktUInt32] = default) :Boolean[ktBoolean]",
          "type WeakAttribute kind=ktClass owner=TObject", "field name :Byte[ktUInt8] owner=TDynArrayTypeInfo",
          "method UnsafeAddrOf (uvar Value) :TPtrWrapper[ktRecord] owner=TMarshal",
          "method FixArray<1> (const Arr: TArray<1>[ktArrayDyn]) :TPtrWrapper[ktRecord] dir=overload owner=TMarshal",
          "var TestSSE :Cardinal[ktUInt32]",
          "proc UTF8Encode (const US: UnicodeString[ktUnicodeString]; var B: [ktArrayDyn]) dir=overload",
          "field aSingle :Single[ktFloat] owner=TSingleRec", "const Epsilon kind=ktUnknown value owner=TDoubleHelper intr",
          "func Sqrt (const X: Double[ktFloat]) :Double[ktFloat] dir=overload",
          "func Pos (const SubStr: RawByteString[ktAnsiString]; const Str: RawByteString[ktAnsiString]; Offset: "
          "Integer[ktInt32] = default) :Integer[ktInt32] dir=overload"}},
        {"DXE3Win64", "DXE3Win64", 1177, 0, {79, 190, 241, 2, 265, 205, 124, 71}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "field _Filler :LongWord[ktUInt32] owner=TInterfaceEntry", "type TVarArgList kind=ktPointer",
          "func BeginThread (SecurityAttributes: Pointer[ktPointer]; StackSize: LongWord[ktUInt32]; ThreadFunc: "
          "TThreadFunc[ktProceduralType]; Parameter: Pointer[ktPointer]; CreationFlags: LongWord[ktUInt32]; var ThreadId: "
          "TThreadID[ktUInt32]) :THandle[ktUInt64]",
          "method GetNilValue () :TPtrWrapper[ktRecord] owner=TPtrWrapper", "field BufPtr :PAnsiChar[ktPAnsiChar] owner=TFileRec",
          "field OuterContext :PInitContext[ktUnknown] owner=TInitContext",
          "field ContextRecord :Pointer[ktPointer] owner=TExceptionPointers"}},
        {"DXE4Win32", "DXE4Win32", 1192, 0, {78, 199, 234, 2, 266, 206, 131, 76}, true, true, true, true, true, true,
         {"method DisposeOf () owner=TObject", "method CheckDisposed () owner=TObject",
          "type VolatileAttribute kind=ktClass owner=TObject", "const femINEXACT kind=ktUnknown value intr",
          "proc SetMXCSRExceptionFlag (NewExceptionFlag: UInt32[ktUInt32])",
          "method Set_Exp (NewExp: UInt64[ktUInt64]) owner=TExtended80Rec",
          "const reObjectDisposed kind=ktUnknown owner=TRuntimeError intr",
          // The pseudo names of parameters stand for their types here too.
          "proc UnloadDelayLoadedDLL2 (szDll: PAnsiChar[ktPAnsiChar]) dir=stdcall",
          "func UpCase (Ch: AnsiChar[ktAnsiChar]) :AnsiChar[ktAnsiChar] dir=overload"}},
        {"DXE4Win64", "DXE4Win64", 1199, 0, {79, 201, 239, 2, 265, 208, 130, 75}, true, true, true, true, true, true,
         {"field _Filler :LongWord[ktUInt32] owner=TInterfaceEntry", "type TVarArgList kind=ktPointer",
          "type THandle kind=ktUInt64",
          "func BeginThread (SecurityAttributes: Pointer[ktPointer]; StackSize: LongWord[ktUInt32]; ThreadFunc: "
          "TThreadFunc[ktProceduralType]; Parameter: Pointer[ktPointer]; CreationFlags: LongWord[ktUInt32]; var ThreadId: "
          "TThreadID[ktUInt32]) :THandle[ktUInt64]",
          "field FExitCode :Integer[ktInt32] owner=_TExitDllException",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated"}},
        {"DXE4OSX", "DXE4OSX", 1170, 0, {74, 200, 225, 2, 251, 206, 135, 77}, true, true, true, true, true, true,
         {"const ExeBaseAddress kind=ktUnknown intr", "var FileAccessRights :Integer[ktInt32] dir=platform",
          // The variable names a type nothing declares: it stays untyped.
          "var ArgValues dir=platform",
          "func BeginThread (Attribute: PThreadAttr[ktPointer]; ThreadFunc: TThreadFunc[ktProceduralType]; Parameter: "
          "Pointer[ktPointer]; var ThreadId: TThreadID[ktUInt32]) :Integer[ktInt32]",
          "field InstanceVar :Pointer[ktPointer] dir=platform owner=TLibModule",
          "func GetModuleFileName (Module: HMODULE[ktUInt32]; Buffer: PChar[ktPWideChar]; BufLen: Integer[ktInt32]) :Integer[ktInt32]",
          "const reQuit kind=ktUnknown owner=TRuntimeError intr", "func GetACP () :Cardinal[ktUInt32]"}},
        {"DXE3OSX", "DXE3OSX", 1148, 0, {74, 189, 227, 2, 251, 203, 129, 73}, true, true, true, true, true, true,
         {"type TSingleHelper kind=ktRecord", "const Epsilon kind=ktUnknown value owner=TDoubleHelper intr",
          "type TExtendedHelper kind=ktRecord", "var Default8087CW :Word[ktUInt16]",
          "proc SetMXCSR (NewMXCSR: UInt32[ktUInt32])", "func GetMXCSR () :UInt32[ktUInt32]",
          "type THandle kind=ktUInt32", "proc FPower10 () dir=deprecated"}},
        {"DXE5Win32", "DXE5Win32", 1195, 0, {78, 199, 234, 2, 267, 207, 131, 77}, true, true, true, true, true, true,
         {"const RTLVersion kind=ktUnknown value intr", "field FDefaultSpinCount :Integer[ktInt32] owner=TMonitor",
          "method SetDefaultSpinCount (AValue: Integer[ktInt32]) owner=TMonitor",
          "method Equals (Obj: TObject[ktClass]) :Boolean[ktBoolean] dir=virtual owner=TObject",
          "field VObject :TObject[ktClass] owner=TVarRec", "type PShortString kind=ktPointer base=ShortString",
          "proc SetMXCSRExceptionFlag (NewExceptionFlag: UInt32[ktUInt32])", "field Module owner=TResStringRec",
          "var Test8086 :Byte[ktUInt8]"}},
        {"DXE5Win64", "DXE5Win64", 1205, 0, {79, 201, 239, 2, 266, 212, 130, 76}, true, true, true, true, true, true,
         {"method CPP_ABI_1 () dir=virtual owner=TObject", "const vmtSelfPtr kind=ktUnknown intr",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "type TVarArgList kind=ktPointer", "type MarshaledAString kind=ktPAnsiChar"}},
        {"DXE5OSX", "DXE5OSX", 1172, 0, {74, 200, 225, 2, 252, 207, 135, 77}, true, true, true, true, true, true,
         {"func UTF8CompareLocale () :Pointer[ktPointer]", "proc GetUnwinder (var Dest: TUnwinder[ktRecord])",
          "type PRaisedException kind=ktPointer", "field CodeSegStart :LongWord[ktUInt32] dir=platform owner=TLibModule",
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "func GetModuleFileName (Module: HMODULE[ktUInt32]; Buffer: PChar[ktPWideChar]; BufLen: Integer[ktInt32]) :Integer[ktInt32]"}},
        {"DXE4iOSDev", "DXE4iOSDev", 1151, 0, {68, 211, 219, 2, 248, 207, 129, 67}, true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]", "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "method __MarkDestroying (uconst Obj) owner=TObject", "const objDisposedFlag kind=ktUnknown owner=TObject intr",
          "field FRefCount :Integer[ktInt32] owner=TObject", "type CheckForCyclesProc kind=ktProceduralType",
          "type MarshaledAString kind=ktUnknown", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "proc SetFPSCR (NewFlag: UInt32[ktUInt32]) dir=platform", "field Key :MarshaledAString[ktUnknown] owner=TResStringRec",
          // A type no row declares leaves the field untyped.
          "field exception_cleanup owner=TUnwindException"}},
        {"DXE4iOSSim", "DXE4iOSSim", 1168, 0, {74, 204, 218, 2, 251, 207, 135, 77}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "proc Reset8087CW () dir=platform", "func Get8087CW () :Word[ktUInt16] dir=platform",
          "proc GetUnwinder (var Dest: TUnwinder[ktRecord])", "var Test8086 :Byte[ktUInt8]",
          "field VObject :Pointer[ktPointer] owner=TVarRec", "type PRaisedException kind=ktPointer"}},
        {"DXE5iOSDev", "DXE5iOSDev", 1159, 0, {69, 212, 220, 2, 249, 211, 129, 67}, true, true, true, true, true, true,
         {"var TypeImportsTable :[ktArrayDyn] dir=platform", "method CPP_ABI_1 () dir=virtual owner=TObject",
          "const vmtObjAddRef kind=ktUnknown intr", "type TVarArgList kind=ktPointer",
          "method Equals (Obj: TObject[ktClass]) :Boolean[ktBoolean] dir=virtual owner=TObject",
          "type TUnwindReasonCode kind=ktEnum", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          // The mobile targets have no ANSI types: what the pseudo names stand for
          // is declared nowhere, so these stay untyped rather than take another type.
          "field VChar owner=TVarRec", "func UpCase (Ch) dir=overload"}},
        {"DXE5iOSSim", "DXE5iOSSim", 1170, 0, {74, 204, 218, 2, 252, 208, 135, 77}, true, true, true, true, true, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; isGui: Boolean[ktBoolean]) dir=cdecl",
          "const vmtSelfPtr kind=ktUnknown value intr", "proc GetUnwinder (var Dest: TUnwinder[ktRecord])",
          "field CodeSegStart :LongWord[ktUInt32] dir=platform owner=TLibModule", "field Module owner=TResStringRec",
          "proc FPower10 () dir=deprecated", "func Get8087CW () :Word[ktUInt16] dir=platform"}},
        {"DXE5Android", "DXE5Android", 1173, 0, {73, 210, 220, 2, 259, 211, 130, 68}, true, true, true, true, true, true,
         {"func UTF8CompareCollator () :Pointer[ktPointer]", "func UTF8CompareLocale () :MarshaledAString[ktUnknown]",
          "type TSize_T kind=ktUInt32", "field stack_size :TSize_T[ktUInt32] owner=pthread_attr_t",
          "field barrier_cache_sp :UInt32[ktUInt32] owner=TUnwindException", "var LibICUSuffix :UnicodeString[ktUnicodeString]",
          "proc InitEvents ()", "var DelphiActivity :Pointer[ktPointer]"}},
    };
    // This hands out the one static vector by reference, so no entry is copied here and the
    // reference outlives the call. The language guarantees that the vector is built a single time,
    // even if the first calls come from several threads. It is const all the way through, which
    // keeps one test from changing the figures another one is compared with. The function sits in
    // the unnamed namespace, so it does not clash with the Facts function of the same signature
    // that serves the BP7 to XE targets.
    return facts;
}

using SystemTableOfTargetXE2ToXE5 = tables::TSystemTableTest<SystemFacts>;

// The suite name comes from the alias and has to differ from SystemTableOfTarget, used for the
// earlier targets. Both aliases name the same fixture type, so with one shared name in one test
// program GoogleTest would treat them as one suite and pair the test bodies of both with the
// entries of both. Failures are reported under the target in the test name, so the body need not
// say which entry it is on. A check that should hold for the targets of both suites belongs in
// ExpectSystemTableFacts, since both bodies consist of that one call.
TEST_P(SystemTableOfTargetXE2ToXE5, LoadsItsRowsElementsSlotsAndSamples) { tables::ExpectSystemTableFacts(GetParam(), *Globals); }

// The prefix and the target frame the full test name, as in
// XE2ToXE5/SystemTableOfTargetXE2ToXE5.LoadsItsRowsElementsSlotsAndSamples/DXE2Win32, so a filter
// ending in /DXE5* picks the targets of one release and one ending in OSX picks a platform. A new
// entry in Facts becomes a test with no change here, provided its target name is not yet in the
// list and has no dash, dot or space, which GoogleTest does not accept in a parameter name. The
// lambda has to return a std::string, hence the explicit conversion.
INSTANTIATE_TEST_SUITE_P(XE2ToXE5, SystemTableOfTargetXE2ToXE5, ::testing::ValuesIn(Facts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
