#pragma once
// The options of one documentation project and their project file (".orp"):
// the documentation options in section "General" and the parser options in
// the sections the parser options own. The same handler, used as template,
// keeps the options new projects start from inside the application settings.
//
// Saving writes into the file as it is on disk, so sections and keys this
// version does not know survive; only the numbered list keys beyond the
// current lists are removed, so that a shortened list stays short.

#include <cstdint>
#include <string>
#include <vector>

#include "source/PParserOptions.h"

namespace orl {

class TMemIniFile;

// Comments as plain text or as XML elements.
enum class TCommentCollectMode : std::uint8_t { cmNormal, cmTags };
// Where the comments of a routine are taken from.
enum class TCommentSubProgMode : std::uint8_t { spDeclaration, spImplementation, spBoth };

struct TQsProjectOptions {
    std::string Description;
    std::string OutputRootDir;  // as stored; the handler resolves it
    std::string TemplatesDir;
    bool EraseExistingFiles = true;
    bool AskBeforeErase = true;
    bool CopyFilesInSubDirs = true;
    bool IncludeSourceCode = true;
    bool OpenInApp = true;
    bool SourceLineNumbers = true;
    bool SourceHiLiUnusedID = false;
    bool SourceHiLiExposedID = true;
    bool SourceHiLiExposedUnUsedID = true;
    bool ShowCommentsFromIncludes = false;
    bool CommentsUpperFirst = true;
    TCommentCollectMode CommentsCollectMode = TCommentCollectMode::cmNormal;
    // Each unit read as it is written, whatever CommentsCollectMode says: as
    // XML tags where it holds an XML documentation comment ("/// <summary>"),
    // as plain text elsewhere. Set on the projects of libraries documented
    // from their folders, whose units may mix the two; stored only when set.
    bool CommentsAsWritten = false;
    TCommentSubProgMode CommentsSubprogMode = TCommentSubProgMode::spBoth;
    bool CommentsAlsoOverModule = true;
    bool CommentsAlsoUnderModule = true;
    bool CommentsAlsoOverElement = true;
    bool CommentsAlsoUnderElement = false;
    std::string CommentsSkipWords;
    std::string CommentsTrimChars = "/@*";
    bool TodosUpperFirst = true;
    bool UseDefaultTemplates = true;
    std::vector<std::string> PrimaryTemplates;
    bool HyperlinkConstants = false;
    bool HyperlinkFields = false;
    bool HyperlinkOperators = false;
    bool HyperlinkProperties = false;
    bool HyperlinkSubprogs = true;
    bool HyperlinkTypes = true;
    bool HyperlinkVariables = false;
    bool IncludeJS = true;
    std::string FileExtension = "htm";
    bool HtmlEncode = true;
    bool KeepXML = false;
    bool CreateChmProjectFiles = false;
    bool CompileChmProject = false;
    bool JustKeepChmFile = true;
    std::vector<std::string> UserTags;
};

// The default output root folder: "<documents>/Ortolane/Projects/Output/";
// empty when the documents folder is unknown. Nothing is created.
std::string DefaultOutputRootDir();

// The folder a stored output root names for a project file at `projectPath`.
// A relative value is taken from the project's folder; a leading ".." climbs
// out of the project file's name first, which is how project files always
// expressed a folder beside themselves ("..\Output" is the folder Output next
// to the file). Absolute values stay as they are, "\" becoming "/".
std::string ResolveOutputRootDir(const std::string& projectPath, const std::string& stored);
// The templates folder a stored value names, resolved as the output root is,
// so that both move with the project file; empty stays empty, and without a
// project file the value is taken as it is.
std::string ResolveTemplatesDir(const std::string& projectPath, const std::string& stored);

class TQsProjectOptionsHandler {
public:
    // Stores both and gives the parser options the default switch list; the
    // other defaults come with ReadOptions, SetDefaults or AssignTo.
    TQsProjectOptionsHandler(std::string path, bool usedAsTemplate);
    virtual ~TQsProjectOptionsHandler() = default;

