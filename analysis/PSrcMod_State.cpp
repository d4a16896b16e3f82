// What a module holds and the answers it gives of it: its uses lists, code
// lines, files and the search that finds them, rare facts, the parse's
// state and the parser's text; its caption and counter of progress.

#include "analysis/PSrcMod.h"
#include "analysis/PSrcMod_Parser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <optional>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/GSList.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "source/PIncludeFileCache.h"

namespace orl {

// A given path is kept as it is. Without one, the list's UsesInPath is asked for the name, and a
// relative answer is taken from the main file's folder. The search comes from RunSearch and is not
// marked here as the module's own, so a lasting change to it goes through OwnSearch, which copies
// it first.
TSourceModule::TSourceModule(TSourceModuleList& Modules, int ALevel, TDelphiSourceFileType ASourceType,
                             TDirectiveHandler* ADirHandler, const std::string& AName, const std::string& APath,
                             const std::string& AMainFileDir, TCodeStructures* Structures,
                             const IAllSourceObjects& AllSourceObjects)
    : FModules(Modules),
      FRun(Modules.Run()),
      FDirHandler(ADirHandler),
      FUses(std::make_unique<TModuleUsesLists>()),
      FParserView(std::make_unique<TParserView>(*this)),
      FAllSourceObjects(AllSourceObjects),
      // Small at first: many modules (all the ones never found) list nothing.
      FInterfacedIds(TDynPointerArray::Create(16, 1024)),
      FStructures(Structures) {
    FLevel = ALevel;
    FDelphiDPK = ASourceType == TDelphiSourceFileType::sfPackage;
    FDelphiDPR = ASourceType == TDelphiSourceFileType::sfProject;
    // The list keeps the folder's text and the module only points to it, so the list must outlive
    // its modules.
    FMainFileDir = &Modules.KeepFolder(AMainFileDir);
    FName = AName;
    FIsSystem = IsSystemUnit(AName);
    FPath = APath;
    if (FPath.empty()) {
        FPath = Modules.UsesInPath(FName);
        if (!FPath.empty() && IsRelativePath(FPath)) FPath = CombinePath(*FMainFileDir, FPath);
        const std::string folder = FPath.empty() ? std::string() : ExtractFileDir(FPath);
        // Here the folder is passed even when it is empty, while a module given its path passes
        // null, so the two cases can be told apart. The address is that of a local and ends with
        // this block.
        FSearch = Modules.RunSearch(*FMainFileDir, &folder);
    } else {
        FSearch = Modules.RunSearch(*FMainFileDir, nullptr);
    }
}

// Defined here, where TParserView is a complete type, because destroying FParserView needs that.
TSourceModule::~TSourceModule() = default;

void TSourceModule::Caption(const std::string& Header, const std::string& Name) const {
    if (FRun.UpdateCaptionProc) FRun.UpdateCaptionProc(Header, Name);
}

void TSourceModule::Counter(int Current, int Delta) const {
    if (FRun.UpdateCounterProc) FRun.UpdateCounterProc(Current, Delta);
}

IParserSourceModule& TSourceModule::ForParser() { return *FParserView; }

const TModuleUsesLists& TSourceModule::Uses(const TModuleUsesLists* Own) {
    // Read only: no module fills these, nor any list it shares them with.
    static const TModuleUsesLists None;
    return Own != nullptr ? *Own : None;
}

const TModuleUsesLists& TSourceModule::Uses() const { return Uses(FUses.get()); }

const IAutoStringList& TSourceModule::UsesIntf() const { return Uses().UsesIntf; }
const IAutoStringList& TSourceModule::UsesImpl() const { return Uses().UsesImpl; }
const IDynPointerArray& TSourceModule::StatusUsesIntf() const { return Uses().StatusUsesIntf; }
const IDynPointerArray& TSourceModule::StatusUsesImpl() const { return Uses().StatusUsesImpl; }

// Once a parser exists its word alone counts, and the flags from the file type are no longer
// asked. The answer can therefore change when the text is parsed, which is why the parse steps ask
// again.
bool TSourceModule::IsProgramLike() const {
    if (FCodeParser) return FCodeParser->IsProgram() || FCodeParser->IsLibrary() || FCodeParser->IsPackage();
    return FDelphiDPR || FDelphiDPK;
}

int TSourceModule::NumTotSourceLines() const {
    int total = 0;
    for (int n : ReadFiles().FSourceLineCounts) total += n;
    return total;
}

std::string TSourceModule::DfmName() const { return ExtractFileName(ReadFiles().ReadRare().FFormPath); }

void TSourceModule::AddEmptyBlock(const TLoc& Loc) {
    if (FStructures != nullptr && FStructures->EmptyBlocks) FStructures->EmptyBlocks->AddLocation(Loc);
}

// Warnings, their files and their kinds are parallel lists, so each warning must add to all three;
// the file entry stays empty here.
void TSourceModule::AddWarning(const std::string& Text) {
    Files().Rare().FWarnings.push_back(Text);
    Files().Rare().FWarningFiles.emplace_back();
    Files().Rare().FWarningKinds.push_back(TMissingKind::Include);
}

// Both lists must exist or nothing is added: a location and its object share an index, and one
// added alone would put later pairs out of step.
void TSourceModule::AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc& Loc) {
    if (FStructures == nullptr || !FStructures->AmbiguousWithLoc || !FStructures->AmbiguousWithObj) return;
    FStructures->AmbiguousWithLoc->AddLocation(Loc);
    FStructures->AmbiguousWithObj->Add(Obj);
}

