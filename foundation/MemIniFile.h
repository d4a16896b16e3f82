#pragma once
// An ini file held in memory: the whole file is read when the object is
// created and every read and write works on that copy. Section and key names
// compare with ASCII letter case ignored; names and values are trimmed.
// Comment lines (";") and empty lines stay where they are, also above the
// first section (other lines there are dropped); a key written anew goes
// among the keys written around it, so that a file written in a fixed key
// order keeps that order when it gains keys. UpdateFile
// writes the copy back; nothing else touches the file.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/StringList.h"
#include "foundation/TextEncoding.h"

namespace orl {

class TMemIniFile {
public:
    // Reads `fileName` when it exists (encoding from its byte-order mark,
    // Windows-1252 when there is none); a missing file reads as empty.
    // Raises EFileError for a file that exists but cannot be read.
    explicit TMemIniFile(std::string fileName);
    // The file's bytes as read elsewhere (from a descriptor handed over),
    // decoded as a file would be; fileName is only what messages name it.
    TMemIniFile(std::string fileName, std::string_view bytes);
    virtual ~TMemIniFile() = default;

    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    // The encoding the file was read in (ANSI for a new file).
    TTextEncoding Encoding() const { return FEncoding; }

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const;
    // Decimal, "$" or "0x" hexadecimal, optional sign; the default when the
    // value is missing or not a 32-bit integer.
    int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
    // For a key whose values run from min to max, standing for what meaning
    // says: a value outside reads as the default.
    int ReadInteger(const std::string& section, const std::string& ident, int defaultValue, int min, int max,
                    const std::string& meaning) const;
    // ReadInteger <> 0; the default when missing or unparsable.
    bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
    // The values that the reads above took the default for in place of
    // what the file holds (no integer, or out of range), each a sentence
    // naming the key, the value, this file and the default; in the order
    // read, each once. A key that is missing or empty is not among them.
    const std::vector<std::string>& UnreadValues() const { return FUnreadValues; }

    // Adds the section and key when missing: right after the key last written
    // in that section; without one, above the next key of the file that is
    // written (and the comment lines right above that), or at the section's
    // end when none is. Line breaks in names and values become blanks, so
    // that what is written reads back as one line.
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    virtual void WriteInteger(const std::string& section, const std::string& ident, int value);
    virtual void WriteBool(const std::string& section, const std::string& ident, bool value);  // "1" / "0"

    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;        // key names
    std::vector<std::string> ReadSectionValues(const std::string& section) const;  // "name=value" lines
    // The same into a string list, which is cleared first.
    void ReadSections(TStringList& strings) const;
    void ReadSection(const std::string& section, TStringList& strings) const;
    void ReadSectionValues(const std::string& section, TStringList& strings) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;

    virtual void EraseSection(const std::string& section);
    virtual void DeleteKey(const std::string& section, const std::string& ident);

    // The ini text: the comments above the first section, then per section
    // "[name]", its lines ("name=value", comments …) and an empty line.
    std::vector<std::string> GetStrings() const;

    // Writes GetStrings to the file in the encoding it was read in. Raises EFileError.
    virtual void UpdateFile();
    // The bytes UpdateFile writes.
    std::string FileBytes() const;

protected:
    void SaveLines(TTextEncoding encoding, bool writeBom) const;

private:
    enum class TLineKind {
        Key,      // name=value
        Text,     // a line without "=", kept as it was
        Comment,  // a comment or an empty line, kept as it was
    };
    struct TEntry {
        std::string Name;  // the whole line for Text and Comment
        std::string Value;
        TLineKind Kind = TLineKind::Key;
        // Written anew with no key written before it in its section: it waits
        // at the end for the next key of the file that is written, and then
        // goes above that.
        bool Floating = false;
    };
    using TEntries = std::list<TEntry>;  // stable positions: the key index points into it
    struct TSection {
        std::string Name;
        TEntries Entries;
        // Per key name (upper case) its entries in file order: the first is
        // the one read and written; more come only from a file that repeats
        // a key. Keeps reads and writes of a large section linear overall.
        std::unordered_map<std::string, std::vector<TEntries::iterator>> Keys;
        std::string LastWritten;  // the key written last, where the next new key goes
        std::size_t FloatingCount = 0;
    };
    using TSections = std::list<TSection>;

    const TSection* FindSection(const std::string& name) const;
    TSection* FindSection(const std::string& name);
    TSection& AddSection(const std::string& name);
    static TEntries::iterator FindEntry(TSection& section, const std::string& ident);
    static const TEntry* FindEntry(const TSection& section, const std::string& ident);
    static void AddKey(TSection& section, TEntries::iterator at, TEntry entry);
    void Load();
    void Load(const std::vector<std::string>& rawLines);
    int ReadNumber(const std::string& section, const std::string& ident, int defaultValue, int min, int max,
                   const std::string& expected) const;

    std::string FFileName;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    TSections FSections;
    std::unordered_map<std::string, TSections::iterator> FSectionIndex;  // by upper-case name
    std::vector<std::string> FLeadingComments;  // above the first section
    mutable std::vector<std::string> FUnreadValues;
};

// The number n of a numbered key "<prefix>n" (prefix in any letter case, n
// from 1, digits only, no leading zero); 0 for any other key.
int NumberedKeyIndex(std::string_view key, std::string_view prefix);

}  // namespace orl
