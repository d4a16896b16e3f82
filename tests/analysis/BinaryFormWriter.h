/*
 * Appends the bytes of a form to one growing string, each call returning the writer so that a test
 * can spell a form as one chain. Everything written passes through Byte or Raw, the two that touch
 * the string. The typed value methods put a one-byte type tag in front of their payload. The
 * nesting is not checked: the caller writes a heading, its properties, End, its children, End, in
 * that order, and can just as well write damaged data.
 */
#pragma once
// Builds binary form data byte by byte for tests: the signature, component
// headings, property names and typed values, list ends.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orl::testing {

class BinaryFormWriter {
public:
    enum Flag : std::uint8_t { Inherited = 1, ChildPos = 2, Inline = 4 };

    BinaryFormWriter& Signature() { return Raw("TPF0"); }

    // A component heading: optional prefix byte (with the position when ChildPos).
    BinaryFormWriter& Object(std::string_view className, std::string_view name, std::uint8_t flags = 0,
                             int position = 0) {
        // Without flags no prefix byte is written, and the heading starts with the length byte of
        // the class name. Inherited with ChildPos gives 0xF3, then the position as a tagged
        // integer.
        if (flags) {
            Byte(0xF0 | flags);
            if (flags & ChildPos) Int(position);
        }
        return Str(className).Str(name);
    }
    BinaryFormWriter& End() { return Byte(0); }  // ends a property list, child list, list or collection

    BinaryFormWriter& Prop(std::string_view name) { return Str(name); }

    // Values.
    BinaryFormWriter& Int(std::int64_t v) {
        // Takes the narrowest form that holds the value: 300 needs two bytes, 70000 four. The cast
        // to unsigned keeps the two's complement bits, so -5 goes out as 02 FB.
        if (v >= -128 && v <= 127) return Byte(2).LE(static_cast<std::uint64_t>(v), 1);
        if (v >= -32768 && v <= 32767) return Byte(3).LE(static_cast<std::uint64_t>(v), 2);
        if (v >= INT32_MIN && v <= INT32_MAX) return Byte(4).LE(static_cast<std::uint64_t>(v), 4);
        return Byte(19).LE(static_cast<std::uint64_t>(v), 8);
    }
    // Keeps the eight-byte form even for a value that Int would write shorter.
    BinaryFormWriter& Int64(std::int64_t v) { return Byte(19).LE(static_cast<std::uint64_t>(v), 8); }
    BinaryFormWriter& String(std::string_view ansi) { return Byte(6).Str(ansi); }
    BinaryFormWriter& LString(std::string_view ansi) {
        return Byte(12).LE(ansi.size(), 4).Raw(ansi);
    }
    BinaryFormWriter& Utf8String(std::string_view utf8) { return Byte(20).LE(utf8.size(), 4).Raw(utf8); }
    BinaryFormWriter& WString(std::u16string_view s) {
        // The length counts UTF-16 units, not bytes: two units are announced as 2 and followed by
        // four bytes.
        Byte(18).LE(s.size(), 4);
        for (const char16_t u : s) LE(u, 2);
        return *this;
    }
    BinaryFormWriter& Ident(std::string_view s) { return Byte(7).Str(s); }
    BinaryFormWriter& False() { return Byte(8); }
    BinaryFormWriter& True() { return Byte(9); }
    BinaryFormWriter& Nil() { return Byte(13); }
    BinaryFormWriter& Null() { return Byte(0); }
    BinaryFormWriter& Binary(std::string_view bytes) { return Byte(10).LE(bytes.size(), 4).Raw(bytes); }
    BinaryFormWriter& Set(std::initializer_list<std::string_view> elements) {
        Byte(11);
        // An empty element would write the same zero byte that ends the set.
        for (const auto e : elements) Str(e);
        return Byte(0);
    }
    BinaryFormWriter& List() { return Byte(1); }        // values follow, then End()
    BinaryFormWriter& Collection() { return Byte(14); }  // items follow, then End()
    // One collection item: optional order index, then its properties, then End().
    BinaryFormWriter& Item() { return Byte(1); }
    // The index is a tagged integer in front of the list tag: Item(3) writes 02 03 01.
    BinaryFormWriter& Item(int index) { return Int(index).Byte(1); }
    BinaryFormWriter& Double(double d) { return Byte(21).Bits(d); }
    BinaryFormWriter& Date(double d) { return Byte(17).Bits(d); }
    BinaryFormWriter& Single(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return Byte(15).LE(bits, 4);
    }
    BinaryFormWriter& Currency(std::int64_t scaled) { return Byte(16).LE(static_cast<std::uint64_t>(scaled), 8); }
    // An extended value from its parts: 64-bit mantissa and sign/exponent word.
    BinaryFormWriter& Extended(std::uint64_t mantissa, std::uint16_t signExponent) {
        return Byte(5).LE(mantissa, 8).LE(signExponent, 2);
    }

    BinaryFormWriter& Byte(std::uint8_t b) {
        bytes_ += static_cast<char>(b);
        return *this;
    }
    BinaryFormWriter& Raw(std::string_view s) {
        bytes_ += s;
        return *this;
    }
    BinaryFormWriter& LE(std::uint64_t v, int size) {
        // Lowest byte first: 0x1030 in two bytes gives 30 10. Size may be 8 at most, since a shift
        // by 64 bits is undefined.
        for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The length has one byte, so s may hold up to 255 bytes: 300 would be announced as 44 with
    // all 300 following.
    BinaryFormWriter& Str(std::string_view s) { return Byte(static_cast<std::uint8_t>(s.size())).Raw(s); }

    const std::string& Bytes() const { return bytes_; }

private:
    BinaryFormWriter& Bits(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return LE(bits, 8);
    }

    std::string bytes_;
};

}  // namespace orl::testing
