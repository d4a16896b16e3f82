#include "source/Virelan.DelphiUtils.h"

namespace orl {

std::string VersionSymbol(TCompilerVersion version) {
    return "VER" + std::to_string(CompilerVersionTenths(version));
}

namespace {

using V = TCompilerVersion;
using S = TPlatformSuffix;

// One row per platform and the first target it holds for; a later row of the
// same platform takes over from its target on.
struct TPlatformNamesRow {
    TPlatformSuffix Suffix;
    TCompilerVersion From;
    TPlatformNames Names;  // label, $(Platform), project files, library folder
};

constexpr TPlatformNamesRow PlatformNameRows[] = {
    {S::None, V::BP7, {"", "Win32", "Win32", ""}},
    {S::Win, V::BP7, {"Win32", "Win32", "Win32", ""}},
    {S::NET, V::BP7, {".NET", "Win32", "Win32", ""}},
    {S::Win32, V::BP7, {"Win32", "Win32", "Win32", "Win32"}},
    {S::Win64, V::BP7, {"Win64", "Win64", "Win64", "Win64"}},
    {S::OSX, V::BP7, {"OSX", "OSX32", "OSX32", "OSX32"}},
    {S::OSX64, V::BP7, {"OSX 64-bits", "OSX64", "OSX64", "OSX64"}},
    {S::OSXARM64, V::BP7, {"OSX ARM 64-bits", "OSXARM64", "OSXARM64", "OSXARM64"}},
    {S::iOSDev, V::BP7, {"iOS Device", "iOSDevice", "iOSDevice", "iOSDevice"}},
    // XE8 added the 64-bit device, so the 32-bit one says so from then on
    // (the macro keeps its name).
    {S::iOSDev, V::DXE8Win32, {"iOS Device 32-bits", "iOSDevice", "iOSDevice32", "iOSDevice32"}},
    {S::iOSDev64, V::BP7, {"iOS Device 64-bits", "iOSDevice64", "iOSDevice64", "iOSDevice64"}},
    {S::iOSSim, V::BP7, {"iOS Simulator", "iOSSimulator", "iOSSimulator", "iOSSimulator"}},
    {S::iOSSim64, V::BP7, {"iOS Simulator 64-bits", "iOSSimulator64", "iOSSimARM64", "iOSSimulator"}},
    {S::Android, V::BP7, {"Android", "Android", "Android", "Android32"}},
    {S::Android, V::D103Win32, {"Android 32-bits", "Android", "Android", "Android32"}},
    {S::Android64, V::BP7, {"Android 64-bits", "Android64", "Android64", "Android64"}},
    {S::Linux64, V::BP7, {"Linux64", "Linux64", "Linux64", "Linux64"}},
};

// Every platform has a row from the first target on.
static_assert([] {
    for (int suffix = 0; suffix <= static_cast<int>(S::Linux64); ++suffix) {
        bool found = false;
        for (const TPlatformNamesRow& row : PlatformNameRows)
            found = found || (static_cast<int>(row.Suffix) == suffix && row.From == V::BP7);
        if (!found) return false;
    }
    return true;
}());

}  // namespace

const TPlatformNames& PlatformNamesOf(TCompilerVersion version) {
    const TPlatformSuffix suffix = PlatformSuffix(version);
    const TPlatformNamesRow* found = nullptr;
    for (const TPlatformNamesRow& row : PlatformNameRows)
        if (row.Suffix == suffix && row.From <= version) found = &row;
    return found->Names;
}

std::string GetCompilerVersionName(TCompilerVersion version) {
    if (version == TCompilerVersion::BP7) return "Borland Pascal 7 and earlier";
    const TCompilerTargetInfo& info = TargetInfo(version);
    std::string name = "Delphi ";
    name += info.VersionLabel;
    if (info.Suffix == TPlatformSuffix::None) return name;
    name += " (";
    name += PlatformNamesOf(version).Label;
    name += ")";
    return name;
}

}  // namespace orl
