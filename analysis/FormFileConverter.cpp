#include "analysis/FormFileConverter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/FormFloatText.h"
#include "foundation/TextEncoding.h"

namespace orl {

namespace {

// Value tags of the streamed format.
enum TValueType : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
    vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
    vaInt64, vaUTF8String, vaDouble
};

// Prefix flags of a component heading (high nibble 0xF0 marks the prefix byte).
constexpr std::uint8_t ffInherited = 0x01;
constexpr std::uint8_t ffChildPos = 0x02;
constexpr std::uint8_t ffInline = 0x04;

constexpr char kSignature[] = "TPF0";
// Nesting of objects, lists and collections; real forms stay far below it,
// and a limit keeps damaged data from exhausting the stack.
constexpr int kMaxDepth = 500;
// Characters of a string literal per text line before it is continued with " +".
constexpr int kLineLength = 64;
constexpr int kBytesPerLine = 32;

class TFormConverter {
public:
    TFormConverter(std::string_view data, const std::string& fileName) : FData(data), FFileName(fileName) {}

    std::string Convert() {
        if (FData.substr(FPos, 4) != std::string_view(kSignature, 4)) Fail("the signature \"TPF0\" is missing");
        FPos += 4;
        ConvertObject();
        return std::move(FOut);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        std::string context;
        if (!FObjectName.empty() || !FPropName.empty()) {
            context = " (at ";
            context += FObjectName.empty() ? std::string("object") : FObjectName;
            if (!FPropName.empty()) context += "." + FPropName;
            context += ")";
        }
        throw EFormFileError("Damaged binary form file \"" + FFileName + "\": " + what + " at offset " +
                             std::to_string(FPos) + context);
    }

    void Need(std::size_t count) const {
        if (count > FData.size() - FPos) Fail("unexpected end of data");
    }

    std::uint8_t PeekByte() const {
        Need(1);
        return static_cast<std::uint8_t>(FData[FPos]);
    }

    std::uint8_t ReadByte() {
        const std::uint8_t b = PeekByte();
        ++FPos;
        return b;
    }

    std::string_view ReadBytes(std::size_t count) {
        Need(count);
        const std::string_view bytes = FData.substr(FPos, count);
        FPos += count;
        return bytes;
    }

    // Little-endian unsigned value of `size` bytes.
    std::uint64_t ReadLE(int size) {
        const std::string_view bytes = ReadBytes(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[i]);
        return v;
    }

    // A 32-bit length that must fit the rest of the data (`unit` bytes per element).
    std::size_t ReadLength(std::size_t unit) {
        const auto len = static_cast<std::int32_t>(ReadLE(4));
        if (len < 0) Fail("negative length " + std::to_string(len));
        Need(static_cast<std::size_t>(len) * unit);
        return static_cast<std::size_t>(len);
    }

    // A short string (names and identifiers): UTF-8 when valid, else ANSI.
    std::string ReadStr() {
        const std::string_view bytes = ReadBytes(ReadByte());
        return IsValidUtf8(bytes) ? std::string(bytes) : AnsiToUtf8(bytes);
    }

    bool EndOfList() const { return PeekByte() == vaNull; }
    void ReadListEnd() {
        if (ReadByte() != vaNull) Fail("end of list expected");
    }

    void EnterNested() {
        if (++FDepth > kMaxDepth) Fail("nesting too deep");
    }
    void LeaveNested() { --FDepth; }

    std::int64_t ReadIntegerValue() {
        switch (ReadByte()) {
            case vaInt8: return static_cast<std::int8_t>(ReadLE(1));
            case vaInt16: return static_cast<std::int16_t>(ReadLE(2));
            case vaInt32: return static_cast<std::int32_t>(ReadLE(4));
            default: --FPos; Fail("integer value expected");
        }
    }

    // --- text output ---
    void WriteIndent() { FOut.append(static_cast<std::size_t>(2 * FNesting), ' '); }
    void NewLine() {
        FOut += "\r\n";
        WriteIndent();
    }

