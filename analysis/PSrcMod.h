#pragma once
// One module of an analysed project (the main program, library, package or
// unit, or a unit some module names in a uses clause) and the run's list of
// all of them. A module finds its file, loads it with its include files into
// one store of expanded lines, decides whether it is reported, and drives
// the parser over it in the order unit dependencies demand: interface uses,
// then every used unit depth-first, then the interface part, and the
// implementation parts once the interfaces they need are known. A module's
// position in the list is its module index: 0 the main module, 1 System.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/PProgress.h"
#include "foundation/FileLookup.h"
#include "foundation/GDynArr.h"
#include "foundation/LayeredFolders.h"
#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PModelServices.h"
#include "model/PSourceObjects.h"
#include "model/PSrcLoc.h"
#include "model/PStruct.h"
#include "source/PCodLine.h"
#include "source/PFile.h"

namespace orl {

class IParserServices;
class IParserSourceModule;
class TAnalysisGlobals;
class ISourceCodeRefs;
class TAbsBaseElement;
class TCodeParser;
class TDirectiveHandler;
class TSourceModuleList;
struct TModuleUsesLists;
class Exception;

// Whether E is about the text or the file of the module it failed in, not
// about the run: a stop, memory or the system's descriptors running out.
bool IsFailureOfTheUnit(const Exception& E);


// What a module looked for: the module's own unit file, an include file
// or its form file; IncludeFolder is an include file whose name is a folder's
// (found, but no file), UnitFolder and FormFolder so a unit's file and a
// form file.
enum class TMissingKind { Unit, Include, IncludeFolder, Form, UnitFolder, FormFolder };

// A file a module needed and did not find; Line is the expanded line of an
// include directive, -1 for modules and form files. An include directive's
// file and one-based line are kept for the warning that names them; an
// excluded file was not looked for and is not warned about.
struct TFileNotFound {
    std::string Name;
    int Line = -1;
    std::string NamedIn;
    int NamedAtLine = 0;
    bool Excluded = false;
    TMissingKind Kind = TMissingKind::Include;
    // The folder an include directive, a unit or a form names instead of a
    // file, as found.
    std::string Folder = {};
};

// What a module holds once its file is found: its files, their figures,
// its form file, its include expansion and what loading warns of. Out of
// line and made on first write: a program may name thousands of units that
// are nowhere, and none of them holds any of it.
struct TSourceModuleFilesRare;
struct TSourceModuleFiles {
    std::vector<std::string> FSourcePaths;
    std::vector<int> FSourceLineCounts;
    std::vector<TEncoding> FSourceEncodings;
    std::vector<std::int64_t> FSourceAges;
    std::vector<std::int64_t> FSourceSizes;
    // Its form file, extra files and warnings, made on first write: most
    // units have none of them.
    std::unique_ptr<TSourceModuleFilesRare> FRare;
    TSourceModuleFilesRare& Rare();
    const TSourceModuleFilesRare& ReadRare() const;
    ~TSourceModuleFiles();
};

struct TSourceModuleFilesRare {
    std::int64_t FFormAge = 0;
    std::int64_t FFormSize = 0;
    std::string FFormExtension;
    std::string FFormPath;
    std::vector<std::string> FExtraPaths;
    std::vector<std::int64_t> FExtraAges;
    std::vector<std::int64_t> FExtraSizes;
    std::unique_ptr<TCodeLines> FFormLines;
    // Include directives that name the file holding them (nothing inserted).
    std::vector<TFileNotFound> FSelfIncludes;
    std::vector<std::string> FWarnings;
    std::vector<std::string> FWarningFiles;
    std::vector<TMissingKind> FWarningKinds;
};

// What only loading and parsing a module read: made on first write and
// dropped after all parsing, as it is of no use to the documents (a unit of
// a few lines held some 250 bytes of it through the whole run).
// What few modules have: a name found under a namespace, a heading that
// names the module otherwise than its file, files not found.
struct TSourceModuleRare {
    std::string FNamespace;
    // The name the parser knew the module by, kept when it goes, where it
    // is not the module's name.
    std::string FParsedName;
    std::vector<TFileNotFound> FFilesNotFound;
};

struct TSourceModuleSearch;

struct TSourceModuleParse {
    // Folders of the units this module names with their files (uses U in
    // 'sub\U.pas'), searched for the units it names after them.
    std::vector<std::string> FInClauseFolders;
    std::unordered_set<std::string> FInClauseFolderSet;  // their texts
    // What those folders add to the lists the units named after them start
    // with (AddInClauseFolders): the search folders of those lists as a set
    // (the run's, made once for the parse; or of lists of no run's, then
    // ComparedWith), those of the folders compared so far that the set
    // lacks, in the order named, which each unit holds the beginning of,
    // and the lists last extended with them, which the units that start
    // alike share.
    struct TInClauseSearch {
        std::shared_ptr<TSourceModuleSearch> ComparedWith;
        std::shared_ptr<const TFoundFolderSet> Listed;
        TFoundFolderSet UnlistedSet;
        std::size_t Compared = 0;
        std::shared_ptr<TLayeredFolders::TFolders> Unlisted;
        std::shared_ptr<TSourceModuleSearch> Extended, ExtendedFrom;
        std::size_t ExtendedCount = 0;
    };
    TInClauseSearch FInClauseSearch;
    std::vector<TExpandedLine> FSubCodeBegins;
    std::vector<TExpandedLine> FSubCodeEnds;
    std::vector<TAbsBaseElement*> FSubWithCode;
    // The files open while loading, outermost first: an include cycle, too
    // deep a nesting or too many inclusions end with an error naming them.
    TIncludeChain FIncludeChain;
};

// The folders a module searches and the files it refuses. Dropped once it
// needs them no more: when its file is not found, and after all parsing.
// The folders are stretches of the lists the run's modules share, the
// refused files the run's list (read only), none where null.
struct TSourceModuleSearch {
    TLayeredFolders FSearchDirsList;
    std::shared_ptr<const TStringList> FExcludedFiles;
    const TStringList* ExcludedFiles() const { return FExcludedFiles.get(); }
};

class TSourceModule : public ICodeLinesModule {
public:
    // Creates a module of the run that owns Modules; the caller appends it
    // to that list.
    TSourceModule(TSourceModuleList& Modules, int ALevel, TDelphiSourceFileType ASourceType, TDirectiveHandler* ADirHandler,
                  const std::string& AName, const std::string& APath, const std::string& AMainFileDir,
                  TCodeStructures* Structures, const IAllSourceObjects& AllSourceObjects);
    ~TSourceModule() override;
    TSourceModule(const TSourceModule&) = delete;
    TSourceModule& operator=(const TSourceModule&) = delete;

