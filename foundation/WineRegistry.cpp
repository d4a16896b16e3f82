/*
 * Turns the text of a prefix's registry files into lookup maps and answers key and value queries
 * from them. Parse walks the lines: a section header selects the current key, and the value lines
 * after it are unescaped or decoded by ParseValue and stored there. Keys and names pass through
 * the same folding when stored and when looked up, which is what makes lookups ignore case. The
 * provider sends each query through Hive(), which checks the file's time stamp under a mutex and
 * parses again when it differs. Callers hold a shared pointer, so a reload never pulls a hive away
 * from a running query.
 */
#include "foundation/WineRegistry.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"

namespace fs = std::filesystem;

namespace orl {
namespace {

// Folds ASCII letters only; bytes of other UTF-8 characters stay as they are, so names that differ
// in the case of such letters remain distinct.
std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A key path as stored: no leading or trailing "\", folded.
std::string KeyId(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return Fold(key);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Reads an escaped text from text[pos] up to the unescaped `delimiter`; pos
// ends behind the delimiter. "\x" escapes are UTF-16 code units, so they are
// gathered and converted together (a surrogate pair spans two escapes).
bool Unescape(std::string_view text, std::size_t& pos, char delimiter, std::string& out) {
    std::string units;  // pending UTF-16LE bytes from \x escapes
    // Must run before any plain character is appended and before returning, or the pending units
    // would land behind later text or be lost. Two escapes in a row stay together: "\xd83d\xde00"
    // gathers four bytes and converts them as one character.
    auto flush = [&] {
        if (!units.empty()) out += Utf16ToUtf8(units, false);
        units.clear();
    };
    auto unit = [&](unsigned v) {
        units += static_cast<char>(v & 0xFF);
        units += static_cast<char>((v >> 8) & 0xFF);
    };
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == delimiter) {
            flush();
            return true;
        }
        // A backslash that is the very last character has nothing to escape and is kept as text.
        if (c != '\\' || pos >= text.size()) {
            flush();
            out += c;
            continue;
        }
        const char e = text[pos++];
        if (e == 'x' && pos < text.size() && IsHex(text[pos])) {
            unsigned v = 0;
            // Takes at most four digits, so in "\x00e9a" the "a" is plain text again; fewer digits
            // end at the first character that is not hex.
            for (int n = 0; n < 4 && pos < text.size() && IsHex(text[pos]); ++n) v = v * 16 + HexValue(text[pos++]);
            unit(v);
            continue;
        }
        // Octal, three digits at most: "\0" gives a NUL unit, the separator that SplitMulti looks
        // for in str(7) texts.
        if (e >= '0' && e <= '7') {
            unsigned v = e - '0';
            for (int n = 1; n < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++n)
                v = v * 8 + (text[pos++] - '0');
            unit(v);
            continue;
        }
        flush();
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'e': out += '\x1B'; break;
            default: out += e; break;  // "\\", "\"", "\]"
        }
    }
    // The delimiter never came. `out` then holds a partial text, which the callers here discard
    // with the line.
    flush();
    return false;
}

// "hex" data: bytes as two hex digits separated by commas.
std::string ParseHexBytes(std::string_view text) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\t')) ++i;
        if (i + 1 < text.size() && IsHex(text[i]) && IsHex(text[i + 1])) {
            bytes += static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
            i += 2;
        } else if (i < text.size() && IsHex(text[i])) {
            // A lone digit counts as a whole byte: "1,2f" gives 01 2F. Any other character ends
            // the data and keeps the bytes read so far.
            bytes += static_cast<char>(HexValue(text[i]));
            ++i;
        } else {
            break;
        }
    }
    return bytes;
}

// A UTF-16LE text of string data, cut at its first NUL.
std::string Utf16Data(const std::string& bytes) {
    // Steps by whole units, so the zero high byte of one character and a zero low byte of the next
    // are not taken for the end. Without a NUL, an odd last byte is left out.
    std::size_t end = 0;
    while (end + 1 < bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0)) end += 2;
    return Utf16ToUtf8(std::string_view(bytes).substr(0, end), false);
}

