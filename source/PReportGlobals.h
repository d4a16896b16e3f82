#pragma once
// Report kinds and sections, named by the four-letter codes of suppression
// markers in comments and by the report checks of the model.

#include <cstdint>

namespace orl {

enum TZelReport : uint8_t {
    prNone, prContents, prStatus, prStrongWarnings, prWarnings, prOptimization, prMemory,
    prReduction, prConvention, prInconsistentCase, prPrefix, prNextGen, prTotals,
    prModuleTotals, prComplexity, prOOMetrics, prModules, prIdentifiers, prDupIdentifiers,
    prSimilarity, prException, prLiteralStringsNumbers, prSubProgramIndex, prBinding, prClone,
    prThirdParty, prMostCalled, prCallTree, prReverseCallTree, prCallIndex, prBriefCrossRef,
    prCrossRef, prUsedOutside, prSubProgParams, prUses, prCondSymbols, prDirectives, prTodo,
    prModuleCallTree, prHelp, prSearchedStrings, prMapFile, prClassIndex, prClassSummary,
    prClassHier, prClassOutsideField, prControlIndex, prControlAlignment, prControlSize,
    prControlTabOrder, prControlWarnings, prPropertyValue, prMissingProperty, prForm,
    prEvents, prmWarnings, prmOptimization, prmReduction, prmUses
};
inline constexpr int ZelReportCount = 59;

// Section number within a report, 0..64 (0 = every section in suppression markers).
using TZelReportSection = uint8_t;

// Which elements a report section applies to: three 64-bit masks, bit n = 2^n.
struct TElemReportFilter {
    uint64_t ElemKinds = 0;
    uint64_t Required = 0;
    uint64_t Excluded = 0;
};

}  // namespace orl
