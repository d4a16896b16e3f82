// Report codes, the report filter and the checks for unused and needlessly
// exposed identifiers.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/PReportFilter.h"
#include "source/PReportUtils.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// A code must match in full: another letter case, an extra letter or an empty text gives prNone
// instead of the nearest report.
TEST(ReportCodes, ExactUpperCaseFourLetterCodes) {
    const struct {
        const char* Code;
        TZelReport Report;
    } cases[] = {{"WARN", prWarnings}, {"warn", prNone}, {"WARNX", prNone}, {"STAT", prStatus},
                 {"STWA", prStrongWarnings}, {"MUSE", prmUses}, {"", prNone}, {"REDU", prReduction}};
    for (const auto& c : cases) EXPECT_EQ(ReportCodeToReportKind(c.Code), c.Report) << c.Code;
}

class Reports : public testing_model::ModelRun {
protected:
    TPascalVariable* InterfacedVar(const char* name, TExpandedLine line = 5) {
        TPascalVariable* v = NewPooledVariable(*TestRun, name, TLoc{3, line}, efInterfaced_Scope);
        Ids().VarsList->AddId(v);
        return v;
    }
    void SetUp() override {
        ModelRun::SetUp();
        Modules->ImplementationLines[3] = 100;
    }
};

TEST_F(Reports, ExposedGlobalUsedOnlyInItsImplementation) {
    TPascalVariable* v = InterfacedVar("Counter");
    EXPECT_FALSE(v->WARN1_IsExposed());  // not used at all
    v->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_TRUE(v->WARN1_IsExposed());
    // One use from another module is enough to justify the place in the interface, although the
    // earlier reference remains.
    v->AddRef(TLoc{4, 10}, {kfRead}, nullptr);
    EXPECT_FALSE(v->WARN1_IsExposed());

    TPascalVariable* inIntf = InterfacedVar("UsedInIntf");
    inIntf->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    inIntf->AddRef(TLoc{3, 20}, {kfRead}, nullptr);
    EXPECT_FALSE(inIntf->WARN1_IsExposed());

    TPascalProcedure* ext = NewPooledProcedure(*TestRun, "Ext", TLoc{3, 6}, efInterfaced_Scope);
    // An external routine is left out of the check even though its sole use is in the
    // implementation.
    ext->IncludeDirective(pdExternal);
    ext->SetImplemented(true);
    ext->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(ext->WARN1_IsExposed());

    TPascalVariable* local = NewPooledVariable(*TestRun, "Local", TLoc{3, 120}, efModuleGlobal_Scope);
    local->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(local->WARN1_IsExposed());  // not interfaced
}

TEST_F(Reports, SuppressionMarkerOnTheDeclarationLine) {
    TPascalVariable* v = InterfacedVar("Quiet", 7);
    v->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    Modules->Suppressed.insert({3, 7});
    EXPECT_TRUE(v->WARN1_IsExposed());  // suppressed lines are off
    G().SuppressedLines = true;
    EXPECT_FALSE(v->WARN1_IsExposed());
    // The predefined Self is never filtered by suppression.
    PredefinedSlots(*TestRun).Self = v;
    EXPECT_TRUE(ElemPassesReportFilter(v, prReduction, 1));
}

TEST_F(Reports, ExposedPublicMembers) {
    TPascalType* cls = MakeClass("TThing");
    TPascalField* field = MakeField(cls, "Data", efPublic_Member);
    field->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_TRUE(field->WARN2_IsExposedMember());
    TPascalStrucProcedure* virt = MakeMethod(cls, "Paint", efPublic_Member);
    // The same use in the implementation that exposes the field does not expose a virtual method.
    virt->IncludeDirective(pdVirtual);
    virt->SetImplemented(true);
    virt->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(virt->WARN2_IsExposedMember());
    // A private member is already closed to other units, so there is nothing to narrow.
    TPascalField* priv = MakeField(cls, "FPriv", efPrivate_Member);
    priv->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(priv->WARN2_IsExposedMember());
    field->AddRef(TLoc{4, 3}, {kfRead}, nullptr);
    EXPECT_FALSE(field->WARN2_IsExposedMember());
}

