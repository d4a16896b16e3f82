/*
 * Turns the argument list into one TConsoleSwitches value, starting from its defaults and going in
 * argument order, so a later "/A-" replaces an earlier "/A+". The number after "/PRIO=" goes
 * through ParseInt32 and then to the callback, and NiceValueOfPriority decides whether a note is
 * added to Ignored. SetProcessPriority, which fits that callback, uses the same mapping, so note
 * and effect agree. A malformed value ends the parse with an exception and no partial result.
 */
#include "console/ConsoleSwitches.h"

#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/CompilerCodes.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

namespace orl {

namespace {

// A 32-bit integer in decimal, or in hexadecimal after "$".
std::optional<std::int32_t> ParseInt32(const std::string& Text) {
    if (Text.empty()) return std::nullopt;
    const bool hex = Text[0] == '$';
    const std::string digits = hex ? Text.substr(1) : Text;
    if (digits.empty() || digits[0] == ' ' || digits[0] == '+' ) return std::nullopt;
    if (hex && digits[0] == '-') return std::nullopt;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == digits.c_str() || *end != '\0') return std::nullopt;
    if (hex) {
        if (value > 0xFFFFFFFFLL) return std::nullopt;
        // Hexadecimal may use all 32 bits, and the upper half wraps to negative: $FFFFFFFF becomes
        // -1 and $FFFFFFEC becomes -20.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

TConsoleSwitches ParseConsoleSwitches(const std::vector<std::string>& Args, void (*ApplyPriority)(std::int32_t)) {
    TConsoleSwitches s;
    for (size_t i = 1; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        bool known = false;
        // This list has to match the tests below: a prefix missing here would be obeyed and
        // reported as ignored as well.
        for (const char* prefix : {"/C", "/A", "/F", "/PRIO=", "/BUILD=", "/Q"})
            known = known || StartsWithNoCase(arg, prefix);
        if (!known) s.Ignored.push_back("Ignored: " + arg + " (not a switch)");
        if (StartsWithNoCase(arg, "/C")) {
            s.Compiler = CompilerFromSwitchCode(arg.substr(2));
            s.CompilerGiven = true;
        }
        // Only the third character chooses (/A+x is /A+); one of no value, or
        // none, is a mistyped switch: going on without it would document what
        // was not asked for.
        if (StartsWithNoCase(arg, "/A")) {
            const char c = arg.size() >= 3 ? arg[2] : '\0';
            if (c == '+')
                s.FormMode = 2;
            else if (c == '-')
                s.FormMode = 1;
            else
                throw EOwnHandledError("Invalid switch " + arg);
            s.FormModeGiven = true;
        }
        // The third character chooses; any other leaves the project's choice.
        if (StartsWithNoCase(arg, "/F")) {
            const char c = arg.size() >= 3 ? AsciiUpperCase(arg.substr(2, 1))[0] : '\0';
            if (c == 'A')
                s.FilesParsed = 0;
            else if (c == 'R')
                s.FilesParsed = 1;
            else if (c == 'M')
                s.FilesParsed = 2;
            s.FilesParsedGiven = true;
        }
        if (StartsWithNoCase(arg, "/PRIO=")) {
            const auto value = ParseInt32(arg.substr(6));
            if (!value) throw EOwnHandledError("Invalid switch " + arg);
            s.Priority = *value;
            // Takes effect before the later arguments are read, so it stays in force even when one
            // of them raises.
            if (ApplyPriority != nullptr) ApplyPriority(*value);
            if (!NiceValueOfPriority(*value))
                s.Ignored.push_back("Ignored: " + arg + " (neither a priority class nor a nice value from -20 to 19)");
        }
        if (StartsWithNoCase(arg, "/BUILD=")) {
            s.BuildConfig = arg.substr(7);
            s.BuildConfigGiven = true;
        }
        // "/QUIET" and the like are quiet too.
        if (StartsWithNoCase(arg, "/Q")) s.Quiet = true;
    }
    return s;
}

std::optional<int> NiceValueOfPriority(std::int32_t Value) {
    switch (Value) {
        case 0x40: return 19;
        case 0x4000: return 10;
        case 0x20: return 0;
        case 0x8000: return -5;
        case 0x80: return -10;
        case 0x100: return -20;
        default:
            // The class values start at 32, above the highest nice value 19, so the two ranges
            // cannot be confused.
            if (Value < -20 || Value > 19) return std::nullopt;
            return Value;
    }
}

void SetProcessPriority(std::int32_t Value) {
    // The test is for presence, not for zero: 0x20 gives nice value 0, which is still set.
    if (const std::optional<int> nice = NiceValueOfPriority(Value)) (void)setpriority(PRIO_PROCESS, 0, *nice);
}

}  // namespace orl
