#pragma once
// A run that memory runs out for says so, with what it was doing, as one of
// its own reports: never the bare name of the allocator's exception.

#include <new>
#include <string>
#include <utility>

#include "foundation/Exceptions.h"

namespace orl {

// The whole sentence: that memory ran out while the run was doing What
// ("reading /src/Big.pas"), that it stops, and the limit of the process's
// memory when one is set (ulimit -v).
std::string OutOfMemoryMessage(const std::string& What);

// The whole sentence for a thread the system would not start (EAGAIN): the
// limit of processes and threads of the user (ulimit -u) when one is set and
// memory is not what is short (the room of a thread's stack can still be
// had); else OutOfMemoryMessage("starting a thread").
std::string ThreadNotStartedMessage();

// The limit of processes and threads of this process's user (ulimit -u), and
// whether it holds for this process (it does not for root); false when none
// is set.
bool ProcessLimitApplies(unsigned long long& Limit);

// Whether the room of a thread's stack (as the process starts its threads)
// can be had now: when it can, a thread refused was not refused for memory.
bool ThreadStackRoomFree();

// Gives the heap back the room set aside as the program started for the
// report of memory running out, and says whether it did (it does so once):
// what the report is made of can then be had while the memory the run holds
// is not freed yet. OutOfMemoryMessage does so when it could not make its
// sentence otherwise.
bool GiveBackRoomForTheReport();

// Memory so short that not even an exception can be made (the allocator's
// reserve for them could not be set aside as the program started), or a
// std::bad_alloc of the program's first steps, before its handlers, ends the
// process through std::terminate: from then on that says memory ran out, as
// OutOfMemoryMessage does, and exits with ExitCode, without allocating. Any
// other call of std::terminate goes on to the handler it replaced.
void SayOutOfMemoryAtTermination(int ExitCode);

// The run's report of it, passed on as it is by the handlers that add where
// a failure came from (the file is named in it already).
class EOutOfMemory : public EOwnHandledError {
public:
    explicit EOutOfMemory(const std::string& What) : EOwnHandledError(OutOfMemoryMessage(What)) {}
    // The report as another process of the run made it.
    static EOutOfMemory Said(const std::string& Message) { return EOutOfMemory(Message, 0); }

private:
    EOutOfMemory(const std::string& Message, int) : EOwnHandledError(Message) {}
};

// Calls Step; when memory runs out in it, raises EOutOfMemory(What()). What
// is only called then.
template <class TStep, class TWhat>
decltype(auto) SayingOutOfMemory(TStep&& Step, TWhat&& What) {
    try {
        return std::forward<TStep>(Step)();
    } catch (const std::bad_alloc&) {
        // What names may take more than memory still has.
        GiveBackRoomForTheReport();
        throw EOutOfMemory(What());
    }
}

}  // namespace orl
