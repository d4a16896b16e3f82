/*
 * Turns the four-letter code of a suppression marker into a report kind by searching a constant
 * table from the top. A miss is an ordinary result and comes back as prNone, so callers test for
 * that value.
 */
#include "source/PReportUtils.h"

namespace orl {

namespace {
struct TReportCode {
    const char* Code;
    TZelReport Report;
};
// The first match wins, so codes must stay unique: a second row with the same code would never be
// reached. Related codes name separate kinds, as WARN gives prWarnings and MWAR gives prmWarnings.
constexpr TReportCode ReportCodes[] = {
    {"STWA", prStrongWarnings}, {"WARN", prWarnings}, {"OPTI", prOptimization}, {"MEMO", prMemory},
    {"REDU", prReduction}, {"CONV", prConvention}, {"INCA", prInconsistentCase}, {"PREF", prPrefix},
    {"NEXT", prNextGen}, {"TOTA", prTotals}, {"MTOT", prModuleTotals}, {"COMP", prComplexity},
    {"OOME", prOOMetrics}, {"MODU", prModules}, {"IDEN", prIdentifiers}, {"DUPI", prDupIdentifiers},
    {"SIMI", prSimilarity}, {"EXCP", prException}, {"LSTR", prLiteralStringsNumbers}, {"SUBI", prSubProgramIndex},
    {"BIND", prBinding}, {"CLON", prClone}, {"THPA", prThirdParty}, {"MOCA", prMostCalled},
    {"CTRE", prCallTree}, {"RCTR", prReverseCallTree}, {"CIND", prCallIndex}, {"BXRE", prBriefCrossRef},
    {"XREF", prCrossRef}, {"UOUT", prUsedOutside}, {"SUBP", prSubProgParams}, {"USES", prUses},
    {"COND", prCondSymbols}, {"DIRE", prDirectives}, {"TODO", prTodo}, {"MCTR", prModuleCallTree},
    {"HELP", prHelp}, {"SEAR", prSearchedStrings}, {"MAPF", prMapFile}, {"CLIX", prClassIndex},
    {"CLSU", prClassSummary}, {"CLHI", prClassHier}, {"CLOF", prClassOutsideField}, {"COIN", prControlIndex},
    {"COAL", prControlAlignment}, {"COSI", prControlSize}, {"COTA", prControlTabOrder}, {"COWA", prControlWarnings},
    {"PRVA", prPropertyValue}, {"MIPR", prMissingProperty}, {"FORM", prForm}, {"EVEN", prEvents},
    {"MWAR", prmWarnings}, {"MOPT", prmOptimization}, {"MRED", prmReduction}, {"MUSE", prmUses},
    {"CONT", prContents}, {"STAT", prStatus},
};
}  // namespace

TZelReport ReportCodeToReportKind(std::string_view code) {
    // The comparison covers case and length, so "WARN" matches while "warn" and "WARNS" run
    // through the whole table and fall out below.
    for (const TReportCode& c : ReportCodes)
        if (code == c.Code) return c.Report;
    return prNone;
}

}  // namespace orl
