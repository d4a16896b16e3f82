#include "source/PSourceRun.h"

#include "source/PKeyword.h"

namespace orl {

TSourceRun::TSourceRun()
    : FStringTable(std::make_unique<TStringTable>(false)),
      FStringTableCS(std::make_unique<TStringTable>(true)),
      FKeywords(&kNoKeywordSet) {}

TSourceRun::~TSourceRun() = default;

int TSourceRun::ModuleIndexOf(const std::string&) const { return -1; }

void TSourceRun::AddDuplicateLine(int, int, int) {}

}  // namespace orl
