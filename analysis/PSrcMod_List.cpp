// The run's list of its source modules: in the order they were met, by
// name and by path, with the chain of interfaces being parsed.

#include "analysis/PSrcMod.h"
#include "analysis/PSrcMod_Parser.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/GSList.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PDfmPars.h"
#include "source/PCodDir.h"
#include "source/PNamspac.h"
#include "source/PSearchFolders.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

namespace {

// The parser's view of the run's per-line element index of one module.
class TSourceRefsAdapter : public ISourceCodeRefs {
public:
    explicit TSourceRefsAdapter(TSourceCodeRefs* Refs) : FRefs(Refs) {}
    void AddObjRef(TAbsElement* Element, int PhysLine) override {
        if (FRefs != nullptr && Element != nullptr && Element->IsAbsBaseElement())
            FRefs->AddObjRef(static_cast<TAbsBaseElement*>(Element), PhysLine);
    }

private:
    TSourceCodeRefs* FRefs;
};

}  // namespace

TSourceModuleList::TSourceModuleList(TAnalysisGlobals& Run)
    : FRun(Run), FParserView(std::make_unique<TParserView>(*this)), FNoLines(nullptr, nullptr, Run) {}

IParserServices& TSourceModuleList::ForParser() { return *FParserView; }

TSourceModuleList::~TSourceModuleList() {
    // Later modules may refer to earlier ones: free from the last to the first.
    FReplaced.clear();
    while (!FModules.empty()) FModules.pop_back();
}

TModIndex TSourceModuleList::Add(const std::string& Name, std::unique_ptr<TSourceModule> Module, bool ByName) {
    TSourceModule* m = Module.get();
    const TModIndex index = static_cast<TModIndex>(FModules.size());
    FNames.AddObject(Name, m);
    if (ByName) {
        std::string key = UnicodeUpperCase(Name);
        FLongestName = std::max(FLongestName, key.size());
        FIndexByName.try_emplace(std::move(key), index);
    }
    FModules.push_back(std::move(Module));
    m->FModuleIndex = index;
    Attach(*m);
    return index;
}

void TSourceModuleList::Attach(TSourceModule& Module) {
    TSourceModule* m = &Module;
    TSourceCodeRefs* refs =
        m->FAllSourceObjects ? m->FAllSourceObjects->AddCodeModule(m->FName, m->FModuleIndex) : nullptr;
    m->FSourceRefs = std::make_unique<TSourceRefsAdapter>(refs);
    m->FCodeParser = std::make_unique<TCodeParser>(FRun, &m->ForParser(), m->FName, m->FSourceRefs.get(),
                                                   *m->FUses, m->FInterfacedIds);
    // Every parser records its structures in the run's one record.
    if (m->FStructures != nullptr) m->FCodeParser->SetStructures(*m->FStructures);
}

void TSourceModuleList::Replace(TModIndex Index, std::unique_ptr<TSourceModule> Module) {
    TSourceModule* m = Module.get();
    std::unique_ptr<TSourceModule>& slot = FModules.at(static_cast<std::size_t>(Index));
    FReplaced.push_back(std::move(slot));
    // Its text goes where nothing of it is in the model, as it is not read
    // again (what one declared may still point into it, until the parse,
    // then made again, goes).
    if (!FReplaced.back()->Declared()) FReplaced.back()->FCodeLines.reset();
    slot = std::move(Module);
    FNames.PutObject(Index, m);
    m->FModuleIndex = Index;
    // The references the one left out recorded (its uses clause's) are none
    // of its twin's.
    if (m->FAllSourceObjects) m->FAllSourceObjects->DeleteCodeModule(m->FName);
    Attach(*m);
}

