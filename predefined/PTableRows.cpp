/*
 * Parses the line-based text of a predefined table into rows, a shared parameter list and decoded
 * value texts. The parser takes one line at a time: a "rows" line pulls in rows from another file,
 * and any other line that is not blank or a comment is split into tokens, checked and appended as
 * one row. Rows refer to their parameters and to earlier type rows by index, so the order of rows
 * matters and entries are only ever appended. The first error throws ETableFormatError with the
 * table name and line, and no partial table is returned.
 */
#include "predefined/PTableRows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "foundation/AsciiCase.h"
#include "predefined/PKindNames.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

constexpr std::array<std::pair<std::string_view, TRowOp>, 8> kOps = {{
    {"var", TRowOp::Var},
    {"const", TRowOp::Const},
    {"type", TRowOp::Type},
    {"root", TRowOp::RootType},
    {"field", TRowOp::Field},
    {"method", TRowOp::Method},
    {"func", TRowOp::Function},
    {"proc", TRowOp::Procedure},
}};

constexpr std::array<std::pair<std::string_view, TRowDirective>, 9> kDirectives = {{
    {"absolute", rdAbsolute},
    {"asmMacro", rdAsmMacro},
    {"cdecl", rdCdecl},
    {"deprecated", rdDeprecated},
    {"overload", rdOverload},
    {"override", rdOverride},
    {"platform", rdPlatform},
    {"stdcall", rdStdcall},
    {"virtual", rdVirtual},
}};

constexpr std::array<std::pair<std::string_view, TRowScope>, 5> kScopes = {{
    {"public", TRowScope::Public},
    {"private", TRowScope::Private},
    {"protected", TRowScope::Protected},
    {"pubOrPub", TRowScope::PubOrPub},
    {"none", TRowScope::None},
}};

constexpr std::array<std::pair<std::string_view, TRowParamMode>, 6> kModes = {{
    {"const", TRowParamMode::Const},
    {"var", TRowParamMode::Var},
    {"out", TRowParamMode::Out},
    {"uconst", TRowParamMode::UntypedConst},
    {"uvar", TRowParamMode::UntypedVar},
    {"uout", TRowParamMode::UntypedOut},
}};

// The match is exact and case-sensitive, unlike the ASCII case-blind comparison used for type row
// names.
template <typename T, std::size_t N>
std::optional<T> Lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view key) {
    for (const auto& [name, value] : table) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// The row format's own blanks: space, tab and the CR of a CR LF line end.
bool IsRowBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimRow(std::string_view s) {
    while (!s.empty() && IsRowBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsRowBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    // The digit test comes last and relies on the empty check above: "A1" passes, "1A" does not.
    return !(s.front() >= '0' && s.front() <= '9');
}

// A name or type name: no blanks and none of the characters the row syntax uses.
bool IsNameToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (IsRowBlank(c) || c == '(' || c == ')' || c == ';' || c == '"' || c == '=') return false;
    }
    return true;
}

// Reads one table; every failure is reported with the table name and line.
class TTableParser {
public:
    TTableParser(std::string_view tableName, std::vector<TTableRow>& rows, std::vector<TRowParam>& params,
                 std::deque<std::string>& texts, const TTableFiles* files)
        : FTableName(tableName), FRows(rows), FParams(params), FTexts(texts), FFiles(files) {}

