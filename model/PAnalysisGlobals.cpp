#include "model/PAnalysisGlobals.h"

#include <algorithm>

#include "foundation/AsciiCase.h"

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

void TAnalysisGlobals::AddSortedUnique(std::vector<std::string>& list, const std::string& s) {
    auto less = [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; };
    auto it = std::lower_bound(list.begin(), list.end(), s, less);
    if (it != list.end() && CompareTextAscii(*it, s) == 0) return;
    list.insert(it, s);
}

}  // namespace orl