std::shared_ptr<TSourceModuleSearch> TSourceModuleList::RunSearch(const std::string& MainFileDir,
                                                                  const std::string* Folder) {
    std::shared_ptr<TSourceModuleSearch> plain;
    if (Folder != nullptr) {
        plain = RunSearch(MainFileDir, nullptr);
        if (FRunSearches[0].Folders.contains(*Folder)) return plain;
    }
    TRunSearch& Last = FRunSearches[Folder != nullptr ? 1 : 0];
    if (Folder != nullptr) {
        // The run's lists with the module's folder after them: they hold the
        // run's folders as the run's lists do, not a copy of them.
        if (!Last.Lists || Last.Beside != plain || Last.Folder != *Folder) {
            auto Lists = std::make_shared<TSourceModuleSearch>(*plain);
            Lists->FSearchDirsList.Add(*Folder);
            Last = {std::move(Lists), &MainFileDir, *Folder, FRun.SearchDirs, FRun.ExcludedFiles, {}, nullptr, plain};
        }
        return Last.Lists;
    }
    if (!Last.Lists || Last.MainFileDir != &MainFileDir || Last.SearchText != FRun.SearchDirs ||
        Last.ExcludedText != FRun.ExcludedFiles) {
        TStringList dirs;
        auto files = std::make_shared<TStringList>();
        dirs.Add(MainFileDir);
        AppendRunFolders(dirs, *files);
        auto shared = std::make_shared<TLayeredFolders::TFolders>();
        std::unordered_set<std::string> folders;
        for (int i = 0; i < dirs.Count(); ++i) {
            shared->push_back(dirs.Get(i));
            folders.insert(dirs.Get(i));
        }
        auto Lists = std::make_shared<TSourceModuleSearch>();
        Lists->FSearchDirsList.AddStretch(shared, 0, shared->size());
        Lists->FExcludedFiles = std::move(files);
        Last = {std::move(Lists), &MainFileDir, std::string(), FRun.SearchDirs, FRun.ExcludedFiles, std::move(folders),
                nullptr, nullptr};
    }
    return Last.Lists;
}

std::shared_ptr<const TFoundFolderSet> TSourceModuleList::RunFolderSet(const TSourceModuleSearch& Lists,
                                                                       std::optional<std::string>& ModuleFolder) {
    // The lists with a module's folder are those without it and that folder
    // after them, while those they were made beside are still the run's.
    TRunSearch& plain = FRunSearches[0];
    const TRunSearch& withFolder = FRunSearches[1];
    if (!plain.Lists) return nullptr;
    const bool isPlain = &Lists == plain.Lists.get();
    if (!isPlain && (&Lists != withFolder.Lists.get() || withFolder.Beside != plain.Lists)) return nullptr;
    if (!plain.FolderSet) {
        auto set = std::make_shared<TFoundFolderSet>();
        const TLayeredFolders& dirs = plain.Lists->FSearchDirsList;
        for (int i = 0; i < dirs.Count(); ++i) set->Add(dirs.Get(i));
        plain.FolderSet = std::move(set);
    }
    ModuleFolder.reset();
    if (!isPlain) ModuleFolder = withFolder.Folder;
    return plain.FolderSet;
}

void TSourceModuleList::TakeRunFoldersOf(TSourceModuleList& Former) {
    if (!Former.FRunFoldersSplit) return;
    FSplitSearchText = std::move(Former.FSplitSearchText);
    FSplitExcludedText = std::move(Former.FSplitExcludedText);
    FSplitSearchDirs = std::move(Former.FSplitSearchDirs);
    FSplitExcludedFiles = std::move(Former.FSplitExcludedFiles);
    FRunFoldersSplit = true;
    Former.FRunFoldersSplit = false;
}

void TSourceModuleList::AppendRunFolders(TStringList& Folders, TStringList& Files) {
    if (!FRunFoldersSplit || FSplitSearchText != FRun.SearchDirs || FSplitExcludedText != FRun.ExcludedFiles) {
        FSplitSearchDirs.Clear();
        FSplitExcludedFiles.Clear();
        // A folder marked "<+>" is searched with its subfolders: listed once
        // for the run, as they are when the first module asks.
        TExcludedFolders excluded;
        if (FRun.ExcludedSearchDirs) {
            const TStringList& dirs = FRun.ExcludedSearchDirs->SL();
            for (int i = 0; i < dirs.Count(); ++i) excluded.emplace_back(dirs.Get(i), dirs.GetObject(i) != nullptr);
        }
        for (const std::string& folder : ExpandSearchFolders(FRun.SearchDirs, excluded)) FSplitSearchDirs.Add(folder);
        SemicolonTextToStrings(FRun.ExcludedFiles, FSplitExcludedFiles, true);
        FSplitSearchText = FRun.SearchDirs;
        FSplitExcludedText = FRun.ExcludedFiles;
        FRunFoldersSplit = true;
    }
    // The split items differ from each other: each is tested against what
    // the module's list had before, as a split into that list would.
    const int before = Folders.Count();
    for (int i = 0; i < FSplitSearchDirs.Count(); ++i) {
        const std::string& folder = FSplitSearchDirs.Get(i);
        bool present = false;
        for (int j = 0; j < before && !present; ++j) present = Folders.CompareStrings(Folders.Get(j), folder) == 0;
        if (!present) Folders.Add(folder);
    }
    for (int i = 0; i < FSplitExcludedFiles.Count(); ++i)
        if (Files.IndexOf(FSplitExcludedFiles.Get(i)) == -1) Files.Add(FSplitExcludedFiles.Get(i));
}

