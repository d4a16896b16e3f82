/*
 * Parses setting lines into name and value, keeps them in an array sorted by name, and applies
 * switch directives to that array. Copies of a list share the array: reads go through Settings(),
 * and a change to single settings goes through Own(), which clones the array while another list
 * still holds it. Only Add brings in new names, so the array stays sorted and free of duplicates,
 * which the binary searches and comparisons rely on. Directives enter by SetSwitchFromLine or
 * SetSwitchValue, which reduce a long name to its short one and change a setting only when the
 * list already holds it.
 */
#include "source/SwitchList.h"

#include <algorithm>
#include <cstdint>

namespace orl {

namespace {

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string TSwitchSetting::Line() const {
    if (Joined || Value.empty()) return Name + Value;
    return Name + " " + Value;
}

// The order of the tests matters: a blank decides first, then a trailing sign, then the digits of
// A. "WARN GARBAGE ON" gives the name "WARN GARBAGE" and the value "ON", "R+" gives "R" and "+",
// and "YD" is all name. An empty line gives an empty name, which Add refuses.
TSwitchSetting TSwitchSetting::FromLine(std::string_view line) {
    line = ascii::Trim(line);
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) {
        const std::string_view first = line.substr(0, blank);
        std::string_view rest = ascii::Trim(line.substr(blank + 1));
        if (!ascii::SameText(first, "WARN")) return {std::string(first), std::string(rest), false};
        // A warning is keyed by its name: "WARN GARBAGE" holds "ON".
        const std::size_t nameEnd = rest.find(' ');
        if (nameEnd == std::string_view::npos) return {std::string(line), "", false};
        return {std::string(first) + " " + std::string(rest.substr(0, nameEnd)),
                std::string(ascii::Trim(rest.substr(nameEnd + 1))), false};
    }
    // At least two characters are needed, so a lone "+" stays a name instead of leaving the name
    // empty.
    if (line.size() >= 2 && (line.back() == '+' || line.back() == '-'))
        return {std::string(line.substr(0, line.size() - 1)), std::string(1, line.back()), true};
    if (line.size() >= 2 && ascii::Upper(line[0]) == 'A' && AllDigits(line.substr(1)))
        return {std::string(line.substr(0, 1)), std::string(line.substr(1)), true};
    return {std::string(line), "", false};
}

// A list without an array reads one shared static empty one, so repeated calls return the same
// object and the end() iterators of Lookup and its callers can be compared.
const TSwitchList::TSettings& TSwitchList::Settings() const {
    static const TSettings kNone;
    return settings_ ? *settings_ : kNone;
}

// May put a new array in place, so an iterator or reference taken from Settings() before this call
// must not be used on the list afterwards; callers carry an index across. The cast is allowed
// because the arrays are created as non-const objects.
TSwitchList::TSettings& TSwitchList::Own() {
    if (!settings_)
        settings_ = std::make_shared<TSettings>();
    else if (settings_.use_count() > 1)
        settings_ = std::make_shared<TSettings>(*settings_);
    // Only this list holds the array now.
    return const_cast<TSettings&>(*settings_);
}

// lower_bound gives the first name not less than the wanted one, which may be a different name,
// hence the SameText test before it counts as found.
TSwitchList::TSettings::const_iterator TSwitchList::Lookup(std::string_view name) const {
    const TSettings& all = Settings();
    const auto it = std::lower_bound(all.begin(), all.end(), name, [](const TSwitchSetting& s, std::string_view n) {
        return ascii::CompareText(s.Name, n) < 0;
    });
    return it != all.end() && ascii::SameText(it->Name, name) ? it : all.end();
}

bool TSwitchList::Add(std::string_view line) {
    TSwitchSetting setting = TSwitchSetting::FromLine(line);
    if (setting.Name.empty()) return false;
    const TSettings& all = Settings();
    const auto at = std::lower_bound(all.begin(), all.end(), setting.Name,
                                     [](const TSwitchSetting& s, std::string_view n) {
                                         return ascii::CompareText(s.Name, n) < 0;
                                     });
    if (at != all.end() && ascii::SameText(at->Name, setting.Name)) return false;
    // Taken before Own() can replace the array. With A and R held, "I+" gets index 1, and
    // inserting there keeps the order.
    const auto index = at - all.begin();
    TSettings& mine = Own();
    mine.insert(mine.begin() + index, std::move(setting));
    return true;
}

// Dropping the pointer leaves lists that shared the old array untouched. Of several lines for one
// switch the first counts: "R+" followed by "r-" leaves "R+".
void TSwitchList::Assign(const std::vector<std::string>& lines) {
    settings_.reset();
    for (const std::string& line : lines) Add(line);
}

std::vector<std::string> TSwitchList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(Settings().size());
    for (const TSwitchSetting& setting : Settings()) lines.push_back(setting.Line());
    std::stable_sort(lines.begin(), lines.end(), ascii::LessText());
    return lines;
}