    // Locates, loads and parses the module; creates and examines the modules
    // it uses.
    void Examine();
    // Once per module after the whole project was parsed.
    void AfterAllParsing();

    // The module as the parser sees it (the driver's implementation hands
    // it to the parser).
    IParserSourceModule& ForParser();

    TModIndex ModuleIndex() const override { return FModuleIndex; }
    std::string Name() const override { return FName; }
    // The list that holds the module, and the run it belongs to.
    TSourceModuleList& Modules() const { return FModules; }
    TAnalysisGlobals& Run() const { return FRun; }
    bool ScopedEnums(TExpandedLine Line) const { return ReadLines().ScopedEnums(Line); }
    IDynPointerArray InterfacedIds() { return FInterfacedIds; }
    std::vector<TExpandedLine>& SubCodeBegins() { return Parse().FSubCodeBegins; }
    std::vector<TExpandedLine>& SubCodeEnds() { return Parse().FSubCodeEnds; }
    std::vector<TAbsBaseElement*>& SubWithCode() { return Parse().FSubWithCode; }
    void SetEmptyInterface(bool Value) { FEmptyInterface = Value; }
    bool EmptyInterface() const { return FEmptyInterface; }
    void AddEmptyBlock(const TLoc& Loc);
    // A warning about the module's text that names no missing file.
    void AddWarning(const std::string& Text);
    void AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc& Loc);
    void AddBadCaseElement(const std::string& Name, const TLoc& Loc, TAbsBaseElement* Element);

    // --- ICodeLinesModule ---
    int ModuleIndexForLines() const { return FModuleIndex; }
    std::string GetLoc2Path(int Line) const override;
    // " (<file> row <n> names <unit>)": where this module's uses clauses
    // name UnitName, for the messages of units that use one another;
    // empty when they do not.
    std::string WhereUsesNames(const std::string& UnitName) const;
    std::string MainFilePath() const override {
        const std::vector<std::string>& paths = ReadFiles().FSourcePaths;
        return paths.empty() ? FPath : paths[0];
    }
    void SetFormFile(const std::string& Extension, const std::string& Path) override;
    void AddExtraPath(const std::string& Path) override;

    // --- State ---
    void SetModuleIndex(TModIndex Value) { FModuleIndex = Value; }
    void SetName(const std::string& Value) { FName = Value; }
    // The module takes the spelling of its heading where that differs from
    // its name in letter case only (unit CrcDefs in crcdefs.pas), as its
    // parser read it; a heading naming another unit leaves it as it was
    // looked for. Only once the parse is over: other modules' parsers read
    // the name.
    void TakeHeadingSpelling();
    const std::string& Namespace() const { return ReadRare().FNamespace; }
    const std::string& Path() const { return FPath; }
    int Level() const { return FLevel; }
    bool IsSystem() const { return FIsSystem; }
    // Whether a unit of that name is the system unit, which is never parsed.
    static bool IsSystemUnit(std::string_view Name) { return Name == "System"; }
    bool MainFile() const { return FModuleIndex == 0; }
    bool CodeLoaded() const { return FCodeLoaded; }
    bool Reported() const { return FReported; }
    bool Skipped() const { return FSkipped; }
    // The file of a unit the run left out (TSourceRun::LeftOutFiles) that
    // this module stands for; empty for any other.
    const std::string& LeftOutPath() const { return FLeftOutPath; }
    // The unit's file was found and refused by the excluded files or folders.
    bool RefusedByExclusion() const { return FRefusedByExclusion; }
    // The module becomes what a unit the run left out (whose file is Path)
    // is from the start of a parse: no file read, nothing to parse, named
    // as outside the run by its users. What it declared before stays in the
    // model (Declared tells whether there is any).
    void BecomeLeftOut(const std::string& Path);
    // Its parse began to declare its interface into the model.
    bool Declared() const { return FDeclaring || FIntfDone; }
    // One of its steps of reading is under way (a unit it reads reads it again).
    bool ReadingUnderWay() const { return FStepDepth > 0; }
    bool IsProgramLike() const;  // program, library or package
    bool IntfDone() const { return FIntfDone; }
    bool ImplDone() const { return FImplDone; }
    TExpandedLine ImplementationLine() const { return FImplementationLine; }

