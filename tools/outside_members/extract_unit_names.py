#!/usr/bin/env python3
"""Writes the table of the names that run-time library units a run usually
does not parse declare in their interfaces (predefined/data/outside/units.tbl)
from Debian's fpc-source, which declares units of the same names.

    tools/outside_members/extract_unit_names.py [fpc source root] > units.tbl

Rows, words set apart by blanks:
    unit <name> [<other name> ...]   the units whose names follow (Math and System.Math)
    <name>                           a type, constant, variable or routine of those units

A unit of the run that names one of these units after another unit in its
uses lists sees that unit's name, not the earlier one's: the table tells the
parser which earlier names are hidden. Only units whose interfaces Free
Pascal declares much as Delphi does are listed, and names Free Pascal alone
declares are left out (DELPHI_LACKS), so that no Delphi name is hidden by
one its unit does not have."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from extract_types import KEYWORDS, is_name, skip_structure, tokens_of, type_text  # noqa: E402

FPC = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fpcsrc/3.2.2"

UNITS = [
    (["Rtti", "System.Rtti"], [FPC + "/packages/rtl-objpas/src/inc/rtti.pp"]),
    (["Math", "System.Math"], [FPC + "/rtl/objpas/math.pp"]),
    (["StrUtils", "System.StrUtils"], [FPC + "/packages/rtl-objpas/src/inc/strutils.pp"]),
    (["DateUtils", "System.DateUtils"], [FPC + "/packages/rtl-objpas/src/inc/dateutils.pp",
                                         FPC + "/packages/rtl-objpas/src/inc/dateutil.inc"]),
    (["Variants", "System.Variants"], [FPC + "/packages/rtl-objpas/src/inc/variants.pp"]),
    (["TypInfo", "System.TypInfo"], [FPC + "/rtl/objpas/typinfo.pp"]),
    (["Types", "System.Types"], [FPC + "/rtl/objpas/types.pp"]),
]

# Names of these Free Pascal units that Delphi's units of the same names do
# not declare, by lower-case name.
DELPHI_LACKS = {name: set(words.lower().split()) for name, words in {
    "Rtti": """TFunctionCallCallback TFunctionCallFlag TFunctionCallFlags TFunctionCallParameterInfo
        TFunctionCallParameter TFunctionCallParameterArray TFunctionCallProc TFunctionCallMethod
        TFunctionCallManager TFunctionCallManagerArray TCallConvSet SetFunctionCallManager
        SetFunctionCallManagers GetFunctionCallManager GetFunctionCallManagers CreateCallbackProc
        CreateCallbackMethod OpenArrayToDynArrayValue TMethodImplementationCallbackMethod
        TMethodImplementationCallbackProc TInterfaceType SErrInvokeNotImplemented SErrInvokeResultTypeNoValue
        SErrInvokeFailed SErrMethodImplCreateFailed SErrCallbackNotImplemented SErrCallConvNotSupported
        SErrTypeKindNotSupported SErrCallbackHandlerNil SErrMissingSelfParam""",
    "Math": """Float MinFloat MaxFloat PFloat PInteger ArCosH ArSinH ArTanH Ceil64 Floor64""",
    "StrUtils": """NaturalCompareText WordDelimiters SErrAmountStrings TStringSeachOption TSoundexIntLength
        TCompareTextProc TRomanConversionStrictness SInvalidRomanNumeral IsEmptyStr DelSpace DelChars DelSpace1
        Tab2Space NPos RPosEx RPos AddChar AddCharR PadLeft PadRight PadCenter Copy2Symb Copy2SymbDel Copy2Space
        Copy2SpaceDel AnsiProperCase WordCount WordPosition ExtractWord ExtractWordPos ExtractDelimited
        ExtractSubstr IsWordPresent FindPart IsWild XorString XorEncode XorDecode GetCmdLineArg Numb2USA Hex2Dec
        Hex2Dec64 Dec2Numb Numb2Dec IntToBin IntToRoman TryRomanToInt RomanToInt RomanToIntDef BinToHex HexToBin
        DigitChars Brackets StdWordDelims StdSwitchChars PosSet PosSetEx Removeleadingchars RemoveTrailingChars
        RemovePadChars TrimLeftSet TrimRightSet TrimSet SizeIntArray FindMatchesBoyerMooreCaseSensitive
        FindMatchesBoyerMooreCaseInSensitive TStringReplaceAlgorithm StringReplace TRawByteStringArray
        TUnicodeStringArray SplitCommandLine""",
    "DateUtils": """DateTimeToMac MacToDateTime UnixTimeStampToMac MacTimeStampToUnix DateTimeToDosDateTime
        DosDateTimeToDateTime UniversalTimeToLocal LocalTimeToUniversal ScanDateTime TryISOStrToDate
        TryISOStrToTime TryISOStrToDateTime TryISOTZStrToTZOffset ISO8601ToDateDef PeriodBetween""",
    "Variants": """VarToUnicodeStr VarToUnicodeStrDef VarCopyNoInd PackVarCreation OleVariantInt64AsDouble
        __DEBUG_VARIANTS GetPropValue SetPropValue GetVariantProp SetVariantProp""",
    "TypInfo": """tkAString tkQWord tkInterfaceRaw tkHelper tkFile tkSString tkBool tkUChar TSubRegister
        TRegisterType ShortStringBase PParameterLocation TParameterLocation PParameterLocations
        TParameterLocations PVmtFieldClassTab TVmtFieldClassTab PVmtFieldEntry TVmtFieldEntry PVmtFieldTable
        TVmtFieldTable PInitManagedField TInitManagedField PVmtMethodParam TVmtMethodParam PIntfMethodEntry
        TIntfMethodEntry PIntfMethodTable TIntfMethodTable PVmtMethodEntry TVmtMethodEntry PVmtMethodTable
        TVmtMethodTable TRecOpOffsetEntry TRecOpOffsetTable PRecOpOffsetTable PRecInitData TRecInitData
        PInterfaceRawData TInterfaceRawData TProcInfoProc AlignTypeData AlignTParamFlags AlignPTypeInfo
        GetUnicodeStrProp SetUnicodeStrProp GetRawbyteStrProp SetRawByteStrProp GetRawInterfaceProp
        SetRawInterfaceProp AddEnumElementAliases RemoveEnumElementAliases GetEnumeratedAliasValue DotSep
        OnGetPropValue OnSetPropValue OnGetVariantprop OnSetVariantprop DerefTypeInfoPtr TGetPropValue
        TSetPropValue TGetVariantProp TSetVariantProp""",
    "Types": """PDisplay PEvent TXrmOptionDescRec XrmOptionDescRec PXrmOptionDescRec Widget WidgetClass ArgList
        Region TArray4IntegerType TagSize TagPoint LARGE_INT LARGE_UINT LargeUint PLargeuInt TQWordDynArray
        TCompDynArray""",
}.items()}

ROUTINES = ("function", "procedure")


def declared_only(toks, k):
    """Whether a class or interface's ancestor list at k ends its declaration (EFoo = class(Exception);)."""
    if toks[k] != "(":
        return False
    _, k = type_text(toks, k + 1, {")"})
    return k + 1 < len(toks) and toks[k + 1] == ";"


