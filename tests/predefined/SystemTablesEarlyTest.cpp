// The System tables of BP7 to XE, loaded as a run loads them: the table each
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

// Each entry holds what one target must show after loading, and the target name in front is what
// tells entries apart. D8NET and D2005NET run the same table and carry equal figures and samples,
// so a change to that table has to be made in both entries. BP7 is the empty case: its table name
// is a dash, its rows and counts are zero and its flags are false, yet its two samples must still
// be found. The same name can resolve differently from target to target: Integer is ktInt16 for
// BP7 but ktInt32 for D2, and HRESULT is ktUInt32 for D4 but ktInt32 for D5.
const std::vector<SystemFacts>& Facts() {
    // Values are matched by position: target, table, rows, slot rows, eight counts by kind, six
    // slot flags, samples. The row figure equals the slot rows plus the eight counts. For D1 that
    // is 0 + 2 + 29 + 2 + 1 + 10 + 17 + 0 + 2 = 63, and for DXEWin the counts give 962, which with
    // 4 slot rows makes 966. Changing one figure therefore means changing another. A true flag
    // does not need a slot row: D1 has none and still sets its first flag. Neighbouring literals
    // without a comma join into one sample, so the spaces at a break count and a dropped comma
    // fuses two samples.
    static const std::vector<SystemFacts> facts = {
        {"BP7", "-", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, false, false, false, false, false, false,
         {"var ExitCode :Integer[ktInt16] intr", "var Input :Text[ktFileTyped] intr"}},
        {"D1", "D1", 63, 0, {2, 29, 2, 1, 10, 17, 0, 2}, true, false, false, false, false, false,
         {"method Free () owner=TObject slot=Free",
          // TClass is the intrinsic one, declared before the methods that name it.
          "method ClassType () :TClass[ktClassRef] owner=TObject",
          "method ClassName () :[ktShortString] owner=TObject",
          "method FieldAddress (const Name) :Pointer[ktPointer] owner=TObject", "field VString owner=TVarRec",
          "field VClass :TClass[ktClassRef] owner=TVarRec", "const HeapLimit kind=ktUnknown value intr",
          "const CmdLine kind=ktUnknown intr", "var Output :Text[ktFileTyped]", "proc FSafeDivideR ()"}},
        {"D2", "D2", 205, 0, {33, 36, 19, 1, 53, 19, 28, 16}, false, true, false, false, false, false,
         {"method InstanceSize () :LongInt[ktInt32] owner=TObject",
          "method MethodAddress (const Name: ShortString[ktShortString]) :Pointer[ktPointer] owner=TObject",
          "field VExtended :PExtended[ktPointer] owner=TVarRec", "field Unused :Cardinal[ktUInt32] owner=THeapStatus",
          "field Bounds :[ktArrayDyn] owner=TVarArray", "const varByRef kind=ktUnknown value intr",
          "var ExitCode :Integer[ktInt32]", "var CmdLine :PChar[ktPAnsiChar]",
          "proc Move (uconst Source; uvar Dest; Count: Integer[ktInt32]) slot=Move",
          "func VarArrayCreate (const Bounds: [ktArrayDyn]; VarType: Integer[ktInt32]) :Variant[ktVariant]",
          "proc VarArrayRedim (var A: Variant[ktVariant]; HighBound: Integer[ktInt32])"}},
        {"D3", "D3", 310, 0, {45, 55, 44, 2, 77, 33, 35, 19}, false, true, false, false, false, true,
         {"var ModuleIsPackage :Boolean[ktBoolean]", "const vmtSelfPtr kind=ktUnknown value intr",
          "method GetInterfaceEntry (const IID: TGUID[ktRecord]) :PInterfaceEntry[ktPointer] owner=TObject",
          "method Invoke (DispID: Integer[ktInt32]; const IID: TGUID[ktRecord]; LocaleID: Integer[ktInt32]; "
          "Flags: Word[ktUInt16]; uvar Params; VarResult: Pointer[ktPointer]; ExcepInfo: Pointer[ktPointer]; "
          "ArgErr: Pointer[ktPointer]) :Integer[ktInt32] dir=stdcall owner=IDispatch",
          "field FRefCount :Integer[ktInt32] owner=TInterfacedObject",
          "method _AddRef () :Integer[ktInt32] dir=stdcall owner=IUnknown",
          "type UnitEntryTable kind=ktArrayStat", "var HeapAllocFlags :Word[ktUInt16]",
          "func FindClassHInstance (ClassType: TClass[ktClassRef]) :LongInt[ktInt32]", "type OleVariant kind=ktUnknown"}},
        {"D4", "D4", 347, 0, {50, 60, 48, 2, 82, 36, 42, 27}, false, true, true, false, false, true,
         {"proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: LongInt[ktInt32]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const vtInt64 kind=ktUnknown value intr", "type HRESULT kind=ktUInt32",
          "method SafeCallException (ExceptObject: TObject[ktClass]; ExceptAddr: Pointer[ktPointer]) "
          ":HRESULT[ktUInt32] dir=virtual owner=TObject",
          "method BeforeDestruction () dir=override owner=TInterfacedObject",
          "field FRefCount :Integer[ktInt32] owner=TInterfacedObject", "func RaiseList () :Pointer[ktPointer]",
          "var EmptyParam", "func GetMemory (Size: Integer[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory",
          "proc DoubleToComp (adouble: Double[ktFloat]; var result: Comp[ktFloat]) dir=cdecl"}},
        {"D5", "D5", 358, 0, {52, 61, 50, 2, 82, 38, 42, 31}, false, true, true, false, false, true,
         {"const varStrArg kind=ktUnknown value intr", "type HRESULT kind=ktInt32",
          "method NewInstance () :TObject[ktClass] dir=override owner=TInterfacedObject",
          "var JITEnable :Byte[ktUInt8]", "field Proc :TModuleUnloadProcLW[ktProceduralType] owner=TModuleUnloadRec",
          "proc EnumModules (Func: TEnumModuleFunc[ktProceduralType]; Data: Pointer[ktPointer]) dir=overload",
          "proc EnumModules (Func: TEnumModuleFuncLW[ktProceduralType]; Data: Pointer[ktPointer]) dir=overload",
          "func FindHInstance (Address: Pointer[ktPointer]) :LongWord[ktUInt32]"}},
        {"D6", "D6", 614, 0, {52, 127, 130, 2, 172, 41, 46, 44}, false, true, true, false, true, true,
         {"var DllProcEx dir=absolute", "type PackageInfo kind=ktUnknown", "type PackageInfo kind=ktPointer",
          "method QueryInterface (const IID: TGUID[ktRecord]; uout Obj) :HRESULT[ktInt32] dir=stdcall owner=IInterface",
          "method QueryInterface (const IID: TGUID[ktRecord]; uout Obj) :HRESULT[ktInt32] dir=stdcall,virtual "
          "owner=TContainedObject",
          "field VDate :TDateTime[ktFloat] owner=TVarData", "field VarClear owner=TVariantManager",
          "var envp :PPChar[ktPointer] dir=platform",
          // The type that the first type of that name gives.
          "field InitTable :PackageInfo[ktUnknown] owner=TInitContext",
          "func LoadResourceModule (ModuleName: PChar[ktPAnsiChar]; CheckOwner: Boolean[ktBoolean] = default) "
          ":LongWord[ktUInt32]",
          "const reSafeCallError kind=ktUnknown owner=TRuntimeError intr", "proc SetLastError (ErrorCode: Integer[ktInt32]) dir=stdcall"}},
        {"D7", "D7", 627, 0, {58, 128, 132, 2, 176, 41, 46, 44}, false, true, true, false, true, true,
         {"var CoverageLibraryName :[ktArrayDyn]", "const PtrToNil kind=ktUnknown intr",
          "const vmtParent kind=ktUnknown value intr", "const vmtCreateObject kind=ktUnknown intr",
          "field VError :HRESULT[ktInt32] owner=TVarData", "field RawData :[ktArrayDyn] owner=TVarData",
          "field ModName :PChar[ktPAnsiChar] owner=TCVModInfo", "var VarToWStrProc",
          "proc GetVariantManager (var VarMgr: TVariantManager[ktRecord]) dir=deprecated",
          "func IsVariantManagerSet () :Boolean[ktBoolean] dir=deprecated",
          "proc Error (errorCode: TRuntimeError[ktEnum])"}},
        // Its two slot rows are counted among its 646 rows.
        {"D2005Win", "D2005Win", 646, 2, {58, 128, 133, 2, 177, 42, 60, 44}, false, true, true, false, true, true,
         {"var CoverageLibraryName :[ktArrayDyn]", "const RTLVersion kind=ktUnknown value intr",
          "method _Create (Instance: TObject[ktClass]) owner=TClassHelperBase",
          "field UserData :Pointer[ktPointer] owner=TCVModInfo",
          "func Random (const ARange: Integer[ktInt32]) :Integer[ktInt32] dir=overload",
          "func Sqrt (const X: Extended[ktFloat]) :Extended[ktFloat]",
          "proc Move (uconst Source; uvar Dest; Count: Integer[ktInt32]) slot=Move",
          "func Pos (const substr: WideString[ktWideString]; const str: WideString[ktWideString]) "
          ":Integer[ktInt32] dir=overload",
          "const reIntfCastError kind=ktUnknown owner=TRuntimeError intr"}},
        // D8NET runs the table of D2005NET.
        {"D8NET", "D2005NET", 642, 2, {54, 128, 136, 2, 176, 42, 58, 44}, false, true, true, false, true, true,
         {"type Variant kind=ktUnknown", "type Comp kind=ktUnknown", "field VCurrency owner=TVarData",
          "field VCurrency :PCurrency[ktPointer] owner=TVarRec", "const sLineBreak kind=ktUnknown intr",
          "func GetLastError () :Integer[ktInt32]", "proc SetLastError (ErrorCode: Integer[ktInt32])",
          // Comp is declared one row later; the name still finds it, not an unrelated type.
          "func CompToDouble (Value: Comp[ktUnknown]) :Double[ktFloat] dir=cdecl",
          "proc CurrencyToComp (Value: Currency[ktUnknown]; var Result: Comp[ktUnknown]) dir=cdecl",
          "field DLLInitState :Byte[ktUInt8] owner=TInitContext"}},
        {"D2005NET", "D2005NET", 642, 2, {54, 128, 136, 2, 176, 42, 58, 44}, false, true, true, false, true, true,
         {"type Variant kind=ktUnknown", "type Comp kind=ktUnknown", "field VCurrency owner=TVarData",
          "field VCurrency :PCurrency[ktPointer] owner=TVarRec", "const sLineBreak kind=ktUnknown intr",
          "func GetLastError () :Integer[ktInt32]", "proc SetLastError (ErrorCode: Integer[ktInt32])",
          // Comp is declared one row later; the name still finds it, not an unrelated type.
          "func CompToDouble (Value: Comp[ktUnknown]) :Double[ktFloat] dir=cdecl",
          "proc CurrencyToComp (Value: Currency[ktUnknown]; var Result: Comp[ktUnknown]) dir=cdecl",
          "field DLLInitState :Byte[ktUInt8] owner=TInitContext"}},
        {"D2006Win", "D2006Win", 701, 6, {61, 136, 143, 2, 192, 42, 69, 50}, true, true, true, true, true, true,
         {"const RTLVersion kind=ktUnknown value intr", "const NumSmallBlockTypes kind=ktUnknown value intr",
          "field OleVarFromInt64 owner=TVariantManager", "field AllocMem owner=TMemoryManagerEx",
          "const csSysReserved kind=ktUnknown owner=TChunkStatus intr",
          "proc GetMemoryManager (var MemMgr: TMemoryManager[ktRecord]) dir=deprecated,overload",
          "proc SetMemoryManager (const MemMgrEx: TMemoryManagerEx[ktRecord]) dir=overload",
          "func AllocMem (Size: Cardinal[ktUInt32]) :Pointer[ktPointer] slot=AllocMem",
          "func GetHeapStatus () :THeapStatus[ktRecord] dir=deprecated,platform",
          "var SystemThreadEndProc :TSystemThreadEndProc[ktProceduralType]",
          "proc SetMultiByteConversionCodePage (CodePage: Integer[ktInt32])"}},
        {"D2006NET", "D2006NET", 684, 6, {55, 136, 144, 2, 191, 42, 62, 46}, true, true, true, true, true, true,
         {"func AllocMem (Size: Cardinal[ktUInt32]) :Pointer[ktPointer] slot=AllocMem", "type Currency kind=ktUnknown",
          "var ReportMemoryLeaksOnShutdown :Boolean[ktBoolean]", "field RegisterExpectedMemoryLeak owner=TMemoryManagerEx",
          "const mba16Byte kind=ktUnknown owner=TMinimumBlockAlignment intr", "proc EndThread (ExitCode: Integer[ktInt32])",
          "func GetLastError () :Integer[ktInt32]"}},
        {"D2007Win", "D2007Win", 702, 6, {62, 136, 143, 2, 192, 42, 69, 50}, true, true, true, true, true, true,
         {"var NeverSleepOnMMThreadContention :Boolean[ktBoolean]", "var AllocMemCount :Integer[ktInt32] dir=deprecated",
          "func GetLastError () :Integer[ktInt32] dir=stdcall", "func ShareMemoryManager () :Boolean[ktBoolean]",
          "method Free () owner=TObject slot=Free", "type TMethod kind=ktRecord"}},
        {"D2007NET", "D2007NET", 685, 6, {56, 136, 144, 2, 191, 42, 62, 46}, true, true, true, true, true, true,
         {"var NeverSleepOnMMThreadContention :Boolean[ktBoolean]", "type Variant kind=ktUnknown",
          "type TInterfacedObject kind=ktClass owner=TObject", "const sLineBreak kind=ktUnknown intr",
          "proc SetLastError (ErrorCode: Integer[ktInt32])"}},
        {"D2009Win", "D2009Win", 844, 6, {69, 147, 172, 2, 210, 82, 96, 60}, true, true, true, true, true, true,
         {"type Int8 kind=ktInt8", "const varUString kind=ktUnknown value intr", "method ClassName () :[ktUnicodeString] owner=TObject",
          "method Equals (Obj: TObject[ktClass]) :Boolean[ktBoolean] dir=virtual owner=TObject",
          "type TWaitingThread kind=ktRecord outer=TMonitor",
          "method Enter (AObject: TObject[ktClass]; Timeout: Cardinal[ktUInt32]) :Boolean[ktBoolean] dir=overload owner=TMonitor",
          // The generic instance text finds the generic type, not the type declared last.
          "method GetEnumerator () :IEnumerator<1>[ktInterface] owner=IEnumerable<1>",
          "method GetCurrent () :T[ktUnknown] owner=IEnumerator<1>", "field PkgLoaderLock :Pointer[ktPointer] owner=TInitContext",
          "func UTF8ToString (const S: [ktArrayDyn]) :UnicodeString[ktUnicodeString] dir=overload",
          "proc SetCodePage (var S: RawByteString[ktAnsiString]; CodePage: Word[ktUInt16]; Convert: Boolean[ktBoolean] = default)",
          "const reNoMonitorSupport kind=ktUnknown owner=TRuntimeError intr"}},
        {"D2010Win", "D2010Win", 924, 6, {73, 160, 193, 2, 238, 82, 105, 65}, true, true, true, true, true, true,
         {"type TArray<1> kind=ktArrayDyn gen=1", "const DefaultFieldRttiVisibility kind=ktUnknown intr",
          "type TCustomAttribute kind=ktClass owner=TObject", "field TypeInfo :TPackageTypeInfo[ktRecord] owner=PackageInfoTable",
          "func GetDynaMethod (vmt: TClass[ktClassRef]; selector: SmallInt[ktInt16]) :Pointer[ktPointer]",
          "field ThreadID :LongWord[ktUInt32] owner=TInitContext",
          "func GetLocaleOverride (AppName: UnicodeString[ktUnicodeString]) :UnicodeString[ktUnicodeString]",
          "field hmod :HMODULE[ktUInt32] owner=ImgDelayDescr", "proc UnloadDelayLoadedDLL (szDll: PAnsiChar[ktPAnsiChar]) dir=stdcall"}},
        // Its table stores no TMethod and no TInterfacedObject slot; both are filled from the types it declares.
        {"DXEWin", "DXEWin", 966, 4, {72, 164, 206, 2, 250, 91, 110, 67}, true, true, true, true, true, true,
         {"type HINST kind=ktUnknown", "method Equal (const Left: TGUID[ktRecord]; const Right: TGUID[ktRecord]) :Boolean[ktBoolean] owner=TGUID",
          "type TSpinLock kind=ktRecord outer=TMonitor", "field FQueueLock :TSpinLock[ktRecord] owner=TMonitor",
          "method Wait (ALock: PMonitor[ktPointer]; Timeout: Cardinal[ktUInt32]) :Boolean[ktBoolean] dir=overload owner=TMonitor",
          "var MainThreadID :TThreadID[ktUInt32]", "field WaitOrSignalObject owner=TMonitorSupport",
          "proc UniqueString (var Str: UnicodeString[ktUnicodeString]) dir=overload",
          "func Pos (const SubStr: ShortString[ktShortString]; const Str: ShortString[ktShortString]) :Integer[ktInt32] dir=overload",
          "const rePlatformNotImplemented kind=ktUnknown owner=TRuntimeError intr",
          "func GetLocaleOverride (const AppName: UnicodeString[ktUnicodeString]) :UnicodeString[ktUnicodeString]"}},
    };
    // The vector is a function-local static, built on the first call and kept until the program
    // ends, so the reference stays valid after the return and later calls get the same object.
    // Building it on demand also means that it is ready whenever the instantiation below asks for
    // it, whatever order the static objects of other source files are set up in. Returning a local
    // that is not static by reference would leave the caller with a dangling one.
    return facts;
}

