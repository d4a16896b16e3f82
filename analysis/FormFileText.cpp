#include "analysis/FormFileText.h"

#include <cstdint>

#include "analysis/FormFileConverter.h"
#include "foundation/Exceptions.h"
#include "foundation/OutOfMemory.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

namespace {

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool StartsWithBytes(std::string_view s, std::initializer_list<std::uint8_t> bytes) {
    if (s.size() < bytes.size()) return false;
    std::size_t i = 0;
    for (const std::uint8_t b : bytes)
        if (ByteAt(s, i++) != b) return false;
    return true;
}

}  // namespace

std::size_t DetectBomOfBytes(std::string_view firstBytes, std::optional<TTextEncoding>& encoding) {
    encoding.reset();
    const std::size_t n = firstBytes.size();
    if (n >= 3 && StartsWithBytes(firstBytes, {0xEF, 0xBB, 0xBF})) {
        encoding = TTextEncoding::Utf8;
        return 3;
    }
    if (n >= 4 && StartsWithBytes(firstBytes, {0xFF, 0xFE, 0x00, 0x00})) {
        encoding = TTextEncoding::Utf16LE;
        return 4;
    }
    if (n >= 4 && StartsWithBytes(firstBytes, {0x00, 0x00, 0xFE, 0xFF})) {
        encoding = TTextEncoding::Utf16BE;
        return 4;
    }
    if (n >= 2 && StartsWithBytes(firstBytes, {0xFF, 0xFE})) {
        encoding = TTextEncoding::Utf16LE;
        return 2;
    }
    if (n >= 2 && StartsWithBytes(firstBytes, {0xFE, 0xFF})) {
        encoding = TTextEncoding::Utf16BE;
        return 2;
    }
    return 0;
}

std::size_t DetectStreamBom(std::string_view content, std::optional<TTextEncoding>& encoding) {
    encoding.reset();
    if (content.size() < 2) return 0;
    return DetectBomOfBytes(content.substr(0, 4), encoding);
}

TStreamOriginalFormat TestStreamFormat(std::string_view content) {
    if (content.empty()) return TStreamOriginalFormat::sofUnknown;
    if (ByteAt(content, 0) == 0xFF || content.substr(0, 4) == "TPF0") return TStreamOriginalFormat::sofBinary;
    if (StartsWithBytes(content, {0xEF, 0xBB, 0xBF})) return TStreamOriginalFormat::sofUTF8Text;
    switch (content[0]) {
        case 'o': case 'O': case 'i': case 'I': case ' ': case '\t': case '\r': case '\n': case '\v':
            return TStreamOriginalFormat::sofText;
        default:
            return TStreamOriginalFormat::sofUnknown;
    }
}

TFormFileText FormBytesToText(std::string_view bytes, const std::string& fileName) {
    TFormFileText result;
    std::optional<TTextEncoding> bom;
    const std::size_t bomLength = DetectStreamBom(bytes, bom);
    std::string_view content = bytes.substr(bomLength);
    result.Encoding = bom.value_or(TTextEncoding::Ansi);

    // UTF-16 text is brought to UTF-8 before its form is tested.
    std::string decoded;
    if (result.Encoding == TTextEncoding::Utf16LE || result.Encoding == TTextEncoding::Utf16BE) {
        decoded = Utf16ToUtf8(content, result.Encoding == TTextEncoding::Utf16BE);
        content = decoded;
    }

    switch (TestStreamFormat(content)) {
        case TStreamOriginalFormat::sofBinary:
            result.Text = ObjectResourceToText(content, fileName);
            result.Binary = true;
            return result;
        case TStreamOriginalFormat::sofUTF8Text:
            content.remove_prefix(3);
            result.Encoding = TTextEncoding::Utf8;
            [[fallthrough]];
        case TStreamOriginalFormat::sofText:
            if (!decoded.empty()) {
                result.Text = std::string(content);
            } else if (result.Encoding == TTextEncoding::Utf8) {
                if (!IsValidUtf8(content))
                    throw EEncodingError("Invalid UTF-8 text in form file \"" + fileName + "\"");
                result.Text = std::string(content);
            } else {
                TTextEncoding detected = TTextEncoding::Ansi;
                result.Text = DecodeText(content, detected);
                result.Encoding = detected;
            }
            return result;
        case TStreamOriginalFormat::sofUnknown:
            break;
    }
    throw EOwnHandledError("\"" + fileName + "\" is neither a binary nor a text form file");
}

TFormFileText LoadFormFileText(const std::string& formPath) {
    try {
        return FormBytesToText(LoadStreamFromFileRetrying(formPath), formPath);
    } catch (const EOutOfMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("reading " + formPath);
    } catch (const Exception& e) {
        throw EOwnHandledError("Error loading " + formPath + ": " + e.Message());
    } catch (const std::exception& e) {
        throw EOwnHandledError("Error loading " + formPath + ": " + e.what());
    }
}

}  // namespace orl
