#pragma once
// The parser options of a project: compiler target, build configuration,
// search and exclusion folders, unit aliases, defines, compiler switches,
// $IF expressions taken as true, unit scopes and which files are parsed.
// Stored in the sections "General", "Project" and "Parser" of a project file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "source/SwitchList.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TMemIniFile;

// Whether form files are parsed along with the source files.
enum class TSourceDfmMode : std::uint8_t { fpFormAndCode, fpOnlyCode };

// Which units are parsed: all, the main file and the units it uses directly, or the main file alone.
enum class TFilesParsed : std::uint8_t { fpAllFiles, fpOnlyMainFileAndRef, fpOnlyMainFile };

inline constexpr const char* DefaultUnitAliases =
    "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
inline constexpr const char* DefaultDotNetUnitAliases =
    "WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
// Unit scopes a project from XE2 (64-bit) on gets when it names none.
inline constexpr const char* DefaultNamespaces = "System;Winapi;Vcl;Xml;Data;Datasnap;Web;Soap";

// The switch state every module starts from when the project changes nothing.
inline constexpr std::string_view DefaultSwitchLines[] = {
    "A+", "ALLOWBIND ON", "ALLOWISOLATION ON", "C+", "B-", "CODEALIGN 0", "COMPATIBLELITERALS OFF",
    "D-", "YD", "DENYPACKAGEUNIT OFF", "DUPLICATEENABLE OFF", "DYNAMICBASE ON", "EXCESSPRECISION ON",
    "EXTENDEDCOMPATIBILITY OFF", "X+", "F-", "G+", "HIGHCHARUNICODE OFF", "HIGHENTROPYVA ON",
    "HINTS ON", "I+", "IMPLICITBUILD ON", "INLINE ON", "LARGEADDRESSAWARE OFF", "LEGACYIFEND OFF",
    "L-", "H+", "Z-", "NATIVE_CPP_INTERFACES OFF", "N+", "E-", "NXCOMPAT ON", "OBJEXPORTALL OFF",
    "OLDTYPELAYOUT OFF", "P+", "O+", "Q-", "POINTERMATH OFF", "R-", "REALCOMPATIBILITY OFF", "Y-",
    "RUNONLY OFF", "U-", "SCOPEDENUMS OFF", "K-", "S-", "W-", "STRONGLINKTYPES OFF",
    "TEXTBLOCK NATIVE", "TSAWARE ON", "T-", "M-", "VARPROPSETTER OFF", "V+", "WARNINGS ON",
    "WEAKLINKRTTI OFF", "WEAKPACKAGEUNIT OFF", "J-", "ZEROBASEDSTRINGS OFF",
    "WARN SYMBOL_DEPRECATED ON", "WARN SYMBOL_LIBRARY ON", "WARN SYMBOL_PLATFORM ON",
    "WARN SYMBOL_EXPERIMENTAL ON", "WARN UNIT_LIBRARY ON", "WARN UNIT_PLATFORM ON",
    "WARN UNIT_DEPRECATED ON", "WARN UNIT_EXPERIMENTAL ON", "WARN HRESULT_COMPAT ON",
    "WARN HIDING_MEMBER ON", "WARN HIDDEN_VIRTUAL ON", "WARN GARBAGE ON", "WARN BOUNDS_ERROR ON",
    "WARN ZERO_NIL_COMPAT ON", "WARN STRING_CONST_TRUNCED ON", "WARN FOR_LOOP_VAR_VARPAR ON",
    "WARN TYPED_CONST_VARPAR ON", "WARN ASG_TO_TYPED_CONST ON", "WARN CASE_LABEL_RANGE ON",
    "WARN FOR_VARIABLE ON", "WARN CONSTRUCTING_ABSTRACT ON", "WARN COMPARISON_FALSE ON",
    "WARN COMPARISON_TRUE ON", "WARN COMPARING_SIGNED_UNSIGNED ON",
    "WARN COMBINING_SIGNED_UNSIGNED ON", "WARN UNSUPPORTED_CONSTRUCT ON", "WARN FILE_OPEN ON",
    "WARN FILE_OPEN_UNITSRC ON", "WARN BAD_GLOBAL_SYMBOL ON", "WARN DUPLICATE_CTOR_DTOR ON",
    "WARN INVALID_DIRECTIVE ON", "WARN PACKAGE_NO_LINK ON", "WARN PACKAGED_THREADVAR ON",
    "WARN IMPLICIT_IMPORT ON", "WARN HPPEMIT_IGNORED ON", "WARN NO_RETVAL ON",
    "WARN USE_BEFORE_DEF ON", "WARN FOR_LOOP_VAR_UNDEF ON", "WARN UNIT_NAME_MISMATCH ON",
    "WARN NO_CFG_FILE_FOUND ON", "WARN IMPLICIT_VARIANTS ON", "WARN UNICODE_TO_LOCALE ON",
    "WARN LOCALE_TO_UNICODE ON", "WARN IMAGEBASE_MULTIPLE ON", "WARN SUSPICIOUS_TYPECAST ON",
    "WARN PRIVATE_PROPACCESSOR ON", "WARN UNSAFE_TYPE ON", "WARN UNSAFE_CODE ON",
    "WARN UNSAFE_CAST ON", "WARN OPTION_TRUNCATED ON", "WARN WIDECHAR_REDUCED ON",
    "WARN DUPLICATES_IGNORED ON", "WARN MESSAGE_DIRECTIVE ON", "WARN TYPEINFO_IMPLICITLY_ADDED ON",
    "WARN RLINK_WARNING ON", "WARN IMPLICIT_STRING_CAST ON", "WARN IMPLICIT_STRING_CAST_LOSS ON",
    "WARN EXPLICIT_STRING_CAST ON", "WARN EXPLICIT_STRING_CAST_LOSS ON", "WARN CVT_WCHAR_TO_ACHAR ON",
    "WARN CVT_NARROWING_STRING_LOST ON", "WARN CVT_ACHAR_TO_WCHAR ON",
    "WARN CVT_WIDENING_STRING_LOST ON", "WARN LOST_EXTENDED_PRECISION ON", "WARN LNKDFM_NOTFOUND ON",
    "WARN IMMUTABLE_STRINGS ON", "WARN MOBILE_DELPHI ON", "WARN UNSAFE_VOID_POINTER ON",
    "WARN IMPLICIT_INTEGER_CAST_LOSS ON", "WARN IMPLICIT_CONVERSION_LOSS ON",
    "WARN COMBINING_SIGNED_UNSIGNED64 ON", "WARN UNKNOWN_CUSTOM_ATTRIBUTE ON",
    "WARN XML_WHITESPACE_NOT_ALLOWED ON", "WARN XML_UNKNOWN_ENTITY ON",
    "WARN XML_INVALID_NAME_START ON", "WARN XML_INVALID_NAME ON", "WARN XML_EXPECTED_CHARACTER ON",
    "WARN XML_CREF_NO_RESOLVE ON", "WARN XML_NO_PARM ON", "WARN XML_NO_MATCHING_PARM ON",
};