    void ConvertObject() {
        EnterNested();
        std::uint8_t flags = 0;
        std::int64_t position = 0;
        if ((PeekByte() & 0xF0) == 0xF0) {
            flags = ReadByte() & 0x0F;
            if (flags & ffChildPos) position = ReadIntegerValue();
        }
        const std::string className = ReadStr();
        const std::string objectName = ReadStr();
        FObjectName = objectName.empty() ? className : objectName;
        FPropName.clear();

        WriteIndent();
        if (flags & ffInherited)
            FOut += "inherited ";
        else if (flags & ffInline)
            FOut += "inline ";
        else
            FOut += "object ";
        if (!objectName.empty()) FOut += objectName + ": ";
        FOut += className;
        if (flags & ffChildPos) FOut += " [" + std::to_string(position) + "]";
        FOut += "\r\n";

        ++FNesting;
        const std::string ownName = FObjectName;
        while (!EndOfList()) ConvertProperty();
        ReadListEnd();
        while (!EndOfList()) ConvertObject();
        FObjectName = ownName;
        FPropName.clear();
        ReadListEnd();
        --FNesting;
        WriteIndent();
        FOut += "end\r\n";
        LeaveNested();
    }

    void ConvertProperty() {
        WriteIndent();
        FPropName.clear();
        const std::string name = ReadStr();
        FPropName = name;
        FOut += name + " = ";
        ConvertValue();
        FOut += "\r\n";
    }

    void ConvertValue() {
        const std::uint8_t type = ReadByte();
        switch (type) {
            case vaList: ConvertList(); break;
            case vaInt8: FOut += std::to_string(static_cast<std::int8_t>(ReadLE(1))); break;
            case vaInt16: FOut += std::to_string(static_cast<std::int16_t>(ReadLE(2))); break;
            case vaInt32: FOut += std::to_string(static_cast<std::int32_t>(ReadLE(4))); break;
            case vaInt64: FOut += std::to_string(static_cast<std::int64_t>(ReadLE(8))); break;
            case vaExtended: FOut += FormFloatFixed(ReadExtended()); break;
            case vaDouble: FOut += FormFloatFixed(ReadDouble()); break;
            case vaSingle: {
                const auto bits = static_cast<std::uint32_t>(ReadLE(4));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                FOut += FormFloatGeneral(f) + "s";
                break;
            }
            case vaCurrency:
                // Stored as the value times 10000; the text keeps that scaled number.
                FOut += FormFloatGeneral(static_cast<long double>(static_cast<std::int64_t>(ReadLE(8)))) + "c";
                break;
            case vaDate: FOut += FormFloatGeneral(ReadDouble()) + "d"; break;
            case vaString: WriteStringLiteral(AnsiUnits(ReadBytes(ReadByte()))); break;
            case vaLString: WriteStringLiteral(AnsiUnits(ReadBytes(ReadLength(1)))); break;
            case vaUTF8String: WriteStringLiteral(Utf8Units(ReadBytes(ReadLength(1)))); break;
            case vaWString: WriteStringLiteral(Utf16Units(ReadBytes(ReadLength(2) * 2))); break;
            case vaIdent: FOut += ReadStr(); break;
            case vaFalse: FOut += "False"; break;
            case vaTrue: FOut += "True"; break;
            case vaNil: FOut += "nil"; break;
            case vaNull: FOut += "Null"; break;
            case vaBinary: ConvertBinary(); break;
            case vaSet: ConvertSet(); break;
            case vaCollection: ConvertCollection(); break;
            default: --FPos; Fail("unknown value type " + std::to_string(type));
        }
    }

    void ConvertList() {
        EnterNested();
        FOut += "(";
        ++FNesting;
        while (!EndOfList()) {
            NewLine();
            ConvertValue();
        }
        ReadListEnd();
        --FNesting;
        FOut += ")";
        LeaveNested();
    }

    void ConvertSet() {
        FOut += "[";
        for (bool first = true;; first = false) {
            const std::string element = ReadStr();
            if (element.empty()) break;
            if (!first) FOut += ", ";
            FOut += element;
        }
        FOut += "]";
    }

    void ConvertCollection() {
        EnterNested();
        const std::string propName = FPropName;
        FOut += "<";
        ++FNesting;
        while (!EndOfList()) {
            NewLine();
            FOut += "item";
            const std::uint8_t next = PeekByte();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                FOut += " [";
                ConvertValue();
                FOut += "]";
            }
            FOut += "\r\n";
            if (ReadByte() != vaList) {
                --FPos;
                Fail("collection item expected");
            }
            ++FNesting;
            while (!EndOfList()) ConvertProperty();
            ReadListEnd();
            --FNesting;
            FPropName = propName;
            WriteIndent();
            FOut += "end";
        }
        ReadListEnd();
        --FNesting;
        FOut += ">";
        LeaveNested();
    }

