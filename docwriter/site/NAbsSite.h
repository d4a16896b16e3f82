#pragma once
// The machinery of the site builder that does not depend on what the
// documents describe: the loaded templates, the queue of elements that still
// need a document, the two tag passes and the XSL transformation of one
// document, the error files, timing and progress. Naming documents, choosing
// templates and the meaning of tags are left to the virtual operations.
//
// Documents are made on several threads. The XML export is loaded once and
// shared read-only; the transformations and the tag passes run in parallel,
// each thread with its own tag producer. The tag passes only read the code
// model: whatever the model would compute and keep on first use is computed
// before the threads start (BeforeParallelDocuments). The queue is
// synchronised. The set of documents and their bytes do not depend on the
// number of threads.
//
// Past some eight threads libxml2's process-wide dictionary lock stops the
// gain; worker processes do not share it. With SetNumProcesses the builder
// forks that many workers once the export is loaded and the model prepared
// (they share both copy-on-write). This process keeps the queue: it hands
// each worker a document, the worker writes it and answers with the
// elements the document queued. Only a process with no other thread may
// fork: a lock another thread holds would stay held in the worker forever.

#include <condition_variable>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string_view>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/PProgress.h"
#include "docwriter/site/NDocPathList.h"
#include "docwriter/site/GSiteRows.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/base/NPointerSet.h"
#include "docwriter/site/NTimeLeft.h"
#include "model/PAnalysisGlobals.h"

namespace orl {

class TAbsElement;

// The producer of the document passes: knows the element of its document.
class TQsTaggedDocProducer : public TTaggedDocProducer {
public:
    TAbsElement* Obj() const { return FObj; }
    void SetObj(TAbsElement* Value) { FObj = Value; }
    // The text of the stylesheet after the XSL pass, for the error file.
    std::string LastStylesheet;
    // The full path of the document being made.
    std::string DocPath;
    // An anchor opened by the URL tags is closed by "</a>".
    bool UrlOpen = false;
    // While a pair of the comment markup (not of the template) hides the
    // text: the name of the tag that closes it.
    std::string TextPairCloser;
    // The thread making the document: 0 to the number of threads - 1.
    int Worker = 0;

private:
    TAbsElement* FObj = nullptr;
};

class TDocumentFilesAhead;

class TAbsSiteBuilder {
public:
    TAbsSiteBuilder(const TDocumentList& AnObjList, bool AUseDefaultPrimaryTemplates, const std::string& AnOutputDir,
                    const std::string& ATemplateDir, const std::string& ACompilerName,
                    const std::vector<std::string>& APrimaryTemplates, const std::string& AQsProjectName,
                    const std::string& ADirectSourceName, const std::string& AFileExtension, TAbsElement* MainObj,
                    TUpdateCaptionProc AnUpdateCaptionProc, TUpdateExtCounterProc AnUpdateCounterProc);
    virtual ~TAbsSiteBuilder();
    TAbsSiteBuilder(const TAbsSiteBuilder&) = delete;
    TAbsSiteBuilder& operator=(const TAbsSiteBuilder&) = delete;

    // The XML export of the run, as it was parsed while written; LoadXml
    // takes the document from it.
    // An export that keeps references apart from its tree was told so for
    // the built-in templates: the site is then made of those, as built in,
    // whatever the templates folder holds by now.
    void SetXmlExport(std::unique_ptr<TXmlExportLoader> Export) {
        FBuiltInTemplates = Export != nullptr && Export->KeepsReferencesApart();
        FXmlExport = std::move(Export);
    }
    // Takes the document of the XML export. Raises EXsltError naming the
    // export with libxml2's message; the message also goes to
    // "_ErrorPars.txt" in the output folder.
    void LoadXml();
    // LoadXml in two halves: the document is taken on a thread of its own
    // while the caller goes on, and WaitForXml ends as LoadXml would. A
    // builder that started loading waits for it before anything else
    // (Process, its destruction).
    void StartLoadXml();
    void WaitForXml();
    // Frees the loaded export and gives its pages back: once the documents
    // are made nothing reads it, and the run's last steps (the site's mark
    // lists every file made) stood on top of its tree.
    void ReleaseExport();
    // With worker processes: the templates of the elements' documents whose
    // stylesheets may be the same for every document of their template are
    // chosen here (needs the templates loaded), and the first worker process
    // compiles them before it forks the others, which share them rather than
    // each compiling them again (half a megabyte each); the run's own process,
    // whose memory at the forks is every worker's too, never holds them.
    // EndSharedStylesheets lets the choice go.
    void StartSharedStylesheets();
    void EndSharedStylesheets();
    // Waits for StartLoadXml's thread and leaves its outcome unread (after
    // another failure).
    void EndXmlLoading();
    // Loads every "*.xsl" of the templates folder with its load-time tags
    // expanded. Raises EOwnHandledError "No XSL templates found in <folder>".
    void LoadTemplates();
    // Makes every document. Failures end it with the message extended by the
    // document, template and element concerned.
    void Process();
    // Queues an element for a document unless it is queued or done already.
    // Called by the link writers while a document pass runs, on any thread.
    void AddToPendingList(TAbsElement* Obj);
    // The same for an element the caller hands on at most once in this
    // process: the thread's record of what it queued (a node an element,
    // some 5 MB of the worker that listed a unit of 150,000 names) is not
    // kept for it.
    void AddToPendingListOnce(TAbsElement* Obj);