    const std::vector<std::string>& SourcePaths() const { return ReadFiles().FSourcePaths; }
    // Lines of each source file, parallel to SourcePaths.
    const std::vector<int>& SourceLineCounts() const { return ReadFiles().FSourceLineCounts; }
    const std::vector<TEncoding>& SourceEncodings() const { return ReadFiles().FSourceEncodings; }
    const std::vector<std::int64_t>& SourceAges() const { return ReadFiles().FSourceAges; }
    const std::vector<std::int64_t>& SourceSizes() const { return ReadFiles().FSourceSizes; }
    const std::vector<std::string>& ExtraPaths() const { return ReadFiles().ReadRare().FExtraPaths; }
    const std::vector<std::int64_t>& ExtraAges() const { return ReadFiles().ReadRare().FExtraAges; }
    const std::vector<std::int64_t>& ExtraSizes() const { return ReadFiles().ReadRare().FExtraSizes; }
    const std::vector<TFileNotFound>& FilesNotFound() const { return ReadRare().FFilesNotFound; }
    // What loading passed over and the run goes on without: include files
    // not found and files that include themselves, each naming the file and
    // line of its directive (directives inside comments and in code that
    // conditional compilation leaves out are not warned about).
    const std::vector<std::string>& Warnings() const { return ReadFiles().ReadRare().FWarnings; }
    // Parallel to Warnings: the include file a warning says was not found
    // (or is a folder), as its directive names it; empty for any other warning.
    const std::vector<std::string>& WarningFiles() const { return ReadFiles().ReadRare().FWarningFiles; }
    // Parallel to Warnings: Include or IncludeFolder, what the warning says
    // of its file.
    const std::vector<TMissingKind>& WarningKinds() const { return ReadFiles().ReadRare().FWarningKinds; }
    int NumTotSourceLines() const;

    // Empty lists for a module that was not found (its own are dropped).
    const TModuleUsesLists& Uses() const;
    // Own, or the empty lists every module without its own reads.
    static const TModuleUsesLists& Uses(const TModuleUsesLists* Own);
    const IAutoStringList& UsesIntf() const;
    const IAutoStringList& UsesImpl() const;
    const IDynPointerArray& StatusUsesIntf() const;
    const IDynPointerArray& StatusUsesImpl() const;

    // Every module is parsed: the export and the documents read the lines'
    // texts, statuses and comments, not what the line pass kept for the parser.
    void ReleaseParseData() {
        if (FCodeLines) FCodeLines->ReleaseParseData();
        // The form's text is in its objects: none of its lines is read again.
        if (FFiles && FFiles->FRare) FFiles->FRare->FFormLines.reset();
    }
    // The comments are exported: a module never read has none, and gets no
    // lines made for it only to let go of them.
    void ReleaseComments() {
        if (FCodeLines) FCodeLines->ReleaseComments();
    }
    // Made when the module is first read; a module never read (a unit not
    // found) reads as one of no lines.
    TCodeLines& CodeLines() { return Lines(); }
    const TCodeLines& CodeLines() const { return ReadLines(); }
    // Empty lines for a module without a form file: its lines are made when
    // the file is loaded, most modules (the ones not found among them) have none.
    const TCodeLines& FormLines() const;
    // The status of an expanded line; stBlank out of range.
    TCodeLineStatus LineStatus(TExpandedLine Line) const {
        const TCodeLines& lines = ReadLines();
        return Line >= 0 && Line < lines.StatusCount() ? lines.Status(Line) : stBlank;
    }
    int NumDfmLines() const {
        const std::unique_ptr<TCodeLines>& form = ReadFiles().ReadRare().FFormLines;
        return form ? form->Count() : 0;
    }
    TCodeParser* CodeParser() const { return FCodeParser.get(); }

    bool FormUsed() const { return FFormUsed; }
    bool FormLoaded() const { return FFormLoaded; }
    bool FormBinary() const { return FFormBinary; }
    const std::string& FormPath() const { return ReadFiles().ReadRare().FFormPath; }
    const std::string& FormExtension() const { return ReadFiles().ReadRare().FFormExtension; }
    std::string DfmName() const;
    TEncoding DfmEncoding() const { return FDfmEncoding; }
    std::int64_t FormAge() const { return ReadFiles().ReadRare().FFormAge; }
    std::int64_t FormSize() const { return ReadFiles().ReadRare().FFormSize; }

