#pragma once
// Pages as a reader's browser shows them: headless Chromium renders a page
// with a fresh profile, scripts running as in a browser.

#include <cstdlib>
#include <string>

#include "foundation/Virelan.FileUtils.h"

namespace orl::test {

// The Chromium program on the path; empty when none is installed.
inline std::string Browser() {
    for (const char* Name : {"chromium", "chromium-browser"}) {
        const std::string Probe = std::string("command -v ") + Name + " >/dev/null 2>&1";
        if (std::system(Probe.c_str()) == 0) return Name;
    }
    return {};
}

struct TRendered {
    int Status = -1;  // of the browser; 0 when it rendered the page
    std::string Dom;  // after the scripts ran
    std::string Log;  // what the page wrote on the console, among the rest
};

// Renders Page (a file) with Browser; its files go to the folder Work.
// Flags go to the browser as they stand (a window size; a virtual time
// budget, within which the page's later loads, timers and a navigation it
// starts run to their end before the page is dumped).
inline TRendered Render(const std::string& Browser, const std::string& Page, const std::string& Work,
                        const std::string& Flags = "") {
    static int Count = 0;
    const std::string Tag = Work + "/r" + std::to_string(++Count);
    const std::string Command = "timeout 120 " + Browser +
                                " --headless --no-sandbox --disable-gpu --disable-background-networking"
                                " --disable-component-update --disable-sync --no-first-run"
                                " --user-data-dir=" + Tag + "_profile --enable-logging=stderr --v=0 " + Flags +
                                " --dump-dom 'file://" + Page + "' > " + Tag + ".dom 2> " + Tag + ".log";
    TRendered R;
    R.Status = std::system(Command.c_str());
    R.Dom = ReadFileBytes(Tag + ".dom");
    R.Log = ReadFileBytes(Tag + ".log");
    return R;
}

}  // namespace orl::test
