// Documents made by worker processes: failures, a worker that dies, and a
// stop while they work. (That they make the same files as one thread is
// tested beside the threads, in SiteBuilderTest.)

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/PProgress.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

// A builder whose tag {#EndWorker} ends the process that expands it, as a
// crash would: by a signal, or by an exit without a word; {#FailHere} fails.
class TEndingBuilder : public TSiteBuilder {
public:
    using TSiteBuilder::TSiteBuilder;
    int Signal = 0;
    int ExitCode = 0;
    int Expanded = 0;
    std::string MadeBefore;
    std::string MadeBeforeFailing;  // where a failing worker names them (its id after)

protected:
    void DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override {
        if (TagString == "EndWorker") {
            // No core file for the signal the test sends itself.
            const rlimit NoCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &NoCore);
            // The signal's own default action, not a handler a sanitizer set.
            if (Signal != 0) {
                ::signal(Signal, SIG_DFL);
                ::raise(Signal);
            }
            ::_exit(ExitCode);
        }
        if (TagString == "FailHere") throw Exception("Tag failed");
        // Each worker process counts its own (it has its own copy), and
        // the fourth routine's page fails after naming the three before.
        if (TagString == "FailAtFourth") {
            if (++Expanded == 4) {
                WriteFileBytes(MadeBeforeFailing + std::to_string(::getpid()), MadeBefore);
                throw Exception("Fourth failed");
            }
            MadeBefore += Sender.DocPath + "\n";
        }
        TSiteBuilder::DoDocTag(Sender, TagString, ReplaceText);
    }
};

// A builder whose files made ahead lag: for a while no document's file is
// ready, and every worker waits with nothing to do.
class TLaggingFilesBuilder : public TSiteBuilder {
public:
    using TSiteBuilder::TSiteBuilder;

protected:
    bool FileReadyFor(std::size_t Job) const override {
        const auto Now = std::chrono::steady_clock::now();
        if (!FFirstAsked) FFirstAsked = Now;
        return Now - *FFirstAsked > std::chrono::milliseconds(60) && TSiteBuilder::FileReadyFor(Job);
    }

private:
    mutable std::optional<std::chrono::steady_clock::time_point> FFirstAsked;
};

// A builder that notes each pass over a template's tag {#NoteCompile}
// before its stylesheet is compiled: a line in NotePath of the process that
// made it and whether it was for an element's document ("element") or for
// the stylesheet the workers share ("shared").
class TNotingCompilesBuilder : public TSiteBuilder {
public:
    using TSiteBuilder::TSiteBuilder;
    std::string NotePath;

protected:
    void DoPostTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override {
        if (TagString == "NoteCompile") {
            const std::string Line =
                std::to_string(::getpid()) + (Sender.Obj() != nullptr ? " element\n" : " shared\n");
            const int Fd = ::open(NotePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (Fd >= 0) {
                (void)!::write(Fd, Line.data(), Line.size());
                ::close(Fd);
            }
        }
        TSiteBuilder::DoPostTag(Sender, TagString, ReplaceText);
    }
    void DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override {
        if (TagString == "NoteCompile") {
            ReplaceText.clear();
            return;
        }
        TSiteBuilder::DoDocTag(Sender, TagString, ReplaceText);
    }
};

std::unique_ptr<TEndingBuilder> EndingBuilder(TSiteRun& S) {
    return std::make_unique<TEndingBuilder>(S.Settings());
}

// True when this process has no child left, not even one never waited for.
bool NoChildLeft() {
    int Status = 0;
    return ::waitpid(-1, &Status, WNOHANG) < 0 && errno == ECHILD;
}

void AddToTemplate(const std::string& Path, const std::string& Text,
                   const std::string& Anchor = "<dl class=\"facts\">") {
    std::string T = ReadFileBytes(Path);
    const std::size_t At = T.find(Anchor);
    ASSERT_NE(At, std::string::npos) << Path;
    T.insert(At + Anchor.size(), Text);
    WriteFileBytes(Path, T);
}

}  // namespace

