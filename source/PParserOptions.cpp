/*
 * Resets and copies option records while each target keeps its existing switch list object, so
 * whoever shares that list sees the new content.
 */
#include "source/PParserOptions.h"

namespace orl {

void SetDefaultSwitches(TSwitchList& switches) {
    switches.Clear();
    for (std::string_view line : DefaultSwitchLines) switches.Add(line);
}

void TParserOptions::CreateSwitchList() { GlobSwitches = std::make_shared<TSwitchList>(); }

void TParserOptions::SetDefaults(bool resetMainSourcePath) {
    const std::string mainSourcePath = MainSourcePath;
    // Held aside because the assignment below overwrites the pointer too.
    std::shared_ptr<TSwitchList> switches = GlobSwitches ? GlobSwitches : std::make_shared<TSwitchList>();
    *this = TParserOptions();
    if (!resetMainSourcePath) MainSourcePath = mainSourcePath;
    GlobSwitches = std::move(switches);
    SetDefaultSwitches(*GlobSwitches);
}

void TParserOptions::CopyTo(TParserOptions& dest) const {
    std::shared_ptr<TSwitchList> destSwitches = dest.GlobSwitches ? dest.GlobSwitches : std::make_shared<TSwitchList>();
    // This copies the source's pointer as well; the next line puts dest's list back before it is
    // filled.
    dest = *this;
    dest.GlobSwitches = std::move(destSwitches);
    if (GlobSwitches) *dest.GlobSwitches = *GlobSwitches;
    else dest.GlobSwitches->Clear();
}

}  // namespace orl