// Stricter than operator==: "r+" and "R+" are equal there but differ here. Lists still sharing one
// array, or both without one, are settled by the pointer test.
bool TSwitchList::SameSettings(const TSwitchList& other) const {
    if (settings_ == other.settings_) return true;
    const TSettings& mine = Settings();
    const TSettings& theirs = other.Settings();
    if (mine.size() != theirs.size()) return false;
    // Both arrays are in the same order.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const TSwitchSetting& a = mine[i];
        const TSwitchSetting& t = theirs[i];
        if (a.Name != t.Name || a.Value != t.Value || a.Joined != t.Joined) return false;
    }
    return true;
}

// The pointer leads into the held array, so a later change of the list can invalidate it or alter
// what it shows.
const TSwitchSetting* TSwitchList::Find(std::string_view name) const {
    const auto it = Lookup(name);
    return it == Settings().end() ? nullptr : &*it;
}

// Parsing the wanted line and writing it out again evens out extra blanks, so "SCOPEDENUMS   OFF"
// matches a held "SCOPEDENUMS OFF".
bool TSwitchList::Contains(std::string_view line) const {
    const TSwitchSetting wanted = TSwitchSetting::FromLine(line);
    const TSwitchSetting* held = Find(wanted.Name);
    return held && ascii::SameText(held->Line(), wanted.Line());
}

bool TSwitchList::Replace(const TSwitchSetting& setting) {
    const auto it = Lookup(setting.Name);
    if (it == Settings().end()) return false;
    // Setting a switch to what it holds changes nothing and shares on.
    if (it->Name == setting.Name && it->Value == setting.Value && it->Joined == setting.Joined) return true;
    // The new name equals the old one apart from letter case, so overwriting in place keeps the
    // array sorted.
    const auto index = it - Settings().begin();
    Own()[static_cast<std::size_t>(index)] = setting;
    return true;
}

// Names are unique within a list, so with equal counts it is enough to look up this list's
// settings in the other.
bool TSwitchList::operator==(const TSwitchList& other) const {
    if (Count() != other.Count()) return false;
    for (const TSwitchSetting& setting : Settings()) {
        const TSwitchSetting* theirs = other.Find(setting.Name);
        if (!theirs || !ascii::SameText(theirs->Line(), setting.Line())) return false;
    }
    return true;
}

namespace {

// The tables are walked for every switch directive: most names differ in
// length, which rules them out without a call.
inline bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii::SameText(a, b);
}

// For each length, the first letters (upper case, the low six bits) of the
// long and short names that long. Most directives that reach the switches
// name none ($EXTERNALSYM, $HPPEMIT): their length and first letter rule
// them out before the tables are walked.
constexpr std::size_t kLongestName = 32;
// Entry n is a bit set for names of length n: "WARN" sets bit 23 of entry 4, since 'W' is 87 and
// 87 & 63 is 23.
constexpr std::array<std::uint64_t, kLongestName> MakeFirstLetters() {
    std::array<std::uint64_t, kLongestName> t{};
    for (const auto* names : {&LongSwitchNames, &ShortSwitchNames})
        for (std::string_view n : *names)
            if (n.size() >= kLongestName) throw "a switch name is longer than the table allows";  // fails the build
            else if (!n.empty()) t[n.size()] |= std::uint64_t{1} << (ascii::Upper(n[0]) & 63);
    return t;
}
constexpr auto kFirstLetters = MakeFirstLetters();

// Can pass a name that is no switch but never refuses a real one: "WXYZ" passes because of "WARN",
// and SetSwitchValue rejects it in its table search. The size test also keeps the index inside the
// table.
bool MayBeSwitchName(std::string_view name) {
    return !name.empty() && name.size() < kLongestName && ((kFirstLetters[name.size()] >> (ascii::Upper(name[0]) & 63)) & 1u);
}

}  // namespace