using SystemTableOfTarget = tables::TSystemTableTest<SystemFacts>;

// The body runs once for each entry, with GetParam giving the facts of the current target. The
// comparing is done in ExpectSystemTableFacts, which both takes the expected facts and reads the
// loaded environment through Globals. Globals is dereferenced here, so it has to be set before the
// body starts. As the call is the only statement, a fatal assertion that leaves the helper early
// skips nothing else in this test, and the other targets still run as tests of their own. The
// alias above becomes the suite name, so renaming it changes the names that test filters match.
TEST_P(SystemTableOfTarget, LoadsItsRowsElementsSlotsAndSamples) { tables::ExpectSystemTableFacts(GetParam(), *Globals); }

// Without this instantiation the parameterized test would have no targets to run on. ValuesIn
// copies the entries, so the tests do not depend on the vector afterwards. The lambda names each
// test by its target instead of its index, which gives
// BP7ToXE/SystemTableOfTarget.LoadsItsRowsElementsSlotsAndSamples/D8NET, and moving an entry does
// not rename the others. GoogleTest wants these names to be unique, not empty and made of letters,
// digits and underscores. That is why the target is used and not the table: D8NET and D2005NET
// share a table name and would collide.
INSTANTIATE_TEST_SUITE_P(BP7ToXE, SystemTableOfTarget, ::testing::ValuesIn(Facts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
