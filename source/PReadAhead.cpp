#include "source/PReadAhead.h"

#include <system_error>

#include "source/PIncludeFileCache.h"

namespace orl {

namespace {

// What a text holds of the heap, near enough to bound what waits unread.
std::size_t BytesOf(const TLoadedText& Text) {
    std::size_t Bytes = Text.Lines.size() * (sizeof(std::string_view) + sizeof(TLoadedText::TLineFacts));
    for (const std::string_view Line : Text.Lines) Bytes += Line.size() + 1;
    return Bytes;
}

}  // namespace

TSourceReadAhead::TSourceReadAhead(TReader Read, std::size_t MaxBytesAhead)
    : FRead(std::move(Read)), FMaxBytesAhead(MaxBytesAhead) {
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Every file is read by the parse itself.
    }
}

TSourceReadAhead::~TSourceReadAhead() {
    {
        const std::lock_guard<std::mutex> Guard(FLock);
        FStop = true;
    }
    FWork.notify_all();
    if (FThread.joinable()) FThread.join();
}

void TSourceReadAhead::Queue(const std::vector<std::string>& Paths) {
    if (!FThread.joinable()) return;
    bool Added = false;
    {
        const std::lock_guard<std::mutex> Guard(FLock);
        // Front to back in the order given: the last given is pushed first.
        for (auto It = Paths.rbegin(); It != Paths.rend(); ++It)
            if (FEntries.try_emplace(*It).second) {
                FQueue.push_front(*It);
                Added = true;
            }
    }
    // Waking a thread that sleeps is a system call on the parse's own time:
    // only when there is something new for it.
    if (Added) FWork.notify_one();
}

std::shared_ptr<TLoadedText> TSourceReadAhead::Take(const std::string& Path) {
    std::unique_lock<std::mutex> Guard(FLock);
    const auto It = FEntries.find(Path);
    if (It == FEntries.end()) return nullptr;
    TEntry& Entry = It->second;
    // One not started is read by the caller now rather than waited for.
    if (Entry.State == TState::Queued) Entry.State = TState::Taken;
    FTextReady.wait(Guard, [&Entry] { return Entry.State != TState::Reading; });
    if (Entry.State != TState::Done) return nullptr;
    Entry.State = TState::Taken;
    // The thread waits for room only when the texts it holds reached the
    // bound; otherwise it is reading, or has nothing queued.
    const bool WasFull = FBytesHeld >= FMaxBytesAhead;
    FBytesHeld -= Entry.Bytes;
    const bool RoomMade = WasFull && FBytesHeld < FMaxBytesAhead && !FQueue.empty();
    std::shared_ptr<TLoadedText> Text = std::move(Entry.Text);
    Guard.unlock();
    if (RoomMade) FWork.notify_one();
    return Text;
}

int TSourceReadAhead::NumRead() const {
    const std::lock_guard<std::mutex> Guard(FLock);
    return FNumRead;
}

bool TSourceReadAhead::WaitsForRoomWithin(std::chrono::milliseconds Limit) {
    std::unique_lock<std::mutex> Guard(FLock);
    return FTextReady.wait_for(Guard, Limit, [this] { return FWaitingForRoom; });
}

void TSourceReadAhead::Run() {
    std::unique_lock<std::mutex> Guard(FLock);
    for (;;) {
        while (!FStop && (FQueue.empty() || FBytesHeld >= FMaxBytesAhead)) {
            // Paths wait while what is held fills the bound: the parse has to take some first.
            FWaitingForRoom = !FQueue.empty();
            if (FWaitingForRoom) FTextReady.notify_all();
            FWork.wait(Guard);
        }
        FWaitingForRoom = false;
        if (FStop) return;
        const std::string Path = std::move(FQueue.front());
        FQueue.pop_front();
        TEntry& Entry = FEntries[Path];  // entries are never erased: the reference stays valid
        if (Entry.State != TState::Queued) continue;  // taken before it was read
        Entry.State = TState::Reading;
        Guard.unlock();
        std::shared_ptr<TLoadedText> Text;
        try {
            Text = FRead(Path);
        } catch (...) {
            // The parse reads it again and meets the failure itself.
        }
        const std::size_t Bytes = Text ? BytesOf(*Text) : 0;
        Guard.lock();
        Entry.Text = std::move(Text);
        Entry.State = Entry.Text ? TState::Done : TState::Taken;
        Entry.Bytes = Bytes;
        FBytesHeld += Bytes;
        if (Entry.Text) ++FNumRead;
        FTextReady.notify_all();
    }
}

}  // namespace orl