    // --- Loading (source file loading and include expansion) ---
    void LoadSourceFile(const std::string& Path, bool IsInclude);
    // Has the files of the units Names lists that are not known yet read
    // ahead, where the run reads ahead (found as this module finds files).
    void ReadUsedFilesAhead(const IAutoStringList& Names);
    // The text of Path an earlier parse of the run read (TAnalysisGlobals::
    // FormerTexts), for a used unit; nil for none, and for the main file.
    std::shared_ptr<const TLoadedText> FormerText(const std::string& Path) const;
    void LoadFormFile(const std::string& FormPath);
    // Ages (seconds since the epoch) and sizes of all files; -1 when missing.
    void LoadAgeSize();

    // --- Expanded lines and locations ---
    TExpandedLine Line2ExpandedLine(TRealLine Line) const { return ReadLines().IndexOf(0, Line); }
    TRealLine Line2RealLine(TExpandedLine Line) const { return ReadLines().GetLineIndex(Line) + 1; }
    int GetFileLineIndex(TExpandedLine Line) const { return ReadLines().GetLineIndex(Line); }
    // The module's (qualified) name for its own lines, the include file's
    // path for included lines, "???" when unknown.
    std::string Loc2Path(TExpandedLine Line) const;
    // The path of the file that holds the line ("" for file index -1).
    std::string GetExpandedLinePath(TExpandedLine Line) const;
    std::string GetSourceLine(TExpandedLine Line) const;
    bool IsTotallySuppressedLine(TExpandedLine Line) const { return ReadLines().IsTotallySuppressedLine(Line); }
    bool ReportSectionIsSuppressed(TExpandedLine Line, TZelReport Report, TZelReportSection Section) const {
        return ReadLines().ReportSectionIsSuppressed(Line, Report, Section);
    }
    int GetLOC(int Start, int Stop) const { return ReadLines().GetLOC(Start, Stop); }
    int GetNumChars() const { return ReadLines().TotalChars(); }
    int GetNumCommentLinesAll() const { return ReadLines().GetNumCommentLines(0, ReadLines().Count() - 1); }
    int GetLOCAll() const { return ReadLines().GetLOC(0, ReadLines().Count() - 1); }
    int GetNumCommentCharsAll() const { return ReadLines().TotalCommentChars(); }
    // The name of the module file's format ("ANSI", "UTF8" ...).
    std::string EncodingName() const;
    TEncoding ModuleEncoding() const { return FModuleEncoding; }

    // --- Task comments and comments of elements ---
    void GetTodosForModule(TStringList& SL) const;
    std::string GetCommentsForElem(int Start, int Stop, bool AlsoFromIncludeFiles, bool AlsoOver,
                                   bool AlsoUnder, const std::string& TrimChars,
                                   const std::string& SkipWords) const;
    // The same text appended to Out. Without StartLine the comment that
    // shares the first line with code is left out (it is another element's).
    void AppendCommentsForElem(std::string& Out, int Start, int Stop, bool AlsoFromIncludeFiles, bool AlsoOver,
                               bool AlsoUnder, std::string_view TrimChars, std::string_view SkipWords,
                               bool StartLine = true) const;

private:
    friend class TSourceModuleList;
    TCodeLines& Lines();
    const TCodeLines& ReadLines() const;
    // The module's files, made on first use; an empty set while there is none.
    TSourceModuleFiles& Files();
    const TSourceModuleFiles& ReadFiles() const;
    // What only loading and parsing read, made on first use; an empty set
    // while there is none and once all is parsed.
    TSourceModuleParse& Parse();
    const TSourceModuleParse& ReadParse() const;
    // Made on first use, again empty once dropped. A module starts with the
    // run's (TSourceModuleList::RunSearch), which all read; OwnSearch gives
    // the module its own copy before the lists change.
    TSourceModuleSearch& Search();
    TSourceModuleSearch& OwnSearch();
    // Used starts with this module's in-clause folders after its lists,
    // those its lists lack (CreateAndExamine).
    void AddInClauseFolders(TSourceModule& Used);
    // FindSourceFile over the module's search folders and excluded files.
    bool FindFile(const std::string& Name, const std::string& BaseFolder, std::string& Found, bool PathGiven,
                  bool AddPasExt, bool& InExcludedFolder);
    // FindFile for a used unit's source (FindUnitSourceFile): a file the run
    // holds as no unit is never it.
    bool FindUnitFile(const std::string& Name, const std::string& BaseFolder, std::string& Found, bool PathGiven,
                      bool AddPasExt, bool& InExcludedFolder);
    // FindFile for an include file (FindIncludeSourceFile): a plain name is
    // looked for beside the module's own file first.
    bool FindIncludeFile(const std::string& Name, const std::string& BaseFolder, std::string& Found, bool AddPasExt,
                         bool& InExcludedFolder);
    bool FindInSearch(const std::string& Name, const std::string& BaseFolder, std::string& Found, bool PathGiven,
                      bool AddPasExt, bool& InExcludedFolder, bool Unit);
    // The folder Name names where FindFile looks for a file of that name
    // (beside BaseFolder, then in the search folders); empty when none.
    std::string IncludedFolder(const std::string& Name, const std::string& BaseFolder);
    class TParserView;