    void ConvertBinary() {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::size_t count = ReadLength(1);
        const bool multiLine = count >= kBytesPerLine;
        FOut += "{";
        ++FNesting;
        while (count > 0) {
            if (multiLine) NewLine();
            const std::size_t chunk = count < kBytesPerLine ? count : kBytesPerLine;
            for (const char c : ReadBytes(chunk)) {
                const auto b = static_cast<std::uint8_t>(c);
                FOut += kHex[b >> 4];
                FOut += kHex[b & 0x0F];
            }
            count -= chunk;
        }
        --FNesting;
        FOut += "}";
    }

    // --- strings ---
    static std::vector<char16_t> AnsiUnits(std::string_view ansi) { return Utf8Units(AnsiToUtf8(ansi)); }

    static std::vector<char16_t> Utf8Units(std::string_view utf8) {
        return Utf16Units(Utf8ToUtf16(utf8, false));
    }

    static std::vector<char16_t> Utf16Units(std::string_view le) {
        std::vector<char16_t> units(le.size() / 2);
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(le[2 * i]) |
                                             (static_cast<std::uint8_t>(le[2 * i + 1]) << 8));
        return units;
    }

    static bool IsPlain(char16_t u) { return u >= u' ' && u != u'\'' && u <= 127; }

    // Printable ASCII runs in quotes, every other code unit as #nnn; a literal
    // longer than a line starts on a line of its own and is continued with " +".
    void WriteStringLiteral(const std::vector<char16_t>& s) {
        const std::size_t len = s.size();
        if (len == 0) {
            FOut += "''";
            return;
        }
        ++FNesting;
        if (len > kLineLength) NewLine();
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < len) {
            bool lineBreak = false;
            if (IsPlain(s[i])) {
                FOut += '\'';
                do {
                    FOut += static_cast<char>(s[i]);
                    ++i;
                } while (i < len && IsPlain(s[i]) && i - lineStart < kLineLength);
                FOut += '\'';
            } else {
                FOut += '#';
                FOut += std::to_string(static_cast<unsigned>(s[i]));
                ++i;
            }
            if (i - lineStart >= kLineLength) lineBreak = true;
            if (lineBreak && i < len) {
                FOut += " +";
                NewLine();
                lineStart = i;
            }
        }
        --FNesting;
    }

    // --- floating point ---
    long double ReadDouble() {
        const std::uint64_t bits = ReadLE(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // The 80-bit extended format: 64-bit mantissa with explicit integer bit,
    // 15-bit exponent (bias 16383), sign bit.
    long double ReadExtended() {
        const std::uint64_t mantissa = ReadLE(8);
        const auto signExp = static_cast<std::uint16_t>(ReadLE(2));
        const bool negative = (signExp & 0x8000) != 0;
        const int exponent = signExp & 0x7FFF;
        long double v;
        if (exponent == 0x7FFF)
            v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
        else if (exponent == 0 && mantissa == 0)
            v = 0;
        else
            v = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
        return negative ? -v : v;
    }

    std::string_view FData;
    const std::string& FFileName;
    std::size_t FPos = 0;
    int FNesting = 0;
    int FDepth = 0;
    std::string FObjectName;
    std::string FPropName;
    std::string FOut;
};

}  // namespace

std::string ObjectBinaryToText(std::string_view data, const std::string& fileName) {
    return TFormConverter(data, fileName).Convert();
}

std::string ObjectResourceToText(std::string_view data, const std::string& fileName) {
    if (data.empty() || static_cast<std::uint8_t>(data[0]) != 0xFF) return ObjectBinaryToText(data, fileName);
    // FF, resource type 10 (16-bit), zero-terminated name, 16-bit flags, 32-bit size.
    if (data.size() < 3 || static_cast<std::uint8_t>(data[1]) != 10 || data[2] != 0)
        throw EFormFileError("Damaged binary form file \"" + fileName + "\": invalid resource header");
    const std::size_t nameEnd = data.find('\0', 3);
    if (nameEnd == std::string_view::npos || data.size() - nameEnd - 1 < 6)
        throw EFormFileError("Damaged binary form file \"" + fileName + "\": resource header ends early");
    return ObjectBinaryToText(data.substr(nameEnd + 1 + 6), fileName);
}

}  // namespace orl
