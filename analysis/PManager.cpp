#include "analysis/PManager.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <utility>

#include "analysis/PCodUtil.h"
#include "analysis/PModuleText.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/FileLookup.h"
#include "foundation/GThread.h"
#include "foundation/GTimer.h"
#include "foundation/ProcessHeap.h"
#include "foundation/StopState.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PIdList.h"
#include "model/PKnownNameKeys.h"
#include "model/PObjPool.h"
#include "model/PRunPeriphery.h"
#include "model/PMathFunctionNames.h"
#include "parser/PFormatAnalyzer.h"
#include "parser/PParserServices.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/POutsideTables.h"
#include "predefined/PPreDef.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PIncludeFileCache.h"
#include "source/PNamspac.h"
#include "source/PReadAhead.h"
#include "source/PSourceTexts.h"

namespace orl {

TCodeHandler::TCodeHandler(const TStringList* AnOwnFolders, bool AnAlsoSubFolders,
                           const IAutoStringList& ASearchedStrings, TUpdateCaptionProc AUpdateCaptionProc,
                           TUpdateCounterProc AUpdateCounterProc, bool ACreateReports)
    : FAlsoSubFolders(AnAlsoSubFolders),
      FCreateReports(ACreateReports),
      FDirReports(std::make_shared<TDirectiveReports>()),
      FEnvVarsFromBat(TAutoStringList::Create()),
      FEnvVarResults(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      FOwnFolders(AnOwnFolders),
      FFrontCaption(std::move(AUpdateCaptionProc)),
      FFrontCounter(std::move(AUpdateCounterProc)) {
    // The run's state (pools, slots, keys, hooks, counters) is made here, so
    // the run starts from it fresh whatever runs came before.
    FGlobals = std::make_unique<TAnalysisGlobals>();
    CreateRunPeriphery(*FGlobals);
    auto modules = std::make_unique<TSourceModuleList>(*FGlobals);
    modules->SetStop(&FStop);
    FModules = modules.get();
    FGlobals->SrcModules = std::move(modules);
    FGlobals->IncludeFileCache.Reset(new TIncludeFileCache(), [](TIncludeFileCache* p) { delete p; });
    // Namespace resolution compares with the names modules were created with.
    FGlobals->NamespaceHandler.Reset(new TNamespaceHandler(&FModules->Names()),
                                     [](TNamespaceHandler* p) { delete p; });
    FGlobals->SearchedStringsRef = ASearchedStrings;
    FGlobals->UpdateCaptionProc = [this](const std::string& h, const std::string& m) { DoUpdateCaption(h, m); };
    FGlobals->UpdateCounterProc = [this](int c, int d) { DoUpdateCounter(c, d); };
    FGlobals->CheckStopProc = [this] { DoCheckStop(); };
    FAllSourceObjects = TAllSourceObjects::Create(FGlobals->StringTable());
    RegisterKnownNameKeys(*FGlobals, FGlobals->StringTable(), FGlobals->StringTableCS());
    RegisterEvaluatorNames(*FGlobals, FGlobals->StringTable());
    RegisterBufferRoutineNames(*FGlobals);
    SetParserServices(*FGlobals, &FModules->ForParser());
    IsImplicitlyUsedHook(*FGlobals) = &AnalysisIsImplicitlyUsed;
    // Arguments of FreeAndNil, Dispose, FreeMem, GetMem and New are marked
    // freed or created as the references are recorded.
    FreeAndNilNameKey(*FGlobals) = KnownKey(*FGlobals, TKnownName::FreeAndNil);
    MarkMemoryParameterHook(*FGlobals) = &MarkMemoryParameter;
    FStructures.Initialize();
    FStructures.StatementCounter = &FGlobals->NumStatements;
    FStructures.BlockNumbers = &FGlobals->NextBlockID;
}

TCodeHandler::~TCodeHandler() {
    FPredefinedIdentifiers.clear();
    // The services, hooks and keys installed above go with the run's state.
    FGlobals.reset();
    FDirHandler.reset();
}

void TCodeHandler::DoUpdateCaption(const std::string& Header, const std::string& ModuleName) {
    CheckCancelRequested(FStop, &FLastError);
    if (FFrontCaption) FFrontCaption(Header, ModuleName);
}

void TCodeHandler::DoUpdateCounter(int Current, int Delta) {
    CheckCancelRequested(FStop, &FLastError);
    // The run's count is its own: what the front end shows may be reset or
    // overwritten by it at any time.
    FLinesCounted += Delta;
    if (FFrontCounter) FFrontCounter(Current, Delta);
}

void TCodeHandler::DoCheckStop() {
    if (StopNoted() != 0) FStop.Request();
    // Two loads on the way that every statement takes; the request is
    // taken only when there is one.
    if (FStop.Requested()) CheckCancelRequested(FStop, &FLastError);
}

int TCodeHandler::LinesParsed() const { return FModules->NumLoadedLines(); }

namespace {

// The run's module files read ahead while it lives: where every unit found is
// parsed (otherwise most are not read at all).
class TReadAheadScope {
public:
    explicit TReadAheadScope(TAnalysisGlobals& Run) : FRun(Run) {
        if (Run.FilesParsed != TFilesParsed::fpAllFiles) return;
        // Only plain files: reading anything else might wait for a writer,
        // for a unit the parse may not even read.
        auto read = [](const std::string& Path) -> std::shared_ptr<TLoadedText> {
            std::error_code ec;
            return std::filesystem::is_regular_file(Path, ec) ? ReadModuleText(Path) : nullptr;
        };
        Run.SourceReadAhead.Reset(new TSourceReadAhead(read), [](TSourceReadAhead* p) { delete p; });
    }
    ~TReadAheadScope() { FRun.SourceReadAhead.Reset(); }
    TReadAheadScope(const TReadAheadScope&) = delete;
    TReadAheadScope& operator=(const TReadAheadScope&) = delete;

private:
    TAnalysisGlobals& FRun;
};

}  // namespace

namespace {

// The first line of a message (a syntax error's excerpt of the source
// follows it).
std::string FirstLine(const std::string& Message) {
    return Message.substr(0, std::min(Message.find_first_of("\r\n"), Message.size()));
}

}  // namespace

void TCodeHandler::NoteUnitsLeftOut(bool Again) {
    FUnreadUnits.clear();
    for (const TSourceModuleList::TPassedOver& unit : FModules->PassedOver())
        FUnreadUnits.push_back({unit.Path, unit.Module->Name(), FirstLine(unit.Message), unit.Certain || !Again,
                                 unit.TwinRead});
    if (Again) return;
    // The last parse's units cut short by a failure of another are left out
    // with it, for its reason.
    for (const TSourceModule* cut : FModules->CutModules())
        FUnreadUnits.push_back({cut->LeftOutPath(), cut->Name(), "its reading was cut short by a unit left out"});
}

void TCodeHandler::TakeFilesReadBy(TCodeHandler& Former) {
    TRunOwned<TIncludeFileCache>::TDeleter deleter = nullptr;
    if (TIncludeFileCache* cache = Former.FGlobals->IncludeFileCache.Release(deleter))
        FGlobals->IncludeFileCache.Reset(cache, deleter);
    FModules->TakeRunFoldersOf(*Former.FModules);
    FGlobals->FormerTexts = std::move(Former.FGlobals->SourceTexts);
    Former.FGlobals->SourceTexts = std::make_unique<TSourceTexts>();
}

void TCodeHandler::Parse() {
    FStop.Clear();
    FLastError.clear();
    FUnreadUnits.clear();
    FParsesAgain = false;
    FLinesCounted = 0;
    // Project files carry Windows paths in any letter case.
    std::string mainOnDisk = FindExistingPath(FMainPath, TPathKind::File);
    if (!mainOnDisk.empty()) mainOnDisk = std::filesystem::absolute(mainOnDisk).lexically_normal().string();
    if (FMainPath.empty() || mainOnDisk.empty()) {
        FLastError = "Cannot find " + FMainPath;
        throw EOwnHandledError(FLastError);
    }
    try {
        // The model grows page by page through the parse.
        const THeapPrefaulter Prefault;
        // The outside units' tables go with the parse that read them.
        const TOutsideTablesLease OutsideTables;
        FDirReports->Clear();
        // A second parse of the run starts without the Format functions of
        // the first (their pooled elements are handed out again).
        ClearFormatFunctions(*FGlobals);
        LoadPredefinedEnvironment(*FGlobals);
        std::unique_ptr<TTimeMeasurer> timer;
        StartTimeMeasure(timer);
        const std::string ext = AsciiLowerCase(ExtractFileExt(mainOnDisk));
        const TDelphiSourceFileType type = ext == ".dpr"   ? TDelphiSourceFileType::sfProject
                                           : ext == ".dpk" ? TDelphiSourceFileType::sfPackage
                                                           : TDelphiSourceFileType::sfUnit;
        auto main = std::make_unique<TSourceModule>(*FModules, 0, type, FDirHandler.get(),
                                                    ExtractFileNameWithoutExt(mainOnDisk), mainOnDisk,
                                                    ExtractFileDir(mainOnDisk), &FStructures, FAllSourceObjects);
        TSourceModule* mainModule = main.get();
        // A package's name is no unit of its run: its units may use a unit
        // of that name (Lib.Extra uses Lib in the package Lib).
        FModules->Add(mainModule->Name(), std::move(main), type != TDelphiSourceFileType::sfPackage);
        std::optional<TReadAheadScope> readAhead(std::in_place, *FGlobals);
        mainModule->Examine();
        readAhead.reset();  // what was read ahead and not parsed goes
        FGlobals->FormerTexts.reset();  // and what a parse before read and this one did not
        // Units left out where they failed: the model is the one of a parse
        // without them unless what they left may have changed another's
        // reading, which a parse without them from the start reads again.
        FParsesAgain = !FGlobals->LastParse && FModules->ReadsOtherwiseWithout();
        if (FParsesAgain) throw EOwnHandledError("The parse is made again without the units it left out");
        NoteUnitsLeftOut(false);
        NameModulesAsTheirHeadings();
        ShowWarnings();

        // The true number of lines read, include files counted where included.
        // The counters' deltas follow the parsers through the text (skipped
        // and re-read stretches included); the closing report below makes up
        // the difference, so that speed lines, status report and panes all
        // show this one count.
        const int lines = LinesParsed();
        const std::string T = StopTimeMeasure(timer, lines);
        const size_t degree = T.find("\xC2\xB0");
        FParseTime = degree == std::string::npos ? T : T.substr(0, degree);
        // A parse shorter than one millisecond has no measured time; it is
        // shown as no time at all rather than as a gap in the sentence.
        if (FParseTime.empty()) FParseTime = TTimeMeasurer::FormatSeconds(0);
        FParseSpeed = degree == std::string::npos ? std::string() : T.substr(degree + 2);
        FSpeedInfo = "Parsed " + std::to_string(lines) + " lines in " + FParseTime + " seconds";
        if (!FParseSpeed.empty()) FSpeedInfo += " (" + FParseSpeed + " lines/sec)";
        FGlobals->UpdateCounterProc(0, lines - FLinesCounted);
        AfterParsing();
    } catch (const Exception& e) {
        // The display is reset as after a finished run (without the cancel
        // test, which may be what ended this one).
        try {
            if (FFrontCounter) FFrontCounter(0, 0);
        } catch (...) {
        }
        // The units being read, when the failure was their own: those the
        // parse read past, else the one it ended in.
        if (!FGlobals->AfterParsing && IsFailureOfTheUnit(e)) {
            if (!FModules->PassedOver().empty()) {
                NoteUnitsLeftOut(true);
            } else if (const TSourceModule* failed = FModules->FailedModule();
                       failed != nullptr && failed->ModuleIndex() > 0 && !failed->SourcePaths().empty()) {
                FUnreadUnits.push_back({failed->SourcePaths()[0], failed->Name(), FirstLine(e.Message())});
            }
        }
        // What the run met before it failed is told all the same.
        if (FWarningsOnFailure && FGlobals->SrcModules->Count() > 0 && !FGlobals->AfterParsing) {
            try {
                ShowWarnings();
            } catch (...) {
            }
        }
        FLastError = e.Message();
        throw;
    }
    FGlobals->AfterParsing = true;
}

std::vector<std::string> TCodeHandler::Warnings() const {
    std::vector<std::string> out = FSetupWarnings;
    struct TMissed {
        std::size_t At;
        int Units;
        bool Folder;  // the warning ends with the folder's path, not its line
    };
    std::unordered_map<std::string, TMissed> missed;  // by kind and name, letter case aside
    for (int i = 0; i < FModules->Count(); ++i) {
        const TSourceModule* m = FModules->GetSrcModule(i);
        if (m == nullptr) continue;
        std::vector<std::string> namedHere;
        const std::vector<std::string>& texts = m->Warnings();
        const std::vector<std::string>& files = m->WarningFiles();
        const std::vector<TMissingKind>& kinds = m->WarningKinds();
        for (std::size_t w = 0; w < texts.size(); ++w) {
            if (w >= files.size() || files[w].empty()) {
                out.push_back(texts[w]);
                continue;
            }
            const bool folder = w < kinds.size() && kinds[w] == TMissingKind::IncludeFolder;
            const std::string file = (folder ? "D:" : "F:") + UnicodeUpperCase(files[w]);
            const auto [it, first] = missed.try_emplace(file, TMissed{out.size(), 1, folder});
            if (first)
                out.push_back(texts[w]);
            else if (std::find(namedHere.begin(), namedHere.end(), file) == namedHere.end())
                ++it->second.Units;
            namedHere.push_back(file);
        }
    }
    for (const auto& [file, m] : missed) {
        if (m.Units < 2) continue;
        std::string& text = out[m.At];
        if (m.Folder)
            text += " (named by " + std::to_string(m.Units) + " units)";
        else
            text.insert(text.size() - 1, "; missed by " + std::to_string(m.Units) + " units");
    }
    return out;
}

TCodeHandler::TUnitTaken TCodeHandler::HowTaken(const std::string& Name, const std::string& Path,
                                                std::string* ReadFrom) const {
    // The module that read the file first, found by its path.
    if (TModIndex read = -1; !Path.empty() && FModules->PathAlreadyExamined(Path, read) && read > 0) {
        if (const TSourceModule* m = FModules->GetSrcModule(read); m != nullptr) {
            if (!m->LeftOutPath().empty()) return TUnitTaken::LeftOut;
            if (!m->SourcePaths().empty() && SameFileName(m->SourcePaths()[0], Path))
                return m->Reported() ? TUnitTaken::Documented : TUnitTaken::NotReported;
        }
    }
    const TModIndex k = FModules->FindModuleIndex(Name);
    const TSourceModule* m = k > 0 ? FModules->GetSrcModule(k) : nullptr;
    if (m == nullptr) return TUnitTaken::NotRead;
    if (!m->SourcePaths().empty() && m->Reported()) {
        if (ReadFrom != nullptr) *ReadFrom = m->SourcePaths()[0];
        return TUnitTaken::Elsewhere;
    }
    return m->RefusedByExclusion() ? TUnitTaken::Excluded : TUnitTaken::NotRead;
}

std::vector<std::string> TCodeHandler::UsersOfLeftOut(const std::string& Path) const {
    std::vector<TModIndex> leftOut;
    for (int i = 0; i < FModules->Count(); ++i)
        if (const TSourceModule* m = FModules->GetSrcModule(i); m != nullptr && m->LeftOutPath() == Path)
            leftOut.push_back(i);
    std::vector<std::string> users;
    if (leftOut.empty()) return users;
    for (int i = 1; i < FModules->Count(); ++i) {
        const TSourceModule* m = FModules->GetSrcModule(i);
        if (m == nullptr || m->SourcePaths().empty()) continue;
        bool names = false;
        for (const IAutoStringList* uses : {&m->UsesIntf(), &m->UsesImpl()})
            for (int k = 0; *uses && k < (*uses)->Count() && !names; ++k)
                names = std::find(leftOut.begin(), leftOut.end(), ObjectToModIndex((*uses)->GetObject(k))) !=
                        leftOut.end();
        if (names) users.push_back(m->Name());
    }
    return users;
}

void TCodeHandler::ShowWarnings() const {
    if (!FFrontCaption) return;
    for (const std::string& w : Warnings()) FFrontCaption("Warning: ", w);
}

void TCodeHandler::ReleaseParseData() {
    for (int i = 0; i < FModules->Count(); ++i)
        if (TSourceModule* m = FModules->GetSrcModule(i)) m->ReleaseParseData();
    *FDirReports = TDirectiveReports();
    FStructures.ReleaseControlStructures();
    FStructures.ReleaseLiteralLists();
}

void TCodeHandler::ReleaseComments() {
    for (int i = 0; i < FModules->Count(); ++i)
        if (TSourceModule* m = FModules->GetSrcModule(i)) m->ReleaseComments();
}

void TCodeHandler::SetExprSelectedReports(TExprSelectedReports Value) {
    FExprSelectedReports = Value;
    if (TExprManager* m = FGlobals->ExprManager.Get()) m->SetSelectedReports(Value);
}

bool TCodeHandler::ObjIsReported(const TAbsElement* Obj) const {
    if (Obj == nullptr || !Obj->Declared() || Obj->PreDefined()) return false;
    return ModuleIsReported(Obj->ModuleIndex());
}

std::string TCodeHandler::GetModuleName(const TAbsElement* Obj) const {
    if (Obj == nullptr || Obj->ModuleIndex() == -1 || Obj->IsExactlyModule()) return {};
    return FModules->GetModuleNameByIndex(Obj->ModuleIndex());
}

std::string TCodeHandler::GetTitle(const TAbsElement* Obj) const {
    if (Obj == nullptr || Obj->ModuleIndex() == -1) return {};
    const TSourceModule* m = FModules->GetSrcModule(Obj->ModuleIndex());
    if (Obj->IsExactlyModule()) return m != nullptr && !m->SourcePaths().empty() ? m->SourcePaths()[0] : std::string();
    // The name as declared (TItemList<T>), as the pages show it, after the
    // names of what holds it: a nested type names its owner types, a nested
    // routine its enclosing routines, so that two of one name in one unit
    // get titles of their own.
    return FModules->GetModuleNameByIndex(Obj->ModuleIndex()) + "." + OwnerChainName(Obj);
}

std::string TCodeHandler::OwnerChainName(const TAbsElement* Obj) {
    const auto* Base = Obj != nullptr && Obj->IsAbsBaseElement() ? static_cast<const TAbsBaseElement*>(Obj) : nullptr;
    if (Base == nullptr || Obj->IsExactlyModuleBlock()) return Obj != nullptr ? Obj->QualifiedName() : std::string();
    const auto Named = [](const TAbsElement* E) {
        std::string Scratch;
        const std::string_view Name = E->NameView(Scratch);
        return !Name.empty() && Name[0] != '@';
    };
    // A bounded walk: owners never loop, but a damaged model gives no hang.
    std::string Result = Obj->Name();
    const TAbsElement* At = Obj;
    for (int Depth = 0; Depth < 64; ++Depth) {
        const auto* B = At->IsAbsBaseElement() ? static_cast<const TAbsBaseElement*>(At) : nullptr;
        if (B == nullptr) break;
        // A type's owner is its ancestor (or the type it refers to, or
        // renames): it is held by the type it is nested in, if any.
        const TAbsElement* Up = nullptr;
        if (At->IsExactlyType())
            Up = At->HasFlag(efNestedType) ? static_cast<const TPascalType*>(At)->NestedOuter() : nullptr;
        else
            Up = B->Owner();
        // Routines and types declared in a routine are named after it.
        if (Up == nullptr && (At->IsSubprog() || At->IsExactlyType()) && !At->IsExactlyModuleBlock())
            Up = B->SubProgOwner();
        if (Up == nullptr || Up == At || Up->IsExactlyModule() || Up->IsExactlyModuleBlock()) break;
        // A type the run named for itself ("@T0") is no name a reader knows.
        if (!Named(Up)) return Obj->QualifiedName();
        Result = Up->Name() + "." + Result;
        At = Up;
    }
    return Result;
}

void TCodeHandler::SortElements() {
    TIdentifierLists& ids = FGlobals->AllIds();
    std::vector<TIdList*> lists{ids.ConstsList.get(),       ids.LabelsList.get(),
                                ids.ModulesList.get(),      ids.TypesList.get(),
                                ids.StrucProcsList.get(),   ids.StrucFuncsList.get(),
                                ids.OperatorsList.get(),    ids.ConstructorsList.get(),
                                ids.DestructorsList.get(),  ids.VarsList.get(),
                                ids.FieldsList.get(),       ids.FieldInstancesList.get(),
                                ids.PropsList.get(),        ids.PropertyInstancesList.get(),
                                ids.ParamsList.get(),       ids.ProcsList.get(),
                                ids.FuncsList.get(),        ids.ModuleBlocksList.get()};
    // The lists are sorted side by side, the largest first so that no thread
    // is left with one at the end; a small project's sooner than threads
    // are started.
    constexpr int kItemsForThreads = 5000;
    int numItems = 0;
    for (const TIdList* list : lists) numItems += list->NumItems();
    // (RunTasksOnThreads starts no more threads than there are lists.)
    const std::size_t wanted =
        numItems < kItemsForThreads ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::stable_sort(lists.begin(), lists.end(),
                     [](const TIdList* a, const TIdList* b) { return a->NumItems() > b->NumItems(); });
    // The keys are made of names. An element makes its name on first use
    // and keeps it: for the threads all are made here first, on this
    // thread, so that the sorting threads only read them.
    if (wanted > 1) {
        std::string scratch;
        for (const TIdList* list : lists)
            for (int i = 0; i < list->NumItems(); ++i)
                if (const TAbsElement* e = list->Item(i)) {
                    (void)e->NameView(scratch);
                    if (const auto* base = ElemCast<TAbsBaseElement>(e); base != nullptr && base->Owner() != nullptr)
                        (void)base->Owner()->NameView(scratch);
                }
    }
    RunTasksOnThreads(lists.size(), wanted, [&lists](std::size_t i) { lists[i]->Sort(); });
}

TAbsElement* TCodeHandler::FindPredefinedIdentifier(const std::string& Name) const {
    const auto it = FPredefinedIdentifiers.find(Name);
    return it != FPredefinedIdentifiers.end() ? it->second : nullptr;
}

const std::vector<TRef>* TCodeHandler::AbstractCallRefs(const TAbsElement* Method) const {
    // Asked for every element a listing links: most runs keep none, and
    // only abstract methods have any.
    if (FAbstractCallRefs.empty() || Method == nullptr || !Method->IsAbstractMethod()) return nullptr;
    const auto it = FAbstractCallRefs.find(Method);
    return it != FAbstractCallRefs.end() ? &it->second : nullptr;
}

bool TCodeHandler::ModuleIsReported(TModIndex ModuleIndex) const {
    return ModuleIndex != -1 && FModules->ModuleIsReported(ModuleIndex);
}

}  // namespace orl
