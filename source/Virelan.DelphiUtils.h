#pragma once
// Compiler targets: the 127 versions and platforms the parser can be set to,
// and every fact the engine derives from a target. The per-target table below
// (its rows in CompilerTargetRows.def) is the only place that lists targets;
// everything else, the programs' target lists included, asks it.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orl {

// The ordinal is stored in project files, so the order is a data format:
// never insert, remove or reorder values.
enum class TCompilerVersion : std::uint8_t {
    BP7,  // 0
    D1,  // 1
    D2,  // 2
    D3,  // 3
    D4,  // 4
    D5,  // 5
    D6,  // 6
    D7,  // 7
    D8NET,  // 8
    D2005Win, D2005NET,  // 9-10
    D2006Win, D2006NET,  // 11-12
    D2007Win, D2007NET,  // 13-14
    D2009Win,  // 15
    D2010Win,  // 16
    DXEWin,  // 17
    DXE2Win32, DXE2Win64, DXE2OSX,  // 18-20
    DXE3Win32, DXE3Win64, DXE3OSX,  // 21-23
    DXE4Win32, DXE4Win64, DXE4OSX, DXE4iOSDev, DXE4iOSSim,  // 24-28
    DXE5Win32, DXE5Win64, DXE5OSX, DXE5iOSDev, DXE5iOSSim, DXE5Android,  // 29-34
    DXE6Win32, DXE6Win64, DXE6OSX, DXE6iOSDev, DXE6iOSSim, DXE6Android,  // 35-40
    DXE7Win32, DXE7Win64, DXE7OSX, DXE7iOSDev, DXE7iOSSim, DXE7Android,  // 41-46
    DXE8Win32, DXE8Win64, DXE8OSX, DXE8iOSDev, DXE8iOSDev64, DXE8iOSSim, DXE8Android,  // 47-53
    D10Win32, D10Win64, D10OSX, D10iOSDev, D10iOSDev64, D10iOSSim, D10Android,  // 54-60
    D101Win32, D101Win64, D101OSX, D101iOSDev, D101iOSDev64, D101iOSSim, D101Android,  // 61-67
    // 68-75
    D102Win32, D102Win64, D102OSX, D102iOSDev, D102iOSDev64, D102iOSSim, D102Android, D102Linux64,
    // 76-85
    D103Win32, D103Win64, D103OSX, D103iOSDev, D103iOSDev64, D103iOSSim, D103Android,
    D103Android64, D103Linux64, D103OSX64,
    // 86-95
    D104Win32, D104Win64, D104OSX, D104iOSDev, D104iOSDev64, D104iOSSim, D104Android,
    D104Android64, D104Linux64, D104OSX64,
    // 96-106
    D11Win32, D11Win64, D11OSX, D11iOSDev, D11iOSDev64, D11iOSSim64, D11Android, D11Android64,
    D11Linux64, D11OSX64, D11OSXARM64,
    // 107-117
    D12Win32, D12Win64, D12OSX, D12iOSDev, D12iOSDev64, D12iOSSim64, D12Android, D12Android64,
    D12Linux64, D12OSX64, D12OSXARM64,
    // 118-126
    D13Win32, D13Win64, D13iOSDev64, D13iOSSim64, D13Android, D13Android64, D13Linux64, D13OSX64,
    D13OSXARM64,
};

inline constexpr int CompilerVersionCount = 127;

constexpr int Ordinal(TCompilerVersion version) { return static_cast<int>(version); }

// The target wherever none is chosen: the project options' default, a run's
// settings before the options are applied, and the source layer outside a run.
inline constexpr TCompilerVersion kDefaultCompiler = TCompilerVersion::D13Win64;

// The kind of a source file, carried by each source module.
enum class TDelphiSourceFileType : std::uint8_t { sfNone, sfUnit, sfProject, sfPackage };

// Platform part of a target's name. `Win` is the Win32 platform of 2005 to XE,
// `None` the targets before Delphi 8, which name no platform.
enum class TPlatformSuffix : std::uint8_t {
    None, Win, NET, Win32, Win64, OSX, OSX64, OSXARM64,
    iOSDev, iOSDev64, iOSSim, iOSSim64, Android, Android64, Linux64,
};