    void Run(std::string_view text) {
        // Counts newlines plus one as an upper bound for the rows written in this text, so that
        // the vector rarely has to grow. Rows taken from shared files are not included and may
        // still make it grow.
        std::size_t lines = 1;
        for (const char* p = text.data(), *end = p + text.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
            ++lines;
        FRows.reserve(FRows.size() + lines);
        std::uint32_t lineNo = 0;
        while (!text.empty()) {
            const auto eol = text.find('\n');
            const std::string_view line = text.substr(0, eol);
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
            ++lineNo;
            FLine = lineNo;
            const std::string_view content = TrimRow(line);
            if (content.empty() || content.front() == '#') continue;
            // This test must come before ParseRow, because "rows" is not one of the row ops and
            // would be refused there.
            if (IsReference(content)) {
                ParseReference(content);
            } else {
                ParseRow(content);
            }
        }
    }

private:
    // A blank must follow the word, so a bare "rows" or a longer word starting with it goes to
    // ParseRow and fails there.
    static bool IsReference(std::string_view content) {
        constexpr std::string_view kWord = "rows";
        return content.size() > kWord.size() && content.substr(0, kWord.size()) == kWord &&
               IsRowBlank(content[kWord.size()]);
    }

    [[noreturn]] void Fail(const std::string& what) const {
        std::string where = "Table \"" + FTableName + "\", line " + std::to_string(FLine);
        // A non-empty shared file name means FLine counts lines in that file, so the message gives
        // both places: the reference in this table and the row it pulled in.
        if (!FSharedFile.empty())
            where = "Table \"" + FTableName + "\", line " + std::to_string(FReferenceLine) + ", shared row " +
                    FSharedFile + " line " + std::to_string(FLine);
        throw ETableFormatError(where + ": " + what);
    }

    // The lines of a referenced file, split once per parse.
    const std::vector<std::string_view>& LinesOf(std::string_view path) {
        // The map's transparent comparison allows this lookup by view without building a string.
        // Map nodes do not move, so a returned reference stays valid when further files are added.
        const auto it = FSharedLines.find(path);
        if (it != FSharedLines.end()) return it->second;
        const std::optional<std::string_view> text = (*FFiles)(path);
        if (!text) Fail("no table file \"" + std::string(path) + "\" to take rows from");
        std::vector<std::string_view> lines;
        std::string_view rest = *text;
        while (!rest.empty()) {
            const auto eol = rest.find('\n');
            lines.push_back(rest.substr(0, eol));
            rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
        }
        return FSharedLines.emplace(std::string(path), std::move(lines)).first->second;
    }

    // "rows <file> N-M ...": the rows on those lines of the file, in order.
    void ParseReference(std::string_view content) {
        // The ParseTable overload without a file source passes an empty function, which is refused
        // here before it could be called.
        if (FFiles == nullptr || !*FFiles) Fail("shared rows, but no table files to take them from");
        std::vector<std::string_view> words;
        for (std::size_t i = 0; i < content.size();) {
            while (i < content.size() && IsRowBlank(content[i])) ++i;
            const std::size_t start = i;
            while (i < content.size() && !IsRowBlank(content[i])) ++i;
            if (i > start) words.push_back(content.substr(start, i - start));
        }
        // The first word is "rows" itself, so three words are the minimum: the keyword, the path
        // and one range.
        if (words.size() < 3) Fail("a rows line names a file and at least one line range");
        const std::string_view path = words[1];
        const std::vector<std::string_view>& lines = LinesOf(path);
        for (std::size_t w = 2; w < words.size(); ++w) {
            const std::string_view range = words[w];
            const auto dash = range.find('-');
            const auto number = [&](std::string_view digits) {
                unsigned n = 0;
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                // The whole text must be a positive decimal number. "3-" fails because nothing
                // follows the dash, and "3x" because the conversion stops before the end. Zero is
                // refused because lines count from 1.
                if (ec != std::errc{} || end != digits.data() + digits.size() || n == 0)
                    Fail("bad line range \"" + std::string(range) + "\"");
                return static_cast<std::uint32_t>(n);
            };
            const std::uint32_t first = number(range.substr(0, dash));
            const std::uint32_t last = dash == std::string_view::npos ? first : number(range.substr(dash + 1));
            // Together with first being at least 1, this keeps lines[n - 1] below within bounds.
            if (last < first || last > lines.size())
                Fail("line range \"" + std::string(range) + "\" outside \"" + std::string(path) + "\" (" +
                     std::to_string(lines.size()) + " lines)");
            // FLine is about to count lines of the shared file, both for messages and for the Line
            // stored in each row, so the line of the reference is saved first.
            const std::uint32_t referenceLine = FLine;
            FReferenceLine = referenceLine;
            FSharedFile = std::string(path);
            for (std::uint32_t n = first; n <= last; ++n) {
                FLine = n;
                const std::string_view row = TrimRow(lines[n - 1]);
                // A range must cover rows only, so blank and comment lines inside it are errors.
                // Refusing a nested "rows" line also rules out files that refer to each other in a
                // circle.
                if (row.empty() || row.front() == '#' || IsReference(row)) Fail("a shared line must be a row");
                ParseRow(row);
            }
            // Back to the table's own position, so that an error in the next range is reported
            // against the reference line and not against the shared file.
            FSharedFile.clear();
            FLine = referenceLine;
        }
    }

    // Splits a row into tokens: bare words, one parenthesised group, and
    // value="..." with its quoted text kept whole.
    // The tokens go to one vector kept across rows, so a row costs no allocation.
    const std::vector<std::string_view>& Tokenize(std::string_view s) {
        // The result is this one member, so it is valid only until the next call. ParseRow
        // finishes with one row's tokens before the next row is split.
        std::vector<std::string_view>& tokens = FTokens;
        tokens.clear();
        std::size_t i = 0;
        while (i < s.size()) {
            if (IsRowBlank(s[i])) {
                ++i;
                continue;
            }
            const std::size_t start = i;
            // A group runs to the first ')', so parentheses cannot nest. The next token may follow
            // without a blank: "(A: B):C" gives "(A: B)" and ":C".
            if (s[i] == '(') {
                const auto close = s.find(')', i);
                if (close == std::string_view::npos) Fail("parameter list without closing ')'");
                i = close + 1;
            } else {
                // A '(' in the middle of a word starts no group, so a routine name and its
                // parameter list need a blank between them; "Foo(" would be refused as a name.
                while (i < s.size() && !IsRowBlank(s[i])) {
                    // Blanks between quotes belong to the token, and a backslash skips the
                    // character after it, so \" does not end the text. The loop stops on the
                    // closing quote, which the increment below then passes.
                    if (s[i] == '"') {
                        ++i;
                        while (i < s.size() && s[i] != '"') i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
                        if (i >= s.size()) Fail("value text without closing quote");
                    }
                    ++i;
                }
            }
            tokens.push_back(s.substr(start, i - start));
        }
        return tokens;
    }

    std::string_view Unquote(std::string_view quoted) {
        if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') Fail("value text must be quoted");
        const std::string_view inner = quoted.substr(1, quoted.size() - 2);
        // Text without escapes is returned as a view into the input; only text with a backslash
        // needs a decoded copy.
        if (inner.find('\\') == std::string_view::npos) return inner;
        std::string out;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\\') {
                if (i + 1 >= inner.size() || (inner[i + 1] != '\\' && inner[i + 1] != '"'))
                    Fail("bad escape in value text");
                ++i;
            }
            out += inner[i];
        }
        // Appending to a deque leaves its existing strings where they are, so views returned for
        // earlier values stay valid.
        FTexts.push_back(std::move(out));
        return FTexts.back();
    }

    // Parameters of all rows share one vector, and a row keeps only its start and count. If five
    // are stored already, "(A: X; B: Y)" gives FirstParam 5 and ParamCount 2. An empty "()" gives
    // count 0.
    void ParseParams(std::string_view group, TTableRow& row) {
        std::string_view inner = TrimRow(group.substr(1, group.size() - 2));
        row.FirstParam = static_cast<std::uint32_t>(FParams.size());
        while (!inner.empty()) {
            const auto semi = inner.find(';');
            std::string_view item = TrimRow(inner.substr(0, semi));
            inner = semi == std::string_view::npos ? std::string_view{} : TrimRow(inner.substr(semi + 1));
            // Catches a list that ends in ';'. An empty item elsewhere, as in "A;;B", reaches
            // ParseParam and fails there as a bad name.
            if (semi != std::string_view::npos && inner.empty()) Fail("empty parameter after ';'");
            FParams.push_back(ParseParam(item));
        }
        row.ParamCount = static_cast<std::uint32_t>(FParams.size()) - row.FirstParam;
    }

    // Peels the item from its end to its start: default flag, type, mode, name. "const S: string =
    // default" sets HasDefault, then TypeName "string", then Mode Const, and leaves "S" as the
    // name.
    TRowParam ParseParam(std::string_view item) {
        TRowParam p;
        constexpr std::string_view kDefault = "= default";
        // This has to go first, since the type name would otherwise contain the "=" and be
        // refused. The suffix must be spelled with exactly one blank after the "=".
        if (item.size() >= kDefault.size() && item.substr(item.size() - kDefault.size()) == kDefault) {
            p.HasDefault = true;
            item = TrimRow(item.substr(0, item.size() - kDefault.size()));
        }
        const auto colon = item.find(':');
        if (colon != std::string_view::npos) {
            p.TypeName = TrimRow(item.substr(colon + 1));
            if (!IsNameToken(p.TypeName)) Fail("bad type name in parameter \"" + std::string(item) + "\"");
            item = TrimRow(item.substr(0, colon));
        }
        // Only a space separates mode and name here. An item without one is just a name and keeps
        // the default mode of TRowParam.
        const auto blank = item.find(' ');
        if (blank != std::string_view::npos) {
            const auto mode = Lookup(kModes, item.substr(0, blank));
            if (!mode) Fail("unknown parameter mode \"" + std::string(item.substr(0, blank)) + "\"");
            p.Mode = *mode;
            item = TrimRow(item.substr(blank + 1));
        }
        if (!IsIdentifier(item)) Fail("bad parameter name \"" + std::string(item) + "\"");
        p.Name = item;
        // The untyped modes exclude a type name. The reverse is not checked: with another mode, a
        // missing type is accepted and TypeName stays empty.
        const bool untyped = p.Mode == TRowParamMode::UntypedConst || p.Mode == TRowParamMode::UntypedVar ||
                             p.Mode == TRowParamMode::UntypedOut;
        if (untyped && !p.TypeName.empty()) Fail("untyped parameter \"" + std::string(p.Name) + "\" has a type");
        return p;
    }

    // The row index of the latest earlier type row named so, or -1.
    std::int32_t FindTypeRow(std::string_view name, bool rootsToo) const {
        for (std::size_t i = FRows.size(); i-- > 0;) {
            const TTableRow& r = FRows[i];
            const bool isType = r.Op == TRowOp::Type || (rootsToo && r.Op == TRowOp::RootType);
            if (isType && SameTextAscii(r.Name, name)) return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    void ParseRow(std::string_view content) {
        const std::vector<std::string_view>& tokens = Tokenize(content);
        if (tokens.size() < 2) Fail("a row needs an op and a name");
        TTableRow row;
        row.Line = FLine;
        const auto op = Lookup(kOps, tokens[0]);
        if (!op) Fail("unknown op \"" + std::string(tokens[0]) + "\"");
        row.Op = *op;
        // IsNameToken lets a colon through, so the second test catches a row whose name was left
        // out, such as "var :Integer".
        if (!IsNameToken(tokens[1]) || tokens[1].front() == ':') Fail("bad name \"" + std::string(tokens[1]) + "\"");
        row.Name = tokens[1];

        const bool isRoutine = row.Op == TRowOp::Function || row.Op == TRowOp::Procedure || row.Op == TRowOp::Method;
        bool hasParams = false;
        std::uint32_t seen = 0;  // one bit per attribute, to refuse repeats
        // Each attribute has its own bit from 0 to 13. A second "dir=" finds bit 11 already set
        // and fails, so a later value cannot silently replace an earlier one.
        auto once = [&](int bit, std::string_view token) {
            if (seen & (1u << bit)) Fail("attribute given twice: \"" + std::string(token) + "\"");
            seen |= 1u << bit;
        };
        auto allow = [&](bool allowed, std::string_view token) {
            if (!allowed) Fail("attribute \"" + std::string(token) + "\" does not fit a " + std::string(RowOpName(row.Op)) + " row");
        };

        for (std::size_t t = 2; t < tokens.size(); ++t) {
            const std::string_view tok = tokens[t];
            // The first character decides for parameter lists and types, the whole word for "intr"
            // and "class"; what remains must have the key=value form. After op and name, the
            // attributes may come in any order.
            if (tok.front() == '(') {
                once(0, tok);
                allow(isRoutine, tok);
                ParseParams(tok, row);
                // Records that a list was written, since a count of 0 cannot tell "()" from no
                // list at all.
                hasParams = true;
            } else if (tok.front() == ':') {
                once(1, tok);
                allow(row.Op == TRowOp::Var || row.Op == TRowOp::Field || row.Op == TRowOp::Function ||
                          row.Op == TRowOp::Method,
                      tok);
                row.TypeName = tok.substr(1);
                if (!IsNameToken(row.TypeName)) Fail("bad type name \"" + std::string(tok) + "\"");
            } else if (tok == "intr") {
                // There is no check of the op here, so a row of any op may carry this mark.
                once(2, tok);
                row.Intrinsic = true;
            } else if (tok == "class") {
                once(3, tok);
                allow(row.Op == TRowOp::Method, tok);
                row.ClassMethod = true;
            } else {
                ParseKeyed(tok, row, once, allow);
            }
        }

        if (isRoutine && !hasParams) Fail("a " + std::string(RowOpName(row.Op)) + " row needs a parameter list");
        // Checked after the loop because attributes have no fixed order. Variables, fields,
        // functions and procedures take no kind.
        const bool needsKind = row.Op == TRowOp::Const || row.Op == TRowOp::Type || row.Op == TRowOp::RootType ||
                               row.Op == TRowOp::Method;
        if (needsKind && row.Kind.empty()) Fail("a " + std::string(RowOpName(row.Op)) + " row needs kind=");
        // From here on, later rows can name this one as their owner or outer type.
        FRows.push_back(row);
    }

    // A template because both checks are lambdas of ParseRow, whose types have no name. They share
    // that row's record of attributes already seen.
    template <typename Once, typename Allow>
    void ParseKeyed(std::string_view tok, TTableRow& row, Once& once, Allow& allow) {
        const auto eq = tok.find('=');
        if (eq == std::string_view::npos || eq == 0) Fail("unknown attribute \"" + std::string(tok) + "\"");
        const std::string_view key = tok.substr(0, eq);
        const std::string_view val = tok.substr(eq + 1);
        // Values must be non-empty and free of row syntax. Only "value" is exempt, since its
        // quotes would fail this test; Unquote checks it instead.
        if (key != "value" && !IsNameToken(val)) Fail("bad value in \"" + std::string(tok) + "\"");
        if (key == "kind") {
            once(4, tok);
            const bool isMethod = row.Op == TRowOp::Method;
            allow(isMethod || row.Op == TRowOp::Const || row.Op == TRowOp::Type || row.Op == TRowOp::RootType, tok);
            // The same key names an identifier kind on methods and a type kind elsewhere, so the
            // prefix has to fit the op. The length test refuses a bare "ik" or "kt".
            if (val.substr(0, 2) != (isMethod ? "ik" : "kt") || val.size() < 3)
                Fail(std::string(isMethod ? "a method kind must be ikXxx" : "a kind must be ktXxx") + ", not \"" +
                     std::string(val) + "\"");
            if (isMethod) {
                const auto idKind = IdKindFromName(val);
                if (!idKind) Fail("unknown identifier kind \"" + std::string(val) + "\"");
                row.IdKind = *idKind;
            } else {
                const auto kind = KindOfTypeFromName(val);
                if (!kind) Fail("unknown kind \"" + std::string(val) + "\"");
                row.KindOfType = *kind;
            }
            row.Kind = val;
        } else if (key == "gen") {
            once(5, tok);
            allow(row.Op == TRowOp::Type, tok);
            unsigned n = 0;
            const auto [end, ec] = std::from_chars(val.data(), val.data() + val.size(), n);
            // Accepts 1 to 64 with nothing after the digits. A type without parameters leaves the
            // attribute out, as "gen=0" is an error.
            if (ec != std::errc{} || end != val.data() + val.size() || n == 0 || n > 64)
                Fail("bad generic parameter count \"" + std::string(val) + "\"");
            row.GenericCount = static_cast<std::uint16_t>(n);
        } else if (key == "outer") {
            once(6, tok);
            allow(row.Op == TRowOp::Type, tok);
            // Root type rows are not searched here, whereas "owner" below accepts them: a root
            // type can own members but cannot be the outer type of a nested one.
            row.OuterRow = FindTypeRow(val, false);
            if (row.OuterRow < 0) Fail("outer type \"" + std::string(val) + "\" is no earlier type row");
        } else if (key == "owner") {
            once(7, tok);
            allow(row.Op == TRowOp::Field || row.Op == TRowOp::Method || row.Op == TRowOp::Const, tok);
            row.OwnerRow = FindTypeRow(val, true);
            if (row.OwnerRow < 0) Fail("owner \"" + std::string(val) + "\" is no earlier type row");
        } else if (key == "base") {
            once(8, tok);
            allow(row.Op == TRowOp::Type, tok);
            // Kept as text without a lookup, so unlike outer and owner the base needs no earlier
            // row in this table.
            row.BaseType = val;
        } else if (key == "basekind") {
            once(9, tok);
            allow(row.Op == TRowOp::Type, tok);
            const auto kind = KindOfTypeFromName(val);
            if (!kind) Fail("unknown base kind \"" + std::string(val) + "\"");
            row.BaseKindOfType = *kind;
            row.BaseKind = val;
        } else if (key == "scope") {
            once(10, tok);
            allow(row.Op == TRowOp::Field || row.Op == TRowOp::Method, tok);
            const auto scope = Lookup(kScopes, val);
            if (!scope) Fail("unknown scope \"" + std::string(val) + "\"");
            row.Scope = *scope;
        } else if (key == "dir") {
            once(11, tok);
            std::string_view rest = val;
            // The value is a comma-separated list: "cdecl,overload" sets both flags. Naming a
            // directive twice has no further effect. The list is known to be non-empty from the
            // check above.
            while (!rest.empty()) {
                const auto comma = rest.find(',');
                const std::string_view name = rest.substr(0, comma);
                const auto dir = Lookup(kDirectives, name);
                if (!dir) Fail("unknown directive \"" + std::string(name) + "\"");
                row.Directives |= *dir;
                rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            }
        } else if (key == "value") {
            once(12, tok);
            allow(row.Op == TRowOp::Const, tok);
            row.Value = Unquote(val);
            // Tells a constant with the empty text value="" from one that has no value at all.
            row.HasValue = true;
        } else if (key == "slot") {
            // The two type names are tried before the routine names. The op is not checked, so a
            // slot may stand on any row.
            once(13, tok);
            if (val == "TMethod") {
                row.Slot = kSlotTMethod;
            } else if (val == "TInterfacedObject") {
                row.Slot = kSlotTInterfacedObject;
            } else if (const auto slot = WellKnownRoutineFromName(val)) {
                row.Slot = static_cast<std::int16_t>(*slot);
            } else {
                Fail("unknown slot \"" + std::string(val) + "\"");
            }
        } else {
            Fail("unknown attribute \"" + std::string(tok) + "\"");
        }
    }

    std::string FTableName;
    std::vector<TTableRow>& FRows;
    std::vector<TRowParam>& FParams;
    std::deque<std::string>& FTexts;
    const TTableFiles* FFiles = nullptr;
    std::map<std::string, std::vector<std::string_view>, std::less<>> FSharedLines;
    std::string FSharedFile;  // while reading shared rows: the file they come from
    // Meaningful only while FSharedFile is not empty.
    std::uint32_t FReferenceLine = 0;
    std::uint32_t FLine = 0;
    std::vector<std::string_view> FTokens;  // the current row's
};

}  // namespace