    // The run's progress routines (caption, then counter).
    void Caption(const std::string& Header, const std::string& Name) const;
    void Counter(int Current, int Delta) const;
    bool ShouldParse() const;
    void DecideReported();
    void ParseIntfUses();
    void ParseImplUses();
    void ParseInterfacePart();
    void ParseImplementationPart();
    void ParseForm();
    // Throws EReadsUnreadUnit where this module, or a unit its interface's
    // uses (and its implementation's, with Implementation) name, was left
    // half-read by a failure the parse read past.
    void RefuseHalfRead(bool Implementation) const;
    // Step, one unit the main module uses, read past the failure of a unit
    // it cannot read (TSourceModuleList::PassOver).
    template <class F>
    void ReadPast(F&& Step);
    // Step, one of the module's own steps of reading; in a parse that reads
    // past units it cannot read, the outermost step of a used unit ends a
    // failure of the unit's own there: the unit is left out where it failed
    // (TSourceModuleList::LeaveOutFailed) and the unit that read it goes on.
    template <class F>
    void OwnStep(F&& Step);
    void ReleaseParserEarly();
    // What only the module's own loading and parse read: its parser, search
    // lists and parse records, and its uses lists' lines; its uses lists
    // become the shared ones where they are alike (CompactUses, ShareUses).
    // Let go of as soon as the module is parsed, not after all parsing: the
    // next modules' parse then takes that room again, where it was left as
    // free blocks among the model's until the documents' workers were forked.
    // Its interfaced ids stay: the modules that use it read them.
    void ReleaseParseOnly();
    // Once all is parsed: the lines of the uses lists, which only the parse
    // read, go, and the empty lists are the shared empty ones.
    static void CompactUses(TModuleUsesLists& Own);
    // The module of a used unit, created and examined when not in the list.
    TSourceModule* UsedModule(const IAutoStringList& Names, const IAutoStringList& Lines,
                              const IAutoStringList& Namespaces, int Entry, bool& Created);
    TSourceModule* CreateAndExamine(const std::string& UnitName);
    void ReplaceUsesName(const std::string& OldName, const std::string& NewName);
    bool LocateFile(std::string& Found);
    // The processed text for the parser passes, held by the parser.
    std::string_view ParserText();
    // Lets go of the text ParserText made; the next step makes it again.
    void ReleaseParserText();
    void DropParser();
    // Appends " in <module>" to a parser error and raises it again.
    template <class F>
    void RunParser(F&& Step);
    // The name the module's parser knows it by: its heading's spelling once
    // the heading is read, for messages of the parse.
    std::string ParsedName() const;
    // A comment line as the element's comment takes it, appended to Out.
    static void AppendFilteredCommentLine(std::string& Out, std::string_view C, std::string_view TrimChars,
                                          std::string_view SkipWords);

    TSourceModuleList& FModules;
    TAnalysisGlobals& FRun;
    std::string FName;
    // The unit whose uses clause first named this one (empty for the main
    // module or when a program names it): its namespace completes this name.
    std::string FUsedByUnit;
    std::string FPath;
    bool FIsSystem = false;
    bool FDelphiDPK = false;
    bool FDelphiDPR = false;
    int FLevel = 0;
    bool FCodeLoaded = false;
    TEncoding FDfmEncoding = TEncoding::Ansi;
    bool FSkipped = false;
    // The unit's file was found and refused by the excluded files or folders.
    bool FRefusedByExclusion = false;
    std::string FLeftOutPath;
    int FStepDepth = 0;        // its own steps of reading under way
    bool FDeclaring = false;   // its interface's parse began
    bool FFormBinary = false;
    bool FFormLoaded = false;
    bool FFormUsed = false;
    bool FReported = false;
    int FNumFiles = 0;
    // Out of line and made on first use: most of a module that is never
    // found would be its lines' empty bookkeeping.
    std::unique_ptr<TCodeLines> FCodeLines;
    std::unique_ptr<TSourceModuleFiles> FFiles;
    std::shared_ptr<TSourceModuleSearch> FSearch;
    bool FOwnSearch = false;  // FSearch is the module's alone
    std::unique_ptr<TSourceModuleParse> FParse;
    std::unique_ptr<ISourceCodeRefs> FSourceRefs;  // before the parser, which refers to it
    std::unique_ptr<TCodeParser> FCodeParser;
    TDirectiveHandler* FDirHandler;
    TModIndex FModuleIndex = -1;
    std::unique_ptr<TModuleUsesLists> FUses;
    std::unique_ptr<TParserView> FParserView;
    // The main file's folder, which every module of the run shares (held by the list).
    const std::string* FMainFileDir;
    IAllSourceObjects FAllSourceObjects;
    IDynPointerArray FInterfacedIds;
    TCodeStructures* FStructures;
    bool FUsesIntfDone = false;
    bool FUsesImplDone = false;
    bool FImplDone = false;
    bool FIntfDone = false;
    int CurrLine = 0;
    TExpandedLine FImplementationLine = -1;
    bool FEmptyInterface = false;
    // The module's format: the first file's encoding, UTF-8 once a file is not ANSI.
    TEncoding FModuleEncoding = TEncoding::Ansi;
    // The parser holds the processed text (made after loading).
    bool FParserTextValid = false;
    std::unique_ptr<TSourceModuleRare> FRare;  // made on first write
    TSourceModuleRare& Rare();
    const TSourceModuleRare& ReadRare() const;
};