std::string TSourceModuleList::UsesInPath(const std::string& Name) {
    const TStringList& names = FRun.UsesInUnitNames;
    // The list only grows while a run parses.
    if (names.Count() < FUsesInRead) {
        FUsesInByName.clear();
        FUsesInRead = 0;
    }
    for (; FUsesInRead < names.Count(); ++FUsesInRead)
        FUsesInByName.try_emplace(AsciiLowerCase(names.Get(FUsesInRead)), FUsesInRead);
    const auto it = FUsesInByName.find(AsciiLowerCase(Name));
    if (it == FUsesInByName.end() || it->second >= FRun.UsesInUnitPaths.Count()) return {};
    return FRun.UsesInUnitPaths.Get(it->second);
}

bool TSourceModuleList::InInterfaceChain(const TSourceModule* Module) const {
    for (auto it = FInterfaceChain.rbegin(); it != FInterfaceChain.rend(); ++it) {
        if (*it == nullptr) return false;
        if (*it == Module) return true;
    }
    return false;
}

int TSourceModuleList::IndexOf(const std::string& Name) const {
    // Keys are folded beyond ASCII, so a unit named with accented letters in
    // another case is still found.
    auto it = FIndexByName.find(UnicodeUpperCase(Name));
    return it != FIndexByName.end() ? it->second : -1;
}

bool TSourceModuleList::GetSrcModuleLoaded(TModIndex Index) const {
    const TSourceModule* m = GetSrcModule(Index);
    return m != nullptr && m->CodeLoaded();
}

namespace {

// The key under which two paths SameFileName calls equal are one.
std::string SourcePathKey(const std::string& Path) {
    std::string key = AsciiLowerCase(Path);
    for (char& c : key)
        if (c == '\\') c = '/';
    return key;
}

}  // namespace

bool TSourceModuleList::PathAlreadyExamined(const std::string& Path, TModIndex& ModIndex) const {
    auto it = FIndexBySourcePath.find(SourcePathKey(Path));
    if (it == FIndexBySourcePath.end()) return false;
    ModIndex = it->second;
    return true;
}

void TSourceModuleList::NoteFirstSourcePath(const std::string& Path, TModIndex ModIndex) {
    FIndexBySourcePath.try_emplace(SourcePathKey(Path), ModIndex);
}

namespace {

bool SameNames(const TAutoStringList& A, const TAutoStringList& B) {
    if (A.Count() != B.Count()) return false;
    for (int i = 0; i < A.Count(); ++i)
        if (A.Get(i) != B.Get(i) || A.GetObject(i) != B.GetObject(i)) return false;
    return true;
}

}  // namespace

void TSourceModuleList::ShareUses(bool Intf, IAutoStringList& Names, IAutoStringList& Namespaces, IDynPointerArray& Status) {
    if (!Names || !Namespaces || !Status) return;
    TSharedUses& last = FLastUses[Intf ? 0 : 1];
    if (last.Names && last.Names != Names && SameNames(*last.Names, *Names) && SameNames(*last.Namespaces, *Namespaces) &&
        last.Status->Count() == Status->Count()) {
        bool same = true;
        for (int i = 0; same && i < Status->Count(); ++i) same = last.Status->GetListValue(i) == Status->GetListValue(i);
        if (same) {
            Names = last.Names;
            Namespaces = last.Namespaces;
            Status = last.Status;
            return;
        }
    }
    last = {Names, Namespaces, Status};
}

}  // namespace orl
