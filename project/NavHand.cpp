#include "project/NavHand.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <system_error>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "analysis/PSrcMod.h"
#include "foundation/Exceptions.h"
#include "foundation/FileLookup.h"
#include "foundation/GVcl.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace fs = std::filesystem;

TQsProjectHandler::TQsProjectHandler(const std::string& ProjectPath, const std::string& DirectSourcePath,
                                     const TQsProjectOptionsHandler* TemplateHandler,
                                     TUpdateCaptionProc UpdateCaptionProc, TUpdateCounterProc UpdateCounterProc,
                                     TUpdateExtCounterProc UpdateExtCounterProc, const std::string& ChmCompilerPath)
    : FChmCompilerPath(ChmCompilerPath),
      FDirectSourcePath(DirectSourcePath),
      FEnvVarsFromBat(TAutoStringList::Create()),
      FOptionsHandler(std::make_unique<TQsProjectOptionsHandler>(ProjectPath, false)),
      FProjectPath(ProjectPath),
      FUpdateCaptionProc(std::move(UpdateCaptionProc)),
      FUpdateCounterProc(std::move(UpdateCounterProc)),
      FUpdateExtCounterProc(std::move(UpdateExtCounterProc)) {
    if (!ProjectPath.empty())
        FOptionsHandler->ReadOptions();
    else if (TemplateHandler != nullptr)
        TemplateHandler->AssignTo(*FOptionsHandler);
    else
        FOptionsHandler->SetDefaults();
}

TQsProjectHandler::~TQsProjectHandler() = default;

std::string TQsProjectHandler::ProjectName() const {
    return FProjectPath.empty() ? std::string() : ExtractFileNameWithoutExt(FProjectPath);
}

std::string TQsProjectHandler::SourceName() const {
    return FDirectSourcePath.empty() ? std::string() : ExtractFileNameWithoutExt(FDirectSourcePath);
}

std::string TQsProjectHandler::RunName() const {
    const std::string project = ProjectName();
    return project.empty() ? SourceName() : project;
}

std::string TQsProjectHandler::GetOutputDir() const {
    return IncludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()) +
           (FDirectSourcePath.empty() ? ProjectName() : SourceName());
}

void TQsProjectHandler::Caption(const std::string& Header) const {
    if (FUpdateCaptionProc) FUpdateCaptionProc(Header, std::string());
}

void TQsProjectHandler::PreAnalysis() {
    FCodeHandler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, FUpdateCaptionProc, FUpdateCounterProc, true);
    FCodeHandler->AllSourceObjects()->SetRecording(FKeepSourceReferences);
}

void TQsProjectHandler::PostAnalysis() {
    FFailedSite.reset();  // it refers to the model
    FCodeHandler.reset();
}

void TQsProjectHandler::Parse() {
    if (!FCodeHandler) PreAnalysis();
    TParserOptions& parserOptions = FOptionsHandler->ParserOptions();
    std::string buildConfig = parserOptions.BuildConfig;
    FCodeHandler->BeforeWork(FProjectPath, buildConfig, parserOptions, true, false, std::string());
    parserOptions.BuildConfig = buildConfig;

    // The main file is checked before anything is erased: a mistyped name
    // must not cost the last run's output.
    const std::string& mainPath = FCodeHandler->MainPath();
    if (mainPath.empty() || FindExistingPath(mainPath, TPathKind::File).empty()) {
        FCodeHandler->SetLastError("Cannot find " + mainPath);
        throw EOwnHandledError("Cannot find " + mainPath);
    }

    const std::string outputDir = GetOutputDir();
    std::error_code ec;
    fs::create_directories(ToNativePath(outputDir), ec);
    if (ec) throw EOwnHandledError("Cannot create the output folder " + outputDir + ": " + ec.message());
    FOutputErased = false;
    FEraseRefusal.clear();
    // The last run's files are erased while the sources are parsed: a large
    // site is many thousand files, and the parse neither reads nor writes
    // there. The checks and the question come first, on this thread.
    // A Stop ends the erasing within one file: the parse's own cancel ends it,
    // and so does a Stop while it still runs after the parse.
    std::future<void> erasing;
    std::atomic<bool> stopErasing{false};
    if (FOptionsHandler->ProjectOptions().EraseExistingFiles) {
        const std::string folder = FolderToErase(outputDir);
        // A Stop left over from before this run must not cut the erasing short.
        CancelRequested = false;
        if (!folder.empty())
            erasing = std::async(std::launch::async, [folder, &stopErasing] {
                DeleteFolderFiles(folder, std::string(), std::string(),
                                  [&stopErasing] { return stopErasing.load() || CancelRequested.load(); });
            });
    }
    try {
        FCodeHandler->Parse();
    } catch (const ECancelled&) {
        stopErasing = true;
        if (erasing.valid()) erasing.wait();
        throw;
    } catch (...) {
        if (erasing.valid()) erasing.wait();
        throw;
    }
    if (erasing.valid()) {
        erasing.get();
        CheckCancelRequested(nullptr);
        FOutputErased = true;
    }
    FNumLinesParsed = ProgressTotal;
    FParseTime = FCodeHandler->ParseTime();
    FParseSpeed = FCodeHandler->ParseSpeed();
    RinseAll();
}

