#pragma once
// Four-letter report codes of suppression markers.

#include <string_view>

#include "source/PReportGlobals.h"

namespace orl {

// The report of an upper-case four-letter code; prNone for any other text.
TZelReport ReportCodeToReportKind(std::string_view code);

}  // namespace orl