struct TCompilerTargetInfo {
    TCompilerVersion Version;
    const char* Ident;          // the enumeration name, e.g. "D13Win64"
    const char* VersionLabel;   // version as display names show it: "2007", "XE4", "10.3"
    int VersionTenths;          // ten times CompilerVersion (and RTLVersion): 185 for 18.5
    const char* IdeVersion;     // IDE generation in registry keys and folders; nullptr: no IDE key
    TPlatformSuffix Suffix;
    // Predefined conditional symbols in the order they are added; "VER" stands
    // for the target's own version symbol.
    const char* Symbols;
    // What the programs show of the target: the parser options page's target
    // list and the console's "/C" codes.
    bool Offered;               // the options page offers it
    const char* SwitchCode;     // the code after "/C", in capitals
    bool CodeListed;            // the usage text lists the code
    const char* CodeDescription;  // the usage text's description of the code
};

namespace target_symbols {

inline constexpr char kBP7[] =
    "CPU86 CPU87 VER";
inline constexpr char kD1[] =
    "CPU386 VER WINDOWS";
inline constexpr char kD2[] =
    "CPU86 CPU87 VER WIN32";
inline constexpr char kD3[] =
    "CPU386 VER WIN32";
inline constexpr char kD6[] =
    "CPU386 CONDITIONALEXPRESSIONS MSWINDOWS VER WIN32";
inline constexpr char kD7[] =
    "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER WIN32";
inline constexpr char kD8NET[] =
    "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER";
inline constexpr char kD2007Win[] =
    "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER180 VER WIN32";
inline constexpr char kD2009Win[] =
    "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS UNICODE VER WIN32";
inline constexpr char kDXE2Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNICODE VER WIN32";
inline constexpr char kDXE4Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNDERSCOREIMPORTNAME UNICODE VER WIN32";
inline constexpr char kDXE8Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNDERSCOREIMPORTNAME UNICODE VER WIN32";
inline constexpr char kD10Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNDERSCOREIMPORTNAME UNICODE VER WEAKINTFREF WEAKREF WIN32";
inline constexpr char kD103Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNDERSCOREIMPORTNAME UNICODE WIN32 VER";
inline constexpr char kD12Win32[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNDERSCOREIMPORTNAME UNICODE WEAKINSTREF WIN32 VER";
inline constexpr char kDXE2Win64[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE VER WIN64";
inline constexpr char kDXE8Win64[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE VER WIN64";
inline constexpr char kD10Win64[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE VER WEAKINTFREF WEAKREF WIN64";
inline constexpr char kD103Win64[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE WIN64 VER";
inline constexpr char kD12Win64[] =
    "ASSEMBLER CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE WEAKINSTREF WIN64 VER";
inline constexpr char kDXE2OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNICODE VER";
inline constexpr char kDXE4OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER";
inline constexpr char kDXE8OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER";
inline constexpr char kD10OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD101OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS PIC POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD102OSX[] =
    "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE PC_MAPPED_EXCEPTIONS PIC POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER";
inline constexpr char kDXE4iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC EXTERNALLINKER IOS MACOS MACOS32 NATIVECODE NEXTGEN POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE5iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC ELF EXTERNALLINKER IOS MACOS MACOS32 NATIVECODE NEXTGEN POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE8iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER IOS MACOS MACOS32 NATIVECODE NEXTGEN POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD10iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER IOS IOS32 MACOS MACOS32 NATIVECODE NEXTGEN POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD103iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER IOS IOS32 MACOS MACOS32 NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD12iOSDev[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER IOS IOS32 LLVM MACOS MACOS32 NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE8iOSDev64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS MACOS NATIVECODE NEXTGEN POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD10iOSDev64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS IOS64 MACOS MACOS64 NATIVECODE NEXTGEN POSIX POSIX32 POSIX64 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD103iOSDev64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS IOS64 MACOS MACOS64 NATIVECODE NEXTGEN PIC POSIX POSIX32 POSIX64 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD12iOSDev64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS IOS64 LLVM MACOS MACOS64 NATIVECODE NEXTGEN PIC POSIX POSIX32 POSIX64 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE4iOSSim[] =
    "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC IOS MACOS MACOS32 NATIVECODE NEXTGEN PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE8iOSSim[] =
    "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC IOS MACOS MACOS32 NATIVECODE NEXTGEN PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD10iOSSim[] =
    "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC IOS IOS32 MACOS MACOS32 NATIVECODE NEXTGEN PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD102iOSSim[] =
    "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC IOS IOS32 MACOS MACOS32 NATIVECODE NEXTGEN PC_MAPPED_EXCEPTIONS PIC POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD11iOSSim64[] =
    "DCC VER IOS IOS64 NATIVECODE MACOS MACOS64 POSIX POSIX64 CPU64BITS CPUARM CPUARM64 EXTERNALLINKER UNICODE CONDITIONALEXPRESSIONS PIC WEAKREF WEAKINSTREF WEAKINTFREF LLVM";
inline constexpr char kDXE5Android[] =
    "ANDROID AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kDXE8Android[] =
    "ANDROID AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD10Android[] =
    "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD101Android[] =
    "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKREF WEAKINSTREF WEAKINTFREF";
inline constexpr char kD103Android[] =
    "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD11Android[] =
    "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD12Android[] =
    "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER LLVM NATIVECODE NEXTGEN PIC POSIX POSIX32 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD103Android64[] =
    "ANDROID ANDROID64 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD11Android64[] =
    "ANDROID ANDROID64 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER NATIVECODE PIC POSIX POSIX64 UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD12Android64[] =
    "ANDROID ANDROID64 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER LLVM NATIVECODE PIC POSIX POSIX64 UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD102Linux64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX LINUX64 NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD103Linux64[] =
    "CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX LINUX64 NATIVECODE PIC POSIX POSIX64 UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD12Linux64[] =
    "CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX LINUX64 LLVM NATIVECODE PIC POSIX POSIX64 UNICODE VER WEAKINTFREF WEAKREF";
inline constexpr char kD103OSX64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPU386 CPUX64 DCC ELF EXTERNALLINKER MACOS MACOS64 NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD11OSX64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPU386 CPUX64 DCC EXTERNALLINKER MACOS MACOS64 OSX OSX64 NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD12OSX64[] =
    "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPU386 CPUX64 DCC EXTERNALLINKER LLVM MACOS MACOS64 OSX OSX64 NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE VER WEAKINSTREF WEAKINTFREF WEAKREF";
inline constexpr char kD11OSXARM64[] =
    "DCC VER OSX OSX64 NATIVECODE MACOS MACOS64 POSIX POSIX64 CPU64BITS CPUARM CPUARM64 EXTERNALLINKER UNICODE CONDITIONALEXPRESSIONS PIC WEAKREF WEAKINSTREF WEAKINTFREF LLVM";

}  // namespace target_symbols

namespace detail {
using V = TCompilerVersion;
using S = TPlatformSuffix;
namespace symbols = target_symbols;
}  // namespace detail

inline constexpr std::array<TCompilerTargetInfo, CompilerVersionCount> CompilerTargets = [] {
    using namespace detail;
    return std::array<TCompilerTargetInfo, CompilerVersionCount>{{
#define ORL_TARGET(target, label, tenths, ide, platform, symbols_, offered, code, listed, description) \
    {V::target, #target, label, tenths, ide, S::platform, symbols::symbols_, offered, code, listed, description},
#include "source/CompilerTargetRows.def"
#undef ORL_TARGET
    }};
}();

// Each row must sit at its own ordinal.
static_assert([] {
    for (int i = 0; i < CompilerVersionCount; ++i)
        if (Ordinal(CompilerTargets[i].Version) != i) return false;
    return true;
}());

constexpr const TCompilerTargetInfo& TargetInfo(TCompilerVersion version) {
    return CompilerTargets[Ordinal(version)];
}

// The target of a stored ordinal; nothing for a value outside the enumeration.
constexpr std::optional<TCompilerVersion> CompilerVersionFromOrdinal(long long ordinal) {
    if (ordinal < 0 || ordinal >= CompilerVersionCount) return std::nullopt;
    return static_cast<TCompilerVersion>(ordinal);
}

// A set of targets over their ordinals (128 bits).
class TCompilerVersionSet {
public:
    constexpr TCompilerVersionSet() = default;
    constexpr TCompilerVersionSet(std::initializer_list<TCompilerVersion> versions) {
        for (TCompilerVersion v : versions) Include(v);
    }
    // Every target from First to Last, both included, by ordinal.
    static constexpr TCompilerVersionSet Range(TCompilerVersion first, TCompilerVersion last) {
        TCompilerVersionSet set;
        for (int i = Ordinal(first); i <= Ordinal(last); ++i) set.Include(static_cast<TCompilerVersion>(i));
        return set;
    }
    constexpr TCompilerVersionSet& Include(TCompilerVersion v) {
        bits_[Ordinal(v) / 64] |= std::uint64_t{1} << (Ordinal(v) % 64);
        return *this;
    }
    constexpr bool Contains(TCompilerVersion v) const {
        return (bits_[Ordinal(v) / 64] >> (Ordinal(v) % 64)) & 1u;
    }
    constexpr int Count() const { return std::popcount(bits_[0]) + std::popcount(bits_[1]); }
    constexpr TCompilerVersionSet operator|(const TCompilerVersionSet& other) const {
        TCompilerVersionSet set;
        set.bits_[0] = bits_[0] | other.bits_[0];
        set.bits_[1] = bits_[1] | other.bits_[1];
        return set;
    }
    constexpr bool operator==(const TCompilerVersionSet&) const = default;

private:
    std::uint64_t bits_[2]{};
};

// --- Facts of one target -------------------------------------------------

constexpr std::string_view CompilerVersionIdent(TCompilerVersion version) {
    return TargetInfo(version).Ident;
}

// The target of that identifier (CompilerVersionIdent), letter case ignored.
constexpr std::optional<TCompilerVersion> CompilerVersionFromIdent(std::string_view ident) {
    constexpr auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (long long i = 0;; ++i) {
        const std::optional<TCompilerVersion> v = CompilerVersionFromOrdinal(i);
        if (!v) return std::nullopt;
        const std::string_view name = CompilerVersionIdent(*v);
        if (name.size() != ident.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) same = lower(name[k]) == lower(ident[k]);
        if (same) return v;
    }
}

constexpr int CompilerVersionTenths(TCompilerVersion version) {
    return TargetInfo(version).VersionTenths;
}

// The number that $IF compares CompilerVersion and RTLVersion with (18.5 for D2007Win).
constexpr double CompilerVersionNumber(TCompilerVersion version) {
    return CompilerVersionTenths(version) / 10.0;
}

// "VER" followed by ten times the version number: VER185 for D2007Win.
std::string VersionSymbol(TCompilerVersion version);

// IDE generation used in registry keys and folder names ("23.0"); empty when
// the target has no IDE key (BP7, D1 to D5).
constexpr std::string_view IdeVersion(TCompilerVersion version) {
    const char* ide = TargetInfo(version).IdeVersion;
    return ide ? std::string_view(ide) : std::string_view();
}

constexpr TPlatformSuffix PlatformSuffix(TCompilerVersion version) {
    return TargetInfo(version).Suffix;
}

constexpr bool Is64BitTarget(TCompilerVersion version) {
    switch (PlatformSuffix(version)) {
    case TPlatformSuffix::Win64: case TPlatformSuffix::OSX64: case TPlatformSuffix::OSXARM64:
    case TPlatformSuffix::iOSDev64: case TPlatformSuffix::iOSSim64: case TPlatformSuffix::Android64:
    case TPlatformSuffix::Linux64:
        return true;
    default:
        return false;
    }
}

constexpr bool IsDotNetTarget(TCompilerVersion version) {
    return PlatformSuffix(version) == TPlatformSuffix::NET;
}

// Every value except BP7 is a Delphi version.
constexpr bool IsDelphiVersion(TCompilerVersion version) {
    return version != TCompilerVersion::BP7;
}

// $IF, $ELSEIF and $IFEND exist from Delphi 6 on.
constexpr bool AcceptsIfDirectives(TCompilerVersion version) {
    return version >= TCompilerVersion::D6;
}

// Up to XE2 an $IF (or the $ELSE of an $IF) must be closed by $IFEND, not $ENDIF.
constexpr bool IfRequiresIfEnd(TCompilerVersion version) {
    return version <= TCompilerVersion::DXE2OSX;
}

namespace detail {
template <typename Predicate>
constexpr TCompilerVersionSet TargetsWhere(Predicate predicate) {
    TCompilerVersionSet set;
    for (const TCompilerTargetInfo& info : CompilerTargets)
        if (predicate(info.Version)) set.Include(info.Version);
    return set;
}
}  // namespace detail

inline constexpr TCompilerVersionSet Targets64Bit = detail::TargetsWhere(Is64BitTarget);
inline constexpr TCompilerVersionSet TargetsDotNet = detail::TargetsWhere(IsDotNetTarget);

// The names of a target's platform. Each place that names a platform spells
// some of them its own way, so each has its column.
struct TPlatformNames {
    // Display names: "Win32", ".NET", "iOS Device 32-bits" ...; empty for the
    // targets before Delphi 8.
    std::string_view Label;
    // The IDE macro $(Platform): "Win32", "OSX32", "iOSSimulator64" ...; Win32
    // for every target before XE2.
    std::string_view Macro;
    // The suffix of configuration keys in the IDE's project files
    // ("Cfg_1_Win64"): "iOSDevice32" for the 32-bit iOS devices from XE8 on,
    // "iOSSimARM64" for the 64-bit simulator; Win32 before XE2.
    std::string_view ProjectFile;
    // The IDE's library folder in the registry: one for both iOS simulators,
    // "Android32"; empty for the targets before XE2, which have none.
    std::string_view LibraryFolder;
};

const TPlatformNames& PlatformNamesOf(TCompilerVersion version);

// Display name: "Borland Pascal 7 and earlier", "Delphi 7", "Delphi XE4 (iOS Device)".
std::string GetCompilerVersionName(TCompilerVersion version);

// --- The installed IDE of a target and its $(NAME) macros --------------------
// Read from the registry of the current user (see foundation/Virelan.RegistryUtils.h)
// and the IDE's bin\rsvars.bat. Missing keys, values and files read as empty.

class TAutoStringList;
using IAutoStringList = std::shared_ptr<TAutoStringList>;

// The target's key under HKEY_CURRENT_USER ("Software\Embarcadero\BDS\23.0");
// empty for a target without IDE key (BP7, D1 to D5).
std::string GetIdeRegistryKey(TCompilerVersion version);

// The IDE's "RootDir" without its trailing backslash; empty when not installed.
std::string GetIdeRootDir(TCompilerVersion version);

// Fills List with the NAME=VALUE lines the IDE's rsvars.bat sets (PATH left
// out); List stays unchanged when the IDE or the file is missing.
void GetIdeEnvironmentVariables(TCompilerVersion version, const IAutoStringList& list);

// A variable the user set in the IDE ("Environment Variables" below the IDE key).
std::string GetIdeEnvironmentVariable(std::string_view name, TCompilerVersion version);

// The IDE's user folder below the documents folder.
std::string GetBdsUserDir(TCompilerVersion version);

// The built-in IDE macros: BDS, DELPHI, BDSBIN, BDSINCLUDE, BDSLIB, BDSCOMMONDIR,
// BDSCatalogRepository, BDSCatalogRepositoryAllUsers, BDSPLATFORMSDKSDIR,
// BDSPROFILESDIR, BDSPROJECTSDIR, BDSUSERDIR and PLATFORM. False for any other
// name, for a macro the target's IDE does not know yet, and for a folder whose
// base (IDE root, documents folder) is unknown.
bool GetIdeMacroValue(std::string_view name, std::string& value, TCompilerVersion version);

// One macro, from the first source that has a value: the IDE's environment
// variables, Variables (NAME=VALUE lines, may be null), the process
// environment, the built-in IDE macros.
bool GetMacroValue(std::string_view name, std::string& value, TCompilerVersion version,
                   const IAutoStringList& variables);

// Text with every $(NAME) that has a value replaced by it (name case ignored).
// Each macro is looked up once and logged to Log (may be null) as
// "$(NAME)=value" or "Not found: $(NAME)"; unknown macros stay in the text and
// inserted values are not expanded again.
std::string ExpandEnvironmentMacros(std::string_view text, TCompilerVersion version,
                                    const IAutoStringList& variables, const IAutoStringList& log);

}  // namespace orl