def interface_names(paths):
    """The names the files' interface sections declare at unit level, in order."""
    found, seen = [], set()

    def note(name):
        name = name.lstrip("&")
        low = name.lower()
        if low not in seen and low not in KEYWORDS:
            seen.add(low)
            found.append(name)

    for path in paths:
        if not os.path.exists(path):
            continue
        toks = tokens_of(path)
        section, k = None, 0
        # A unit file's names start after its "interface"; an include file's at once.
        if path.endswith((".pp", ".pas")):
            while k < len(toks) and toks[k].lower() != "interface":
                k += 1
            k += 1
        while k < len(toks):
            t, low = toks[k], toks[k].lower()
            if low == "implementation":
                break
            if low == "uses":
                _, k = type_text(toks, k + 1, {";"})
                k += 1
                continue
            if low in ("const", "var", "type", "resourcestring", "threadvar"):
                section = low
                k += 1
                continue
            if low in ROUTINES or low == "operator":
                if low in ROUTINES and k + 1 < len(toks) and is_name(toks[k + 1]) and \
                        (k + 2 >= len(toks) or toks[k + 2] != "."):
                    note(toks[k + 1])
                k += 2
                if k < len(toks) and toks[k] == "(":
                    _, k = type_text(toks, k + 1, {")"})
                    k += 1
                _, k = type_text(toks, k, {";"})
                k += 1
                section = None
                continue
            if section is None or not is_name(t) or low in KEYWORDS:
                k += 1
                continue
            if section == "type" and k + 1 < len(toks) and toks[k + 1] in ("=", "<"):
                note(t)
                j = k + 1
                if toks[j] == "<":
                    _, j = type_text(toks, j + 1, {">"})
                    j += 1
                j += 1
                if j < len(toks) and toks[j].lower() == "type":
                    j += 1
                if j < len(toks) and toks[j].lower() == "packed":
                    j += 1
                if j + 1 < len(toks) and toks[j].lower() in ("class", "record", "object", "interface",
                                                              "dispinterface") and \
                        toks[j + 1].lower() != "of" and toks[j + 1] != ";" and not declared_only(toks, j + 1):
                    k = skip_structure(toks, j)
                    continue
                _, k = type_text(toks, j, {";"})
                k += 1
                continue
            if section in ("const", "resourcestring") and k + 1 < len(toks) and toks[k + 1] in ("=", ":"):
                note(t)
                _, k = type_text(toks, k + 2, {";"})
                k += 1
                continue
            if section in ("var", "threadvar") and k + 1 < len(toks) and toks[k + 1] in (",", ":"):
                note(t)
                j = k + 1
                while j + 1 < len(toks) and toks[j] == ",":
                    note(toks[j + 1])
                    j += 2
                _, k = type_text(toks, j, {";"})
                k += 1
                continue
            k += 1
    return found


def main():
    print("# Names declared by run-time library units, by")
    print("# tools/outside_members/extract_unit_names.py from Debian's fpc-source.")
    for names, paths in UNITS:
        lacks = DELPHI_LACKS.get(names[0], set())
        print("unit " + " ".join(names))
        for name in interface_names(paths):
            if name.lower() not in lacks:
                print(name)


if __name__ == "__main__":
    main()
