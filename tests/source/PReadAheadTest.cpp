// Module files read ahead of the parse: read in the order the parse will ask
// for them, each given once, never one the parse took first, within the
// bound of what may wait unread; a failure is left to the parse.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "source/PIncludeFileCache.h"
#include "source/PReadAhead.h"

namespace orl {
namespace {

// A reader that records what it reads, and holds a path while told to.
class TFakeFiles {
public:
    TSourceReadAhead::TReader Reader() {
        return [this](const std::string& Path) {
            std::unique_lock<std::mutex> Guard(FLock);
            FOrder.push_back(Path);
            FChanged.notify_all();
            FChanged.wait(Guard, [&] { return Path != FHeld; });
            if (Path.rfind("bad", 0) == 0) throw std::runtime_error("cannot read " + Path);
            auto Text = std::make_shared<TLoadedText>();
            Text->SetText("text of " + Path + "\n");
            return Text;
        };
    }
    void Hold(const std::string& Path) {
        const std::lock_guard<std::mutex> Guard(FLock);
        FHeld = Path;
    }
    void Release() {
        const std::lock_guard<std::mutex> Guard(FLock);
        FHeld.clear();
        FChanged.notify_all();
    }
    // Waits until Path is being read (or was).
    bool WaitReading(const std::string& Path) {
        std::unique_lock<std::mutex> Guard(FLock);
        return FChanged.wait_for(Guard, std::chrono::seconds(10), [&] {
            for (const std::string& P : FOrder)
                if (P == Path) return true;
            return false;
        });
    }
    std::vector<std::string> Order() {
        const std::lock_guard<std::mutex> Guard(FLock);
        return FOrder;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::string FHeld;
    std::vector<std::string> FOrder;
};

std::string TextOf(const std::shared_ptr<TLoadedText>& Text) {
    return Text && !Text->Lines.empty() ? std::string(Text->Lines[0]) : std::string("(none)");
}

TEST(SourceReadAhead, ReadsTheLastQueuedFirstAndGivesEachTextOnce) {
    TFakeFiles Files;
    std::vector<std::string> Order;
    {
        TSourceReadAhead Ahead(Files.Reader());
        Files.Hold("a");
        Ahead.Queue({"a", "b"});
        ASSERT_TRUE(Files.WaitReading("a"));
        // The units the first names come before its own next unit; a path
        // queued already keeps its place.
        Ahead.Queue({"c", "d", "b"});
        Files.Release();
        // Each taken once it is being read: a path not started yet would be
        // left to the caller (next test).
        for (const char* P : {"a", "c", "d", "b"}) {
            ASSERT_TRUE(Files.WaitReading(P)) << P;
            EXPECT_EQ(TextOf(Ahead.Take(P)), std::string("text of ") + P);
        }
        EXPECT_EQ(Ahead.Take("a"), nullptr) << "given twice";
        EXPECT_EQ(Ahead.Take("never queued"), nullptr);
        EXPECT_EQ(Ahead.NumRead(), 4);
        Order = Files.Order();
    }
    EXPECT_EQ(Order, (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST(SourceReadAhead, APathTakenBeforeItsTurnIsLeftToTheCaller) {
    TFakeFiles Files;
    {
        TSourceReadAhead Ahead(Files.Reader());
        Files.Hold("a");
        Ahead.Queue({"a", "b", "c"});
        ASSERT_TRUE(Files.WaitReading("a"));
        EXPECT_EQ(Ahead.Take("b"), nullptr);  // at once: not waited for
        Files.Release();
        EXPECT_EQ(TextOf(Ahead.Take("a")), "text of a");  // waited for while being read
        ASSERT_TRUE(Files.WaitReading("c"));
        EXPECT_EQ(TextOf(Ahead.Take("c")), "text of c");
    }
    EXPECT_EQ(Files.Order(), (std::vector<std::string>{"a", "c"}));
}

TEST(SourceReadAhead, AFailedReadIsLeftToTheCaller) {
    TFakeFiles Files;
    TSourceReadAhead Ahead(Files.Reader());
    Ahead.Queue({"bad.pas", "good.pas"});
    ASSERT_TRUE(Files.WaitReading("good.pas"));  // past the failure
    EXPECT_EQ(Ahead.Take("bad.pas"), nullptr);
    EXPECT_EQ(TextOf(Ahead.Take("good.pas")), "text of good.pas");
    EXPECT_EQ(Ahead.NumRead(), 1);
}

TEST(SourceReadAhead, WaitsForTheParseOnceItHoldsItsBound) {
    TFakeFiles Files;
    TSourceReadAhead Ahead(Files.Reader(), 1);  // any text fills it
    Ahead.Queue({"a", "b"});
    ASSERT_TRUE(Files.WaitReading("a"));
    // With "b" queued, the thread waits for the parse instead of reading it.
    ASSERT_TRUE(Ahead.WaitsForRoomWithin(std::chrono::seconds(10)));
    EXPECT_EQ(Files.Order(), std::vector<std::string>{"a"});
    EXPECT_EQ(TextOf(Ahead.Take("a")), "text of a");
    ASSERT_TRUE(Files.WaitReading("b"));
    EXPECT_EQ(TextOf(Ahead.Take("b")), "text of b");
}

TEST(SourceReadAhead, EndsWithPathsUnreadAndTextsNotTaken) {
    TFakeFiles Files;
    auto Ahead = std::make_unique<TSourceReadAhead>(Files.Reader(), 1);
    Ahead->Queue({"a", "b", "c"});
    ASSERT_TRUE(Files.WaitReading("a"));
    Ahead.reset();  // returns: the thread ends with a text held and two paths queued
    EXPECT_EQ(Files.Order(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace orl