void TSourceModule::AddBadCaseElement(const std::string& Name, const TLoc& Loc, TAbsBaseElement* Element) {
    if (FStructures != nullptr && FStructures->BadCaseElements)
        FStructures->BadCaseElements->AddLocation(Name, Loc, Element);
}

void TSourceModule::SetFormFile(const std::string& Extension, const std::string& Path) {
    FFormUsed = true;
    Files().Rare().FFormExtension = AsciiLowerCase(Extension);
    Files().Rare().FFormPath = Path;
}

// Age and size start at 0 and hold the new path's place, so the three lists keep the same length.
void TSourceModule::AddExtraPath(const std::string& Path) {
    Files().Rare().FExtraPaths.push_back(Path);
    Files().Rare().FExtraAges.push_back(0);
    Files().Rare().FExtraSizes.push_back(0);
}

// The uses, interface and implementation steps ask this before they parse. System units are
// refused before the mode is looked at, even as the main file; any other main file passes in all
// three modes.
bool TSourceModule::ShouldParse() const {
    if (FIsSystem) return false;
    switch (FRun.FilesParsed) {
    case TFilesParsed::fpAllFiles:
        return true;
    case TFilesParsed::fpOnlyMainFile:
        return FLevel == 0;
    case TFilesParsed::fpOnlyMainFileAndRef: {
        if (FLevel == 0) return true;
        const TStringList& allowed = FModules.AllowedList();
        for (int i = 0; i < allowed.Count(); ++i) {
            if (SameTextAscii(allowed.Get(i), FName)) return true;
            // Also lets a unit through by the tail of an entry: Forms passes for the entry
            // Vcl.Forms. Unlike the test above, this one minds letter case.
            if (allowed.Get(i).ends_with(FName)) return true;
        }
        return false;
    }
    }
    return false;
}

void TSourceModule::DecideReported() {
    if (FLevel == 0) {
        FReported = FRun.MainFileReported;
        return;
    }
    // False until the end: each return below means that an excluded folder matched, and a module
    // that matches none gets true on the last line.
    FReported = false;
    const std::vector<std::string>& paths = ReadFiles().FSourcePaths;
    std::string D = paths.empty() ? std::string() : ExtractFileDir(paths[0]);
    if (!D.empty() && IsRelativePath(D)) D = CombinePath(*FMainFileDir, D);
    const TStringList& dirs = FRun.ExcludedReportDirs->SL();
    // A folder whose name differs only in letter case is another folder.
    auto matches = [](const std::string& Dir, const std::string& Entry, bool Sub) {
        return IsFoundInFolder(Dir, Entry, Sub);
    };
    for (int i = 0; i < dirs.Count(); ++i) {
        if (dirs.Get(i).empty()) continue;
        // The entry's object serves as a flag: when it is not null, the entry takes in its
        // subfolders too.
        if (matches(D, dirs.Get(i), dirs.GetObject(i) != nullptr)) return;
    }
    // Drive letters set apart: "c:\lib" matches "\lib" and the other way round.
    const size_t colon = D.find(':');
    const std::string DD = colon == std::string::npos ? D : D.substr(0, colon);
    const std::string DR = colon == std::string::npos ? std::string() : D.substr(colon + 1);
    for (int i = 0; i < dirs.Count(); ++i) {
        const std::string& E = dirs.Get(i);
        const size_t c = E.find(':');
        const std::string ED = c == std::string::npos ? std::string() : E.substr(0, c);
        const std::string ER = c == std::string::npos ? E : E.substr(c + 1);
        // An entry with no more than a root after its drive, such as "c:\" or "\", is left to the
        // whole-path look of the first loop.
        if (ER.size() <= 1) continue;
        if (!matches(DR, ER, dirs.GetObject(i) != nullptr)) continue;
        // For a module in "c:\lib", the entry "\lib" has no drive and matches; "C:\lib" matches
        // too, since drives are compared without regard to case; "d:\lib" does not, though its
        // folder is the same.
        if (DD.empty() || ED.empty() || SameTextAscii(DD, ED)) return;
    }
    FReported = true;
}

