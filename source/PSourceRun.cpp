#include "source/PSourceRun.h"

#include "source/PKeyword.h"

namespace orl {

TSourceRun::TSourceRun()
    // The names: room for the predefined ones (over 2,000), so that a small
    // run's index does not grow while they are entered. The texts of
    // constants: a few of them are predefined; the index grows with the
    // run's own.
    : FStringTable(std::make_unique<TStringTable>(false, 4096)),
      FStringTableCS(std::make_unique<TStringTable>(true, 128)),
      FKeywords(&kNoKeywordSet) {}

TSourceRun::~TSourceRun() = default;

int TSourceRun::ModuleIndexOf(const std::string&) const { return -1; }

void TSourceRun::AddDuplicateLine(int, int, int) {}

}  // namespace orl
