#include "model/PAnalysisGlobals.h"

#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "source/AsciiText.h"
#include "source/PSourceTexts.h"


namespace orl {

TAnalysisGlobals::TAnalysisGlobals()
    : MultiStatements(TLocList::Create(10, 10)),
      SourceTexts(std::make_unique<TSourceTexts>()),
      FPools(std::make_unique<TObjectPools>(*this)) {
    FAllIds.Initialize();
}

int TAnalysisGlobals::ModuleIndexOf(const std::string& name) const {
    if (SrcModules == nullptr) return -1;
    for (int i = 0; i < SrcModules->Count(); ++i)
        if (ascii::SameText(SrcModules->ModuleName(i), name)) return i;
    return -1;
}

void TAnalysisGlobals::AddDuplicateLine(int moduleIndex, int line, int previousLine) {
    const TLoc loc = MakeLoc(moduleIndex, line);
    const TLoc prevLoc = MakeLoc(moduleIndex, previousLine);
    // Section of the duplicate-line check in the warnings report.
    constexpr TZelReportSection kDuplicateLinesSection = 47;
    if (SuppressedLines && (LocIsSuppressed(this, loc, prWarnings, kDuplicateLinesSection) ||
                            LocIsSuppressed(this, prevLoc, prWarnings, kDuplicateLinesSection)))
        return;
    DuplicateLines.push_back(TDuplicateLine{loc, prevLoc});
}

TAnalysisGlobals::~TAnalysisGlobals() {
    // Objects of later subsystems go first: their destructors may still read
    // the lists or the string tables.
    UisRefListCache.Reset();
    SrcModules.reset();
    IncludeFileCache.Reset();
    GuidObjs.clear();
    FormatCalls.Reset();
    ExprManager.Reset();
    DuplicateLines.clear();
    CloneCodeManager.Reset();
    NamespaceHandler.Reset();
    FAllIds.Finalize();
    // The elements last: everything above may still point at them.
    FPools.reset();
}

}  // namespace orl