// The two tables are paired by position, so an entry must be added to or removed from both at the
// same place. "RANGECHECKS" gives "R"; a name not found comes back as spelled.
std::string Xlat2ShortSwitch(std::string_view name) {
    for (std::size_t i = 0; i < LongSwitchNames.size(); ++i)
        if (SameName(LongSwitchNames[i], name)) return std::string(ShortSwitchNames[i]);
    return std::string(name);
}

bool IsLongSwitchName(std::string_view name) {
    return std::any_of(LongSwitchNames.begin(), LongSwitchNames.end(),
                       [&](std::string_view n) { return SameName(n, name); });
}

namespace {

bool IsOnValue(std::string_view v) { return v == "+" || ascii::SameText(v, "ON"); }
bool IsOffValue(std::string_view v) { return v == "-" || ascii::SameText(v, "OFF"); }

// Turns a switch to the wanted state only when it currently holds the opposite
// one; any other current value (A16, CODEALIGN 8) stays.
void Toggle(TSwitchList& switches, const std::string& shortName, bool on) {
    const TSwitchSetting* held = switches.Find(shortName);
    if (!held) return;
    if (shortName.size() == 1) {
        // One-letter switches store a joined sign and longer ones a separate ON or OFF, so the
        // name's length picks the form to test and write.
        if (held->Value == (on ? "-" : "+")) switches.Replace({shortName, on ? "+" : "-", true});
        return;
    }
    if (ascii::SameText(held->Value, on ? "OFF" : "ON")) switches.Replace({shortName, on ? "ON" : "OFF", false});
}

}  // namespace

bool SetSwitchValue(TSwitchList& switches, std::string_view name, std::string_view value) {
    const std::string_view trimmed = ascii::Trim(name);
    if (!MayBeSwitchName(trimmed)) return false;
    const std::string requested = Xlat2ShortSwitch(trimmed);
    const auto known = std::find_if(ShortSwitchNames.begin(), ShortSwitchNames.end(),
                                    [&](std::string_view k) { return SameName(k, requested); });
    if (known == ShortSwitchNames.end()) return false;
    // Takes the table's upper-case spelling, so the exact comparisons below also work for a
    // directive written in lower case.
    const std::string shortName(*known);
    value = ascii::Trim(value);

    // Handled before the special cases, so ALIGN ON is a toggle too. The result is true even when
    // the list lacks the switch or nothing changes.
    if (IsOnValue(value) || IsOffValue(value)) {
        Toggle(switches, shortName, IsOnValue(value));
        return true;
    }
    if (shortName == "A") {
        if (!switches.Find("A")) return false;
        // A8 is stored as "A+" and A1 as "A-", so both spellings of a state compare equal; other
        // values, such as 4, are kept as given.
        const std::string stored = value == "1" ? "-" : value == "8" ? "+" : std::string(value);
        return switches.Replace({"A", stored, true});
    }
    if (shortName == "CODEALIGN") {
        if (!switches.Find("CODEALIGN")) return false;
        return switches.Replace({"CODEALIGN", std::string(value), false});
    }
    // The warning's name arrives inside the value: "GARBAGE OFF" is parsed as "WARN GARBAGE OFF",
    // giving the key "WARN GARBAGE" and the value "OFF".
    if (shortName == "WARN") {
        // Only a warning the list already holds changes; WARN lines are never added.
        const TSwitchSetting setting = TSwitchSetting::FromLine("WARN " + std::string(value));
        if (!switches.Find(setting.Name)) return false;
        return switches.Replace(setting);
    }
    return false;
}

bool SetSwitchFromLine(TSwitchList& switches, std::string_view line) {
    line = ascii::Trim(line);
    const std::size_t blank = line.find(' ');
    // Split at the first blank rather than by FromLine, whose key "WARN GARBAGE" is not a switch
    // name; SetSwitchValue needs "WARN" and "GARBAGE OFF".
    if (blank != std::string_view::npos) return SetSwitchValue(switches, line.substr(0, blank), line.substr(blank + 1));
    const TSwitchSetting setting = TSwitchSetting::FromLine(line);
    return SetSwitchValue(switches, setting.Name, setting.Value);
}

}  // namespace orl
