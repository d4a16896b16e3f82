#include "source/Virelan.DelphiUtils.h"

namespace orl {

std::string VersionSymbol(TCompilerVersion version) {
    return "VER" + std::to_string(CompilerVersionTenths(version));
}

// The platform name of the PLATFORM macro (the IDE's project files and
// library folders spell some platforms otherwise: DprojPlatformName and the
// driver's library folders).
std::string_view PlatformName(TCompilerVersion version) {
    switch (PlatformSuffix(version)) {
    case TPlatformSuffix::Win64: return "Win64";
    case TPlatformSuffix::OSX: return "OSX32";
    case TPlatformSuffix::OSX64: return "OSX64";
    case TPlatformSuffix::OSXARM64: return "OSXARM64";
    case TPlatformSuffix::iOSDev: return "iOSDevice";
    case TPlatformSuffix::iOSDev64: return "iOSDevice64";
    case TPlatformSuffix::iOSSim: return "iOSSimulator";
    case TPlatformSuffix::iOSSim64: return "iOSSimulator64";
    case TPlatformSuffix::Android: return "Android";
    case TPlatformSuffix::Android64: return "Android64";
    case TPlatformSuffix::Linux64: return "Linux64";
    case TPlatformSuffix::None:
    case TPlatformSuffix::Win:
    case TPlatformSuffix::NET:
    case TPlatformSuffix::Win32: return "Win32";
    }
    return "Win32";
}

std::string_view PlatformLabel(TCompilerVersion version) {
    switch (PlatformSuffix(version)) {
    case TPlatformSuffix::None: return "";
    case TPlatformSuffix::Win:
    case TPlatformSuffix::Win32: return "Win32";
    case TPlatformSuffix::NET: return ".NET";
    case TPlatformSuffix::Win64: return "Win64";
    case TPlatformSuffix::OSX: return "OSX";
    case TPlatformSuffix::OSX64: return "OSX 64-bits";
    case TPlatformSuffix::OSXARM64: return "OSX ARM 64-bits";
    case TPlatformSuffix::iOSDev:
        // XE8 added the 64-bit device, so the 32-bit one says so from then on.
        return version < TCompilerVersion::DXE8Win32 ? "iOS Device" : "iOS Device 32-bits";
    case TPlatformSuffix::iOSDev64: return "iOS Device 64-bits";
    case TPlatformSuffix::iOSSim: return "iOS Simulator";
    case TPlatformSuffix::iOSSim64: return "iOS Simulator 64-bits";
    case TPlatformSuffix::Android:
        return version < TCompilerVersion::D103Win32 ? "Android" : "Android 32-bits";
    case TPlatformSuffix::Android64: return "Android 64-bits";
    case TPlatformSuffix::Linux64: return "Linux64";
    }
    return "";
}

std::string GetCompilerVersionName(TCompilerVersion version) {
    if (version == TCompilerVersion::BP7) return "Borland Pascal 7 and earlier";
    const TCompilerTargetInfo& info = TargetInfo(version);
    std::string name = "Delphi ";
    name += info.VersionLabel;
    if (info.Suffix == TPlatformSuffix::None) return name;
    name += " (";
    name += PlatformLabel(version);
    name += ")";
    return name;
}

}  // namespace orl
