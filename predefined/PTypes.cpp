#include "predefined/PTypes.h"


namespace orl {
namespace {

// Ordinals of the targets that the rules compare with.
constexpr int kD1 = 1, kD2 = 2, kD3 = 3, kD4 = 4, kD7 = 7, kD2009Win = 15;

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The target families the type table is written in.
struct TFamilies {
    int Ordinal;
    bool DotNet, Unicode, Mobile, Posix64, Native64, NoOleVariant;

    TFamilies(int ordinal, std::string_view name) : Ordinal(ordinal) {
        DotNet = EndsWith(name, "NET");
        Unicode = ordinal >= kD2009Win;
        Mobile = Unicode && (name.find("iOS") != std::string_view::npos ||
                             name.find("Android") != std::string_view::npos);
        Posix64 = EndsWith(name, "iOSDev64") || EndsWith(name, "iOSSim64") || EndsWith(name, "Android64") ||
                  EndsWith(name, "Linux64") || EndsWith(name, "OSX64") || EndsWith(name, "OSXARM64");
        Native64 = EndsWith(name, "Win64") || EndsWith(name, "Linux64");
        NoOleVariant = name == "D104iOSDev64" || name == "D104iOSSim" || name == "D104Android";
    }
    bool From(int first) const { return Ordinal >= first; }
};

}  // namespace

std::vector<TBasicTypeSpec> BasicTypesOfTarget(TCompilerVersion target) {
    const int ordinal = Ordinal(target);
    if (ordinal < 0 || ordinal >= CompilerVersionCount) return {};
    const TFamilies f(ordinal, CompilerVersionIdent(target));
    const bool ansi = !f.Unicode;

    std::vector<TBasicTypeSpec> types;
    auto add = [&types](bool present, std::string_view name, std::string_view kind, std::string_view baseSlot = {},
                        std::string_view baseKind = {}) {
        if (present) types.push_back({name, kind, baseSlot, baseKind});
    };
    add(f.From(kD2) && !f.Mobile, "AnsiChar", "ktAnsiChar");
    add(f.From(kD2) && !f.Mobile, "AnsiString", "ktAnsiString");
    add(true, "Boolean", "ktBoolean");
    add(true, "Byte", "ktUInt8");
    add(true, "ByteBool", "ktBoolean");
    add(f.From(kD1), "Cardinal", "ktUInt32");
    add(true, "Char", ansi ? "ktAnsiChar" : "ktWideChar");
    add(!f.DotNet, "Comp", "ktFloat");
    add(f.From(kD2) && !f.DotNet, "Currency", "ktFloat");
    add(true, "Double", "ktFloat");
    add(true, "Extended", "ktFloat");
    add(f.From(kD4), "Int64", "ktInt64");
    add(true, "Integer", f.From(kD2) ? "ktInt32" : "ktInt16");
    add(true, "LongBool", "ktBoolean");
    add(true, "LongInt", f.Posix64 ? "ktInt64" : "ktInt32");
    add(f.From(kD4), "LongWord", f.Posix64 ? "ktUInt64" : "ktUInt32");
    add(f.From(kD7), "NativeInt", f.Native64 ? "ktInt64" : "ktInt32");
    add(f.From(kD7), "NativeUInt", f.Native64 ? "ktUInt64" : "ktUInt32");
    add(f.From(kD3) && !f.NoOleVariant, "OleVariant", "ktOleVariant");
    add(f.From(kD1) && !f.Mobile, "OpenString", f.From(kD2) ? "ktAnsiString" : "ktShortString");
    add(true, "Real", "ktFloat");
    add(f.From(kD4) && !f.DotNet, "Real48", "ktFloat");
    add(true, "ShortInt", "ktInt8");
    add(f.From(kD2) && !f.Mobile, "ShortString", "ktShortString");
    add(true, "Single", "ktFloat");
    add(f.From(kD1), "SmallInt", "ktInt16");
    add(true, "Text", "ktFileTyped");
    add(f.From(kD1), "TextFile", "ktFileTyped");
    add(f.From(kD7), "UInt64", "ktUInt64");
    add(f.Unicode, "UnicodeString", "ktUnicodeString");
    add(f.From(kD2) && !f.DotNet, "Variant", "ktVariant");
    add(f.From(kD2), "WideChar", "ktWideChar");
    add(f.From(kD3) && !f.Mobile, "WideString", "ktWideString");
    add(true, "Word", "ktUInt16");
    add(true, "WordBool", "ktBoolean");
    add(f.From(kD2) && !f.Mobile, "PAnsiChar", "ktPAnsiChar", "AnsiChar", "ktAnsiChar");
    if (ansi) {
        add(true, "PChar", "ktPAnsiChar", "AnsiChar", "ktAnsiChar");
    } else {
        add(true, "PChar", "ktPWideChar", "WideChar", "ktWideChar");
    }
    add(true, "Pointer", "ktPointer");
    add(f.From(kD2), "PWideChar", "ktPWideChar", "WideChar", "ktWideChar");
    return types;
}

}  // namespace orl
