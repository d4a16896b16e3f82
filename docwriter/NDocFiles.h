#pragma once
// The files of the documents. Every new file of a folder takes that folder's
// lock in the file system while it is entered: workers that each create
// their own documents spend a fifth of their time waiting for one another
// there. The files of the documents known before the first one is made are
// created ahead, in the order they are handed out, on a thread of their
// own; a document then opens a file that is already there.
//
// The workers are forked while that thread runs. A fork copies the locks of
// the heap as they are at that moment, and a thread takes them as it starts
// and as it ends (its own cache of blocks is handed back): the thread is
// running before the constructor returns and ends only in Finish, after the
// forks, having made no more than system calls in between.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orl {

// Writes a document under its exact path (no case-insensitive lookup, which
// would list the folder per document). A link of that name is replaced,
// never written through. Raises EFCreateError or EFileError naming the path.
void WriteDocument(const std::string& Path, const std::string& Bytes);

// Paths in one text, each ended by a NUL: ten thousand of them take a few
// allocations rather than one each.
class TDocumentPaths {
public:
    void Reserve(std::size_t Count, std::size_t Bytes) {
        FStarts.reserve(Count);
        FText.reserve(Bytes);
    }
    // Appends a path: Write appends its text to the string it is given.
    template <class TWrite>
    void Add(TWrite&& Write) {
        FStarts.push_back(FText.size());
        Write(FText);
        FText.push_back('\0');
    }
    std::size_t Count() const { return FStarts.size(); }
    const char* CStr(std::size_t I) const { return FText.data() + FStarts[I]; }
    std::string_view View(std::size_t I) const {
        const std::size_t End = I + 1 < FStarts.size() ? FStarts[I + 1] : FText.size();
        return std::string_view(FText).substr(FStarts[I], End - 1 - FStarts[I]);
    }

private:
    std::string FText;
    std::vector<std::size_t> FStarts;
};

class TDocumentFilesAhead {
public:
    // Starts creating the files of Paths, in that order (a file that exists
    // already is left as it is). Without a thread to be had nothing is made
    // ahead.
    explicit TDocumentFilesAhead(TDocumentPaths Paths);
    ~TDocumentFilesAhead();
    TDocumentFilesAhead(const TDocumentFilesAhead&) = delete;
    TDocumentFilesAhead& operator=(const TDocumentFilesAhead&) = delete;

    // Stops creating and waits for the thread.
    void Finish();
    // After Finish: removes the files made here that are not in Written
    // (sorted), documents never made because the run stopped or failed.
    void RemoveUnwritten(const std::vector<std::string>& Written);

private:
    void Run();

    TDocumentPaths FPaths;
    std::vector<char> FMade;  // per path: created here
    // Ints, for they are waited on directly (a futex, no lock of a table).
    std::atomic<int> FStarted{0};
    std::atomic<int> FStop{0};
    std::thread FThread;
};

}  // namespace orl