TEST(SiteWorkers, AWorkerThatDiesFailsTheRunNamingItsDocument) {
    struct TCase {
        const char* Name;
        int Signal;
        int ExitCode;
        const char* Said;
        const char* Template;  // the template whose documents end their worker
        int Processes;
    };
    for (const TCase& C :
         {TCase{"killed", SIGKILL, 0, "was killed by signal 9 (Killed)", "Class.xsl", 4},
          TCase{"segmentation fault", SIGSEGV, 0, "was killed by signal 11 (Segmentation fault)", "Class.xsl", 4},
          TCase{"exit without answer", 0, 3, "ended with exit code 3", "Class.xsl", 4},
          // The first document, while the other workers are being forked,
          // some by the worker that dies.
          TCase{"killed while others are forked", SIGKILL, 0, "was killed by signal 9 (Killed)", "Index.xsl", 16},
          TCase{"exit while others are forked", 0, 5, "ended with exit code 5", "Index.xsl", 16}}) {
        SCOPED_TRACE(C.Name);
        TSiteRun S(std::string("worker_dies_") + std::to_string(C.Signal) + "_" + std::to_string(C.ExitCode) + "_" +
                   std::to_string(C.Processes));
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        AddToTemplate(S.Templates + C.Template, "{#EndWorker}");
        auto B = EndingBuilder(S);
        B->Signal = C.Signal;
        B->ExitCode = C.ExitCode;
        B->SetNumProcesses(C.Processes);
        B->LoadTemplates();
        try {
            B->BuildSite();
            FAIL() << "the run succeeded";
        } catch (const ECancelled&) {
            FAIL() << "reported as a stop";
        } catch (const Exception& E) {
            const std::string M = E.what();
            EXPECT_EQ(M.rfind(std::string("A worker process making documents ") + C.Said + " while making " + S.Site,
                              0),
                      0u)
                << M;
            EXPECT_NE(M.find(". Documents produced: "), std::string::npos) << M;
        }
        EXPECT_TRUE(NoChildLeft());
    }
}

// The stylesheets that are the same for every document of their template
// are made once, by the first worker before it forks the others, which
// share them: the run's own process, whose memory every worker starts
// with, holds none of them, and no worker makes its own.
TEST(SiteWorkers, TheFirstWorkerAloneMakesTheStylesheetsTheWorkersShare) {
    for (int Processes : {2, 5}) {
        SCOPED_TRACE(Processes);
        TSiteRun S("shared_compile_" + std::to_string(Processes));
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        AddToTemplate(S.Templates + "Class.xsl", "{#NoteCompile}");
        auto B = std::make_unique<TNotingCompilesBuilder>(S.Settings());
        B->NotePath = S.Root + "compiles.txt";
        B->SetNumProcesses(Processes);
        B->LoadTemplates();
        B->BuildSite();
        const std::string Notes = ReadFileBytes(B->NotePath);
        std::istringstream Lines(Notes);
        std::string Pid, Kind;
        std::vector<std::string> Shared;
        std::size_t Element = 0;
        while (Lines >> Pid >> Kind) {
            if (Kind == "shared") Shared.push_back(Pid);
            else ++Element;
        }
        ASSERT_EQ(Shared.size(), 1u) << Notes;
        EXPECT_NE(Shared[0], std::to_string(::getpid())) << "made in the run's own process";
        EXPECT_EQ(Element, 0u) << Notes;
        EXPECT_TRUE(NoChildLeft());
    }
}

