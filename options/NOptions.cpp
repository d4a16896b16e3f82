/*
 * Moves the options of a documentation project between memory and an ini object and turns stored
 * folder texts into usable paths. Reading starts from the defaults and lays the ini values over
 * them, so a key that is absent keeps its default; writing puts the fields back under the same
 * keys. Most Boolean options go through shared key tables that both directions walk. The overloads
 * taking a path wrap the ones taking an ini object, which leave loading and saving to their
 * caller. Stored paths stay as text in the options and are resolved against the project path when
 * asked for.
 */
#include "options/NOptions.h"

#include <algorithm>

#include "foundation/GString.h"
#include "foundation/MemIniFile.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/Virelan.IniFile.h"
#include "foundation/WindowsPath.h"
#include "source/AsciiText.h"

namespace orl {

namespace {

const std::string General = "General";

// One Boolean key of section "General" and its field, in the order of writing.
struct TBoolKey {
    const char* Key;
    // A pointer to member names the field without an object, so the same row can read into one
    // options object, take the default from another and write from a third.
    bool TQsProjectOptions::*Field;
};

using O = TQsProjectOptions;

// The keys between "SourceLineNumbers" and "CommentsUpperFirst".
constexpr TBoolKey SourceKeys[] = {
    {"SourceLineNumbers", &O::SourceLineNumbers},
    {"SourceHiLiUnusedID", &O::SourceHiLiUnusedID},
    {"SourceHiLiExposedID", &O::SourceHiLiExposedID},
    {"SourceHiLiExposedUnUsedID", &O::SourceHiLiExposedUnUsedID},
    {"ShowCommentsFromIncludes", &O::ShowCommentsFromIncludes},
    {"CommentsUpperFirst", &O::CommentsUpperFirst},
};
constexpr TBoolKey EraseKeys[] = {
    {"EraseExistingFiles", &O::EraseExistingFiles}, {"AskBeforeErase", &O::AskBeforeErase},
    {"CopyFilesInSubDirs", &O::CopyFilesInSubDirs}, {"IncludeSourceCode", &O::IncludeSourceCode},
    {"OpenInApp", &O::OpenInApp},
};
constexpr TBoolKey CommentBlockKeys[] = {
    {"CommentsAlsoOverModule", &O::CommentsAlsoOverModule},
    {"CommentsAlsoUnderModule", &O::CommentsAlsoUnderModule},
    {"CommentsAlsoOverElement", &O::CommentsAlsoOverElement},
    {"CommentsAlsoUnderElement", &O::CommentsAlsoUnderElement},
};
// A row here is enough for a key to be both read and written. CommentsAsWritten is in none of the
// tables because it is written under a condition, which WriteBools cannot express.
constexpr TBoolKey HyperlinkKeys[] = {
    {"HyperlinkConstants", &O::HyperlinkConstants}, {"HyperlinkFields", &O::HyperlinkFields},
    {"HyperlinkOperators", &O::HyperlinkOperators}, {"HyperlinkProperties", &O::HyperlinkProperties},
    {"HyperlinkSubprogs", &O::HyperlinkSubprogs},   {"HyperlinkTypes", &O::HyperlinkTypes},
    {"HyperlinkVariables", &O::HyperlinkVariables}, {"IncludeJS", &O::IncludeJS},
    {"HtmlEncode", &O::HtmlEncode},                 {"KeepXML", &O::KeepXML},
    {"CreateChmProjectFiles", &O::CreateChmProjectFiles},
    {"CompileChmProject", &O::CompileChmProject},   {"JustKeepChmFile", &O::JustKeepChmFile},
};

// The array is taken by reference so that its length N is deduced; a table can grow without a
// count to keep in step. `options` and `defaults` must be different objects, or a default could
// already have been overwritten.
template <std::size_t N>
void ReadBools(const TMemIniFile& ini, const TBoolKey (&keys)[N], O& options, const O& defaults) {
    for (const TBoolKey& k : keys) options.*k.Field = ini.ReadBool(General, k.Key, defaults.*k.Field);
}

template <std::size_t N>
void WriteBools(TMemIniFile& ini, const TBoolKey (&keys)[N], const O& options) {
    for (const TBoolKey& k : keys) ini.WriteBool(General, k.Key, options.*k.Field);
}

// Guards the cast: `count` is the number of enumerators, so the valid ordinals are 0 to count - 1.
// With count 2, the value 1 is cast, while 2 and -1 give the fallback.
template <typename E>
E EnumFromOrdinal(int value, int count, E fallback) {
    return value >= 0 && value < count ? static_cast<E>(value) : fallback;
}


}  // namespace

std::string DefaultOutputRootDir() { return GetDocumentsSubFolder("Virelan", "Ortolane", "Projects\\Output\\"); }

namespace {

// The two dots must be a whole path step: ".." and "..\Output" qualify, "..Output" is an ordinary
// folder name and does not.
bool StartsWithParentStep(std::string_view path) {
    return path.size() >= 2 && path[0] == '.' && path[1] == '.' && (path.size() == 2 || IsPathDelimiter(path[2]));
}

// A relative path of a project file: taken from the project's folder, except
// that a leading ".." steps out of the file name first, the meaning project
// files have always given it ("..\Output" is the folder Output beside the
// file), which stored projects rely on.
std::string ResolveProjectRelative(const std::string& projectPath, const std::string& stored) {
    // An empty value skips this return and is handled as relative: with a project file it stands
    // for the project's own folder.
    if (!stored.empty() && !IsRelativePath(stored)) return UnifyPathDelimiters(stored);
    if (projectPath.empty()) return CanonicalizePath(stored);
    // The trailing delimiter makes the file name count as a folder, which the first ".." then uses
    // up. For /p/a.orp, "..\Output" is thus /p/Output, the same folder that plain "Output" gives
    // below.
    if (StartsWithParentStep(stored)) return CombinePath(IncludeTrailingPathDelimiter(projectPath), stored);
    return CombinePath(ExtractFilePath(projectPath), stored);
}

}  // namespace

std::string ResolveOutputRootDir(const std::string& projectPath, const std::string& stored) {
    return ResolveProjectRelative(projectPath, stored);
}

std::string ResolveTemplatesDir(const std::string& projectPath, const std::string& stored) {
    // Returning early keeps an empty value empty; passed on, it would become the project's folder,
    // as it does for the output root.
    if (stored.empty() || projectPath.empty()) return stored;
    return ResolveProjectRelative(projectPath, stored);
}

std::vector<std::string> ReadNumberedKeys(const TMemIniFile& ini, const std::string& section,
                                          const std::string& prefix) {
    std::vector<std::string> items;
    // Counting starts at 1 and has no upper bound; the first gap ends it. With keys 1, 2 and 4
    // present, the list has two items and 4 is not looked at.
    for (int n = 1;; ++n) {
        std::string value = ini.ReadString(section, prefix + std::to_string(n), "");
        if (value.empty()) break;
        items.push_back(std::move(value));
    }
    return items;
}

void WriteNumberedKeys(TMemIniFile& ini, const std::string& section, const std::string& prefix,
                       const std::vector<std::string>& items, bool trimItems) {
    // Counts the items stored, not those visited, so skipped entries leave no gap: "a", "", "b"
    // become numbers 1 and 2.
    int written = 0;
    for (const std::string& item : items) {
        const std::string value = trimItems ? std::string(ascii::Trim(item)) : item;
        // An empty entry would end the list when it is read back.
        if (value.empty()) continue;
        ini.WriteString(section, prefix + std::to_string(++written), value);
    }
    // Removes what a longer earlier list left behind. If 2 items were written over 4, keys 3 and 4
    // go; otherwise the next read would run on into them. An empty list leaves `written` at 0, so
    // numbering from 1 up is removed entirely.
    for (const std::string& key : ini.ReadSection(section))
        if (NumberedKeyIndex(key, prefix) > written) ini.DeleteKey(section, key);
}

TQsProjectOptionsHandler::TQsProjectOptionsHandler(std::string path, bool usedAsTemplate)
    : FPath(std::move(path)), FUsedAsTemplate(usedAsTemplate) {
    // Has to come first, since the next line dereferences the switch list.
    FParserOptions.CreateSwitchList();
    SetDefaultSwitches(*FParserOptions.GlobSwitches);
}

std::string TQsProjectOptionsHandler::OutputRootDir() const {
    return ResolveOutputRootDir(FPath, FProjectOptions.OutputRootDir);
}

std::string TQsProjectOptionsHandler::TemplatesFolder() const {
    return ResolveTemplatesDir(FPath, FProjectOptions.TemplatesDir);
}

void TQsProjectOptionsHandler::SetDefaults() {
    FParserOptions.SetDefaults(true);
    FProjectOptions = TQsProjectOptions();
    // The default folder is found at run time, so the struct's own initializer leaves it empty; it
    // must be set after the assignment above, which would clear it.
    FProjectOptions.OutputRootDir = DefaultOutputRootDir();
}

void TQsProjectOptionsHandler::ReadOptions() {
    const TExtendedIniFile ini(FPath);
    ReadOptions(ini);
}

namespace {

// Walks the sections and keys in the order the ini object lists them and stops at the first hit. A
// NUL in the key or the section name counts as well as one in the value. The section name is
// tested along with its keys, so a section without keys is never reported.
std::string FirstNulValue(const TMemIniFile& ini) {
    for (const std::string& section : ini.ReadSections())
        for (const std::string& key : ini.ReadSection(section)) {
            const std::string value = ini.ReadString(section, key, std::string());
            if (key.find('\0') == std::string::npos && value.find('\0') == std::string::npos &&
                section.find('\0') == std::string::npos)
                continue;
            return ControlCharsAsHex(key) + "=" + ControlCharsAsHex(value) + " in section [" +
                   ControlCharsAsHex(section) + "]";
        }
    return {};
}

}  // namespace

void TQsProjectOptionsHandler::ReadOptions(const TMemIniFile& ini) {
    // The caller's ini object may already have noted values from reads of its own. Remembering the
    // count lets the loop at the end take just those added here: with 3 before and 5 after,
    // entries 3 and 4.
    const std::size_t notedBefore = ini.UnreadValues().size();
    FNulValue = FirstNulValue(ini);
    FNulValueFile = FNulValue.empty() ? std::string() : FPath;
    SetDefaults();
    FParserOptions.ReadFromIni(ini, !FUsedAsTemplate);

    // A copy, because the fields of FProjectOptions are overwritten one by one below while their
    // defaults are still needed.
    const TQsProjectOptions defaults = FProjectOptions;
    O& o = FProjectOptions;
    ReadBools(ini, EraseKeys, o, defaults);
    o.Description = ini.ReadString(General, "Description", defaults.Description);
    o.OutputRootDir = ini.ReadString(General, "OutputRootDir", defaults.OutputRootDir);
    ReadBools(ini, SourceKeys, o, defaults);
    // The literal 0 is what a missing key yields, and it equals cmNormal, the struct's default;
    // likewise 2 is spBoth further down. A changed default in the struct needs the same change
    // here.
    o.CommentsCollectMode = EnumFromOrdinal(ini.ReadInteger(General, "CommentsCollectMode", 0, 0, 1,
                                                            "0 plain comments, 1 XML tags"),
                                            2,
                                            defaults.CommentsCollectMode);
    o.CommentsAsWritten = ini.ReadBool(General, "CommentsAsWritten", defaults.CommentsAsWritten);
    o.CommentsSubprogMode = EnumFromOrdinal(ini.ReadInteger(General, "CommentsSubprogMode", 2, 0, 2,
                                                            "0 declaration, 1 implementation, 2 both"),
                                            3,
                                            defaults.CommentsSubprogMode);
    ReadBools(ini, CommentBlockKeys, o, defaults);
    o.CommentsTrimChars = ini.ReadString(General, "CommentsTrimChars", defaults.CommentsTrimChars);
    o.CommentsSkipWords = ini.ReadString(General, "CommentsSkipWords", defaults.CommentsSkipWords);
    o.TodosUpperFirst = ini.ReadBool(General, "TodosUpperFirst", defaults.TodosUpperFirst);
    o.UseDefaultTemplates = ini.ReadBool(General, "UseDefaultTemplates", defaults.UseDefaultTemplates);
    o.TemplatesDir = ini.ReadString(General, "TemplatesDir", defaults.TemplatesDir);
    // The numbered lists have no default to fall back on: without a first key the list is empty.
    o.PrimaryTemplates = ReadNumberedKeys(ini, General, "PrimaryTemplates");
    o.UserTags = ReadNumberedKeys(ini, General, "UserTags");
    o.FileExtension = ini.ReadString(General, "FileExtension", defaults.FileExtension);
    ReadBools(ini, HyperlinkKeys, o, defaults);
    // Kept over later reads (the options as a window has them, say): what the
    // file said is still what it says.
    for (std::size_t i = notedBefore; i < ini.UnreadValues().size(); ++i)
        if (std::find(FSettingWarnings.begin(), FSettingWarnings.end(), ini.UnreadValues()[i]) ==
            FSettingWarnings.end())
            FSettingWarnings.push_back(ini.UnreadValues()[i]);
}

void TQsProjectOptionsHandler::WriteOptions() {
    TExtendedIniFile ini(FPath);
    WriteOptions(ini);
    // Must precede the clearing below: when saving raises, the warnings stay, as the file still
    // holds the old values.
    ini.UpdateFile();
    // The file now holds the values used.
    FSettingWarnings.clear();
}

void TQsProjectOptionsHandler::WriteOptions(TMemIniFile& ini) const {
    const O& o = FProjectOptions;
    WriteBools(ini, EraseKeys, o);
    ini.WriteString(General, "Description", o.Description);
    ini.WriteString(General, "OutputRootDir", o.OutputRootDir);
    WriteBools(ini, SourceKeys, o);
    ini.WriteInteger(General, "CommentsCollectMode", static_cast<int>(o.CommentsCollectMode));
    // Only a library's project reads its units so: other files never get the
    // key, and a library's project whose comment type was chosen keeps it as 0.
    if (o.CommentsAsWritten || ini.ValueExists(General, "CommentsAsWritten"))
        ini.WriteBool(General, "CommentsAsWritten", o.CommentsAsWritten);
    ini.WriteInteger(General, "CommentsSubprogMode", static_cast<int>(o.CommentsSubprogMode));
    WriteBools(ini, CommentBlockKeys, o);
    ini.WriteString(General, "CommentsTrimChars", o.CommentsTrimChars);
    ini.WriteString(General, "CommentsSkipWords", o.CommentsSkipWords);
    ini.WriteBool(General, "TodosUpperFirst", o.TodosUpperFirst);
    ini.WriteString(General, "TemplatesDir", o.TemplatesDir);
    ini.WriteBool(General, "UseDefaultTemplates", o.UseDefaultTemplates);
    // Trimming makes an entry of blanks empty, so it is dropped instead of being stored.
    WriteNumberedKeys(ini, General, "PrimaryTemplates", o.PrimaryTemplates, true);
    ini.WriteString(General, "FileExtension", o.FileExtension);
    WriteBools(ini, HyperlinkKeys, o);
    WriteNumberedKeys(ini, General, "UserTags", o.UserTags, true);

    // The flag matches the one ReadOptions passes, so a template and a project each read back the
    // form they wrote.
    FParserOptions.WriteToIni(ini, !FUsedAsTemplate);
}

void TQsProjectOptionsHandler::AssignTo(TQsProjectOptionsHandler& target) const {
    FParserOptions.CopyTo(target.FParserOptions);
    target.FProjectOptions = FProjectOptions;
    // Follows the whole-struct copy, which would otherwise put the stored text back. Resolving
    // here keeps the folder when the target has another path: "Out" of /p/a.orp arrives as /p/Out.
    target.FProjectOptions.OutputRootDir = OutputRootDir();
    // A value cut at its NUL is as wrong in the copy as where it was read.
    target.FNulValue = FNulValue;
    target.FNulValueFile = FNulValueFile;
}

}  // namespace orl