void TQsProjectHandler::EraseOutputFolder(const std::string& OutputDir, const std::string& KeepExt1,
                                          const std::string& KeepExt2) {
    const std::string folder = FolderToErase(OutputDir);
    if (folder.empty()) return;
    DeleteFolderFiles(folder, KeepExt1, KeepExt2);
    FOutputErased = true;
}

std::string TQsProjectHandler::FolderToErase(const std::string& OutputDir) {
    // Only a folder of this run's own is erased: never the output root (an
    // empty run name), never a folder the root, the home folder or "/" lies
    // in, never through a symbolic link.
    auto refuse = [this, &OutputDir](const std::string& why) {
        FEraseRefusal = "Output folder " + OutputDir + " not erased: " + why;
        Caption(FEraseRefusal);
        return std::string();
    };
    if (RunName().empty()) return refuse("the run has no name, so the folder is the output root itself");
    std::error_code ec;
    const fs::path native = ToNativePath(ExcludeTrailingPathDelimiter(OutputDir));
    if (fs::is_symlink(fs::symlink_status(native, ec))) return refuse("it is a symbolic link");
    const fs::path folder = fs::weakly_canonical(native, ec);
    if (ec) return refuse(ec.message());
    const fs::path root = fs::weakly_canonical(ToNativePath(FOptionsHandler->OutputRootDir()), ec);
    auto holds = [](const fs::path& outer, const fs::path& inner) {
        auto o = outer.begin(), i = inner.begin();
        for (; o != outer.end(); ++o, ++i)
            if (o->empty()) continue;
            else if (i == inner.end() || *o != *i) return false;
        return true;
    };
    if (!ec && holds(folder, root)) return refuse("it holds the output root folder");
    if (folder == folder.root_path()) return refuse("it is the root folder");
    const std::string home = GetHomeFolder();
    if (!home.empty()) {
        const fs::path homePath = fs::weakly_canonical(home, ec);
        if (!ec && holds(folder, homePath)) return refuse("it holds the home folder");
    }
    if (FEraseQuestion && FOptionsHandler->ProjectOptions().AskBeforeErase && !FEraseQuestion(OutputDir)) return {};
    return folder.string();
}

void TQsProjectHandler::RinseAll() {
    TIdentifierLists& ids = FCodeHandler->Globals().AllIds();
    for (TIdList* list : {ids.ConstsList.get(), ids.ModulesList.get(), ids.TypesList.get(), ids.ModuleBlocksList.get(),
                          ids.FuncsList.get(), ids.ProcsList.get(), ids.ConstructorsList.get(),
                          ids.DestructorsList.get(), ids.StrucFuncsList.get(), ids.StrucProcsList.get(),
                          ids.OperatorsList.get(), ids.LabelsList.get(), ids.VarsList.get(), ids.FieldsList.get(),
                          ids.FieldInstancesList.get(), ids.PropsList.get(), ids.ParamsList.get()})
        if (list != nullptr) Rinse(*list);
}

void TQsProjectHandler::Rinse(TIdList& List) {
    const bool blocks = &List == FCodeHandler->Globals().AllIds().ModuleBlocksList.get();
    TSourceModuleList& modules = FCodeHandler->SrcModules();
    bool cleared = false;
    for (int i = 0; i < List.NumItems(); ++i) {
        TAbsElement* e = List.Item(i);
        if (e == nullptr) continue;
        bool keep;
        if (!blocks && e->PreDefined())
            keep = false;
        else if (e->IsExactlyModule()) {
            const TSourceModule* m = e->Declared() ? modules.GetSrcModule(e->DeclarationBeginsLoc().Module) : nullptr;
            keep = m != nullptr && m->Reported();
        } else
            keep = FCodeHandler->ObjIsReported(e);
        if (!keep) {
            List.SetItem(i, nullptr);
            cleared = true;
        }
    }
    if (cleared) List.RemoveNilPointers();
}

void TQsProjectHandler::Save(bool ForceDirty) {
    if (ForceDirty) FDirty = true;
    if (!FDirty) return;
    FOptionsHandler->SetPath(FProjectPath);
    FOptionsHandler->WriteOptions();
    FDirty = false;
}

std::string TQsProjectHandler::GetParseSpeedInfo(bool Padded) const {
    std::string s = Padded ? "Parse speed:" : "Parse speed: ";
    if (Padded) s.resize(26, ' ');
    s += std::to_string(FNumLinesParsed) + " lines in " + FParseTime + " seconds";
    if (!FParseSpeed.empty()) s += " (" + FParseSpeed + " lines/sec)";
    return s;
}

std::string TQsProjectHandler::GetBuildSpeedInfo(bool Padded) const {
    std::string s = Padded ? "Build speed:" : "Build speed: ";
    if (Padded) s.resize(26, ' ');
    s += std::to_string(FNumDocuments) + " documents in " + SecondsToText(static_cast<int>(FBuildTimeMs / 1000));
    if (FNumDocuments <= 0) return s + ".";
    // Milliseconds, not whole seconds: a build under a second still has a
    // per-document figure.
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.3f", FBuildTimeMs / 1000.0 / FNumDocuments);
    return s + " (" + figure + " secs/document)";
}

}  // namespace orl
