// Documents made by worker processes: the parent keeps the queue and hands
// out one document at a time; each worker, forked once the export is loaded
// and the model prepared, makes it and answers with the elements it queued.
//
// The workers are forked in rounds: the parent forks the first, which
// compiles the stylesheets every worker shares, and each worker, before its
// first document, forks others, which are the parent's children too
// (CLONE_PARENT). A fork of a large process takes a while and the parent
// shares the cores with the workers it already has: sixteen forks one after
// another kept the last worker waiting a third of a second or more; in
// rounds it is five forks' time.
//
// Messages on each worker's socket (native byte order, one machine):
//   worker to parent, first: 'P' and its process id (4 bytes);
//   parent to worker: 'J', element (8 bytes, an address valid in both
//     processes, which share the model copy-on-write), length of the primary
//     template's name (4 bytes) and the name;
//   worker to parent: 'D', count (4 bytes) and that many elements queued, for
//     a document written; or 'F', the failure's class (1 byte), length (4
//     bytes) and its message, then length (4 bytes) and the stylesheet of the
//     last document whose XSL pass the worker completed (for the error file,
//     which the parent writes), after which the worker ends.

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>

#include "analysis/PProgress.h"
#include "docwriter/site/NAbsSite.h"
#include "docwriter/site/NDocFiles.h"
#include "docwriter/xml/GXmlHeap.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/OutOfMemory.h"
#include "foundation/ProcessHeap.h"
#include "foundation/SocketIo.h"

