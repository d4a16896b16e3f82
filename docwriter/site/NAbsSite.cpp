#include "docwriter/site/NAbsSite.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <thread>
#include <unordered_set>

#include "analysis/PProgress.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/site/GSiteFunctions.h"
#include "docwriter/site/GSiteRows.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/xml/GXmlHeap.h"
#include "docwriter/site/NDocFiles.h"
#include "foundation/OutOfMemory.h"
#include "foundation/AsciiCase.h"
#include "foundation/FileErrors.h"
#include "foundation/GString.h"
#include "foundation/ProcessHeap.h"
#include "foundation/ThreadObject.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"

namespace orl {

thread_local TAbsElement* TAbsSiteBuilder::LastOnPostObj = nullptr;

namespace {

TThreadObject<std::string> LastOnPostTags;

// The elements a thread has queued, for the builder of that serial.
thread_local std::uint64_t PendingSeenFor = 0;
TThreadObject<std::unordered_set<const TAbsElement*>> PendingSeenSets;

}  // namespace

void TAbsSiteBuilder::SetLastOnPostTag(const std::string& Tag) {
    std::string* Own = LastOnPostTags.Get();
    if (Own == nullptr) throw std::bad_alloc();
    *Own = Tag;
}

void TAbsSiteBuilder::ClearLastOnPostTag() noexcept {
    if (std::string* Own = LastOnPostTags.Find()) Own->clear();
}

const std::string& TAbsSiteBuilder::LastOnPostTag() noexcept {
    static const std::string None;
    const std::string* Own = LastOnPostTags.Find();
    return Own != nullptr ? *Own : None;
}

void TAbsSiteBuilder::PrepareDocumentThread() noexcept {
    static_cast<void>(LastOnPostTags.Get());
    static_cast<void>(PendingSeenSets.Get());
}

namespace {

std::string WithSlash(std::string Folder) {
    for (char& C : Folder)
        if (C == '\\') C = '/';
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    return Folder;
}

std::string FileNameOf(const std::string& Path) {
    auto Slash = Path.find_last_of('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The failure again, of the same class, with its message extended.
// Failure's message with Extra after it, and every From in it (the folder
// the site is written through) shown as To (the folder the user knows).
std::exception_ptr Extended(std::exception_ptr Failure, const std::string& Extra, const std::string& From,
                            const std::string& To) {
    const auto shown = [&](const std::string& Text) { return From == To ? Text : ReplaceText(Text, From, To); };
    try {
        std::rethrow_exception(Failure);
    } catch (const ECancelled& E) {
        return std::make_exception_ptr(ECancelled(shown(E.Message()) + Extra));
    } catch (const EOwnHandledError& E) {
        return std::make_exception_ptr(EOwnHandledError(shown(E.Message()) + Extra));
    } catch (const EXsltError& E) {
        return std::make_exception_ptr(EXsltError(shown(E.Message()) + Extra));
    } catch (const Exception& E) {
        return std::make_exception_ptr(Exception(shown(E.Message()) + Extra));
    } catch (...) {
        return std::current_exception();
    }
}

// A call of generate-id() outside XML comments: a comment that mentions it
// must not make every transformation wait for the others.
bool UsesGenerateId(std::string_view Text) {
    std::size_t Pos = 0;
    for (;;) {
        const std::size_t Call = Text.find("generate-id", Pos);
        if (Call == std::string_view::npos) return false;
        const std::size_t Open = Text.rfind("<!--", Call);
        if (Open == std::string_view::npos || Open < Pos) return true;
        const std::size_t Close = Text.find("-->", Open + 4);
        if (Close == std::string_view::npos) return false;  // the rest is one comment
        if (Close < Call) return true;
        Pos = Close + 3;
    }
}

}  // namespace

TAbsSiteBuilder::TAbsSiteBuilder(const TDocumentList& AnObjList, bool AUseDefaultPrimaryTemplates,
                                 const std::string& AnOutputDir, const std::string& ATemplateDir,
                                 const std::string& ACompilerName, const std::vector<std::string>& APrimaryTemplates,
                                 const std::string& AQsProjectName, const std::string& ADirectSourceName,
                                 const std::string& AFileExtension, TAbsElement* MainObj,
                                 TUpdateCaptionProc AnUpdateCaptionProc, TUpdateExtCounterProc AnUpdateCounterProc)
    : FQsProjectName(AQsProjectName),
      FDirectSourceName(ADirectSourceName),
      FCompilerName(ACompilerName),
      FFileExtension(AFileExtension),
      FPrimaryTemplates(APrimaryTemplates),
      FUpdateProc(std::move(AnUpdateCaptionProc)),
      FUpdateCounterProc(std::move(AnUpdateCounterProc)),
      FUseDefaultPrimaryTemplates(AUseDefaultPrimaryTemplates) {
    AddSiteFunctions();
    static std::atomic<std::uint64_t> Serials{0};
    FSerial = ++Serials;
    {
        // Unknown to every text of the run: the export is written before it.
        std::random_device Random;
        const std::uint64_t Value = (static_cast<std::uint64_t>(Random()) << 32) ^ Random() ^ FSerial;
        char Buffer[24];
        std::snprintf(Buffer, sizeof Buffer, "m%016llx_", static_cast<unsigned long long>(Value));
        FTagMark = Buffer;
    }
    // A stylesheet that a template includes is a template too: its tags get
    // the mark as the XSL pass gives it to the template's own.
    FIncludeFilter = [this](const std::string& Read) {
        // The built-in templates include their Common.xsl alone.
        static const std::string BuiltInCommon(*DefaultTemplateText("Common.xsl"));
        const std::string& Text = FBuiltInTemplates ? BuiltInCommon : Read;
        TTaggedDocProducer P;
        P.SetDoc(&Text);
        P.SetOnTag([this](TTaggedDocProducer&, const std::string& Tag, std::string& R) { R = "{#" + FTagMark + Tag + "}"; });
        return P.GetContent();
    };
    FOutputDir = WithSlash(WithSlash(AnOutputDir) + (AQsProjectName.empty() ? ADirectSourceName : AQsProjectName));
    FSiteDir = FOutputDir;
    FTemplateDir = WithSlash(ATemplateDir);
    if (MainObj) {
        FJobs.push_back({MainObj, {}});
        FKnownObjs.Insert(MainObj);
    }
    // Queued without this thread's record of what it queued (see
    // AddToPendingList), which would hold every element a second time to the
    // run's end, in this process and in every worker forked from it.
    FKnownObjs.Reserve(AnObjList.size() + 1);
    for (TAbsElement* E : AnObjList)
        if (E != nullptr && FKnownObjs.Insert(E)) FJobs.push_back({E, {}});
    // The export hands its list in random order. Documents of one module one
    // after the other read that module's source file once, not once each;
    // the order changes nothing in what is made.
    std::stable_sort(FJobs.begin(), FJobs.end(), [](const TJob& A, const TJob& B) {
        return A.Obj->ModuleIndex() < B.Obj->ModuleIndex();
    });
}

TAbsSiteBuilder::~TAbsSiteBuilder() { EndXmlLoading(); }

void TAbsSiteBuilder::EndXmlLoading() {
    if (FXmlLoading.joinable()) FXmlLoading.join();
}

std::uint32_t TAbsSiteBuilder::TickMs() const {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int TAbsSiteBuilder::NumThreads() const {
    if (FNumThreads > 0) return FNumThreads;
    unsigned N = std::thread::hardware_concurrency();
    return N == 0 ? 1 : static_cast<int>(N);
}

void TAbsSiteBuilder::Caption(const std::string& Header) {
    if (FUpdateProc) FUpdateProc(Header, {});
}

void TAbsSiteBuilder::SetOutputFolders(const std::string& BuildDir, const std::string& SiteDir, int SiteFd) {
    FOutputDir = WithSlash(BuildDir);
    FSiteDir = WithSlash(SiteDir);
    FSiteFd = SiteFd;
}

void TAbsSiteBuilder::WriteErrorFile(const std::string& Name, std::string_view Text) const {
    if (FSiteFd >= 0) ReplaceFileBytesAt(FSiteFd, Name, Text, FSiteDir + Name);
    else ReplaceFileBytesExact(FSiteDir + Name, Text);
}

std::string TAbsSiteBuilder::ShownPath(const std::string& Path) const {
    if (FSiteDir == FOutputDir || Path.compare(0, FOutputDir.size(), FOutputDir) != 0) return Path;
    return FSiteDir + Path.substr(FOutputDir.size());
}

void TAbsSiteBuilder::TestCancel() {
    if (!FRunStop->Take()) return;
    FIsCancelled = true;
    throw ECancelled("Cancelled by user. Documents produced: " + std::to_string(FNumProduced));
}

void TAbsSiteBuilder::LoadXml() {
    StartLoadXml();
    WaitForXml();
}

void TAbsSiteBuilder::StartLoadXml() {
    if (FXmlLoading.joinable()) return;  // started already
    if (!FXmlExport) throw Exception("The site builder was given no XML export");
    // Nothing else touches the export or these two until WaitForXml.
    auto Load = [this] {
        try {
            FLoadedXml = FXmlExport->Finish();
            FXmlExport.reset();
            // The load's own tables (the parser's, the records' facts) are
            // gone: their pages go back before the documents' preparation
            // adds its tables on top of them.
            GiveBackFreePages();
        } catch (...) {
            FXmlFailure = std::current_exception();
        }
    };
    try {
        FXmlLoading = std::thread(Load);
    } catch (const std::system_error&) {
        Load();  // no thread to be had: loaded here
    }
}

void TAbsSiteBuilder::ReleaseExport() {
    EndXmlLoading();
    FXMLDocument.reset();
    FLoadedXml.reset();
    GiveBackFreePages();
}

void TAbsSiteBuilder::WaitForXml() {
    EndXmlLoading();
    if (FXMLDocument) return;
    if (std::exception_ptr Failure = std::exchange(FXmlFailure, nullptr)) {
        try {
            std::rethrow_exception(Failure);
        } catch (const EXsltError& E) {
            try {
                WriteErrorFile("_ErrorPars.txt", std::string(E.what()) + "\r\n");
            } catch (const Exception&) {
            }
            throw;
        }
    }
    FXMLDocument = std::move(FLoadedXml);
    if (!FXMLDocument) {
        // A Stop ended the loading.
        TestCancel();
        FIsCancelled = true;
        throw ECancelled("Cancelled by user. Documents produced: " + std::to_string(FNumProduced));
    }
}

void TAbsSiteBuilder::RefuseSpecialTemplateFile(const std::string& Path, int Mode) {
    const char* What = S_ISFIFO(Mode)  ? "a pipe"
                       : S_ISSOCK(Mode) ? "a socket"
                       : S_ISCHR(Mode) || S_ISBLK(Mode) ? "a device"
                                                        : nullptr;
    if (What == nullptr) return;
    throw EOwnHandledError("The template file " + Path + " is " + What +
                           ", not a regular file: only regular files are read");
}

std::vector<std::string> TAbsSiteBuilder::FolderEntryNames(const std::string& Folder) {
    std::vector<std::string> Names;
    DIR* Dir = ::opendir(Folder.c_str());
    if (Dir == nullptr) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return Names;
    }
    const struct TCloser {
        DIR* D;
        ~TCloser() { ::closedir(D); }
    } Closer{Dir};
    while (const dirent* E = ::readdir(Dir)) {
        const std::string_view Name(E->d_name);
        if (Name != "." && Name != "..") Names.emplace_back(Name);
    }
    return Names;
}

void TAbsSiteBuilder::RefuseUnreadableTemplateFile(const std::string& Path, int Error) {
    // A link to nothing is a file that is not there; one that cannot be
    // followed (a loop) is there and is no template left out.
    if (Error == ENOENT || Error == ENOTDIR) return;
    throw EOwnHandledError("The template file " + Path + " cannot be read: " + std::strerror(Error));
}

void TAbsSiteBuilder::LoadTemplates() {
    Caption("Loading templates");
    namespace fs = std::filesystem;
    std::vector<std::string> Names;
    std::error_code Ec;
    // The built-in templates (see SetXmlExport) as built in: the folder was
    // found to hold them when the export was started, and is not read again.
    if (FBuiltInTemplates)
        for (const TTemplateFile& F : DefaultTemplateFiles())
            if (F.Name.ends_with(".xsl")) Names.emplace_back(F.Name);
    // A templates folder that is not there or cannot be listed (a file, a
    // link that leads round in a loop) is named with why: it is no folder
    // that holds no templates.
    if (!FBuiltInTemplates) {
        struct stat St {};
        const int Error = ::stat(FTemplateDir.c_str(), &St) != 0 ? errno : S_ISDIR(St.st_mode) ? 0 : ENOTDIR;
        if (Error != 0)
            throw EOwnHandledError("The templates folder " + FTemplateDir + " cannot be read: " + std::strerror(Error));
    }
    for (const std::string& Name : FBuiltInTemplates ? std::vector<std::string>() : FolderEntryNames(FTemplateDir)) {
        if (Name.empty() || Name[0] == '.') continue;
        const bool Xsl = Name.size() > 4 && SameTextAscii(Name.substr(Name.size() - 4), ".xsl");
        if (!Xsl) continue;
        const fs::path Path = fs::path(FTemplateDir) / Name;
        if (!fs::is_regular_file(fs::status(Path, Ec))) {
            // A template that is a pipe or device is no template left out.
            struct stat St {};
            if (::stat(Path.c_str(), &St) == 0) RefuseSpecialTemplateFile(Path.string(), St.st_mode);
            else RefuseUnreadableTemplateFile(Path.string(), errno);
            continue;
        }
        Names.push_back(Name);
    }
    if (Names.empty()) throw EOwnHandledError("No XSL templates found in " + FTemplateDir);
    // The file system's order is arbitrary; names make it the same every run.
    std::sort(Names.begin(), Names.end());
    TTaggedDocProducer Producer;
    Producer.SetOnTag([this](TTaggedDocProducer& S, const std::string& T, std::string& R) { DoTemplateTag(S, T, R); });
    for (const std::string& Name : Names) {
        std::string BuiltIn;
        if (FBuiltInTemplates) {
            BuiltIn = *DefaultTemplateText(Name);
            Producer.SetDoc(&BuiltIn);
        } else {
            Producer.SetPath(FTemplateDir + Name);
        }
        FCurrentTemplateFile = Name;
        FTemplates.emplace_back(Name, Producer.GetContent());
        if (UsesGenerateId(FTemplates.back().second)) FExclusiveTransforms = true;
    }
}

void TAbsSiteBuilder::DoTemplateTag(TTaggedDocProducer&, const std::string& TagString, std::string& ReplaceText) {
    ReplaceText.clear();
    // Both go into the template's XML text: a name or an option must neither
    // break it nor become a tag.
    // Either may stand in an XPath string literal, where a quote would end
    // the literal and make the rest code: such a value is refused, as no
    // escape inside a literal exists.
    const auto Value = [&](const std::string& What, const std::string& Text) {
        if (const std::string Code = TemplateCodeChars(Text); !Code.empty())
            throw EOwnHandledError("The template " + FCurrentTemplateFile + " has the tag {#" + TagString +
                                   "}, and its value " + What + " \"" + Text + "\" holds " + Code +
                                   ", which the template would read as part of its code");
        return NoTagText(HtmlEncode(Text));
    };
    if (SameTextAscii(TagString, "Template")) ReplaceText = Value("(the template's file name)", FCurrentTemplateFile);
    else if (SameTextAscii(TagString, "Extension")) ReplaceText = Value("(the file extension)", FFileExtension);
}

const std::string* TAbsSiteBuilder::FindTemplate(const std::string& Name) const {
    // The file of exactly that name first: "index.xsl" beside "Index.xsl" is
    // its own template. Another spelling only where there is none.
    for (const auto& [FileName, Text] : FTemplates)
        if (FileName == Name) return &Text;
    for (const auto& [FileName, Text] : FTemplates)
        if (SameTextAscii(FileName, Name)) return &Text;
    return nullptr;
}

std::string TAbsSiteBuilder::ElementQualifiedName(TAbsElement* Obj) const { return Obj ? Obj->QualifiedName() : ""; }
std::string TAbsSiteBuilder::ElementName(TAbsElement* Obj) const { return Obj ? Obj->Name() : ""; }

std::string TAbsSiteBuilder::LinkTitleOf(std::string_view) const { return {}; }
std::string TAbsSiteBuilder::ElementClassName(TAbsElement* Obj) const {
    return Obj ? std::string(orl::ElementClassName(Obj->ElemClass())) : std::string();
}

void TAbsSiteBuilder::BeforeParallelDocuments(int) {}
void TAbsSiteBuilder::WorkersForked(std::vector<TAbsElement*>) {}
std::int64_t TAbsSiteBuilder::DocumentWeight(TAbsElement*) const { return 0; }
std::uint32_t TAbsSiteBuilder::IdNumber(const TAbsElement*) const { return 0; }
void TAbsSiteBuilder::AfterParallelDocuments() {}

void TAbsSiteBuilder::AddToPendingList(TAbsElement* Obj) {
    if (Obj == nullptr) return;
    // Documents link to the same elements again and again: each thread
    // remembers what it queued and takes the queue's lock only for elements
    // new to it.
    auto* PendingSeen = PendingSeenSets.Get();
    if (PendingSeen == nullptr) throw std::bad_alloc();
    if (PendingSeenFor != FSerial) {
        PendingSeen->clear();
        PendingSeenFor = FSerial;
    }
    if (!PendingSeen->insert(Obj).second) return;
    AddToPendingListOnce(Obj);
}

void TAbsSiteBuilder::AddToPendingListOnce(TAbsElement* Obj) {
    if (Obj == nullptr) return;
    if (FInWorkerProcess) {
        // The queue is the parent's: it learns of the element with the answer.
        if (!FKnownObjs.Contains(Obj)) FNewObjs.push_back(Obj);
        return;
    }
    std::lock_guard Guard(FLock);
    if (!FKnownObjs.Insert(Obj)) return;
    FJobs.push_back({Obj, {}});
    FWake.notify_one();
}

long long TAbsSiteBuilder::EstimateTimeLeft() const {
    return FTimeLeft.Estimate(static_cast<double>(FJobs.size() - FNextJob), TickMs());
}

std::string TAbsSiteBuilder::GetDocPath(TAbsElement* Obj, const std::string& FileName) {
    std::string Path;
    Path.reserve(OutputDir().size() + 24);
    AppendDocPath(Path, Obj, FileName);
    return Path;
}

void TAbsSiteBuilder::Process() {
    FStartTimeMs = TickMs();
    FTimeLeft.Reset();
    Caption("Processing documents");
    std::vector<TJob> Primary;
    static constexpr const char* DefaultPrimary[] = {"Home.xsl",        "Contents.xsl",     "Index.xsl",
                                                     "Overview.xsl",    "ClassIndex.xsl",   "IdentifierIndex.xsl",
                                                     "ModuleIndex.xsl", "SubprogIndex.xsl", "Settings.xsl"};
    // The fixed list (not one the user gave, whose order is kept).
    const bool Fixed = FUseDefaultPrimaryTemplates;
    if (FUseDefaultPrimaryTemplates) {
        for (const char* Name : DefaultPrimary) Primary.push_back({nullptr, &FJobNames.emplace_back(Name)});
    } else {
        // A project of its own templates lists its primary pages; with none
        // listed it has none.
        for (const std::string& Name : FPrimaryTemplates)
            if (!Name.empty()) Primary.push_back({nullptr, &FJobNames.emplace_back(Name)});
    }
    if (Fixed) {
        // The indexes of the whole model are the longest documents of all:
        // the longest of the fixed ones start first (as measured on large
        // libraries; the A-Z list is the default templates' Home.xsl).
        static constexpr const char* LongestFirst[] = {"IdentifierIndex.xsl", "Home.xsl",     "SubprogIndex.xsl",
                                                       "Contents.xsl",        "Overview.xsl", "ClassIndex.xsl",
                                                       "ModuleIndex.xsl",     "Index.xsl",    "Settings.xsl"};
        auto Rank = [](const TJob& Job) {
            for (std::size_t I = 0; I < std::size(LongestFirst); ++I)
                if (SameTextAscii(Job.FileName.Str(), LongestFirst[I])) return I;
            return std::size(LongestFirst);
        };
        std::stable_sort(Primary.begin(), Primary.end(),
                         [&Rank](const TJob& A, const TJob& B) { return Rank(A) < Rank(B); });
    }
    {
        // Heaviest first; the rest keep their order. The primary documents
        // (indexes of the whole model) come before them all.
        std::vector<std::pair<std::int64_t, TJob>> Weighed;
        for (std::size_t I = FNextJob; I < FJobs.size(); ++I)
            Weighed.emplace_back(DocumentWeight(FJobs[I].Obj), std::move(FJobs[I]));
        std::stable_sort(Weighed.begin(), Weighed.end(),
                         [](const auto& A, const auto& B) { return A.first > B.first; });
        FJobs.resize(FNextJob);
        for (TJob& Job : Primary) Job.Heavy = true;
        FJobs.insert(FJobs.end(), Primary.begin(), Primary.end());
        for (auto& [Weight, Job] : Weighed) {
            Job.Heavy = Weight > 0;
            FJobs.push_back(std::move(Job));
        }
    }
    FStop = false;
    FAbandonDocuments = false;
    FFailure = {};
    FLastStylesheet.clear();
    FLastStylesheetFrom = nullptr;
    FLastDone = {nullptr, {}};

    // The files of the documents known now are made ahead (those the run
    // made while the export was written are not made again); a document
    // given up leaves none behind. Their paths go into one text: made one by
    // one, they waited for the heap beside the threads that compile the
    // stylesheets.
    TDocumentPaths Paths;
    std::vector<std::uint32_t> Numbers;
    Paths.Reserve(FJobs.size() - FNextJob, (FJobs.size() - FNextJob) * (OutputDir().size() + 12));
    Numbers.reserve(FJobs.size() - FNextJob);
    for (std::size_t I = FNextJob; I < FJobs.size(); ++I) {
        Paths.Add([&](std::string& Out) {
            if (FJobs[I].Obj != nullptr || !FJobs[I].FileName.empty()) AppendDocPath(Out, FJobs[I].Obj, FJobs[I].FileName);
        });
        Numbers.push_back(FJobs[I].Obj != nullptr ? IdNumber(FJobs[I].Obj) : 0);
    }
    // However the step ends, the documents made are listed in order and the
    // files made ahead that no document was written into are gone.
    struct TEndFilesAhead {
        TAbsSiteBuilder& Builder;
        std::unique_ptr<TDocumentFilesAhead> Own;
        TDocumentFilesAhead* Files = nullptr;
        const int Unwinding = std::uncaught_exceptions();
        ~TEndFilesAhead() {
            Builder.FFilesAhead = nullptr;
            Builder.FGivenFilesAhead = nullptr;
            Files->Finish();
            Builder.FProducedDocs.Sort();
            if (std::uncaught_exceptions() > Unwinding || Builder.FFailure.Error || Builder.FIsCancelled)
                Files->RemoveUnwritten(Builder.FProducedDocs.Views());
            else
                Files->RemoveUntaken(Builder.FProducedDocs.Views());
        }
    } FilesAhead{*this, nullptr, FGivenFilesAhead};
    if (FilesAhead.Files != nullptr && !FilesAhead.Files->HasJobFiles()) {
        FilesAhead.Files->MakeJobFiles(std::move(Paths), std::move(Numbers));
    } else {
        FilesAhead.Own = std::make_unique<TDocumentFilesAhead>(std::move(Paths));
        FilesAhead.Files = FilesAhead.Own.get();
    }
    FFilesAhead = FilesAhead.Files;
    FFilesAheadFirst = FNextJob;

    const int Count = FNumProcesses > 1 ? 1 : NumThreads();
    BeforeParallelDocuments(Count);
    try {
        // Made ready while the export was loaded, if it still is.
        WaitForXml();
    } catch (...) {
        AfterParallelDocuments();
        throw;
    }
    std::vector<std::unique_ptr<TWorker>> Workers;
    for (int I = 0; I < Count; ++I) {
        Workers.push_back(std::make_unique<TWorker>());
        Workers.back()->Producer.SetErrorFilePath(FSiteDir + "_ErrorPars.txt");
        Workers.back()->Producer.SetErrorFileFolder(FSiteFd);
        // Only a site built beside the output folder has a place of its own.
        if (FOutputDir != FSiteDir) Workers.back()->Producer.SetStopErrorFilePath(FOutputDir + "_ErrorPars.txt");
        Workers.back()->Producer.Worker = I;
    }
    // A transformation of a large index takes long and tests nothing itself:
    // while the documents are written on threads, a watcher ends the ones in
    // progress as soon as the user stops or a document fails. Worker
    // processes need none (the parent stops them), and a process forks only
    // while it has no other thread that could hold a lock the workers need
    // (the thread making files ahead holds none).
    std::atomic<bool> Finished{false};
    std::thread Watcher;
    auto StartWatcher = [this, &Finished, &Watcher] {
        FTransformStop = std::make_unique<TTransformStop>();
        Watcher = std::thread([this, &Finished] {
            while (!Finished.load()) {
                if (FAbandonDocuments.load() || FRunStop->Take()) {
                    FAbandonDocuments = true;
                    FTransformStop->Stop();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    };
    // Without a single worker process (no fork allowed) this thread makes
    // them all.
    if (FNumProcesses <= 1 || !ProcessInWorkers(FNumProcesses, *Workers[0])) {
        // No worker was forked to compile them.
        CompileSharedStylesheets(*Workers[0]);
        // The documents' trees from a heap of their own from here on, before
        // their threads start (see UseXmlHeap).
        UseXmlHeap();
        // Documents made in this process do without the heap's fast bins, as
        // the worker processes' do (see UseFastBins).
        const TWithoutFastBins NoFastBins;
        StartWatcher();
        if (Count == 1) {
            WorkerLoop(*Workers[0]);
        } else {
            std::vector<std::thread> Threads;
            for (auto& W : Workers) Threads.emplace_back([this, &W] { WorkerLoop(*W); });
            for (auto& T : Threads) T.join();
        }
    }
    Finished = true;
    if (Watcher.joinable()) Watcher.join();
    AfterParallelDocuments();
    FBuildTimeMs = TickMs() - FStartTimeMs;
    if (FFailure.Error) std::rethrow_exception(ExtendFailure(FFailure));
    if (!FIsCancelled) Caption("All documents processed");
}

void TAbsSiteBuilder::TestStopInDocument(TWorker& W) {
    // A large document expands many thousand tags: every few of them it is
    // given up when the user stopped or another document failed.
    if (++W.TagsSinceStopTest < 64) return;
    W.TagsSinceStopTest = 0;
    if (FAbandonDocuments.load(std::memory_order_relaxed)) throw ECancelled();
    if (!FInWorkerProcess && FRunStop->Take()) {
        FAbandonDocuments = true;
        throw ECancelled();
    }
}

bool TAbsSiteBuilder::FileReadyFor(std::size_t Job) const {
    return FFilesAhead == nullptr || Job < FFilesAheadFirst || FFilesAhead->Passed(Job - FFilesAheadFirst);
}

void TAbsSiteBuilder::WorkerLoop(TWorker& W) {
    PrepareDocumentThread();
    std::unique_lock Lock(FLock);
    for (;;) {
        FWake.wait(Lock, [this] { return FStop || FNextJob < FJobs.size() || FBusy == 0; });
        if (FStop || FNextJob >= FJobs.size()) break;
        const std::size_t Index = FNextJob;
        TJob Job = FJobs[FNextJob++];
        if (Job.Obj == nullptr && Job.FileName.empty()) continue;
        ++FBusy;
        Lock.unlock();
        if (!FileReadyFor(Index)) FFilesAhead->WaitPassed(Index - FFilesAheadFirst, std::chrono::milliseconds(50));
        std::exception_ptr Failure;
        try {
            ProduceDocument(W, Job.Obj, Job.FileName);
        } catch (...) {
            Failure = std::current_exception();
        }
        Lock.lock();
        --FBusy;
        if (Failure && !FFailure.Error) {
            FFailure = {Failure, Job.Obj, Job.FileName, W.CurrentDocPath, LastOnPostTag(), LastOnPostObj};
            FStop = true;
            FAbandonDocuments = true;
        }
        LastOnPostObj = nullptr;
        ClearLastOnPostTag();
        FWake.notify_all();
    }
    FWake.notify_all();
}

std::string TAbsSiteBuilder::StylesheetText(TQsTaggedDocProducer& P, const std::string& Template, bool& ElementBound,
                                            TWorker* W) {
    // Whether a tag gave anything but itself with the mark.
    ElementBound = false;
    P.SetOnTag([this, W, &ElementBound](TTaggedDocProducer& S, const std::string& T, std::string& R) {
        if (W != nullptr) TestStopInDocument(*W);
        DoPostTag(static_cast<TQsTaggedDocProducer&>(S), T, R);
        if (!ElementBound)
            ElementBound = R.size() != T.size() + FTagMark.size() + 3 || R.compare(0, 2, "{#") != 0 ||
                           R.compare(2, FTagMark.size(), FTagMark) != 0 ||
                           R.compare(2 + FTagMark.size(), T.size(), T) != 0 || R.back() != '}';
    });
    P.SetDoc(&Template);
    P.SetTagMark({});
    return P.GetContent();
}

void TAbsSiteBuilder::StartSharedStylesheets() {
    if (FNumProcesses <= 1 || !FSharedStyleTemplates.empty()) return;
    // The templates of the elements queued (the fixed pages, one document
    // each, are not), each once; a missing one is left to its documents,
    // which report it. The queue is read here: it changes meanwhile.
    std::vector<std::pair<const std::string*, std::string>> Templates;
    for (std::size_t I = FNextJob; I < FJobs.size(); ++I) {
        const TJob& Job = FJobs[I];
        if (Job.Obj == nullptr) continue;
        std::string Name = GetTemplateFileName(Job.Obj, Job.FileName);
        if (std::any_of(Templates.begin(), Templates.end(), [&Name](const auto& T) { return T.second == Name; }))
            continue;
        try {
            Templates.emplace_back(&SelectTemplate(Job.Obj, Job.FileName), std::move(Name));
        } catch (const Exception&) {
        }
    }
    FSharedStyleTemplates = std::move(Templates);
}

void TAbsSiteBuilder::EndSharedStylesheets() { FSharedStyleTemplates.clear(); }

void TAbsSiteBuilder::CompileSharedStylesheets(TWorker& W) {
    if (FSharedStyleTemplates.empty()) return;
    try {
        for (auto& [Key, Compiled] : SharedStylesheets(FSharedStyleTemplates))
            W.SameForAll.try_emplace(Key, std::move(Compiled));
    } catch (...) {
        // Memory that ran out here leaves each document to compile its own,
        // where it is the document's failure.
    }
    FSharedStyleTemplates.clear();
}

TAbsSiteBuilder::TSharedStylesheets TAbsSiteBuilder::SharedStylesheets(
    const std::vector<std::pair<const std::string*, std::string>>& Templates) {
    TSharedStylesheets Compiled;
    // The built-in templates' Common.xsl, which each of them includes,
    // compiled once for all (the filter gives its text whatever the file
    // holds). Without it each compiles its own.
    if (FBuiltInTemplates) {
        try {
            FIncludedCommon =
                TXslStylesheet::CompileIncluded(FIncludeFilter(std::string()), FTemplateDir + "Common.xsl");
        } catch (...) {
            FIncludedCommon = nullptr;
        }
    }
    for (const auto& [Template, Name] : Templates) {
        try {
            // Without an element: the tags that would give its text give
            // other text, which marks the stylesheet as each document's just
            // as well, and the model is not read while it is made ready for
            // reads from several threads.
            TQsTaggedDocProducer P;
            bool ElementBound = false;
            std::string Text = StylesheetText(P, *Template, ElementBound, nullptr);
            if (ElementBound) continue;  // each document's own
            const std::string BaseUrl = FTemplateDir + Name;
            TWorker::TSameForAll Style{std::string(),
                                       TXslStylesheet::Compile(Text, BaseUrl, &FIncludeFilter, FIncludedCommon)};
            Style.Stylesheet = std::move(Text);
            Compiled.emplace_back(std::pair(Template, BaseUrl), std::move(Style));
        } catch (...) {
            // Failing tags or a stylesheet that does not compile are left to
            // the template's documents, which fail as they would have, with
            // their own details.
        }
    }
    return Compiled;
}

void TAbsSiteBuilder::ProduceDocument(TWorker& W, TAbsElement* Obj, const std::string& FileName) {
    TQsTaggedDocProducer& P = W.Producer;
    const std::string* Template = nullptr;
    {
        std::lock_guard Guard(FLock);
        if (FIsCancelled) return;
        if (FAbandonDocuments.load()) throw ECancelled();  // given up: stopped, or another document failed
        // A worker process leaves the flag to the parent.
        if (!FInWorkerProcess && FRunStop->Take()) {
            FIsCancelled = true;
            throw ECancelled();
        }
        W.CurrentDocPath = GetDocPath(Obj, FileName);
        P.DocPath = W.CurrentDocPath;
        P.LastStylesheet.clear();
        Template = &SelectTemplate(Obj, FileName);
        if (Obj) Caption("Creating " + FileNameOf(W.CurrentDocPath) + " for " + ElementQualifiedName(Obj));
        else Caption("Creating " + FileNameOf(W.CurrentDocPath));
    }
    // The passes and their tag handlers run on this thread; the handlers only
    // read the code model.
    P.SetObj(Obj);
    const std::string BaseUrl = FTemplateDir + (Obj ? GetTemplateFileName(Obj, FileName) : FileName);
    auto Kept = W.SameForAll.find({Template, BaseUrl});
    const std::string* Stylesheet = nullptr;
    std::shared_ptr<const TXslStylesheet> Style;
    if (Kept != W.SameForAll.end()) {
        Stylesheet = &Kept->second.Stylesheet;
        Style = Kept->second.Style;
    } else {
        bool ElementBound = false;
        P.LastStylesheet = StylesheetText(P, *Template, ElementBound, &W);
        Stylesheet = &P.LastStylesheet;
        if (!ElementBound) {
            Kept = W.SameForAll.try_emplace({Template, BaseUrl}).first;
            Kept->second.Stylesheet = std::move(P.LastStylesheet);
            P.LastStylesheet.clear();
            Stylesheet = &Kept->second.Stylesheet;
        }
    }
    {
        std::lock_guard Guard(FLock);
        const std::string* From = Kept != W.SameForAll.end() ? Stylesheet : nullptr;
        if (From == nullptr || From != FLastStylesheetFrom) FLastStylesheet = *Stylesheet;
        FLastStylesheetFrom = From;
    }
    // The same values as stylesheet parameters: templates that take them so
    // instead of through tags read the same text for every document, and are
    // compiled once.
    TXslStylesheet::TParams Params;
    for (const char* Name : {"selfID", "selfHasSource", "selfKind"}) {
        std::string Value;
        DoPostTag(P, Name, Value);
        Params.emplace_back(Name, Value);
    }
    // The transformation reads only the export, which is shared read-only.
    if (!Style) {
        const std::string Key = BaseUrl + '\n' + *Stylesheet;
        {
            std::lock_guard Guard(FStyleLock);
            auto It = FStyles.find(Key);
            if (It != FStyles.end()) Style = It->second;
        }
        if (!Style) {
            Style = TXslStylesheet::Compile(*Stylesheet, BaseUrl, &FIncludeFilter, FIncludedCommon);
            std::lock_guard Guard(FStyleLock);
            // Texts that differ per document are not kept.
            if (FStyles.size() < 64) FStyles.emplace(Key, Style);
        }
        if (Kept != W.SameForAll.end()) Kept->second.Style = Style;
    }
    std::string& Transformed = W.Transformed;
    const TLinkTitlesScope LinkTitles([this](std::string_view Id) { return LinkTitleOf(Id); }, &W.LinkTexts);
    if (FExclusiveTransforms) {
        std::unique_lock Exclusive(FTransformLock);
        Style->TransformInto(Transformed, *FXMLDocument, Params, FTransformStop.get());
    } else {
        Style->TransformInto(Transformed, *FXMLDocument, Params, FTransformStop.get());
    }
    P.SetOnTag([this, &W](TTaggedDocProducer& S, const std::string& T, std::string& R) {
        TestStopInDocument(W);
        DoDocTag(static_cast<TQsTaggedDocProducer&>(S), T, R);
    });
    P.SetDoc(&Transformed);
    P.SetTagMark(FTagMark);
    P.UrlOpen = false;
    P.TextPairCloser.clear();
    std::string& Document = W.Document;
    // A large listing stays a part of its own, written as it is, and out to
    // the file as soon as it is made: the page of a large unit held its main
    // block's excerpt while its listing was made, and the worker's peak was
    // both. Their pages go back to the system once a megabyte has been
    // written; kept in the heap between blocks still in use, the listing,
    // larger, came on top. The small parts in between take the room the
    // ones before them left, and given back each time their pages were
    // only touched again by the next.
    std::vector<std::string> Parts;
    std::optional<TDocumentFile> File;
    constexpr std::size_t kGiveBackAfterBytes = 1 << 20;
    std::size_t WrittenSinceGiveBack = 0;
    P.GetContentInto(Document, Parts, [&](std::vector<std::string>& Ready) {
        if (!File) File.emplace(W.CurrentDocPath);
        for (const std::string& Text : Ready) {
            File->Write(Text);
            WrittenSinceGiveBack += Text.size();
        }
        Ready = {};
        if (WrittenSinceGiveBack >= kGiveBackAfterBytes) {
            GiveBackFreePages();
            WrittenSinceGiveBack = 0;
            W.WrittenSinceGiveBack = 0;
        }
    });
    if (File) {
        File->Write(Document);
        File->Finish();
    } else {
        for (const std::string& Text : Parts) WrittenSinceGiveBack += Text.size();
        WriteDocument(W.CurrentDocPath, Parts, Document);
    }
    Parts = {};
    W.WrittenSinceGiveBack += WrittenSinceGiveBack + Document.size();
    // The texts of a page of megabytes (an index) are not kept for the next
    // page: the worker's first pages are its largest (see Process), and a
    // large listing after them would find their memory held.
    constexpr std::size_t kKeptTextBytes = 1 << 20;
    if (Transformed.capacity() > kKeptTextBytes) std::string().swap(Transformed);
    if (Document.capacity() > kKeptTextBytes) std::string().swap(Document);
    // A page's memory, freed, stays with the worker that made it, and the
    // run's memory is every worker's largest at once: the free pages go back
    // to the system after every four megabytes of pages written (on a large
    // library some 8 % of the run's memory, for little time).
    constexpr std::size_t kGiveBackAcrossPagesBytes = 4 << 20;
    if (W.WrittenSinceGiveBack >= kGiveBackAcrossPagesBytes) {
        GiveBackFreePages();
        W.WrittenSinceGiveBack = 0;
    }
    std::lock_guard Guard(FLock);
    FProducedDocs.Add(W.CurrentDocPath);
    ++FNumProduced;
    if (Obj) FTimeLeft.Done(TickMs());
    if (FUpdateCounterProc)
        FUpdateCounterProc(FNumProduced, static_cast<int>(FJobs.size() - FNextJob),
                           Obj ? static_cast<int>(EstimateTimeLeft()) : -1);
}

std::exception_ptr TAbsSiteBuilder::ExtendFailure(const TFailure& F) {
    try {
        std::rethrow_exception(F.Error);
    } catch (const ECancelled&) {
        FIsCancelled = true;
        return Extended(F.Error, ". Documents produced: " + std::to_string(FNumProduced), FOutputDir, FSiteDir);
    } catch (const EOutOfMemory&) {
        // No template is at fault, and the report says that nothing of the
        // site was changed: no stylesheet is written into it to look at.
        return Extended(F.Error, " Documents produced: " + std::to_string(FNumProduced), FOutputDir, FSiteDir);
    } catch (const Exception&) {
        const std::string Count = " Documents produced: " + std::to_string(FNumProduced);
        if (F.Complete) return Extended(F.Error, ErrorFileNote() + Count, FOutputDir, FSiteDir);
        return Extended(F.Error, FailureDetails(F) + ErrorFileNote() + Count, FOutputDir, FSiteDir);
    } catch (...) {
        return F.Error;
    }
}

std::string TAbsSiteBuilder::FailureDetails(const TFailure& F) {
    std::string Extra = ". Current document is " + ControlCharsAsHex(ShownPath(F.DocPath)) + " for template " +
                        GetTemplateFileName(F.Obj, F.FileName);
    if (F.Obj) Extra += " while processing " + ElementName(F.Obj) + " (" + ElementClassName(F.Obj) + ").";
    if (F.TagObj) Extra += " A " + F.Tag + " tag was processed for " + ElementName(F.TagObj) + ".";
    return Extra;
}

std::string TAbsSiteBuilder::ErrorFileNote() {
    // The stylesheet of the last document whose XSL pass completed, with the
    // tags as the template wrote them.
    if (FLastStylesheet.empty()) return {};
    std::string Text = FLastStylesheet;
    const std::string Marked = "{#" + FTagMark;
    for (std::size_t P = Text.find(Marked); P != std::string::npos; P = Text.find(Marked, P + 2))
        Text.erase(P + 2, FTagMark.size());
    try {
        WriteErrorFile("_ErrorTemp.txt", Text);
        return " See the files " + FSiteDir + "_Error*.txt for more information.";
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace orl
