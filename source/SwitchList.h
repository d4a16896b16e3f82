#pragma once
// Compiler switch state: one setting per switch, kept by switch name so that
// two lists compare and reset by name, never by position.
//
// A setting reads and writes as one text line, the form projects store:
//   "R+", "A4", "YD"                 letter switches (the letter joined to its value)
//   "SCOPEDENUMS OFF", "CODEALIGN 0" long switches
//   "WARN SYMBOL_DEPRECATED ON"      warnings, keyed by "WARN" and the warning name

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/AsciiText.h"

namespace orl {

struct TSwitchSetting {
    std::string Name;    // the key: "R", "SCOPEDENUMS", "WARN GARBAGE", "YD"
    std::string Value;   // "+", "ON", "16", "NATIVE"; empty for a bare "YD"
    bool Joined = false; // written without a blank between name and value ("R+", "A16")

    std::string Line() const;
    // Splits a line into name and value (the inverse of Line()).
    static TSwitchSetting FromLine(std::string_view line);
};

// Copies share one sorted array of settings until one of them changes: every
// module starts from the run's list and most change it little or not at all.
class TSwitchList {
public:
    void Clear() { settings_.reset(); }
    // Adds the setting of a line; a line for a switch the list already holds is
    // ignored (first wins) and gives false.
    bool Add(std::string_view line);
    void Assign(const std::vector<std::string>& lines);
    int Count() const { return settings_ ? static_cast<int>(settings_->size()) : 0; }
    bool Empty() const { return Count() == 0; }

    // The lines, sorted without regard to case.
    std::vector<std::string> Lines() const;

    // Whether the list holds exactly this line (letter case aside).
    bool Contains(std::string_view line) const;
    const TSwitchSetting* Find(std::string_view name) const;
    // Replaces the setting of a switch the list already holds; false when it holds none.
    bool Replace(const TSwitchSetting& setting);

    bool operator==(const TSwitchList& other) const;
    // Whether both lists hold the same settings, spelled alike.
    bool SameSettings(const TSwitchList& other) const;

private:
    using TSettings = std::vector<TSwitchSetting>;  // sorted by name, letter case aside
    const TSettings& Settings() const;
    // The settings for a change, copied first while another list shares them.
    TSettings& Own();
    TSettings::const_iterator Lookup(std::string_view name) const;

    std::shared_ptr<const TSettings> settings_;
};

// The 60 long switch names and, at the same position, their short names.
inline constexpr std::array<std::string_view, 60> LongSwitchNames = {
    "ALIGN", "ALLOWBIND", "ALLOWISOLATION", "ASSERTIONS", "BOOLEVAL", "CODEALIGN",
    "COMPATIBLELITERALS", "DEBUGINFO", "DEFINITIONINFO", "DENYPACKAGEUNIT", "DUPLICATEENABLE",
    "DYNAMICBASE", "EXCESSPRECISION", "EXTENDEDCOMPATIBILITY", "EXTENDEDSYNTAX", "F", "G",
    "HIGHCHARUNICODE", "HIGHENTROPYVA", "HINTS", "IOCHECKS", "IMPLICITBUILD", "INLINE",
    "LARGEADDRESSAWARE", "LEGACYIFEND", "LOCALSYMBOLS", "LONGSTRINGS", "MINENUMSIZE",
    "NATIVE_CPP_INTERFACES", "N", "E", "NXCOMPAT", "OBJEXPORTALL", "OLDTYPELAYOUT",
    "OPENSTRINGS", "OPTIMIZATION", "OVERFLOWCHECKS", "POINTERMATH", "RANGECHECKS",
    "REALCOMPATIBILITY", "REFERENCEINFO", "RUNONLY", "SAFEDIVIDE", "SCOPEDENUMS", "K", "S",
    "STACKFRAMES", "STRONGLINKTYPES", "TEXTBLOCK", "TSAWARE", "TYPEDADDRESS", "TYPEINFO",
    "VARPROPSETTER", "VARSTRINGSCHECKS", "WARN", "WARNINGS", "WEAKLINKRTTI", "WEAKPACKAGEUNIT",
    "WRITEABLECONST", "ZEROBASEDSTRINGS",
};

inline constexpr std::array<std::string_view, 60> ShortSwitchNames = {
    "A", "ALLOWBIND", "ALLOWISOLATION", "C", "B", "CODEALIGN",
    "COMPATIBLELITERALS", "D", "YD", "DENYPACKAGEUNIT", "DUPLICATEENABLE",
    "DYNAMICBASE", "EXCESSPRECISION", "EXTENDEDCOMPATIBILITY", "X", "F", "G",
    "HIGHCHARUNICODE", "HIGHENTROPYVA", "HINTS", "I", "IMPLICITBUILD", "INLINE",
    "LARGEADDRESSAWARE", "LEGACYIFEND", "L", "H", "Z",
    "NATIVE_CPP_INTERFACES", "N", "E", "NXCOMPAT", "OBJEXPORTALL", "OLDTYPELAYOUT",
    "P", "O", "Q", "POINTERMATH", "R",
    "REALCOMPATIBILITY", "Y", "RUNONLY", "U", "SCOPEDENUMS", "K", "S",
    "W", "STRONGLINKTYPES", "TEXTBLOCK", "TSAWARE", "T", "M",
    "VARPROPSETTER", "V", "WARN", "WARNINGS", "WEAKLINKRTTI", "WEAKPACKAGEUNIT",
    "J", "ZEROBASEDSTRINGS",
};

// The short name of a long switch name; Name itself when it is no long name.
std::string Xlat2ShortSwitch(std::string_view name);

// Whether Name is one of the long switch names (which include the 39 switches
// that are their own short name).
bool IsLongSwitchName(std::string_view name);

// Sets one switch: "+"/"ON" and "-"/"OFF" turn a switch on or off, ALIGN,
// CODEALIGN and WARN take other values too. True when the name is a known
// switch and the value one it accepts (also when the state was already set);
// false leaves the list unchanged. A switch the list does not hold is never added.
bool SetSwitchValue(TSwitchList& switches, std::string_view name, std::string_view value);

// SetSwitchValue for a whole setting line as projects store it: "R+", "A16",
// "SCOPEDENUMS ON", "WARN GARBAGE OFF".
bool SetSwitchFromLine(TSwitchList& switches, std::string_view line);

}  // namespace orl
