#include "model/PAnalysisGlobals.h"


namespace orl {

TAnalysisGlobals* AnalysisGlobals = nullptr;

TAnalysisGlobals::TAnalysisGlobals()
    : MultiStatements(TLocList::Create(10, 10)),
      FStringTable(std::make_unique<TStringTable>(false)),
      FStringTableCS(std::make_unique<TStringTable>(true)) {
    FAllIds.Initialize();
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
}

}  // namespace orl