// The step waits for the documents whose files are still to be made, even
// with every worker idle: it ends only once each is made.
TEST(SiteWorkers, DocumentsWaitingForTheirFilesAreAllMade) {
    TSiteRun S("lagging_files");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build(1);
    const auto One = S.Files();
    ASSERT_GT(One.size(), 20u);
    for (int Processes : {0, 3}) {
        SCOPED_TRACE(Processes);
        S.UseFreshRoot("lagging_files_" + std::to_string(Processes));
        auto B = std::make_unique<TLaggingFilesBuilder>(S.Settings());
        B->SetNumThreads(Processes == 0 ? 4 : 1);
        B->SetNumProcesses(Processes);
        B->LoadTemplates();
        B->BuildSite();
        const auto Many = S.Files();
        EXPECT_EQ(Many.size(), One.size());
        for (const auto& [Name, Bytes] : One) EXPECT_EQ(Many.count(Name), 1u) << Name;
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST(SiteWorkers, FailuresInAWorkerGiveTheMessagesOfOneThread) {
    // The element a failure names depends on which document fails first;
    // the message around it is the same.
    TSiteRun S("worker_failure");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    fs::remove(S.Templates + "Class.xsl");
    S.MakeBuilder();
    S.Builder->SetNumProcesses(3);
    S.Builder->LoadTemplates();
    try {
        S.Builder->BuildSite();
        FAIL() << "no error";
    } catch (const EOwnHandledError& E) {
        const std::string M = E.what();
        ExpectMissingClassTemplateMessage(M, S.Site);
        EXPECT_EQ(M.find(" Documents produced: "), M.rfind(" Documents produced: ")) << M;
    }
    EXPECT_TRUE(NoChildLeft());

    // A tag that fails: the failure keeps its class, and the stylesheet of
    // the document goes to the error file.
    TSiteRun T("worker_tag_failure");
    ASSERT_TRUE(T.Prepare());
    AddToTemplate(T.Templates + "Module.xsl", "{#FailHere}");
    auto B = EndingBuilder(T);
    B->SetNumProcesses(2);
    B->LoadTemplates();
    try {
        B->BuildSite();
        FAIL() << "no error";
    } catch (const EOwnHandledError& E) {
        FAIL() << "the failure changed its class: " << E.what();
    } catch (const Exception& E) {
        const std::string M = E.what();
        EXPECT_EQ(M.rfind("Tag failed. Current document is " + T.Site, 0), 0u) << M;
        EXPECT_NE(M.find(" for template Module.xsl while processing "), std::string::npos) << M;
        EXPECT_NE(M.find("(TModule). See the files " + T.Site + "_Error*.txt for more information. Documents produced: "),
                  std::string::npos)
            << M;
    }
    EXPECT_NE(ReadFileBytes(T.Site + "_ErrorTemp.txt").find("<xsl:stylesheet"), std::string::npos);
    EXPECT_TRUE(NoChildLeft());
}

// A worker tells of the documents it made a few at a time: the ones it made
// before it fails are counted and kept all the same, and a run that fails
// in one of them keeps no document it did not count.
TEST(SiteWorkers, AWorkerThatFailsCountsEveryDocumentItMadeBefore) {
    TSiteRun S("worker_fails_late");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    // On every routine's page.
    AddToTemplate(S.Templates + "Subprog.xsl", "{#FailAtFourth}", "<h2>Calls</h2>");
    auto B = EndingBuilder(S);
    B->MadeBeforeFailing = S.Root + "made_before_failing_";
    B->SetNumProcesses(2);
    B->LoadTemplates();
    try {
        B->BuildSite();
        FAIL() << "no error";
    } catch (const Exception& E) {
        const std::string M = E.what();
        ASSERT_EQ(M.rfind("Fourth failed.", 0), 0u) << M;
        const std::size_t At = M.rfind("Documents produced: ");
        ASSERT_NE(At, std::string::npos) << M;
        EXPECT_EQ(std::stoi(M.substr(At + 20)), B->NumProduced()) << M;
    }
    // The pages of the documents counted are there, the others are not:
    // among them the three each failing worker made before (the other
    // worker finishes what it has in hand, and may fail too).
    const std::map<std::string, std::string> Pages = S.Pages();
    EXPECT_EQ(Pages.size(), static_cast<std::size_t>(B->NumProduced()));
    int Failed = 0;
    for (const auto& E : fs::directory_iterator(S.Root)) {
        if (E.path().filename().string().rfind("made_before_failing_", 0) != 0) continue;
        ++Failed;
        const std::string Made = ReadFileBytes(E.path().string());
        int Named = 0;
        for (std::size_t From = 0, To; (To = Made.find('\n', From)) != std::string::npos; From = To + 1, ++Named) {
            const std::string Path = Made.substr(From, To - From);
            EXPECT_EQ(Pages.count(Path.substr(Path.rfind('/') + 1)), 1u) << Path;
        }
        EXPECT_EQ(Named, 3);
    }
    EXPECT_GE(Failed, 1);
    EXPECT_TRUE(NoChildLeft());
}

TEST(SiteWorkers, AStopEndsTheWorkersAndTheRun) {
    TSiteRun Full("worker_stop_full");
    ASSERT_TRUE(Full.Prepare()) << Full.Export.Driver.Error;
    Full.Build(1);
    const int All = Full.Builder->NumProduced();

    struct TCase {
        const char* Name;
        int StopAfter;  // documents; 0: before the first
        int Processes;
    };
    for (const TCase& C : {TCase{"before the first document", 0, 4}, TCase{"after three documents", 3, 4},
                           TCase{"after the first document, while workers are forked", 1, 16}}) {
        SCOPED_TRACE(C.Name);
        TSiteRun S(std::string("worker_stop_") + std::to_string(C.StopAfter) + "_" + std::to_string(C.Processes));
        ASSERT_TRUE(S.Prepare());
        TSiteBuilderSettings Settings = S.Settings();
        Settings.UpdateCounter = [&C](int Produced, int, int) {
            if (Produced == C.StopAfter) CancelRequested = true;
        };
        S.Builder = std::make_unique<TSiteBuilder>(std::move(Settings));
        S.Builder->SetNumProcesses(C.Processes);
        S.Builder->LoadTemplates();
        CancelRequested = C.StopAfter == 0;
        try {
            S.Builder->BuildSite();
            FAIL() << "no stop";
        } catch (const ECancelled& E) {
            const std::string M = E.what();
            ASSERT_EQ(M.rfind("Cancelled by user. Documents produced: ", 0), 0u) << M;
            const int Produced = std::stoi(M.substr(M.rfind(' ') + 1));
            if (C.StopAfter == 0) EXPECT_EQ(Produced, 0);
            else EXPECT_GE(Produced, C.StopAfter);
            EXPECT_LT(Produced, All);
            EXPECT_EQ(Produced, S.Builder->NumProduced());
        }
        EXPECT_TRUE(S.Builder->IsCancelled());
        EXPECT_FALSE(CancelRequested);
        EXPECT_TRUE(NoChildLeft());
    }
}

// Memory may run out in this process while it reads what a worker told of
// several documents at once: the run ends with that failure, whichever
// answer it was reading, and the answers after it are read as they came
// (the worker waits for more work by then, and a wait for answers it sent
// already never ended).
TEST(SiteWorkers, AFailureWhileReadingTheWorkersAnswersEndsTheRun) {
    TSiteRun Full("worker_reading_full");
    ASSERT_TRUE(Full.Prepare()) << Full.Export.Driver.Error;
    Full.Build(1);
    const int All = Full.Builder->NumProduced();
    // Worker processes, and threads for comparison.
    for (const auto& [Processes, Threads] : {std::pair{2, 1}, std::pair{4, 1}, std::pair{0, 3}})
        for (const int FailAt : {All / 2, All - 4}) {
            SCOPED_TRACE(std::to_string(Processes) + " processes, " + std::to_string(Threads) +
                         " threads, failing at document " + std::to_string(FailAt));
            TSiteRun S("worker_reading_" + std::to_string(Processes) + "_" + std::to_string(Threads) + "_" +
                       std::to_string(FailAt));
            ASSERT_TRUE(S.Prepare());
            TSiteBuilderSettings Settings = S.Settings();
            // Read slowly until then: the workers finish what they have in
            // hand meanwhile, and each one's answers wait to be read at once.
            Settings.UpdateCounter = [FailAt](int Produced, int, int) {
                if (Produced < FailAt) std::this_thread::sleep_for(std::chrono::milliseconds(40));
                if (Produced == FailAt) throw std::bad_alloc();
            };
            S.Builder = std::make_unique<TSiteBuilder>(std::move(Settings));
            S.Builder->SetNumProcesses(Processes);
            S.Builder->SetNumThreads(Threads);
            S.Builder->LoadTemplates();
            // A run that waits for ever ends the test by the alarm's signal.
            ::alarm(120);
            bool Failed = false;
            try {
                S.Builder->BuildSite();
            } catch (const std::bad_alloc&) {
                Failed = true;
            }
            ::alarm(0);
            EXPECT_TRUE(Failed);
            EXPECT_GE(S.Builder->NumProduced(), FailAt);
            EXPECT_EQ(S.Pages().size(), static_cast<std::size_t>(S.Builder->NumProduced()));
            EXPECT_TRUE(NoChildLeft());
        }
}

// The files of the documents are made ahead of them: a run that stops or
// fails leaves no file of a document it did not write, and a file that was
// there before keeps what it held.
TEST(SiteWorkers, DocumentsGivenUpLeaveNoFileOfTheirOwn) {
    struct TCase {
        const char* Name;
        int StopAfter;  // documents; -1: a template is missing instead
        int Threads;
        int Processes;
    };
    for (const TCase& C : {TCase{"stop before the first, processes", 0, 0, 4},
                           TCase{"stop after three, processes", 3, 0, 4},
                           TCase{"stop after three, threads", 3, 2, 0},
                           TCase{"stop after three, one thread", 3, 1, 0},
                           TCase{"missing template, processes", -1, 0, 3},
                           TCase{"missing template, threads", -1, 2, 0}}) {
        SCOPED_TRACE(C.Name);
        TSiteRun S(std::string("files_ahead_") + std::to_string(C.StopAfter) + "_" + std::to_string(C.Threads) + "_" +
                   std::to_string(C.Processes));
        ASSERT_TRUE(S.Prepare());
        if (C.StopAfter < 0) fs::remove(S.Templates + "Class.xsl");
        TSiteBuilderSettings Settings = S.Settings();
        Settings.UpdateCounter = [&C](int Produced, int, int) {
            if (Produced == C.StopAfter) CancelRequested = true;
        };
        S.Builder = std::make_unique<TSiteBuilder>(std::move(Settings));
        S.Builder->SetNumThreads(C.Threads);
        S.Builder->SetNumProcesses(C.Processes);
        S.Builder->LoadTemplates();
        CancelRequested = C.StopAfter == 0;
        EXPECT_THROW(S.Builder->BuildSite(), Exception);
        CancelRequested = false;
        const std::map<std::string, std::string> Pages = S.Pages();
        EXPECT_EQ(Pages.size(), static_cast<std::size_t>(S.Builder->NumProduced()));
        for (const auto& [Name, Text] : Pages) EXPECT_FALSE(Text.empty()) << Name;
        EXPECT_TRUE(NoChildLeft());
    }

    // Writing into a site that is there: a stop before the first document
    // leaves every old page as it was.
    TSiteRun S("files_ahead_old_site");
    ASSERT_TRUE(S.Prepare());
    S.Build(0, 4);
    std::map<std::string, std::string> Old = S.Pages();
    ASSERT_GT(Old.size(), 10u);
    for (auto& [Name, Text] : Old) {
        Text = "old " + Name;
        WriteFileBytes(S.Site + Name, Text);
    }
    S.MakeBuilder();
    S.Builder->SetNumProcesses(4);
    S.Builder->LoadTemplates();
    CancelRequested = true;
    EXPECT_THROW(S.Builder->BuildSite(), ECancelled);
    CancelRequested = false;
    EXPECT_EQ(S.Pages(), Old);
}