// Makes the line store on first use. ReadLines never does: it answers with the list's shared empty
// one, so asking an unread module for its line count makes nothing.
TCodeLines& TSourceModule::Lines() {
    if (!FCodeLines) FCodeLines = std::make_unique<TCodeLines>(this, FDirHandler, FRun);
    return *FCodeLines;
}

const TCodeLines& TSourceModule::ReadLines() const { return FCodeLines ? *FCodeLines : FModules.NoLines(); }

// The writing half of a pair: this makes the store, while ReadFiles falls back on a shared empty
// one. A reference taken from ReadFiles before the store exists goes on showing the empty one
// afterwards.
TSourceModuleFiles& TSourceModule::Files() {
    if (!FFiles) FFiles = std::make_unique<TSourceModuleFiles>();
    return *FFiles;
}

bool TSourceModule::FindFile(const std::string& Name, const std::string& BaseFolder, std::string& Found,
                             bool PathGiven, bool AddPasExt, bool& InExcludedFolder) {
    return FindInSearch(Name, BaseFolder, Found, PathGiven, AddPasExt, InExcludedFolder, false);
}

bool TSourceModule::FindUnitFile(const std::string& Name, const std::string& BaseFolder, std::string& Found,
                                 bool PathGiven, bool AddPasExt, bool& InExcludedFolder) {
    return FindInSearch(Name, BaseFolder, Found, PathGiven, AddPasExt, InExcludedFolder, true);
}

bool TSourceModule::FindIncludeFile(const std::string& Name, const std::string& BaseFolder, std::string& Found,
                                    bool AddPasExt, bool& InExcludedFolder) {
    if (TRunStop* stop = FModules.Stop(); stop != nullptr) CheckStopBetweenReports(*stop);
    // The folder of the module's own first source file is passed beside BaseFolder, as a second
    // place tied to the module; it is empty when no source file is known.
    const std::string own = ReadFiles().FSourcePaths.empty() ? std::string() : ExtractFileDir(ReadFiles().FSourcePaths[0]);
    TSourceModuleSearch& search = Search();
    return FindIncludeSourceFile(FRun, Name, BaseFolder, own, search.FSearchDirsList, search.ExcludedFiles(), Found,
                                 AddPasExt, InExcludedFolder);
}

bool TSourceModule::FindInSearch(const std::string& Name, const std::string& BaseFolder, std::string& Found,
                                 bool PathGiven, bool AddPasExt, bool& InExcludedFolder, bool Unit) {
    // A search may look through every search folder, and a uses list of
    // units not found makes no report between its searches: a stop is
    // looked for at each.
    if (TRunStop* stop = FModules.Stop(); stop != nullptr) CheckStopBetweenReports(*stop);
    // A path given may add its folder to the lists: then they become the
    // module's own, and the lists it shared are given back as they were
    // (the search runs alone). Most paths add nothing: a copy for each unit
    // a folder run names with its path was a copy of every search folder.
    const std::shared_ptr<TSourceModuleSearch> shared = FSearch;
    TSourceModuleSearch& search = Search();
    // Refers to the object that shared holds too: when OwnSearch below points FSearch at a copy,
    // shared keeps the old lists alive for this reference.
    TLayeredFolders& dirs = search.FSearchDirsList;
    const int before = dirs.Count();
    const bool found = Unit ? FindUnitSourceFile(FRun, Name, BaseFolder, dirs, search.ExcludedFiles(), Found,
                                                 PathGiven, AddPasExt, InExcludedFolder)
                            : FindSourceFile(FRun, Name, BaseFolder, dirs, search.ExcludedFiles(), Found,
                                             PathGiven, AddPasExt, InExcludedFolder);
    // Moves growth of the shared lists to a copy. With 12 folders before and 13 after, OwnSearch
    // copies all 13 for this module, then the loop takes the last one off the shared lists, which
    // are back at 12. Lists already the module's own simply keep the new folder.
    if (!FOwnSearch && dirs.Count() > before) {
        OwnSearch();
        while (dirs.Count() > before) dirs.Delete(dirs.Count() - 1);
    }
    return found;
}