// The run's modules in creation order; the position is the module index.
class TSourceModuleList : public ISrcModuleList {
public:
    // The list of the run Run; the run owns it.
    explicit TSourceModuleList(TAnalysisGlobals& Run);
    ~TSourceModuleList() override;

    TAnalysisGlobals& Run() const { return FRun; }
    // The run's stop, which the long searches for files look at; none in a
    // list made without a run's handler.
    void SetStop(TRunStop* Stop) { FStop = Stop; }
    TRunStop* Stop() const { return FStop; }
    // The lines a module that was never read shows: none.
    const TCodeLines& NoLines() const { return FNoLines; }

    // Appends a module (owned) and returns its index.
    // ByName false: the module is not found by its name (a package's name
    // names no unit: Lib.dpk may hold a unit Lib).
    TModIndex Add(const std::string& Name, std::unique_ptr<TSourceModule> Module, bool ByName = true);
    // Index of the first module created under Name (letter case ignored); -1.
    int IndexOf(const std::string& Name) const;
    // The bytes of the longest name IndexOf finds a module by (its letters
    // raised): a longer text names none.
    std::size_t LongestName() const { return FLongestName; }
    TSourceModule* GetSrcModule(TModIndex Index) const {
        if (Index < 0 || Index >= static_cast<TModIndex>(FModules.size())) return nullptr;
        return FModules[static_cast<size_t>(Index)].get();
    }
    bool GetSrcModuleLoaded(TModIndex Index) const;
    const std::string& GetCodeName(TModIndex Index) const { return FNames.Get(Index); }
    const TStringList& Names() const { return FNames; }
    // The first module (not System) whose first source path is Path.
    bool PathAlreadyExamined(const std::string& Path, TModIndex& ModIndex) const;
    // Records the first source path of a module (not System) as it is set.
    void NoteFirstSourcePath(const std::string& Path, TModIndex ModIndex);

    // Units the main module names directly (files-parsed mode "main and used").
    TStringList& AllowedList() { return FAllowedList; }
    // Once a module is parsed: its interface's (Intf) or implementation's
    // uses list (the names, their namespaces and statuses), where it is the
    // same as that of the module parsed before it, becomes that one, which
    // both then read: many units of a library use the same few units, or
    // only the implicit System. Neither is written again.
    void ShareUses(bool Intf, IAutoStringList& Names, IAutoStringList& Namespaces, IDynPointerArray& Status);
    // One copy of a folder that many modules name, kept as long as the list.
    const std::string& KeepFolder(const std::string& Folder) { return *FFolders.insert(Folder).first; }

    // The run's search folders not yet in Folders appended to it, and the
    // run's excluded file names to Files: each module starts from these, so
    // the run's texts are split once, not once per module.
    void AppendRunFolders(TStringList& Folders, TStringList& Files);
    // Takes the run's folders as Former, a list of a parse thrown away, split
    // them (a folder searched with its subfolders listed): the next parse of
    // the run lists none again. Split anew where the run's texts differ.
    void TakeRunFoldersOf(TSourceModuleList& Former);
    // The search folders (MainFileDir, the run's, then Folder where given)
    // and excluded files a module starts with: one set for the modules that
    // start alike (each held two lists of its own to the end of the parse,
    // the same for every unit used without a path), made again when the
    // run's texts change. Read only. A Folder already among the others
    // adds nothing to a search, which takes the first folder that holds the
    // file: the modules of a folder run, each in a folder of its own that the
    // run searches, share the lists without it (each made a copy of
    // thousands of folders).
    std::shared_ptr<TSourceModuleSearch> RunSearch(const std::string& MainFileDir, const std::string* Folder);
    // The search folders of Lists as a set, where Lists are what RunSearch
    // gave last: the run's folders, made once for the lists, and where Lists
    // were given a module's folder, that folder in ModuleFolder. Null for
    // any other lists.
    std::shared_ptr<const TFoundFolderSet> RunFolderSet(const TSourceModuleSearch& Lists,
                                                        std::optional<std::string>& ModuleFolder);
    // The path a uses list of the run gives the unit Name (U in
    // 'sub\U.pas'), the first given for it; empty when none is.
    std::string UsesInPath(const std::string& Name);

    // The modules whose interface waits for the interfaces they use, in the
    // order they began; nullptr marks an implementation part, past which a
    // unit may be met again (a cycle through implementation uses is legal).
    std::vector<const TSourceModule*>& InterfaceChain() { return FInterfaceChain; }
    // The module whose reading failed first: the innermost one a failure
    // left (see TSourceModule's failure witness); nullptr while none has.
    const TSourceModule* FailedModule() const { return FFailedModule; }
    void NoteFailedModule(const TSourceModule* Module);
    void ForgetFailure() {
        FFailedModule = nullptr;
        FUnwound.clear();
    }

