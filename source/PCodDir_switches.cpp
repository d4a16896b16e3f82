// Switch, $IFOPT and file directives of TDirectiveHandler.
#include "source/PCodDir.h"

namespace orl {

namespace {

// Tests $IFOPT conditions against the switches recorded so far, and applies switch and file
// directives to that record. Both paths meet in switches_: DoSwitchOrFile changes it through
// ApplySwitchOrFile, while DoIfopt asks IsSwitched and pushes the answer on the condition stack.
// Directives must therefore be handled in source order, as a test sees only what earlier ones set.
// Resource and link directives leave a path in extraPath for the caller.
bool HasExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last slash: "lib.v2\main" has no extension, "lib\main.res" has
    // one.
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

bool IsAlignWithNumber(std::string_view word) {
    if (word.size() < 2 || ascii::Upper(word[0]) != 'A') return false;
    for (char c : word.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

// A list of switches in one directive ({$R+,Q-}): its first item is one word.
bool IsSwitchSeries(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view first = text.substr(0, comma);
    return first.find(' ') == std::string_view::npos && first.find('\'') == std::string_view::npos;
}

}  // namespace

// Besides the literal line, A1 is answered by A- and A8 by A+. Other numbers such as A4 match only
// if switches_ holds them as written.
bool TDirectiveHandler::IsSwitched(std::string_view line) const {
    if (switches_.Contains(line)) return true;
    if (ascii::SameText(line, "A1")) return switches_.Contains("A-");
    if (ascii::SameText(line, "A8")) return switches_.Contains("A+");
    return false;
}

bool TDirectiveHandler::ScopedEnumsOn(std::string_view s) { return ascii::SameText(ascii::Trim(s), "SCOPEDENUMS ON"); }

bool TDirectiveHandler::ScopedEnumsOff(std::string_view s) {
    return ascii::SameText(ascii::Trim(s), "SCOPEDENUMS OFF");
}

TCheckResult TDirectiveHandler::DoIfopt(std::string_view trimmed) {
    // Inside an excluded part the condition is not evaluated, but an entry is still pushed so that
    // nested conditionals stay paired.
    if (!TopIsValid()) {
        Push(TCheckResult::rInvalid, kIfopt);
        return TCheckResult::rInvalid;
    }
    const std::vector<std::string_view> words = ascii::Words(trimmed);
    auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string_view(); };
    const std::string_view name = word(1);

    bool switched = IsSwitched(name);
    if (!switched && !ascii::SameText(name, "WARN")) {
        // $IFOPT RANGECHECKS ON: the long form tests the same line as R+.
        if (IsLongSwitchName(name)) {
            const std::string shortName = Xlat2ShortSwitch(name);
            const std::string_view state = word(2);
            const bool one = shortName.size() == 1;
            // A one-letter short name gets its sign attached, while a longer one is tested with
            // the state as a separate word. A state other than ON or OFF leaves the condition
            // false.
            if (ascii::SameText(state, "ON")) switched = IsSwitched(one ? shortName + "+" : shortName + " ON");
            else if (ascii::SameText(state, "OFF")) switched = IsSwitched(one ? shortName + "-" : shortName + " OFF");
        }
    } else if (!switched) {
        switched = IsSwitched("WARN " + std::string(word(2)) + " " + std::string(word(3)));
    }
    const TCheckResult result = switched ? TCheckResult::rValid : TCheckResult::rInvalid;
    Push(result, kIfopt);
    return result;
}

TCheckResult TDirectiveHandler::DoSwitchOrFile(std::string_view trimmed, std::string& extraPath) {
    // Code that conditional compilation leaves out sets no switch and links no file.
    if (!TopIsValid()) return TCheckResult::rUnknown;
    if (!IsSwitchSeries(trimmed)) {
        ApplySwitchOrFile(trimmed, extraPath);
        return TCheckResult::rUnknown;
    }
    // Items are applied left to right, so if several name a file, extraPath ends up with the last
    // one.
    for (const std::string& item : ascii::SplitTrimmed(trimmed, ',')) ApplySwitchOrFile(item, extraPath);
    return TCheckResult::rUnknown;
}

void TDirectiveHandler::ApplySwitchOrFile(std::string_view text, std::string& extraPath) {
    std::string_view name;
    std::string_view value;
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        // One word: a letter and its state (R+), or ALIGN's number (A8, A16).
        if (IsAlignWithNumber(text)) {
            name = text.substr(0, 1);
            value = text.substr(1);
        } else {
            name = ascii::Trim(text.substr(0, text.size() - 1));
            value = text.substr(text.size() - 1);
        }
    } else {
        name = text.substr(0, blank);
        const std::string_view rest = ascii::Trim(text.substr(blank + 1));
        const std::size_t quote = rest.find('\'');
        if (quote != std::string_view::npos) {
            // A quoted file name may hold blanks: R 'My File.res'.
            const std::size_t close = rest.find('\'', quote + 1);
            // Without a closing quote, the rest of the text is taken as the name.
            value = close == std::string_view::npos ? rest.substr(quote + 1)
                                                    : rest.substr(quote + 1, close - quote - 1);
        } else {
            value = rest;
        }
    }
    // R can name a switch or a resource file, so the switch table is asked first; only what it
    // does not take is looked at as a file.
    if (SetSwitchValue(switches_, name, value)) return;

    const bool resource = ascii::SameText(name, "R") || ascii::SameText(name, "RESOURCE");
    const bool link = ascii::SameText(name, "L") || ascii::SameText(name, "LINK");
    if (!resource && !link) return;
    extraPath = std::string(value);
    // R 'unit1' gives unit1.res, while R 'unit1.dat' stays as it is. RESOURCE and the link forms
    // get no default extension.
    if (ascii::SameText(name, "R") && !extraPath.empty() && !HasExtension(extraPath)) extraPath += ".res";
}

}  // namespace orl