std::vector<std::string> SplitMulti(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        // "a\0b\0\0" gives "a" and "b"; whatever follows an empty item is not read.
        if (end == start) break;  // the empty string ends the list
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

void FillFromBytes(TRegistryValue& v, const std::string& bytes) {
    // The raw bytes are kept for every type, beside the decoded form.
    v.Data = bytes;
    switch (v.Type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            v.Text = Utf16Data(bytes);
            break;
        case REG_MULTI_SZ:
            v.Strings = SplitMulti(Utf16ToUtf8(bytes, false));
            break;
        case REG_DWORD:
        case REG_QWORD:
            // The data is little-endian, so the walk starts at the last byte: 01 02 00 00 adds up
            // to 0x201, which is 513, from a zero Number.
            for (std::size_t i = bytes.size(); i > 0; --i)
                v.Number = (v.Number << 8) | static_cast<unsigned char>(bytes[i - 1]);
            break;
        default:
            break;
    }
}

// The value after "=": false when the line holds none this reader knows.
bool ParseValue(std::string_view text, TRegistryValue& v) {
    std::size_t pos = 0;
    if (text.starts_with("\"")) {
        pos = 1;
        v.Type = REG_SZ;
        return Unescape(text, pos, '"', v.Text);
    }
    if (text.starts_with("str(")) {
        const std::size_t close = text.find("):\"");
        if (close == std::string_view::npos) return false;
        // The type in the parentheses is hexadecimal. For str(2):"x" `close` is 5 and the text
        // starts at 8, behind the opening quote. Without digits std::stoul throws, and Parse drops
        // just this value.
        v.Type = static_cast<std::uint32_t>(std::stoul(std::string(text.substr(4, close - 4)), nullptr, 16));
        pos = close + 3;
        std::string s;
        if (!Unescape(text, pos, '"', s)) return false;
        if (v.Type == REG_MULTI_SZ)
            v.Strings = SplitMulti(s);
        else
            v.Text = s;
        return true;
    }
    if (text.starts_with("dword:")) {
        v.Type = REG_DWORD;
        v.Number = std::stoul(std::string(text.substr(6)), nullptr, 16);
        return true;
    }
    if (text.starts_with("hex:")) {
        v.Type = REG_BINARY;
        v.Data = ParseHexBytes(text.substr(4));
        return true;
    }
    if (text.starts_with("hex(")) {
        const std::size_t close = text.find("):");
        if (close == std::string_view::npos) return false;
        v.Type = static_cast<std::uint32_t>(std::stoul(std::string(text.substr(4, close - 4)), nullptr, 16));
        FillFromBytes(v, ParseHexBytes(text.substr(close + 2)));
        return true;
    }
    return false;
}

// The registry file's own blanks: space and tab.
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

TRegistryHive TRegistryHive::Parse(std::string_view text) {
    TRegistryHive hive;
    // Points into hive.FKeys; std::map keeps its elements in place, so later sections do not
    // invalidate it. While it is null, before the first header or after a broken one, value lines
    // are skipped rather than added to the wrong key.
    std::map<std::string, TRegistryValue>* current = nullptr;
    const std::vector<std::string> raw = SplitTextLines(text);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::string line(TrimRight(raw[i]));
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t pos = 1;
            std::string key;
            if (!Unescape(line, pos, ']', key)) {
                current = nullptr;
                continue;
            }
            const std::string id = KeyId(key);
            // A section that appears twice continues the same map. The loop then registers the key
            // and its ancestors: SOFTWARE\A\B adds itself, SOFTWARE\A and SOFTWARE.
            current = &hive.FKeys[id];
            for (std::size_t cut = id.size(); cut != std::string::npos && cut > 0; cut = id.rfind('\\', cut - 1))
                hive.FAllKeys.insert(id.substr(0, cut));
            continue;
        }
        if (!current) continue;
        // Long hex data goes on over lines that end in "\".
        while (line.back() == '\\' && i + 1 < raw.size() && line.find("=hex") != std::string::npos) {
            // Trimming the joined end lets the loop condition see a further "\", and ++i uses the
            // line up so that the outer loop does not read it as a value of its own.
            line.pop_back();
            line += TrimRight(TrimLeft(raw[++i]));
            if (line.empty()) break;
        }
        std::string name;
        std::size_t pos;
        // The key's default value: `name` stays empty, so FindValue reaches it with an empty name.
        if (line.starts_with("@=")) {
            pos = 2;
        } else if (line[0] == '"') {
            pos = 1;
            if (!Unescape(line, pos, '"', name) || pos >= line.size() || line[pos] != '=') continue;
            ++pos;
        } else {
            continue;
        }
        TRegistryValue value;
        try {
            if (ParseValue(std::string_view(line).substr(pos), value)) (*current)[Fold(name)] = std::move(value);
        } catch (const std::exception&) {
            // A number that does not parse: the value is left out.
        }
    }
    return hive;
}

