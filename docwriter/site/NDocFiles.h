#pragma once
// The files of the documents. Every new file of a folder takes that folder's
// lock in the file system while it is entered: workers that each create
// their own documents spend a fifth of their time waiting for one another
// there, and on a busy folder a file then takes three times as long as one
// made alone. So one thread of its own makes them all, ahead of the
// documents, and a document then opens a file that is already there:
//  - in a rerun, while the parse runs, the files of the numbers the old
//    site has files of: ids are given in the order the export visits the
//    records, so a rerun's are nearly all its last run's;
//  - while the export runs, the files named by the ids as it gives them out
//    (nearly every id of a record is a document's), in the order given;
//  - once the documents' queue is known, those of its files still to make,
//    in the order they are handed out. A document is handed out only once
//    its file is made (see Passed).
// Files made here that no document was written into are removed at the end.
//
// The workers are forked while that thread runs. A fork copies the locks of
// the heap as they are at that moment, and a thread takes them as it starts
// and as it ends (its own cache of blocks is handed back), and while it
// makes files by id: the thread is running before the constructor returns,
// has left that part before MakeJobFiles returns, and ends only in Finish,
// after the forks, having made no more than system calls in between.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <sys/types.h>
#include <string_view>
#include <thread>
#include <vector>

namespace orl {

// Writes a document under its exact path (no case-insensitive lookup, which
// would list the folder per document). A link of that name is replaced,
// never written through. Raises EFCreateError or EFileError naming the path.
void WriteDocument(const std::string& Path, const std::string& Bytes);
// The same for a document in parts, written one after the other: the
// texts of Parts, then Last.
void WriteDocument(const std::string& Path, const std::vector<std::string>& Parts, std::string_view Last);
void WriteDocument(const std::string& Path, std::span<const std::string_view> Parts);

// A document's file written part by part as WriteDocument writes it: opened
// (or made) by the constructor, cut to what was written by Finish, which
// raises what writing met. Left unfinished, its file is closed as it is.
class TDocumentFile {
public:
    explicit TDocumentFile(const std::string& Path);
    ~TDocumentFile();
    TDocumentFile(const TDocumentFile&) = delete;
    TDocumentFile& operator=(const TDocumentFile&) = delete;
    void Write(std::string_view Bytes);
    void Finish();

private:
    std::string FPath;
    int FFd = -1;
    off_t FOldSize = 0;
    std::size_t FSize = 0;
    int FError = 0;
};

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

class TElementIds;

class TDocumentFilesAhead {
public:
    // Starts creating the files of Paths, in that order (a file that exists
    // already is left as it is; an empty path stands for none). Without a
    // thread to be had nothing is made ahead.
    explicit TDocumentFilesAhead(TDocumentPaths Paths);
    // Starts creating, in Folder, the file "<id>.<Extension>" of every id
    // Ids gives from now on, as it gives them; MakeJobFiles then goes on
    // with the queue. Ids must outlive this object.
    TDocumentFilesAhead(const std::string& Folder, std::string Extension, const TElementIds& Ids);
    // Starts creating, in Folder, the file "<id>.<Extension>" of every
    // number that OldSite (a folder open; it is only looked at) has such a
    // file of, gaps of a few numbers included, before any id is given;
    // TakeIds then goes on with the ids as they are given.
    TDocumentFilesAhead(const std::string& Folder, std::string Extension, int OldSite);
    // Finishes; without RemoveUnwritten, removes the files made here that
    // are still empty.
    ~TDocumentFilesAhead();
    TDocumentFilesAhead(const TDocumentFilesAhead&) = delete;
    TDocumentFilesAhead& operator=(const TDocumentFilesAhead&) = delete;

    // The ids, once the export starts giving them (for an object made
    // with an old site; once). Ids must outlive this object.
    void TakeIds(const TElementIds& Ids);
    // No id given from now on gets a file by its number (the ids of the
    // elements that documents only link to).
    void StopTakingIds();
    // The documents' queue: path I is the file of job I, Numbers[I] the
    // number of its element's id (0: none, or given while the documents are
    // made). Files made by id are not made again. Once only.
    void MakeJobFiles(TDocumentPaths Paths, std::vector<std::uint32_t> Numbers);
    bool HasJobFiles() const { return FJobsGiven; }

    // Whether the thread is done with path I (made it, found it there or
    // failed): a document whose file is not made ahead may create it itself.
    // True for every path once the thread has ended or when there is none.
    bool Passed(std::size_t I) const { return I < FPassed.load(std::memory_order_acquire); }
    // Waits until path I is passed or Timeout has gone by.
    void WaitPassed(std::size_t I, std::chrono::microseconds Timeout) const;

    // With an old site, before TakeIds: whether the thread has made the
    // files of the old site's numbers and waits for the ids, making none
    // past them by guess (tests wait for it before they look).
    bool GuessDone() const { return FGuessDone.load(std::memory_order_acquire) != 0; }

    // Stops creating and waits for the thread.
    void Finish();
    // After Finish: removes the files made here that are not in Written
    // (sorted paths), documents never made because the run stopped or
    // failed, and ids no document was made for.
    void RemoveUnwritten(const std::vector<std::string_view>& Written);
    // After Finish, when every document of the queue was written (a step
    // that ended well): removes the files made by id for ids that got no
    // document, those that no document of the queue took and that are still
    // empty and not in Written (sorted paths). Far less work than
    // RemoveUnwritten, which looks up every file made.
    void RemoveUntaken(const std::vector<std::string_view>& Written);

private:
    void RemoveUnwritten(const std::vector<std::string_view>& Written, bool OnlyEmpty);
    void Start(const std::string& Folder);
    void Run();
    void MakeFilesByNumber();
    // The files of the jobs given, those not made by number.
    void MakeJobFiles();
    // The name of id Number's file.
    void NameByNumber(std::uint32_t Number, std::string& Out) const;

    // The last number of 1, 2 ... that the old site has a plain file of,
    // before GapEndingGuess numbers in a row without one, and no further
    // than MostGuessed; 0 for none.
    std::uint32_t OldSiteLastNumber(std::uint32_t GapEndingGuess, std::uint32_t MostGuessed) const;

    // By id: the folder (-1: none), the extension, the old site (-1: none,
    // owned) and the ids (null until given).
    int FFolder = -1;
    std::string FFolderPath;  // ends with "/"
    std::string FExtension;
    int FOldSite = -1;
    std::atomic<const TElementIds*> FIds{nullptr};
    // Set once the ids are given or the thread is to stop: woken from its
    // wait for them.
    std::atomic<int> FIdsOrStop{0};
    std::vector<char> FMadeByNumber;  // index = number - 1
    // The numbers the thread is done with (1 .. this); the last number it
    // takes (no limit until StopTakingIds).
    std::atomic<std::uint32_t> FNumbersDone{0};
    std::atomic<std::uint32_t> FNumberLimit{UINT32_MAX};
    std::atomic<int> FGuessDone{0};

    TDocumentPaths FPaths;
    std::vector<std::uint32_t> FNumbers;
    std::vector<char> FMade;  // per path: created here
    bool FJobsGiven = false;
    bool FRemoved = false;
    // Ints, for they are waited on directly (a futex, no lock of a table).
    std::atomic<int> FStarted{0};
    std::atomic<int> FJobsReady{0};
    std::atomic<int> FOnJobs{0};  // the thread has left the files by id
    std::atomic<int> FStop{0};
    // The paths the thread is done with, those before this index.
    std::atomic<std::size_t> FPassed{0};
    std::thread FThread;
};

}  // namespace orl