// Looks for a folder of the included name: an absolute name by itself, a relative one against
// BaseFolder and then along the search folders. An empty result means none was found.
std::string TSourceModule::IncludedFolder(const std::string& Name, const std::string& BaseFolder) {
    if (!IsRelativePath(Name)) return FindExistingPath(Name, TPathKind::Directory);
    std::string folder = FindExistingPath(CombinePath(BaseFolder, Name), TPathKind::Directory);
    if (!folder.empty()) return folder;
    // A file that is nowhere, which many units include (a settings file of
    // another library), is looked for along the search folders' listings,
    // not by a path built and looked up in each.
    const bool plain = !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("\\/:") == std::string::npos;
    // The listings are asked by a bare name within a folder, so a name with a separator or a
    // drive, or one that is only dots, takes the plain walk at the end.
    TIncludeFileCache* listings = plain ? FRun.IncludeFiles() : nullptr;
    const std::string folded = listings != nullptr ? TListedFolders::FoldedName(Name) : std::string();
    const TLayeredFolders& dirs = Search().FSearchDirsList;
    // Returns true to end the walk and leaves the hit in folder. An empty Dir is skipped, and
    // folder is then still empty, because the walk goes on only while nothing is found.
    const auto look = [&](const std::string& Dir) {
        if (!Dir.empty()) folder = FindExistingPath(CombinePath(Dir, Name), TPathKind::Directory);
        return !folder.empty();
    };
    if (listings != nullptr) {
        // The folders known to lack the name, as the search for the file
        // found them, are not asked again.
        dirs.FindAlong(listings, folded, [&](const std::string& Dir) { return listings->FolderLacks(Dir, folded); },
                       look);
        return folder;
    }
    for (int i = 0; i < dirs.Count(); ++i)
        if (look(dirs.Get(i))) break;
    return folder;
}

// What this returns may be shared with other modules, so a lasting change belongs in OwnSearch.
// Lists made here, for want of shared ones, are the module's own from the start.
TSourceModuleSearch& TSourceModule::Search() {
    if (!FSearch) {
        FSearch = std::make_shared<TSourceModuleSearch>();
        FOwnSearch = true;
    }
    return *FSearch;
}

// Copies the shared lists on the first call, and later calls return the same copy. A reference got
// earlier from Search still leads to the shared lists.
TSourceModuleSearch& TSourceModule::OwnSearch() {
    if (!FSearch || !FOwnSearch) {
        FSearch = FSearch ? std::make_shared<TSourceModuleSearch>(*FSearch) : std::make_shared<TSourceModuleSearch>();
        FOwnSearch = true;
    }
    return *FSearch;
}

const TSourceModuleFiles& TSourceModule::ReadFiles() const {
    static const TSourceModuleFiles None;
    return FFiles ? *FFiles : None;
}

TSourceModuleFiles::~TSourceModuleFiles() = default;

TSourceModuleFilesRare& TSourceModuleFiles::Rare() {
    if (!FRare) FRare = std::make_unique<TSourceModuleFilesRare>();
    return *FRare;
}

TSourceModuleRare& TSourceModule::Rare() {
    if (!FRare) FRare = std::make_unique<TSourceModuleRare>();
    return *FRare;
}

// Reads without making a store, so a const caller can ask any module; the shared empty one is
// const and stays empty.
const TSourceModuleRare& TSourceModule::ReadRare() const {
    static const TSourceModuleRare None;
    return FRare ? *FRare : None;
}

const TSourceModuleFilesRare& TSourceModuleFiles::ReadRare() const {
    static const TSourceModuleFilesRare None;
    return FRare ? *FRare : None;
}

// The parser's view comes through here for its lists, so the state is made when first asked for
// and not with the module.
TSourceModuleParse& TSourceModule::Parse() {
    if (!FParse) FParse = std::make_unique<TSourceModuleParse>();
    return *FParse;
}

const TSourceModuleParse& TSourceModule::ReadParse() const {
    static const TSourceModuleParse None;
    return FParse ? *FParse : None;
}

// Views got earlier from ParserText must not be used after this; the next call there makes the
// text again. With no text held or no parser, nothing happens.
void TSourceModule::ReleaseParserText() {
    if (!FParserTextValid || !FCodeParser) return;
    FCodeParser->ReleaseSource();
    FParserTextValid = false;
}

// Needs a code parser, which the parse steps test for before they call. The view leads into the
// source the parser holds and lasts until that is released, so ParseInterfacePart must fetch it
// after its loop over the used units, not before.
std::string_view TSourceModule::ParserText() {
    // Made once; the parser keeps it for all its passes.
    if (!FParserTextValid) {
        FCodeParser->HoldSource(Lines().ParserText());
        FParserTextValid = true;
    }
    return FCodeParser->HeldSource();
}

// Names the module in failure messages: by the parser's name for it while there is a parser, then
// by the name kept among the rare facts, and by FName when none was kept.
std::string TSourceModule::ParsedName() const {
    if (FCodeParser) return FCodeParser->ModuleName();
    return ReadRare().FParsedName.empty() ? FName : ReadRare().FParsedName;
}

}  // namespace orl