    // A parse that reads past the units it cannot read
    // (TSourceRunSettings::ReadsPastUnreadUnits) notes each here, with the
    // failure's message, in the order it met them. Certain for the first,
    // and for a later one whose reading could not have gone otherwise in a
    // parse without the units before it: it read no unit left half-read
    // (whoever does fails with EReadsUnreadUnit, and is read again by the
    // next parse), and no directive asked what the parse declared, nor did
    // a uses clause name a unit's file, since the reading of the first
    // began (what the first declared before it failed, or the file it
    // named, may have decided such an answer).
    struct TPassedOver {
        const TSourceModule* Module;
        std::string Message;
        bool Certain;
        std::string Path;  // the unit's file
        // Left out where it failed (LeaveOutFailed), not at the end of the parse.
        bool InPlace = false;
        // The other unit of a cycle the failure names (ECircularReference).
        const TSourceModule* Partner = nullptr;
        // Nothing of it is in the model: as it failed, neither it nor a unit
        // it cut short had declared anything or named a file in a uses
        // clause, and the failure was no cycle.
        bool LeftNothing = false;
        // It cut no other unit short and was no cycle: the failure is its
        // own alone, whatever it declared.
        bool Alone = false;
        // The next file of its name, read in its place by this parse
        // (TakeTwinInPlace); empty when none was.
        std::string TwinRead = {};
    };
    const std::vector<TPassedOver>& PassedOver() const { return FPassedOver; }
    // Notes the failure E being handled, which ended the reading of the
    // modules it left. A TReadCounts holds the parse's counts of
    // directives asking what it declares and of units named with their
    // file: Before as the step that failed began, Now as it failed. False
    // when the failure is none of one unit's own, to be passed on (the main
    // module's).
    struct TReadCounts {
        std::uint64_t DeclaredAsked = 0;
        int UsesIn = 0;
        bool operator==(const TReadCounts&) const = default;
    };
    bool PassOver(const Exception& E, const TReadCounts& Before, const TReadCounts& Now);
    // The first failure noted, to end the parse with.
    [[noreturn]] void RethrowFirstPassedOver() const;
    // Notes the failure E being handled, which ends Module's step: of
    // Module's own reading, or of a unit read for it that cut it short. The
    // failed unit is left out where it failed (TSourceModule::BecomeLeftOut),
    // its users going on without it; Before and Now as for PassOver. False
    // when the failure is no unit's, or cut short a unit still being read
    // further up (it unwinds to that unit's step). The modules it cut short
    // on its way, Module among them where it is not the failed one, are cut
    // (CutModules).
    bool LeaveOutFailed(TSourceModule& Module, const Exception& E, const TReadCounts& Before, const TReadCounts& Now);
    // Where Module's own step has just failed and left it out having left
    // nothing in the model (no cycle), or alone in a parse to be made again
    // (Probes), and the program names its file, which has a twin
    // (TSourceRunSettings::UnitTwins): the program names the twin from now
    // on, the failure notes it as read in Module's place, and its path is
    // returned; else empty.
    std::string TakeTwinInPlace(const TSourceModule& Module);
    // Module takes the place of the one at Index, which is kept (the
    // failures noted name it) but no longer one of the run's.
    void Replace(TModIndex Index, std::unique_ptr<TSourceModule> Module);
    // Units whose reading another's failure cut short (a cycle leads back to
    // a unit being read): left out where they stopped, for a parse without
    // the failed ones to read again.
    const std::vector<const TSourceModule*>& CutModules() const { return FCut; }
    // Whether a parse without the units left out in place could read
    // otherwise than this one did: one left declarations in the model, was
    // cut short, or is not certain (a failure read after declarations left,
    // or a cycle with another unit left out). Called once the parse is over.
    bool ReadsOtherwiseWithout();
    // Whether this parse is sure to be made again from a fresh state (it is
    // no last parse, and a failure left declarations or cut units short):
    // what it reads after that only tells the next parse which files fail.
    bool Probes() const;
    // Whether a failure reached the main module's reading through a step of
    // no unit's own, which ends the parse (RethrowFirstPassedOver).
    bool PassedOverAtMain() const { return FPassedOverAtMain; }
    // Whether a failure read past left Module (or the module its index
    // names) half-read.
    bool HalfRead(const TSourceModule& Module) const;
    bool AnyHalfRead() const { return !FHalfRead.empty(); }
    // Module waits for its interface's uses since the last implementation mark.
    bool InInterfaceChain(const TSourceModule* Module) const;

    int NumTotSourceLines() const;
    int NumLoaded() const;
    int NumLoadedIncFiles() const;
    // Lines of all loaded modules, include files counted where they are included.
    int NumLoadedLines() const;
    std::int64_t GrandTotalChars() const;
    std::int64_t GrandTotalCommentChars() const;
    std::int64_t GrandTotalCommentLines() const;
    std::int64_t GrandTotalLOC() const;
    int GrandTotalCharsPerLOC() const;

