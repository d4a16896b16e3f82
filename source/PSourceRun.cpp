#include "source/PSourceRun.h"

namespace orl {

TSourceRun* SourceRun = nullptr;

TSourceRun::TSourceRun()
    : FStringTable(std::make_unique<TStringTable>(false)), FStringTableCS(std::make_unique<TStringTable>(true)) {}

TSourceRun::~TSourceRun() = default;

TRunParts& DetachedRunParts() {
    static TRunParts parts;
    return parts;
}

}  // namespace orl
