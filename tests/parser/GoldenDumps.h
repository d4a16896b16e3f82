#pragma once
// Dumps the golden runner (GoldenTest.cpp) compares fixtures with, besides
// the model dump of the harness (ParserHarness.h). Each runs the fixture's
// sources in a fresh state and returns the text its "#### expected" section
// must hold; the fixture's target is known.

#include <string>

#include "tests/parser/GoldenFixture.h"

namespace orl::testing_parser {

// The statement structures, findings and code paths (PStatementsTest.cpp).
std::string StatementsDump(const TGoldenFixture& Fixture);
// The object trees of form files read against a small set of classes
// (PDfmParsTest.cpp).
std::string FormFilesDump(const TGoldenFixture& Fixture);

}  // namespace orl::testing_parser