    // --- ISrcModuleList ---
    int Count() const override { return FNames.Count(); }
    std::string ModuleName(TModIndex index) const override;
    std::string LocPath(const TLoc& loc) const override;
    int RealLine(const TLoc& loc) const override;
    TExpandedLine ImplementationLine(TModIndex index) const override;
    int LinesOfCode(TModIndex index, TExpandedLine startLine, TExpandedLine stopLine) const override;
    bool LocIsSuppressed(const TLoc& loc, TZelReport report, TZelReportSection section) const override;
    std::vector<TModIndex> UsedModules(TModIndex index, bool interfaceList) const override;
    bool ModuleLoaded(TModIndex index) const override { return GetSrcModuleLoaded(index); }

    // The run's modules as the parser sees them (the driver installs them
    // for the time of the parse).
    IParserServices& ForParser();

    TModIndex FindModuleIndex(const std::string& Name) const;
    // "System" for 1, empty for -1, else the module's name.
    std::string GetModuleNameByIndex(TModIndex Index) const;
    bool ModuleIsReported(TModIndex Index) const {
        const TSourceModule* m = GetSrcModule(Index);
        return m != nullptr && m->Reported();
    }
    // The location lies in a reported module on a line not totally suppressed.
    bool LocIsReported(const TLoc& Loc) const;
    std::string Loc2Path(const TLoc& Loc) const;
    int Loc2RealLine(const TLoc& Loc) const;
    std::string Loc2EncodingName(const TLoc& Loc) const;
    bool GetExpandedLine(const TLoc& Loc, std::string& Text) const;
    // The comments around the lines from Start to Stop of Start's module
    // (TSourceModule::GetCommentsForElem); empty without such a module.
    std::string CommentsBetween(const TLoc& Start, const TLoc& Stop, bool AlsoFromIncludeFiles, bool AlsoOver,
                                bool AlsoUnder, const std::string& TrimChars, const std::string& SkipWords) const;
    // The same text appended to Out.
    void AppendCommentsBetween(std::string& Out, const TLoc& Start, const TLoc& Stop, bool AlsoFromIncludeFiles,
                               bool AlsoOver, bool AlsoUnder, std::string_view TrimChars,
                               std::string_view SkipWords, bool StartLine = true) const;

private:
    class TParserView;
    TAnalysisGlobals& FRun;
    std::unique_ptr<TParserView> FParserView;
    TCodeLines FNoLines;
    TStringList FNames;  // the name each module was created with
    // Lower-case name -> index of the first module created under it.
    std::unordered_map<std::string, int> FIndexByName;
    std::size_t FLongestName = 0;
    // First source path, separators unified and lower-cased -> module.
    std::unordered_map<std::string, TModIndex> FIndexBySourcePath;
    std::vector<std::unique_ptr<TSourceModule>> FModules;
    // Modules left out whose places twins took (Replace).
    std::vector<std::unique_ptr<TSourceModule>> FReplaced;
    // Gives a module appended or put in place its references and parser.
    void Attach(TSourceModule& Module);
    TStringList FAllowedList;
    const TSourceModule* FFailedModule = nullptr;
    // The modules the failure being unwound has left so far, innermost first.
    std::vector<const TSourceModule*> FUnwound;
    std::set<const TSourceModule*> FHalfRead;
    std::vector<TPassedOver> FPassedOver;
    std::exception_ptr FFirstPassedOver;
    TReadCounts FCountsAtFirst;  // as the first failure's step began
    std::vector<const TSourceModule*> FCut;
    bool FPassedOverAtMain = false;
    // A unit left out in place had declared into the model; the counts as
    // the step of its failure began.
    bool FDeclarationsLeft = false;
    TReadCounts FCountsAtDeclarationsLeft;
    std::vector<const TSourceModule*> FInterfaceChain;
    std::set<std::string> FFolders;  // the main files' folders the modules name
    struct TSharedUses {
        IAutoStringList Names, Namespaces;
        IDynPointerArray Status;
    };
    TSharedUses FLastUses[2];  // the interface and implementation lists ShareUses compares with
    // The run's texts as last split, and their items, each once.
    std::string FSplitSearchText, FSplitExcludedText;
    TStringList FSplitSearchDirs, FSplitExcludedFiles;
    bool FRunFoldersSplit = false;
    // The run's units named with their files by folded name, the first of
    // each, as far as UsesInPath has read them.
    std::unordered_map<std::string, int> FUsesInByName;
    int FUsesInRead = 0;
    // The lists RunSearch made last, without a folder of the module's and
    // with one, and what they were made of.
    struct TRunSearch {
        std::shared_ptr<TSourceModuleSearch> Lists;
        const std::string* MainFileDir = nullptr;
        std::string Folder, SearchText, ExcludedText;
        std::unordered_set<std::string> Folders;  // the texts of Lists' search folders, without a module's
        // Those folders as SameFoundPath compares them (RunFolderSet), and
        // the lists without a module's folder these were made beside.
        std::shared_ptr<const TFoundFolderSet> FolderSet;
        std::shared_ptr<TSourceModuleSearch> Beside;
    };
    TRunSearch FRunSearches[2];
    TRunStop* FStop = nullptr;
};

}  // namespace orl