// Clears the list and fills it with the default switch state.
void SetDefaultSwitches(TSwitchList& switches);

struct TParserOptions {
    TCompilerVersion Compiler = kDefaultCompiler;
    std::string BuildConfig;
    TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
    std::string MainSourcePath;
    bool ProjSettingsMode = true;
    std::string SearchDirs;          // ";"-separated; "<+>" after a folder takes its subfolders too
    std::string ExcludedSearchDirs;  // same form
    std::string ExcludedFiles = "System.pas";
    bool AppendDelphiBrowsingPath = false;
    bool AppendDelphiLibPath = false;
    std::string GlobUnitAliases = DefaultUnitAliases;
    std::string GlobDefines;
    // Shared between copies of the record (CopyTo copies the content instead).
    std::shared_ptr<TSwitchList> GlobSwitches;
    std::string ExcludedReportDirs = "$(BDS)<+>";
    std::string IFExpressions;
    std::string Namespaces;
    bool AllowMultiByte = false;
    bool BreakOnMissingInc = false;
    std::string DefaultNamespace;
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    bool CompleteParsing = false;

    // Gives the record a new, empty switch list of its own.
    void CreateSwitchList();
    // Every field to its default; MainSourcePath only when asked. Creates the
    // switch list when there is none.
    void SetDefaults(bool resetMainSourcePath);
    // Every field into Dest; the switches are copied into Dest's own list.
    void CopyTo(TParserOptions& dest) const;

    // Reads the sections "General", "Project" and "Parser"; absent keys take
    // their defaults, values outside an enumeration too. Call SetDefaults first:
    // the switch keys change single settings of the list in place.
    void ReadFromIni(const TMemIniFile& ini, bool readMainSourcePath);
    // Writes the same keys (MainSourcePath only when asked) and removes switch
    // keys an earlier, longer list left behind.
    void WriteToIni(TMemIniFile& ini, bool writeMainSourcePath) const;
};

}  // namespace orl