    // The documents are written into BuildDir instead of the output folder
    // (a folder beside it, put in its place once the site is complete); the
    // error files go to SiteDir, the output folder where the user looks, and
    // messages name the documents by their place there.
    // SiteFd, when given, is SiteDir opened (not owned): the error files go
    // into that folder and never through a link that took its name.
    void SetOutputFolders(const std::string& BuildDir, const std::string& SiteDir, int SiteFd = -1);
    // The files the run has made ahead by id in BuildDir since before the
    // export (not owned; it must outlive BuildSite): the documents go on
    // with it rather than with files of their own.
    void SetFilesAhead(TDocumentFilesAhead* Files) { FGivenFilesAhead = Files; }

    // Threads that make documents; 0 (the default) uses every core.
    void SetNumThreads(int Value) { FNumThreads = Value; }
    int NumThreads() const;
    // Worker processes that make documents instead of threads; 0 or 1: none.
    void SetNumProcesses(int Value) { FNumProcesses = Value; }
    int NumProcesses() const { return FNumProcesses; }

    std::uint32_t BuildTimeMs() const { return FBuildTimeMs; }
    int NumProduced() const { return FNumProduced; }
    // Full paths of the documents made, sorted.
    const TDocPathList& ProducedDocs() const { return FProducedDocs; }
    const std::string& TemplateDir() const { return FTemplateDir; }
    const std::string& OutputDir() const { return FOutputDir; }
    bool UseDefaultPrimaryTemplates() const { return FUseDefaultPrimaryTemplates; }
    bool IsCancelled() const { return FIsCancelled; }
    // The run's stop, which the builder tests (its own, which reads the
    // process-wide request, until one is given).
    void SetStop(TRunStop& Stop) { FRunStop = &Stop; }
    TRunStop& Stop() const { return *FRunStop; }
    void SetIsCancelled(bool Value) { FIsCancelled = Value; }
    const std::string& FileExtension() const { return FFileExtension; }
    const std::string& CompilerName() const { return FCompilerName; }
    // The mark the XSL pass writes into every tag of a template (random per
    // builder): in the document pass only tags with it are the template's.
    const std::string& TagMark() const { return FTagMark; }

protected:
    // Raises EOwnHandledError naming Path, a file of the templates folder
    // whose st_mode Mode is that of a pipe, a device or a socket: only
    // regular files are read, and a pipe's read could wait forever.
    static void RefuseSpecialTemplateFile(const std::string& Path, int Mode);
    // Raises the error for a template file that is there and cannot be
    // reached (Error, an errno value, from following it); none when it is
    // simply not there.
    static void RefuseUnreadableTemplateFile(const std::string& Path, int Error);
    // The names of what Folder holds ("." and ".." left out), in the order
    // the system lists them; none when it cannot be read. Read without the
    // library's directory iterator, whose step may not fail and ends the
    // program when it has no memory for an entry's path: here that is
    // std::bad_alloc.
    static std::vector<std::string> FolderEntryNames(const std::string& Folder);
    // Between the steps before the documents: a pending Stop ends the build
    // here (ECancelled, "Cancelled by user. Documents produced: 0").
    void TestCancel();
    // Whether the documents in progress are being given up (a Stop, or a
    // document failed).
    bool DocumentsAbandoned() const { return FAbandonDocuments.load(std::memory_order_relaxed); }
    // Obj: the element of the document, nil for a primary template; FileName:
    // the primary template's name, empty for an element.
    std::string GetDocPath(TAbsElement* Obj, const std::string& FileName);
    // The same path appended to Out.
    virtual void AppendDocPath(std::string& Out, TAbsElement* Obj, const std::string& FileName) = 0;
    // The loaded template text; raises EOwnHandledError when there is none.
    virtual const std::string& SelectTemplate(TAbsElement* Obj, const std::string& FileName) = 0;
    virtual std::string GetTemplateFileName(TAbsElement* Obj, const std::string& FileName) = 0;
    // Tag handlers of the document pass and of the XSL pass.
    virtual void DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) = 0;
    virtual void DoPostTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) = 0;
    // Called once before the documents are made, on the calling thread, with
    // the number of threads that will make them (Worker 0 to NumWorkers - 1).
    virtual void BeforeParallelDocuments(int NumWorkers);
    // Called once after every thread has finished, whether or not they failed.
    virtual void AfterParallelDocuments();
    // Called in this process once it has forked the worker processes it
    // forks itself, with the elements whose documents are queued then. It
    // forks none until its documents are made: work that only reads the
    // model can be done on a thread of its own meanwhile, beside the workers.
    virtual void WorkersForked(std::vector<TAbsElement*> Queued);
    // A rough cost of an element's document, in any unit (0: small). The
    // heaviest are made first, so that none is left running alone at the end
    // while the other threads or workers have nothing to do.
    virtual std::int64_t DocumentWeight(TAbsElement* Obj) const;
    // The number of the element's id (see TElementIds::NumberOf); 0: none.
    virtual std::uint32_t IdNumber(const TAbsElement* Obj) const;
    // Whether the file of job Job (an index into the queue) is made ahead,
    // or left to its document: a job is handed out only then.
    virtual bool FileReadyFor(std::size_t Job) const;
    // Tag handler while templates load: "Template" and "Extension".
    virtual void DoTemplateTag(TTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText);
    // The title of a link to the element of that id where its name alone
    // leaves overloads alike (the references' "In" column); empty for none.
    // Called on the threads that make documents.
    virtual std::string LinkTitleOf(std::string_view Id) const;
    // How an element is named in captions and messages.
    virtual std::string ElementQualifiedName(TAbsElement* Obj) const;
    virtual std::string ElementName(TAbsElement* Obj) const;
    virtual std::string ElementClassName(TAbsElement* Obj) const;

    void Caption(const std::string& Header);
    // A path below the folder the documents are written into, named by its
    // place in the output folder (see SetOutputFolders).
    std::string ShownPath(const std::string& Path) const;
    // The loaded template of that file name, nil when none.
    const std::string* FindTemplate(const std::string& Name) const;
    const TXmlExportDocument* XmlDocument() const { return FXMLDocument.get(); }

    // While a document pass expands a tag: its name and element, for the
    // failure message (set by the handler; per thread). The name is kept
    // through a key of the thread library (foundation/ThreadObject.h), not as
    // a thread_local with a destructor, whose registration with the C
    // library ends the process when there is no memory for it: the setter
    // raises std::bad_alloc then.
    static void SetLastOnPostTag(const std::string& Tag);
    static void ClearLastOnPostTag() noexcept;
    // This thread's, or an empty one.
    static const std::string& LastOnPostTag() noexcept;
    // Makes the thread's own objects at the start of a thread or worker that
    // makes documents, where their memory is most likely there.
    static void PrepareDocumentThread() noexcept;
    static thread_local TAbsElement* LastOnPostObj;

    std::string FCurrentTemplateFile;
    std::string FQsProjectName;
    std::string FDirectSourceName;

