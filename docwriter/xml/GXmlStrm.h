#pragma once
// A line-oriented XML writer: every line ends in CR LF, tag lines are
// indented two spaces per open element, a stack of open elements lets
// EndElement close without a name, and values are encoded on the way. The
// text goes straight into a growing buffer, or, once a file or a sink is
// attached, through the buffer into them piece by piece; no tree is built.
//
// Whatever a value holds, the writer keeps the document well-formed: the five
// markup characters become entities, and characters XML 1.0 forbids (most
// control characters, U+FFFE, U+FFFF) and bytes that are not UTF-8 become
// U+FFFD, as the pages write them (SourceSequenceAt): a text reads the same
// in a listing and in a description. Names and attribute texts are the
// callers' and are written as given.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextEncoding.h"

namespace orl {

class TXmlStreamWriter {
public:
    // Writes the encoding's byte-order mark and, when asked, the prolog line
    // ("utf-8", "utf-16", or "iso-8859-1" for any other encoding). Text is
    // given in UTF-8 and converted when another encoding was chosen.
    TXmlStreamWriter(bool standalone, bool writeProlog, TTextEncoding encoding = TTextEncoding::Utf8);
    ~TXmlStreamWriter();

    TXmlStreamWriter(const TXmlStreamWriter&) = delete;
    TXmlStreamWriter& operator=(const TXmlStreamWriter&) = delete;

    // Receives the bytes in the writer's encoding, the byte-order mark first,
    // in pieces that end at the end of a line.
    using TSink = std::function<void(std::string_view bytes)>;

    // From here on the text goes to the file (created or replaced), what was
    // written so far first. Raises EFileError when it cannot be created.
    // Attach before any text has been handed on (to a file or a sink).
    void AttachFile(const std::string& path);
    // From here on the text is handed to the sink as well (what was written so
    // far first), so that the buffer never holds more than a piece. The same
    // rule as for AttachFile.
    void AttachSink(TSink sink);
    // Hands what is buffered on to the file and the sink and closes the
    // attached file. Raises EFileError.
    void CloseFile();

    // The text written so far that is not yet handed on, in UTF-8 and
    // without the byte-order mark.
    const std::string& Text() const { return FBuffer; }
    // The bytes written so far that are not yet handed on (all of them when
    // nothing is attached), in the writer's encoding.
    std::string Bytes() const;
    // Writes the bytes to a file (created or replaced). Raises EFileError.
    void SaveToFile(const std::string& path) const;
    // Bytes written in all, the attached file's share included.
    std::size_t Size() const { return FFlushed + FBuffer.size() + FPreambleSize; }

    // Value with the markup characters as entities and forbidden characters
    // and broken UTF-8 as U+FFFD.
    static std::string GetXmlEncodedValue(std::string_view value);
    static void AppendXmlEncodedValue(std::string& out, std::string_view value);
    // Value with forbidden characters and broken UTF-8 as U+FFFD, markup kept.
    static void AppendXmlChars(std::string& out, std::string_view value);

    void WriteStringCRLF(std::string_view s);
    void BeginElement(std::string_view name, std::string_view attr1 = {}, std::string_view attr2 = {});
    void EndElement();
    // A value element on one line; nothing when the value is empty. With
    // encode false the value must already be well-formed element content.
    void AddElement(std::string_view name, std::string_view value, std::string_view attribute = {},
                    bool encode = true);
    void AddEmptyElement(std::string_view name, std::string_view attr1 = {}, std::string_view attr2 = {});
    // An XML comment line; "--" inside the value is broken up.
    void AddComment(std::string_view value);

    int Depth() const { return static_cast<int>(FActiveElements.size()); }
    int Indentation() const { return FCurrentIndentation; }

private:
    void WriteIndentation();
    // "<name" and, when either is given, a blank and the attributes.
    void WriteOpenTag(std::string_view name, std::string_view attr1, std::string_view attr2);
    // Writes a text as given; nothing when it is empty.
    void WriteValue(std::string_view s);
    // Writes the encoded form of a text; nothing when that is empty.
    void WriteEncodedValue(std::string_view s);
    void Written();  // after each line: hand a full buffer on
    void HandOn();   // the buffer (with the byte-order mark the first time) to the file and the sink

    std::string FBuffer;  // UTF-8 text not yet in the file
    std::vector<std::string> FActiveElements;
    int FCurrentIndentation = 0;
    TTextEncoding FEncoding;
    std::string FPreamble;
    std::size_t FPreambleSize = 0;
    std::FILE* FFile = nullptr;
    std::string FFilePath;
    TSink FSink;
    std::size_t FFlushed = 0;
};

// Cuts a short XML text into its top-level elements: per element its tag
// text into Names and its raw content into Values (empty for an empty
// element). False when the text is not well-formed in this routine's sense
// (a "<" inside a tag or without ">", a closing tag at top level, an element
// left open); entries found before stay in the lists.
bool SplitXmlElements(std::string_view text, std::vector<std::string>& names, std::vector<std::string>& values);

// Makes a piece of element content well-formed: start and end tags that are
// well-formed and pair up stay, as do the predefined entities and character
// references; every other "<", "&" and ">" becomes an entity, and forbidden
// characters and broken UTF-8 become U+FFFD.
std::string MakeWellFormedContent(std::string_view text);
// Whether a tag text (between "<" and ">", without the "/" of an empty
// element) is a name followed by well-formed attributes.
bool IsWellFormedTagText(std::string_view tagText);

}  // namespace orl