// True also for an ancestor that has no section of its own, where FindValue finds nothing; an
// empty path is never a key.
bool TRegistryHive::KeyExists(std::string_view key) const {
    const std::string id = KeyId(key);
    return !id.empty() && FAllKeys.count(id) > 0;
}

// The pointer leads into this hive and is valid only as long as the hive lives.
const TRegistryValue* TRegistryHive::FindValue(std::string_view key, std::string_view name) const {
    const auto k = FKeys.find(KeyId(key));
    if (k == FKeys.end()) return nullptr;
    const auto v = k->second.find(Fold(name));
    return v == k->second.end() ? nullptr : &v->second;
}

// Reached through a pointer, so the const query methods can lock it and replace the cached hives.
struct TWineRegistryProvider::TState {
    struct TFile {
        fs::file_time_type Stamp{};
        bool Loaded = false;
        std::shared_ptr<const TRegistryHive> Hive;
    };
    std::mutex Mutex;
    TFile User, System;
};

TWineRegistryProvider::TWineRegistryProvider(std::string prefix)
    : FPrefix(std::move(prefix)), FState(std::make_unique<TState>()) {}

// Defined here, where TState is complete, as the unique_ptr needs that to delete it.
TWineRegistryProvider::~TWineRegistryProvider() = default;

// Any root other than HKEY_CURRENT_USER reads system.reg. The lock is held while parsing, so
// simultaneous queries wait instead of parsing the same file twice.
std::shared_ptr<const TRegistryHive> TWineRegistryProvider::Hive(HKEY root) const {
    if (FPrefix.empty()) return nullptr;
    const bool user = root == HKEY_CURRENT_USER;
    const fs::path file = fs::path(FPrefix) / (user ? "user.reg" : "system.reg");
    std::lock_guard lock(FState->Mutex);
    TState::TFile& slot = user ? FState->User : FState->System;
    std::error_code ec;
    const auto stamp = fs::last_write_time(file, ec);
    if (ec) {
        // Forgets the old content, so a file that comes back is read again even with its former
        // stamp.
        slot = {};
        return nullptr;
    }
    if (!slot.Loaded || slot.Stamp != stamp) {
        // Set before reading, so a failed read is remembered too and not repeated until the stamp
        // changes. The stamp was taken before the read: a later write that moves it causes a
        // reload.
        slot.Loaded = true;
        slot.Stamp = stamp;
        try {
            slot.Hive = std::make_shared<const TRegistryHive>(TRegistryHive::Parse(ReadFileBytes(file.string())));
        } catch (const std::exception&) {
            slot.Hive = nullptr;  // an unreadable file holds no keys
        }
    }
    return slot.Hive;
}

bool TWineRegistryProvider::KeyExists(HKEY root, std::string_view key) const {
    const auto hive = Hive(root);
    return hive && hive->KeyExists(key);
}

std::optional<TRegistryValue> TWineRegistryProvider::ReadValue(HKEY root, std::string_view key,
                                                               std::string_view name) const {
    const auto hive = Hive(root);
    if (!hive) return std::nullopt;
    const TRegistryValue* v = hive->FindValue(key, name);
    if (!v) return std::nullopt;
    // Returns a copy, since `hive` may be the last owner of the parsed data once another call has
    // reloaded the file.
    return *v;
}

}  // namespace orl
