#pragma once
// Acts on a folder at the moment an entry appears in it (inotify): a test
// that swaps a folder or kills a run then catches it at that moment, on the
// event, whatever the load of the machine.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace orl::test {

// Watches Folder and, the first time an entry that Wanted accepts is made
// there, calls Act with its name: on the event, not after a pause, so that
// the run is caught at that moment whatever the load of the machine.
class TOnEntryMade {
public:
    TOnEntryMade(const std::string& Folder, std::function<bool(const std::string&)> Wanted,
                  std::function<void(const std::string&)> Act)
        : FWanted(std::move(Wanted)), FAct(std::move(Act)) {
        FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FFd >= 0 && inotify_add_watch(FFd, Folder.c_str(), IN_CREATE | IN_MOVED_TO) >= 0)
            FThread = std::thread([this] { Watch(); });
    }
    ~TOnEntryMade() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FFd >= 0) close(FFd);
    }
    bool Watching() const { return FThread.joinable(); }
    bool Acted() const { return FActed; }

private:
    void Watch() {
        alignas(inotify_event) char buffer[8192];
        while (!FStop && !FActed) {
            pollfd p{FFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;  // the timeout only looks at FStop again
            const ssize_t n = read(FFd, buffer, sizeof buffer);
            for (ssize_t at = 0; n > 0 && at < n && !FActed;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                if (FWanted(name)) {
                    FAct(name);
                    FActed = true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    int FFd = -1;
    std::function<bool(const std::string&)> FWanted;
    std::function<void(const std::string&)> FAct;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FActed{false};
    std::thread FThread;
};

}  // namespace orl::test
