#pragma once
// Whether an element is subject to a report section: the suppression test of
// the declaration line, then the section's element filter.

#include "source/PReportGlobals.h"

namespace orl {

class TAbsElement;

// The filter of a report section; false when the section has none.
bool ReportFilterOf(TZelReport report, TZelReportSection section, TElemReportFilter& filter);
bool ElemPassesReportFilter(const TAbsElement* elem, TZelReport report, TZelReportSection section);
bool ElemMatchesFilter(const TAbsElement* elem, const TElemReportFilter& filter);

}  // namespace orl
