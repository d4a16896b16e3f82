#pragma once
// A canonical text dump of a finished project run: every module's processed
// lines (text, status, origin, comments) and every element of the run's
// identifier lists with its references. Two runs that must give the same
// result give the same dump, so a speed change can be checked on a whole
// real project and not only on the test fixtures.

#include <ostream>

namespace orl {

class TRunResult;

void WriteProjectDump(const TRunResult& Run, std::ostream& Out);

}  // namespace orl