TEST_F(Reports, UnusedIdentifiers) {
    TPascalVariable* unused = InterfacedVar("Unused");
    EXPECT_TRUE(unused->REDU1_NotUsed());
    unused->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(unused->REDU1_NotUsed());

    // A plain routine's unused parameter is reported unless the routine is passed as a value.
    TPascalProcedure* plain = NewPooledProcedure(*TestRun, "Plain", TLoc{3, 110}, efModuleGlobal_Scope);
    // The link is needed both ways: the parameter must know its routine for the check, and the
    // routine must list its parameter.
    TPascalParameter* p = NewPooledParameter(*TestRun, "Value", TLoc{3, 110}, efLocal_Scope, efValue_Param);
    p->SetSubProgOwner(plain);
    plain->AddParam(p);
    EXPECT_TRUE(p->REDU1_NotUsed());
    plain->SetImplemented(true);
    // This reference is to the routine, not to the parameter. A routine passed as a value must fit
    // a procedural type, so its parameter list cannot be shortened, and the parameter is no longer
    // reported.
    plain->AddRef(TLoc{3, 130}, {kfValParam}, nullptr);
    EXPECT_FALSE(p->REDU1_NotUsed());

    // An unused Sender of a form method is not reported.
    TPascalType* tform = MakeClass("TForm");
    TPascalType* form = MakeClass("TMainForm", tform);
    // The class descends from TForm, the method is published and the parameter is a class instance
    // named Sender, which together give the shape of an event handler.
    TPascalStrucProcedure* click = MakeMethod(form, "ButtonClick", efPublished_Member);
    TPascalParameter* sender = NewPooledParameter(*TestRun, "Sender", TLoc{3, 12}, efLocal_Scope, efValue_Param);
    sender->SetPasTypeKind(ktClass);
    sender->SetSubProgOwner(click);
    click->AddParam(sender);
    EXPECT_FALSE(sender->REDU1_NotUsed());

    // Self is never unused; a routine that only calls itself is.
    PredefinedSlots(*TestRun).Self = unused;
    TPascalVariable* self = unused;
    // The variable still carries the reference added at the top of the test. It is cleared so that
    // the result comes from the Self slot and not from that use.
    self->ClearRefs();
    EXPECT_FALSE(self->REDU1_NotUsed());
    TPascalProcedure* rec = NewPooledProcedure(*TestRun, "Recurse", TLoc{3, 140}, efModuleGlobal_Scope);
    // The call to itself satisfies Used(), so the report has to look at who the caller is and
    // cannot rely on Used() alone.
    rec->AddCall(rec);
    EXPECT_TRUE(rec->Used());
    EXPECT_TRUE(rec->REDU1_NotUsed());
    // A member of an interface never is.
    TPascalType* intf = NewPooledType(*TestRun, "IThing", TLoc{3, 8}, efInterfaced_Scope, ktInterface);
    TPascalStrucProcedure* im = MakeMethod(intf, "Go", efPublic_Member);
    EXPECT_FALSE(im->REDU1_NotUsed());
}

TEST_F(Reports, ReadingTheCallerListDoesNotMakeARoutineUsed) {
    TPascalProcedure* p = NewPooledProcedure(*TestRun, "Quiet", TLoc{3, 110}, efModuleGlobal_Scope);
    // Both ways of asking for callers run before the checks, so any entry they left behind would
    // show up as use.
    EXPECT_EQ(p->NumCalledBy(), 0);
    (void)p->CalledBy();
    EXPECT_FALSE(p->Used());
    EXPECT_TRUE(p->REDU1_NotUsed());
}

TEST_F(Reports, BadNameCase) {
    TPascalVariable* v = InterfacedVar("Count");
    // The warning needs the same name in another spelling: an exact match is fine, and "Counter"
    // is simply a different name.
    EXPECT_TRUE(v->WarnIsBadNameCase("COUNT"));
    EXPECT_FALSE(v->WarnIsBadNameCase("Count"));
    EXPECT_FALSE(v->WarnIsBadNameCase("Counter"));
    // Asked again once the name is cached; long names, letter case anywhere,
    // and only ASCII letters fold.
    EXPECT_TRUE(v->WarnIsBadNameCase("count"));
    // The text with a trailing underscore has the same length but another last character, so it is
    // a different name. The bytes of the sharp s are equal on both sides and the ASCII letters
    // around them differ in case, which warns. The two umlauts differ in a byte that does not
    // fold, which does not. The literals are split after \x9F because a following e would be read
    // as part of the hex escape.
    const struct {
        const char* Declared;
        const char* Used;
        bool Warn;
    } cases[] = {
        {"LongerNameOfAField", "LongerNameOfAField", false}, {"LongerNameOfAField", "longernameofafield", true},
        {"LongerNameOfAField", "LongerNameOfAFielD", true},  {"LongerNameOfAField", "LongerNameOfAFiel_", false},
        {"Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", true},        {"\xC3\xA4nd", "\xC3\x84nd", false},
        {"X", "x", true},                                    {"X", "Y", false},
    };
    for (const auto& c : cases) {
        TPascalVariable* e = InterfacedVar(c.Declared);
        // The second pass asks with the name already cached and must give the same answer.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(e->WarnIsBadNameCase(c.Used), c.Warn) << c.Declared << " / " << c.Used;
    }
}

TEST_F(Reports, FilterMasksTestBitsInOrder) {
    TPascalVariable* v = InterfacedVar("V");
    TElemReportFilter kinds{uint64_t{1} << 34, 0, 0};  // exact variable
    EXPECT_TRUE(ElemMatchesFilter(v, kinds));
    // The kind still matches, but the variable is interfaced and not local, so the required bit
    // alone rejects it.
    kinds.Required = uint64_t{1} << 20;  // must be local
    EXPECT_FALSE(ElemMatchesFilter(v, kinds));
    kinds.Required = 0;
    // An excluded bit that is set on the element rejects it even though its kind was accepted.
    kinds.Excluded = uint64_t{1} << 19;  // interfaced excluded
    EXPECT_FALSE(ElemMatchesFilter(v, kinds));
    // A kind bit of another sort of element does not match, with no further conditions in play.
    EXPECT_FALSE(ElemMatchesFilter(v, TElemReportFilter{uint64_t{1} << 33, 0, 0}));
    EXPECT_TRUE(ElemPassesReportFilter(v, prModules, 3));  // no filter for that section
}

}  // namespace
}  // namespace orl
