/*
 * Tracks unsaved changes to an ini file held in memory and picks the encoding from its content on
 * saving. The changing methods let TMemIniFile do the work and then set FDirty, which UpdateFile
 * clears and the destructor consults.
 */
#include "foundation/Virelan.IniFile.h"

namespace orl {
namespace {

bool NeedsUtf8(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        for (const char c : line)
            if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

TExtendedIniFile::~TExtendedIniFile() {
    if (!FDirty) return;
    try {
        UpdateFile();
    } catch (...) {
        // A destructor must not throw; callers that need to know save with UpdateFile.
    }
}

void TExtendedIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    TMemIniFile::WriteString(section, ident, value);
    // Set even when the new value equals the stored one.
    FDirty = true;
}

// The base class's integer and Boolean writes go through WriteString.
void TExtendedIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    TMemIniFile::WriteInteger(section, ident, value);
    FDirty = true;
}

void TExtendedIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    TMemIniFile::WriteBool(section, ident, value);
    FDirty = true;
}

void TExtendedIniFile::EraseSection(const std::string& section) {
    // Erasing what is absent must not mark the file as changed, or it would be rewritten for
    // nothing.
    if (!SectionExists(section)) return;
    TMemIniFile::EraseSection(section);
    FDirty = true;
}

void TExtendedIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    if (!ValueExists(section, ident)) return;
    TMemIniFile::DeleteKey(section, ident);
    FDirty = true;
}

void TExtendedIniFile::UpdateFile() {
    const bool utf8 = NeedsUtf8(GetStrings());
    SaveLines(utf8 ? TTextEncoding::Utf8 : TTextEncoding::Ansi, utf8);
    // Cleared last, so that changes stay pending when SaveLines throws.
    FDirty = false;
}

}  // namespace orl