private:
    // One thread's (or one worker process's) means of making documents.
    struct TWorker {
        TQsTaggedDocProducer Producer;
        std::string CurrentDocPath;
        // Tags expanded since the last stop test.
        int TagsSinceStopTest = 0;
        // Templates whose XSL pass wrote every tag back unchanged: the text
        // is the same for every element, and is kept with its compiled
        // stylesheet rather than made, copied and looked up per document.
        // By template and base URL; never removed, so a kept text stays
        // where it is.
        struct TSameForAll {
            std::string Stylesheet;
            std::shared_ptr<const TXslStylesheet> Style;
        };
        std::map<std::pair<const std::string*, std::string>, TSameForAll> SameForAll;
        // The transformed text and the document of the page in the making,
        // kept with their memory from one page to the next (up to a
        // megabyte each).
        std::string Transformed;
        std::string Document;
        // Links the pages of the one export share (see TLinkTextMemo).
        TLinkTextMemo LinkTexts;
        // The bytes of pages written since the heap last gave its free pages
        // back to the system.
        std::size_t WrittenSinceGiveBack = 0;
    };
    struct TChild;
    void ProduceDocument(TWorker& W, TAbsElement* Obj, const std::string& FileName);
    // The template's text after the pass before the XSL one. ElementBound is
    // set when a tag there gave text of the document's own: the stylesheet
    // is then the document's, not the template's. W, when given, is tested
    // for a stop at every tag.
    std::string StylesheetText(TQsTaggedDocProducer& P, const std::string& Template, bool& ElementBound, TWorker* W);
    // The stylesheets of those templates that are the same for every
    // document of their template, compiled (the others are left to their
    // documents). Reads the templates and the options, not the model.
    using TSharedStylesheets =
        std::vector<std::pair<std::pair<const std::string*, std::string>, TWorker::TSameForAll>>;
    TSharedStylesheets SharedStylesheets(const std::vector<std::pair<const std::string*, std::string>>& Templates);
    // The stylesheets of StartSharedStylesheets's templates, compiled into
    // W's, once.
    void CompileSharedStylesheets(TWorker& W);
    void WorkerLoop(TWorker& W);
    // In the tag handlers of a document: ECancelled once a stop is pending
    // or another document failed.
    void TestStopInDocument(TWorker& W);
    // The failure as it happened, on the failing thread; its message is
    // completed once every thread has stopped, so that it counts every
    // document written.
    struct TFailure {
        std::exception_ptr Error;
        TAbsElement* Obj = nullptr;
        std::string FileName;
        std::string DocPath;
        std::string Tag;                  // the tag being expanded, if any
        TAbsElement* TagObj = nullptr;
        // Made by a worker process, whose message holds all but the count.
        bool Complete = false;
    };
    std::exception_ptr ExtendFailure(const TFailure& F);
    // What a failure's message gets first: the document, its element and tag.
    std::string FailureDetails(const TFailure& F);
    // Writes the error file of a failure and says where it is; empty when no
    // XSL pass completed.
    std::string ErrorFileNote();
    // Writes the error file Name into the output folder (SetOutputFolders).
    void WriteErrorFile(const std::string& Name, std::string_view Text) const;
    // The documents made by worker processes (see above); false when not one
    // could be started, and nothing was made.
    bool ProcessInWorkers(int Count, TWorker& W);
    [[noreturn]] void WorkerProcessMain(int Fd, TWorker& W);
    // False when it stopped at a document whose file is still to be made
    // ahead, with a worker there to take it.
    bool DispatchJobs(std::vector<TChild>& Children, int Depth);
    void ReadAnswers(TChild& Child);
    // The whole answers in Child's buffer, each taken off it as it is read;
    // false when there was none.
    bool TakeAnswers(TChild& Child);
    // The answers the workers have sent, without waiting for more.
    void ReadReadyAnswers(std::vector<TChild>& Children);
    long long EstimateTimeLeft() const;
    std::uint32_t TickMs() const;

    std::uint32_t FBuildTimeMs = 0;
    std::string FCompilerName;
    std::string FFileExtension;
    bool FIsCancelled = false;
    mutable TRunStop FOwnStop;
    TRunStop* FRunStop = &FOwnStop;
    int FNumProduced = 0;
    // The pace of the element documents, for the time left.
    TTimeLeftEstimate FTimeLeft;
    std::string FOutputDir;
    std::string FSiteDir;  // ends in "/"; the output folder as users know it
    int FSiteFd = -1;      // that folder opened, or -1
    std::vector<std::string> FPrimaryTemplates;
    TDocPathList FProducedDocs;
    std::uint32_t FStartTimeMs = 0;
    std::string FTemplateDir;
    std::vector<std::pair<std::string, std::string>> FTemplates;  // file name, text
    TUpdateCaptionProc FUpdateProc;
    TUpdateExtCounterProc FUpdateCounterProc;
    bool FUseDefaultPrimaryTemplates;
    std::unique_ptr<TXmlExportLoader> FXmlExport;
    bool FBuiltInTemplates = false;  // see SetXmlExport
    std::unique_ptr<TXmlExportDocument> FXMLDocument;
    // While StartLoadXml's thread runs: what it took, or how it failed.
    std::thread FXmlLoading;
    std::unique_ptr<TXmlExportDocument> FLoadedXml;
    std::exception_ptr FXmlFailure;
    int FNumThreads = 0;
    int FNumProcesses = 0;
    // In a worker process: the elements the current document queued that
    // were not known when the worker was forked.
    bool FInWorkerProcess = false;
    std::vector<TAbsElement*> FNewObjs;

    // A primary document's template name, none for an element's: the names
    // are the builder's (FJobNames), and a job of a large library's queue
    // is three words, not six.
    class TJobName {
    public:
        TJobName() = default;
        TJobName(const std::string* Name) : FName(Name) {}
        const std::string& Str() const { return FName != nullptr ? *FName : None(); }
        operator const std::string&() const { return Str(); }
        bool empty() const { return Str().empty(); }
        std::size_t size() const { return Str().size(); }

    private:
        static const std::string& None() {
            static const std::string Empty;
            return Empty;
        }
        const std::string* FName = nullptr;
    };
    // The queue: primary documents first, then elements first in, first out.
    struct TJob {
        TAbsElement* Obj;
        TJobName FileName;
        // A primary document or one with a weight: it may take long, and is
        // handed only to a worker process with nothing else to do.
        bool Heavy = false;
    };
    std::vector<TJob> FJobs;
    std::deque<std::string> FJobNames;  // never moves a name
    std::size_t FNextJob = 0;
    // While the documents are made: the files made ahead for the jobs from
    // FFilesAheadFirst on, one path per job.
    const TDocumentFilesAhead* FFilesAhead = nullptr;
    // Made by the run before the export (see SetFilesAhead), not owned.
    TDocumentFilesAhead* FGivenFilesAhead = nullptr;
    std::size_t FFilesAheadFirst = 0;
    // The document a worker process finished last (Obj nil and no file name:
    // none yet).
    TJob FLastDone{nullptr, {}};
    TPointerSet FKnownObjs;  // queued or done
    // Tells the threads' own records of what they queued apart from another
    // builder's (see AddToPendingList).
    std::uint64_t FSerial;
    int FBusy = 0;
    bool FStop = false;
    TFailure FFailure;
    // The stylesheet of the last document whose XSL pass completed, for the
    // error file.
    std::string FLastStylesheet;
    // A thread's kept text that FLastStylesheet holds a copy of (nil: none):
    // the same text is not copied again.
    const std::string* FLastStylesheetFrom = nullptr;
    std::string FTagMark;
    TXslStylesheet::TIncludeFilter FIncludeFilter;
    // Set with the first failure: the documents in progress are given up.
    std::atomic<bool> FAbandonDocuments{false};
    // Ends the transformations in progress when the documents are given up.
    std::unique_ptr<TTransformStop> FTransformStop;
    std::mutex FLock;  // queue, counters, captions
    // Compiled stylesheets by base URL and text: a template whose XSL pass
    // gives the same text for every document is compiled once.
    std::mutex FStyleLock;
    // generate-id() of this libxslt marks the nodes of the source document:
    // when a template uses it, transformations run one at a time.
    bool FExclusiveTransforms = false;
    std::shared_mutex FTransformLock;
    std::unordered_map<std::string, std::shared_ptr<const TXslStylesheet>> FStyles;
    std::condition_variable FWake;
    // The templates StartSharedStylesheets chose. FIncludedCommon: see
    // SharedStylesheets; made before the documents' compiles, which then go
    // on one thread (each worker's), as it asks.
    std::vector<std::pair<const std::string*, std::string>> FSharedStyleTemplates;
    std::shared_ptr<const TXslStylesheet> FIncludedCommon;
};

}  // namespace orl
