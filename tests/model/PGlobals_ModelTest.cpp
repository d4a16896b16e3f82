/*
 * Checks two contracts of the model's basic types: the fixed numeric value of selected
 * enumerators, and the behaviour of the element flag set. The first two tests compare ordinals
 * with literal numbers and with parameter mode characters. The last one drives a single flag set
 * through group writes and direct writes, so each expectation there depends on the flags left by
 * the steps before it.
 */
#include "model/PGlobals_Model.h"

#include <gtest/gtest.h>

#include "model/PCodElem_Flags.h"
#include "model/PSrcLoc.h"
#include "source/PReportGlobals.h"

namespace orl {
namespace {

// The ordinals are a data format shared with the predefined tables.
TEST(ModelEnumerations, OrdinalsThatTablesAndReportsRelyOn) {
    struct Case {
        int Actual;
        int Expected;
        const char* What;
    };
    // The flag count is one more than the ordinal of efPossiblyUsed, 89 after 88, so a flag added
    // at the end breaks that row even when the listed ordinals stay as they were.
    const Case cases[] = {
        {efDeclared, 10, "efDeclared"},
        {efIntrinsic, 11, "efIntrinsic"},
        {efPredefined, 12, "efPredefined"},
        {efSystem_Scope, 25, "efSystem_Scope"},
        {efLocal_Scope, 28, "efLocal_Scope"},
        {efPrivate_Member, 29, "efPrivate_Member"},
        {efProtected_Member, 31, "efProtected_Member"},
        {efPublic_Member, 33, "efPublic_Member"},
        {efPubOrPub_Member, 36, "efPubOrPub_Member"},
        {efValue_Param, 46, "efValue_Param"},
        {efUntypedOut_Param, 52, "efUntypedOut_Param"},
        {efDefault_Param, 55, "efDefault_Param"},
        {efHasField, 67, "efHasField"},
        {efPossiblyUsed, 88, "efPossiblyUsed"},
        {ElementFlagsCount, 89, "flag count"},
        {pdOverload, 37, "pdOverload"},
        {pdWriteonly, 60, "pdWriteonly"},
        {ktWordBool, 49, "ktWordBool"},
        {ktInt8, 20, "ktInt8"},
        {ikVar, 34, "ikVar"},
        {kfSet, 3, "kfSet"},
        {kfOutParam, 43, "kfOutParam"},
        {kfParamWinApiInfo, 48, "kfParamWinApiInfo"},
        {kfSelected, 51, "kfSelected"},
        {prmUses, 58, "prmUses"},
        {mtWithBlock, 31, "mtWithBlock"},
        {dtTypeSpecification, 15, "dtTypeSpecification"},
        {dtTypeDenoter, 15, "dtTypeDenoter"},
        {po_NotSet, 0, "po_NotSet"},
        {poOwnerFormCenter, 8, "poOwnerFormCenter"},
    };
    // EXPECT rather than ASSERT lets one run report each shifted ordinal by its name.
    for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.What;
}

TEST(ModelEnumerations, ParameterModeCharactersAreTheOrdinalsOfTheModes) {
    // The characters run consecutively in ASCII from '.' (46) through '/' (47) and '0' (48) to '4'
    // (52), which matches efValue_Param at 46 and efUntypedOut_Param at 52.
    const std::string modes = "./01234";
    const TElementFlags expected[] = {efValue_Param,      efConst_Param, efUntypedConst_Param, efVar_Param,
                                      efUntypedVar_Param, efOut_Param,   efUntypedOut_Param};
    for (size_t i = 0; i < modes.size(); ++i)
        EXPECT_EQ(static_cast<TElementFlags>(static_cast<unsigned char>(modes[i])), expected[i]) << modes[i];
}

TEST(ElementFlagsSet, GroupsHoldOneValueAndReadTheLowestOrdinal) {
    TElementFlagsSet f;
    EXPECT_EQ(f.GetGroup(ScopeGroup), efNone);
    f.SetGroup(ScopeGroup, efInterfaced_Scope);
    // The second write must replace the first. If both flags stayed set, the group would hold two
    // values.
    f.SetGroup(ScopeGroup, efLocal_Scope);
    EXPECT_EQ(f.GetGroup(ScopeGroup), efLocal_Scope);
    EXPECT_FALSE(f.Has(efInterfaced_Scope));
    f.SetGroup(ScopeGroup, efNone);
    EXPECT_EQ(f.GetGroup(ScopeGroup), efNone);

    // Direct writes can put two members in a group: the lower ordinal wins.
    f.Include(efProtected_Member).Include(efPrivate_Member);
    EXPECT_EQ(f.GetGroup(MemberScopeGroup), efPrivate_Member);
    // Flags of other groups are untouched by a group write.
    f.Include(efPossiblyUsed);
    // Private (29) and protected (31) are both set here. Reading back public (33) shows that the
    // write cleared both, since a leftover lower ordinal would win.
    f.SetGroup(MemberScopeGroup, efPublic_Member);
    EXPECT_TRUE(f.Has(efPossiblyUsed));
    EXPECT_EQ(f.GetGroup(MemberScopeGroup), efPublic_Member);
}

}  // namespace
}  // namespace orl
