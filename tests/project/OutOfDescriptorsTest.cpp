// A run the system refuses a descriptor is told what it could not open and
// why, never that the file or folder is at fault; one refused the memory for
// it says that memory ran out, as the run says it anywhere else.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "foundation/StopState.h"
#include "project/OutOfDescriptors.h"

namespace orl {
namespace {

TEST(OutOfDescriptors, EachShortageIsSaidAsTheSystemsNotTheFolders) {
    // Said of a run before its point of no return, whatever an earlier run
    // of this process left.
    ResetStopState();
    struct TCase {
        int Error;
        bool Shortage;
        const char* Start;  // how the sentence starts, for a shortage
    };
    for (const TCase& C : {
             TCase{EMFILE, true, "Too many open files: the run could not open the output folder /out/Run and stops; "
                                 "nothing of the site was changed"},
             TCase{ENFILE, true, "Too many open files in system: the run could not open the output folder /out/Run "
                                 "and stops; nothing of the site was changed (the system has as many files open"},
             // A folder's listing, a mark read: memory, not descriptors.
             TCase{ENOMEM, true, "Out of memory: the run ran out of memory while opening the output folder /out/Run "
                                 "and stops; nothing of the site was changed"},
             TCase{EACCES, false, ""},
             TCase{ENOENT, false, ""},
         }) {
        SCOPED_TRACE(C.Error);
        EXPECT_EQ(IsOutOfDescriptors(C.Error), C.Shortage);
        if (!C.Shortage) continue;
        const std::string Said = OutOfDescriptorsMessage(C.Error, "the output folder /out/Run");
        EXPECT_EQ(Said.rfind(C.Start, 0), 0u) << Said;
    }
}

}  // namespace
}  // namespace orl