    TQsProjectOptionsHandler(const TQsProjectOptionsHandler&) = delete;
    TQsProjectOptionsHandler& operator=(const TQsProjectOptionsHandler&) = delete;

    TQsProjectOptions& ProjectOptions() { return FProjectOptions; }
    const TQsProjectOptions& ProjectOptions() const { return FProjectOptions; }
    TParserOptions& ParserOptions() { return FParserOptions; }
    const TParserOptions& ParserOptions() const { return FParserOptions; }

    const std::string& Path() const { return FPath; }
    void SetPath(std::string path) { FPath = std::move(path); }
    bool UsedAsTemplate() const { return FUsedAsTemplate; }

    // The output root folder resolved against the project file's folder.
    std::string OutputRootDir() const;
    // The templates folder (TemplatesDir) resolved against the project file's folder.
    std::string TemplatesFolder() const;
    // The output root as stored in the file.
    const std::string& StoredOutputRootDir() const { return FProjectOptions.OutputRootDir; }
    void SetOutputRootDir(std::string value) { FProjectOptions.OutputRootDir = std::move(value); }

    TFilesParsed FilesParsed() const { return FParserOptions.FilesParsed; }
    void SetFilesParsed(TFilesParsed value) { FParserOptions.FilesParsed = value; }
    TCompilerVersion Compiler() const { return FParserOptions.Compiler; }
    void SetCompiler(TCompilerVersion value) { FParserOptions.Compiler = value; }
    const std::string& MainSourcePath() const { return FParserOptions.MainSourcePath; }
    void SetMainSourcePath(std::string value) { FParserOptions.MainSourcePath = std::move(value); }

    // Every option to its default (the main source path too).
    void SetDefaults();
    // Defaults, then whatever the file at Path holds; a missing file gives the
    // defaults. Raises EFileError when the file exists but cannot be read.
    void ReadOptions();
    // The same from an ini object the caller holds (the application settings).
    void ReadOptions(const TMemIniFile& ini);
    // Writes every option into the file at Path, keeping what else it holds.
    // Raises EFileError when it cannot be written.
    void WriteOptions();
    // Writes into the caller's ini object; the caller saves it.
    void WriteOptions(TMemIniFile& ini) const;
    // Copies every option into `target`, the resolved output root instead of
    // the stored text; the target's path and template flag stay.
    void AssignTo(TQsProjectOptionsHandler& target) const;
    // The values that reading took a default for in place of what the file
    // holds (a number key holding text, or a number out of its range), each
    // a sentence naming the key, the value and the file; none once the
    // options are written to the file (WriteOptions without an ini).
    const std::vector<std::string>& SettingWarnings() const { return FSettingWarnings; }
    // The first key of the file read last whose value holds a NUL, as
    // "Key=Value in section [Section]" with the NUL written \x00; empty when
    // none does. No file name, path or text of this system holds one, and
    // the system's calls would take the value as cut at it.
    const std::string& NulValue() const { return FNulValue; }
    // The file that value was read from (for options assigned from the
    // settings new projects start from, the settings file).
    const std::string& NulValueFile() const { return FNulValueFile; }

private:
    TQsProjectOptions FProjectOptions;
    TParserOptions FParserOptions;
    std::string FPath;
    bool FUsedAsTemplate;
    std::vector<std::string> FSettingWarnings;
    std::string FNulValue;
    std::string FNulValueFile;
};

// Reads "<prefix>1", "<prefix>2" … of a section until the first missing or
// empty key.
std::vector<std::string> ReadNumberedKeys(const TMemIniFile& ini, const std::string& section,
                                          const std::string& prefix);
// Writes the items under "<prefix>1" … and removes numbered keys beyond them.
void WriteNumberedKeys(TMemIniFile& ini, const std::string& section, const std::string& prefix,
                       const std::vector<std::string>& items, bool trimItems);

}  // namespace orl
