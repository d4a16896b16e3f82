#pragma once
// The ini file of the whole system (application settings, project files,
// option files): a memory ini file that is written back only when a value was
// written, erased or deleted, in UTF-8 with a byte-order mark when some line
// needs it and in ANSI otherwise, lines ending in CR LF. A file that is only
// read is never rewritten.
//
// Save with UpdateFile, which reports a failure. The destructor saves pending
// changes as a last resort and swallows any failure, since a destructor must
// not throw.

#include <string>

#include "foundation/MemIniFile.h"

namespace orl {

class TExtendedIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
    ~TExtendedIniFile() override;

    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void WriteInteger(const std::string& section, const std::string& ident, int value) override;
    void WriteBool(const std::string& section, const std::string& ident, bool value) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;

    // Writes the whole file and clears the dirty flag. Raises EFileError.
    void UpdateFile() override;

    // Whether changes wait to be written.
    bool Dirty() const { return FDirty; }

private:
    bool FDirty = false;
};

}  // namespace orl