namespace orl {

namespace {

// Documents handed to one worker and not yet answered. Most take a
// millisecond or two, and the parent, sharing the cores with its workers, is
// at times not run for ten or twenty: documents in hand keep a worker busy
// meanwhile. No worker holds more than its share of what is left, so that
// none is left with a queue while the others have run out. A module page may
// take longer and waits behind one document at most; an index page of the
// whole model (the longest of all) goes only to a worker with nothing else
// to do.
constexpr std::size_t kMinDocsInFlight = 2;
constexpr std::size_t kMaxDocsInFlight = 16;
constexpr std::size_t kHeavyDocsInFlight = 2;

// Answers a worker gathers at most before it sends them (see
// WorkerProcessMain); fewer than the documents a worker is given at once.
constexpr std::size_t kAnswersGathered = 4;

enum : unsigned char { kCancelled = 0, kOwnHandled = 1, kXslt = 2, kException = 3, kOther = 4, kOutOfMemory = 5 };

// How a worker ends that memory ran out for where it could not say so (its
// answer could not be made or sent), and one that failed so otherwise.
constexpr int kWorkerOutOfMemory = 121;
constexpr int kWorkerFailed = 122;

template <typename T>
void Put(std::string& Out, T Value) {
    Out.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

template <typename T>
T Get(const std::string& In, std::size_t At) {
    T Value;
    std::memcpy(&Value, In.data() + At, sizeof Value);
    return Value;
}

// A job's message: 'J', the element (8 bytes), the length of the file name
// (4 bytes), then the name.
constexpr std::size_t kJobHead = 13;

// The length of the whole message of the job at At in In; 0 while In does
// not hold all of it.
std::size_t WholeJobAt(const std::string& In, std::size_t At) {
    if (In.size() - At < kJobHead) return 0;
    const std::uint32_t Length = Get<std::uint32_t>(In, At + 9);
    return In.size() - At - kJobHead < Length ? 0 : kJobHead + Length;
}

// How many whole messages of jobs In holds from At, two at most.
int WholeJobsIn(const std::string& In, std::size_t At) {
    int Count = 0;
    for (std::size_t Size; Count < 2 && (Size = WholeJobAt(In, At)) > 0; At += Size) ++Count;
    return Count;
}

// Appends what the socket holds; false at its end or on an error.
bool Receive(int Fd, std::string& In) {
    char Buffer[65536];
    for (;;) {
        const ssize_t N = ::recv(Fd, Buffer, sizeof Buffer, 0);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;
        In.append(Buffer, static_cast<std::size_t>(N));
        return true;
    }
}

std::exception_ptr FailureOf(unsigned char Kind, const std::string& Message) {
    switch (Kind) {
        case kCancelled: return std::make_exception_ptr(ECancelled(Message));
        case kOwnHandled: return std::make_exception_ptr(EOwnHandledError(Message));
        case kOutOfMemory: return std::make_exception_ptr(EOutOfMemory::Said(Message));
        case kXslt: return std::make_exception_ptr(EXsltError(Message));
        case kException: return std::make_exception_ptr(Exception(Message));
        default: return std::make_exception_ptr(std::runtime_error(Message));
    }
}

// The workers as a tree of nodes: node 0 is the parent, node I (1..N) the
// worker of slot I - 1. The parent forks node 1 alone, which holds what the
// workers share before any other is forked; node K forks node K + 2^M for
// every 2^M from K on, in that order: in each round every worker made
// before it forks one more.
std::vector<int> NodesForkedBy(int Node, int N) {
    if (Node == 0) return N >= 1 ? std::vector<int>{1} : std::vector<int>{};
    std::vector<int> Result;
    for (long long Step = 1; Node + Step <= N; Step *= 2)
        if (Step >= Node) Result.push_back(static_cast<int>(Node + Step));
    return Result;
}

// The node and every node forked below it.
void AddSubtree(int Node, int N, std::vector<int>& Out) {
    Out.push_back(Node);
    for (int T : NodesForkedBy(Node, N)) AddSubtree(T, N, Out);
}

std::vector<int> Subtree(int Node, int N) {
    std::vector<int> Result;
    AddSubtree(Node, N, Result);
    return Result;
}

void CloseFd(int& Fd) {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

// fork() for a process of one thread, whose child is its parent's child.
pid_t ForkSibling() {
    return static_cast<pid_t>(::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}

std::string HowItEnded(int Status) {
    if (WIFSIGNALED(Status)) {
        const int Signal = WTERMSIG(Status);
        const char* Name = ::strsignal(Signal);
        return "was killed by signal " + std::to_string(Signal) + (Name ? std::string(" (") + Name + ")" : std::string());
    }
    if (WIFEXITED(Status)) return "ended with exit code " + std::to_string(WEXITSTATUS(Status));
    return "ended";
}

// The failure of a worker that ended so, without an answer: memory that ran
// out is said as the run says it, anything else with how it ended. A worker
// that the libraries were refused a block in (RanOut) and that ended
// without a word ran out of memory, whatever ended it: libxml2 dereferences
// some blocks it was refused, and a signal ends the worker.
std::exception_ptr WorkerEnded(int Status, const std::string& Making, bool RanOut) {
    const bool Clean = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    if ((WIFEXITED(Status) && WEXITSTATUS(Status) == kWorkerOutOfMemory) || (RanOut && !Clean))
        return std::make_exception_ptr(EOutOfMemory(Making.empty() ? "making the documents" : "making " + Making));
    std::string Message = "A worker process making documents " + HowItEnded(Status);
    if (!Making.empty()) Message += " while making " + Making;
    return std::make_exception_ptr(Exception(Message + "."));
}

// One flag a worker, for each slot, in memory the workers share with the
// parent: set when the libraries were refused a block in that worker (see
// TellRefusedXmlAllocationsTo). None when the memory could not be had.
class TRefusalFlags {
public:
    explicit TRefusalFlags(int Count) : FBytes(sizeof(std::atomic<std::uint32_t>) * std::max(Count, 1)) {
        void* Memory = ::mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (Memory != MAP_FAILED) FFlags = static_cast<std::atomic<std::uint32_t>*>(Memory);
    }
    ~TRefusalFlags() {
        if (FFlags) ::munmap(FFlags, FBytes);
    }
    TRefusalFlags(const TRefusalFlags&) = delete;
    TRefusalFlags& operator=(const TRefusalFlags&) = delete;
    std::atomic<std::uint32_t>* Of(int Slot) const { return FFlags ? FFlags + Slot : nullptr; }

private:
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "a flag shared across processes takes no lock");
    std::size_t FBytes;
    std::atomic<std::uint32_t>* FFlags = nullptr;
};

bool FlagSet(const std::atomic<std::uint32_t>* Flag) { return Flag && Flag->load(std::memory_order_relaxed) != 0; }

}  // namespace

struct TAbsSiteBuilder::TChild {
    pid_t Pid = -1;
    int Fd = -1;
    // Set by the worker when the libraries were refused a block there.
    const std::atomic<std::uint32_t>* Refused = nullptr;
    // Its first message came: it exists and takes documents. A slot whose
    // socket ends before that had no worker (its fork failed).
    bool Started = false;
    std::deque<TJob> Sent;
    std::deque<std::string> Paths;  // the documents of Sent
    std::string In;
    std::string Out;  // jobs given, not yet sent
};

void TAbsSiteBuilder::WorkerProcessMain(int Fd, TWorker& W) {
    FInWorkerProcess = true;
    PrepareDocumentThread();
    // Fast bins cost a third of the time of a large index page (see
    // UseFastBins); the worker's own allocations do without.
    UseFastBins(false);
    // Captions and counts are the parent's.
    FUpdateProc = nullptr;
    FUpdateCounterProc = nullptr;
    std::string In;
    std::size_t At = 0;
    // Answers not yet sent, and how many documents they tell of.
    std::string Answer;
    std::size_t Untold = 0;
    // A worker's first document is its largest (an index page of the whole
    // model, the table of contents), and the heap keeps the pages it freed,
    // scattered between blocks still in use: the pages of the next, of
    // another shape (a large unit's listing), came on top of them, some
    // eight megabytes more at the worker's peak. Given back once, after it.
    bool FirstDone = false;
    for (;;) {
        for (std::size_t Size; (Size = WholeJobAt(In, At)) > 0;) {
            TAbsElement* Obj = reinterpret_cast<TAbsElement*>(Get<std::uint64_t>(In, At + 1));
            const std::string FileName = In.substr(At + kJobHead, Size - kJobHead);
            At += Size;
            FNewObjs.clear();
            try {
                ProduceDocument(W, Obj, FileName);
                if (!FirstDone) GiveBackFreePages();
                FirstDone = true;
                Put(Answer, 'D');
                Put(Answer, static_cast<std::uint32_t>(FNewObjs.size()));
                for (TAbsElement* E : FNewObjs) Put(Answer, reinterpret_cast<std::uint64_t>(E));
                ++Untold;
            } catch (...) {
                const TFailure Failure{std::current_exception(), Obj, FileName, W.CurrentDocPath, LastOnPostTag(),
                                       LastOnPostObj};
                unsigned char Kind = kOther;
                std::string Message;
                try {
                    throw;
                } catch (const ECancelled& E) {
                    Kind = kCancelled;
                    Message = E.Message();
                } catch (const EOutOfMemory& E) {
                    Kind = kOutOfMemory;
                    Message = E.Message();
                } catch (const EOwnHandledError& E) {
                    Kind = kOwnHandled;
                    Message = E.Message() + FailureDetails(Failure);
                } catch (const EXsltError& E) {
                    Kind = kXslt;
                    Message = E.Message() + FailureDetails(Failure);
                } catch (const Exception& E) {
                    Kind = kException;
                    Message = E.Message() + FailureDetails(Failure);
                } catch (const std::bad_alloc&) {
                    Kind = kOutOfMemory;
                    Message = OutOfMemoryMessage(W.CurrentDocPath.empty() ? std::string("making the documents")
                                                                          : "making " + ControlCharsAsHex(ShownPath(W.CurrentDocPath)));
                } catch (const std::exception& E) {
                    Message = E.what();
                } catch (...) {
                    Message = "unknown failure";
                }
                Put(Answer, 'F');
                Put(Answer, Kind);
                Put(Answer, static_cast<std::uint32_t>(Message.size()));
                Answer += Message;
                Put(Answer, static_cast<std::uint32_t>(FLastStylesheet.size()));
                Answer += FLastStylesheet;
                SendAll(Fd, Answer);
                ::_exit(0);
            }
            // Told a few at a time while the next two documents are here
            // already: each message wakes the parent. A worker with fewer
            // documents in hand (the run's last) tells of each at once, and
            // gets the next while it makes the one after.
            if (Untold < kAnswersGathered && WholeJobsIn(In, At) >= 2) continue;
            if (!SendAll(Fd, Answer)) ::_exit(0);
            Answer.clear();
            Untold = 0;
        }
        In.erase(0, At);
        At = 0;
        // The parent closes the socket when there is nothing left to do.
        if (!Receive(Fd, In)) ::_exit(0);
    }
}

bool TAbsSiteBuilder::DispatchJobs(std::vector<TChild>& Children, int Depth) {
    // A worker's jobs go in one message, however this ends: one that tells
    // of several documents done gets as many new ones at once. (A job in
    // Sent is answered, and waited for, only once it is sent.)
    struct TSendOnLeaving {
        std::vector<TChild>& Children;
        ~TSendOnLeaving() {
            for (TChild& C : Children)
                if (!C.Out.empty()) {
                    // A worker that is gone shows when its socket is read.
                    if (C.Fd >= 0) SendAll(C.Fd, C.Out);
                    C.Out.clear();
                }
        }
    } SendOnLeaving{Children};
    while (FNextJob < FJobs.size()) {
        // The worker with the fewest documents under way gets the next one:
        // the first documents, the heaviest (see Process), go to different
        // workers, and none waits behind another's long document while a
        // worker is idle.
        const TJob& Next = FJobs[FNextJob];
        const std::size_t Limit = !Next.Heavy               ? static_cast<std::size_t>(Depth)
                                  : Next.Obj == nullptr     ? 1
                                                            : std::min<std::size_t>(kHeavyDocsInFlight, Depth);
        TChild* Idlest = nullptr;
        for (TChild& C : Children)
            if (C.Fd >= 0 && C.Started && C.Sent.size() < Limit && (Idlest == nullptr || C.Sent.size() < Idlest->Sent.size()))
                Idlest = &C;
        if (Idlest == nullptr) return true;
        // A worker that created its own file would meet the thread making
        // them ahead at the folder's lock.
        if (!FileReadyFor(FNextJob)) return false;
        TChild& C = *Idlest;
        TJob Job = FJobs[FNextJob++];
        if (Job.Obj == nullptr && Job.FileName.empty()) continue;
        if (FRunStop->Take()) {
            FIsCancelled = true;
            throw ECancelled();
        }
        std::string Path = GetDocPath(Job.Obj, Job.FileName);
        // The workers wait for this process: no caption is made for nobody.
        if (!FUpdateProc) {
        } else if (Job.Obj) {
            Caption("Creating " + Path.substr(FOutputDir.size()) + " for " + ElementQualifiedName(Job.Obj));
        } else {
            Caption("Creating " + Path.substr(FOutputDir.size()));
        }
        Put(C.Out, 'J');
        Put(C.Out, reinterpret_cast<std::uint64_t>(Job.Obj));
        Put(C.Out, static_cast<std::uint32_t>(Job.FileName.size()));
        C.Out += Job.FileName.Str();
        C.Sent.push_back(std::move(Job));
        C.Paths.push_back(std::move(Path));
    }
    return true;
}

void TAbsSiteBuilder::ReadAnswers(TChild& C) {
    // Answers left in the buffer by a read that failed half-way are taken
    // first: waiting on the socket for them would wait for ever.
    if (TakeAnswers(C)) return;
    if (!Receive(C.Fd, C.In)) {
        if (!C.Started && C.Pid <= 0) {
            // Its fork failed: the run goes on with the others.
            CloseFd(C.Fd);
            return;
        }
        // A worker ends only when told to: this one failed without a word.
        int Status = 0;
        while (::waitpid(C.Pid, &Status, 0) < 0 && errno == EINTR) {
        }
        C.Pid = -1;
        ::close(C.Fd);
        C.Fd = -1;
        std::rethrow_exception(
            WorkerEnded(Status, C.Paths.empty() ? std::string() : C.Paths.front(), FlagSet(C.Refused)));
    }
    TakeAnswers(C);
}

bool TAbsSiteBuilder::TakeAnswers(TChild& C) {
    std::size_t At = 0;
    // What was read is off the buffer however the reading ends: a failure
    // below (memory, a caller's counter) leaves no answer to be counted
    // twice, nor one that is never read.
    struct TEraseOnLeaving {
        std::string& In;
        std::size_t& At;
        ~TEraseOnLeaving() { In.erase(0, At); }
    } EraseOnLeaving{C.In, At};
    bool Took = false;
    while (C.In.size() - At >= 5) {
        const char Kind = C.In[At];
        if (Kind == 'P') {
            C.Pid = static_cast<pid_t>(Get<std::int32_t>(C.In, At + 1));
            C.Started = true;
            At += 5;
            Took = true;
            continue;
        }
        if (C.Sent.empty()) break;
        if (Kind == 'D') {
            const std::uint32_t Count = Get<std::uint32_t>(C.In, At + 1);
            if (C.In.size() - At - 5 < std::size_t{Count} * 8) break;
            // The document is listed before it is taken off the buffer: a
            // failure here leaves it to be read again.
            FProducedDocs.Add(C.Paths.front());
            const std::size_t LinkedAt = At + 5;
            At += 5 + std::size_t{Count} * 8;
            Took = true;
            const TAbsElement* Obj = C.Sent.front().Obj;
            FLastDone = std::move(C.Sent.front());
            C.Sent.pop_front();
            C.Paths.pop_front();
            ++FNumProduced;
            for (std::uint32_t I = 0; I < Count; ++I) {
                auto* Linked = reinterpret_cast<TAbsElement*>(Get<std::uint64_t>(C.In, LinkedAt + std::size_t{I} * 8));
                if (FKnownObjs.Insert(Linked)) FJobs.push_back({Linked, {}});
            }
            if (Obj) FTimeLeft.Done(TickMs());
            if (FUpdateCounterProc)
                FUpdateCounterProc(FNumProduced, static_cast<int>(FJobs.size() - FNextJob),
                                   Obj ? static_cast<int>(EstimateTimeLeft()) : -1);
        } else {
            if (C.In.size() - At < 6) break;
            const auto Class = static_cast<unsigned char>(C.In[At + 1]);
            const std::uint32_t Length = Get<std::uint32_t>(C.In, At + 2);
            if (C.In.size() - At - 6 < std::size_t{Length} + 4) break;
            const std::uint32_t StyleLength = Get<std::uint32_t>(C.In, At + 6 + Length);
            if (C.In.size() - At - 10 - Length < StyleLength) break;
            const std::size_t Message = At + 6;
            At += 10 + std::size_t{Length} + StyleLength;
            // The first failure's stylesheet goes to the error file, and the
            // count of documents is added, once every worker has ended.
            if (!FFailure.Error) {
                FLastStylesheet = C.In.substr(Message + 4 + Length, StyleLength);
                FLastStylesheetFrom = nullptr;
            }
            std::rethrow_exception(FailureOf(Class, C.In.substr(Message, Length)));
        }
    }
    return Took;
}

void TAbsSiteBuilder::ReadReadyAnswers(std::vector<TChild>& Children) {
    std::vector<pollfd> Polled;
    for (const TChild& C : Children)
        if (C.Fd >= 0 && (!C.Sent.empty() || !C.Started)) Polled.push_back({C.Fd, POLLIN, 0});
    if (Polled.empty() || ::poll(Polled.data(), Polled.size(), 0) <= 0) return;
    for (const pollfd& P : Polled)
        if (P.revents != 0)
            for (TChild& C : Children)
                if (C.Fd == P.fd) ReadAnswers(C);
}

bool TAbsSiteBuilder::ProcessInWorkers(int Count, TWorker& W) {
    std::vector<TChild> Children;
    const pid_t Parent = ::getpid();
    bool Kill = false;
    // Both ends of every slot's socket, made before the first fork; each
    // process closes those that are neither its own nor its subtree's.
    // (Plain numbers, copied with the memory: a process knows what it
    // closed.)
    std::vector<int> ParentEnds, WorkerEnds;
    const TRefusalFlags Refusals(Count);
    for (int I = 0; I < Count; ++I) {
        int Ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends) != 0) break;
        ParentEnds.push_back(Ends[0]);
        WorkerEnds.push_back(Ends[1]);
    }
    const int N = static_cast<int>(ParentEnds.size());
    auto CloseSubtree = [&WorkerEnds, N](int Node) {
        for (int S : Subtree(Node, N)) CloseFd(WorkerEnds[S - 1]);
    };
    // In a new worker: it says who it is, forks its part of the tree, then
    // makes documents.
    std::function<void(int)> StartWorker;
    const auto RunWorker = [&](int Node) {
        for (int& Fd : ParentEnds) CloseFd(Fd);
        const std::vector<int> Mine = Subtree(Node, N);
        for (int S = 1; S <= N; ++S)
            if (std::find(Mine.begin(), Mine.end(), S) == Mine.end()) CloseFd(WorkerEnds[S - 1]);
        const int Fd = WorkerEnds[Node - 1];
        TellRefusedXmlAllocationsTo(Refusals.Of(Node - 1));
        std::string Hello;
        Put(Hello, 'P');
        Put(Hello, static_cast<std::int32_t>(::getpid()));
        if (!SendAll(Fd, Hello)) ::_exit(0);
        if (Node == 1) {
            // The queue is the parent's (a worker is handed its documents):
            // its room goes back with the blocks freed before, and no
            // worker forked from this one holds it.
            std::vector<TJob>().swap(FJobs);
        }
        // The documents' trees, and the worker's own small blocks, from a heap
        // of their own from here on (the first worker's, which the others
        // inherit): a block the process's heap hands out from a free block
        // among the pages shared with the parent writes that page, and so
        // copies it (the stylesheets compiled there took some 10 MB of
        // copies of a run of 6,400 small units for a few MB of their own).
        UseXmlHeapForCxxToo();
        if (Node == 1) {
            // Before the others are forked from it, which then share them.
            CompileSharedStylesheets(W);
            GiveBackFreePages();
        }
        // Each worker forked from here takes no block among those this one
        // holds or freed (see StartXmlHeapAfresh).
        if (!NodesForkedBy(Node, N).empty()) StartXmlHeapAfresh();
        for (int T : NodesForkedBy(Node, N)) {
            if (ForkSibling() == 0) StartWorker(T);
            // Forked or not, those sockets are not this worker's.
            CloseSubtree(T);
        }
        WorkerProcessMain(Fd, W);
    };
    StartWorker = [&](int Node) {
        // A worker does not outlive the run that started it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != Parent) ::_exit(0);
        // Nothing goes back up the stack it was forked from, which is the
        // parent's: a failure the worker cannot report ends it here.
        try {
            RunWorker(Node);
        } catch (const std::bad_alloc&) {
            ::_exit(kWorkerOutOfMemory);
        } catch (...) {
            ::_exit(kWorkerFailed);
        }
        ::_exit(0);
    };
    // Each worker starts with this process's heap in its resident set, the
    // pages of its free blocks too: those go back to the system first.
    GiveBackFreePages();
    try {
        for (int I = 0; I < N; ++I) {
            TChild C;
            C.Fd = ParentEnds[I];
            C.Refused = Refusals.Of(I);
            Children.push_back(std::move(C));
        }
        for (int T : NodesForkedBy(0, N)) {
            const pid_t Pid = ::fork();
            if (Pid == 0) StartWorker(T);
            CloseSubtree(T);
            if (Pid < 0) {
                // No worker there, nor below it.
                for (int S : Subtree(T, N)) CloseFd(Children[S - 1].Fd);
                continue;
            }
            Children[T - 1].Pid = Pid;
            // The workers start on their first documents, the heaviest,
            // while the next is forked (a fork of a large process takes a
            // while). One that has finished already answers and gets the
            // next: a worker forked early does not wait for the last fork.
            ReadReadyAnswers(Children);
            DispatchJobs(Children, 1);
        }
        if (std::none_of(Children.begin(), Children.end(), [](const TChild& C) { return C.Fd >= 0; })) return false;
        // What this process makes from here on, with the libraries and its
        // own small blocks (the search index made beside the workers), comes
        // from the documents' heap, as in the workers: a block the process's
        // heap hands out from a free block among the pages the workers share
        // writes that page, and so copies it (some 18 MB of a run of 6,400
        // small units).
        UseXmlHeapForCxxToo();
        {
            std::vector<TAbsElement*> Queued;
            Queued.reserve(FJobs.size());
            for (const TJob& Job : FJobs)
                if (Job.Obj != nullptr) Queued.push_back(Job.Obj);
            WorkersForked(std::move(Queued));
        }

        std::vector<pollfd> Polled;
        for (;;) {
            if (FRunStop->Take()) {
                FIsCancelled = true;
                throw ECancelled();
            }
            const std::size_t Share = (FJobs.size() - FNextJob) / Children.size();
            const bool AllHanded =
                DispatchJobs(Children, static_cast<int>(std::clamp(Share, kMinDocsInFlight, kMaxDocsInFlight)));
            Polled.clear();
            for (const TChild& C : Children)
                if (C.Fd >= 0 && (!C.Sent.empty() || !C.Started)) Polled.push_back({C.Fd, POLLIN, 0});
            if (Polled.empty()) {
                // Nothing queued, nothing being made and no worker still to
                // come: every document is done.
                if (AllHanded) break;
                // Every worker is waiting for the next document's file.
                FFilesAhead->WaitPassed(FNextJob - FFilesAheadFirst, std::chrono::milliseconds(50));
                continue;
            }
            // Awake now and then for the cancel flag, and soon when a worker
            // waits for the file of its next document.
            const timespec Wait{0, AllHanded ? 50'000'000L : 100'000L};
            const int Ready = ::ppoll(Polled.data(), Polled.size(), &Wait, nullptr);
            if (Ready < 0 && errno != EINTR) throw Exception(std::string("poll: ") + std::strerror(errno));
            for (const pollfd& P : Polled)
                if (P.revents != 0)
                    for (TChild& C : Children)
                        if (C.Fd == P.fd) ReadAnswers(C);
        }
    } catch (...) {
        // Its message is complete but for the count of documents, which the
        // other workers' documents under way still change: they are finished,
        // not cut, unless the run was stopped.
        FFailure = {};
        FFailure.Error = std::current_exception();
        FFailure.Complete = true;
        try {
            throw;
        } catch (const ECancelled&) {
            FIsCancelled = true;
            Kill = true;
        } catch (...) {
        }
    }
    if (!Kill) {
        // The documents the other workers have under way are finished and
        // counted; a worker that failed or ended says so again at once.
        for (TChild& C : Children)
            while (C.Fd >= 0 && !C.Sent.empty()) {
                try {
                    ReadAnswers(C);
                } catch (...) {
                    break;
                }
            }
    }
    // A worker still being forked says who it is (to be waited for, or
    // killed), or its socket ends: it was never made. (Forks left undone
    // after a failure leave their sockets to nobody.)
    for (int& Fd : WorkerEnds) CloseFd(Fd);
    for (TChild& C : Children)
        while (C.Fd >= 0 && !C.Started) {
            try {
                ReadAnswers(C);
            } catch (...) {
                break;
            }
        }
    if (FFailure.Error && FLastStylesheet.empty() && (FLastDone.Obj != nullptr || !FLastDone.FileName.empty())) {
        // The worker failed before an XSL pass of its own (a missing template
        // at its first document): the error file gets the stylesheet of the
        // last document made, as one thread would have left it.
        try {
            TQsTaggedDocProducer& P = W.Producer;
            const std::string* Template = &SelectTemplate(FLastDone.Obj, FLastDone.FileName);
            P.SetObj(FLastDone.Obj);
            P.DocPath = GetDocPath(FLastDone.Obj, FLastDone.FileName);
            P.SetOnTag([this](TTaggedDocProducer& S, const std::string& T, std::string& R) {
                DoPostTag(static_cast<TQsTaggedDocProducer&>(S), T, R);
            });
            P.SetDoc(Template);
            P.SetTagMark({});
            FLastStylesheet = P.GetContent();
            FLastStylesheetFrom = nullptr;
        } catch (...) {
            // No error file then; the message says the rest.
        }
    }
    // Closing the sockets tells the workers to end.
    for (TChild& C : Children) {
        if (C.Pid > 0 && Kill) ::kill(C.Pid, SIGKILL);
        if (C.Fd >= 0) ::close(C.Fd);
        C.Fd = -1;
    }
    for (TChild& C : Children) {
        if (C.Pid <= 0) continue;
        int Status = 0;
        while (::waitpid(C.Pid, &Status, 0) < 0 && errno == EINTR) {
        }
        const bool Clean = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
        if (!Clean && !Kill && !FFailure.Error) {
            FFailure = {};
            FFailure.Error = WorkerEnded(Status, {}, FlagSet(C.Refused));
            FFailure.Complete = true;
        }
    }
    // What the parent freed meanwhile (the search index it made beside the
    // workers) lies between blocks still in use, where the site's listing
    // and mark made at the end did not fit: given back, the run's end no
    // longer stands on top of it.
    GiveBackFreePages();
    return true;
}

}  // namespace orl