// Reads the parser's own keyword table backwards, so messages use the same words as the table
// files.
std::string_view RowOpName(TRowOp op) {
    for (const auto& [name, value] : kOps) {
        if (value == op) return name;
    }
    return "?";
}

std::size_t TPredefinedTable::CountOf(TRowOp op) const {
    std::size_t n = 0;
    for (const TTableRow& r : FRows) n += r.Op == op ? 1 : 0;
    return n;
}

// Looks at rows of every op, not just types, and ignores ASCII case. With several rows of one
// name, such as overloads, it gives the last; -1 means none.
int TPredefinedTable::FindLast(std::string_view name) const {
    for (std::size_t i = FRows.size(); i-- > 0;) {
        if (SameTextAscii(FRows[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
}

TPredefinedTable ParseTable(std::string_view tableName, std::string_view text, const TTableFiles& files) {
    TPredefinedTable table;
    table.FName = std::string(tableName);
    // The parser is a temporary that fills the table through references and points to the file
    // source, so neither is used after this statement.
    TTableParser(tableName, table.FRows, table.FParams, table.FTexts, &files).Run(text);
    return table;
}

TPredefinedTable ParseTable(std::string_view tableName, std::string_view text) {
    // The empty file source means that a "rows" line in such a text is an error.
    return ParseTable(tableName, text, TTableFiles{});
}

}  // namespace orl
