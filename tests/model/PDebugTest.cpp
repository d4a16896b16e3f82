/*
 * Checks the text that the debug helpers produce for model elements: names, flag and directive
 * lists, the line-by-line display and the one-line summary. Tests build elements through the pool
 * functions or on the stack, set a few properties, then compare the returned text. The fixture
 * turns a display into a vector of lines, and many checks look only at how a line begins, so
 * further text on that line is left open. The module name table and used-module lists are filled
 * before the displays that depend on them.
 */
#include "model/PDebug.h"

#include <gtest/gtest.h>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

class DebugRun : public ModelRun {
protected:
    // Collects into a fresh list on each call, so a test can change an element and call again
    // without seeing earlier lines.
    static std::vector<std::string> Lines(const TAbsElement& E, int Indent = 0) {
        TStringList SL;
        DebugDisplay(E, SL, Indent);
        std::vector<std::string> R;
        for (int I = 0; I < SL.Count(); ++I) R.push_back(SL[I]);
        return R;
    }
    // rfind with position 0 matches only at the start of a line. Indentation counts as part of the
    // line, so a display made with Indent 2 needs two blanks in front of the prefix.
    static bool HasLineStarting(const std::vector<std::string>& Lines, const std::string& Prefix) {
        for (const auto& L : Lines)
            if (L.rfind(Prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(DebugRun, NameTexts) {
    EXPECT_EQ(DebugName(nullptr), "nil");
    TPascalVariable Unnamed;
    EXPECT_EQ(DebugName(&Unnamed), "<empty_name>");
    auto* Block = NewPooledModuleBlock(*TestRun, TLoc{3, 1}, efMain_Block);
    EXPECT_EQ(DebugName(Block), "<moduleblock>");
    EXPECT_EQ(DebugUnitQualifiedName(Block), "<moduleblock> [TModuleBlock]");

    TPascalType* Foo = MakeClass("TFoo");
    TPascalField* F = MakeField(Foo, "FCount", efPrivate_Member);
    EXPECT_EQ(DebugNameWithOwner(F), "TFoo.FCount");
    // A field of TObject is shown without its owner, while the TFoo field above gets the "TFoo."
    // prefix.
    TPascalType* Root = MakeClass("TObject");
    EXPECT_EQ(DebugNameWithOwner(MakeField(Root, "FRoot", efPrivate_Member)), "FRoot");
    EXPECT_EQ(DebugNameClassAndType(F), "FCount [TPascalField] Typ=nil");
    EXPECT_EQ(DebugUnitQualifiedName(Foo), "UnitA.TFoo [TPascalType]");
    // Null gives an empty unit name, but an element that was never given a location counts as
    // belonging to System.
    EXPECT_EQ(DeclarationUnitName(nullptr), "");
    EXPECT_EQ(DeclarationUnitName(&Unnamed), "System");
}

TEST_F(DebugRun, FlagDirectiveAndKindNames) {
    TPascalVariable V;
    V.SetFlag(efDeclared, true);
    V.SetFlag(efPredefined, true);
    EXPECT_EQ(ElementFlagsText(&V), "Declared,Predefined");
    V.SetFlag(efTypedConstant, true);
    V.SetFlag(efIsVariantField, true);
    V.SetFlag(efExceptionVar, true);  // has no name
    // The text follows a fixed order, not the order of the SetFlag calls: efIsVariantField was set
    // after efTypedConstant yet comes first. A flag without a name adds neither text nor a comma.
    EXPECT_EQ(ElementFlagsText(&V), "Declared,Predefined,VariantField,TypedConstant");
    const TPascalVariable Plain;
    EXPECT_EQ(ElementFlagsText(&Plain), "");

    TPascalProcedure P;
    P.IncludeDirective(pdVirtual);
    P.IncludeDirective(pdOverload);
    P.IncludeDirective(pdStatic);
    // Each directive text brings its own leading blank, and pdStatic contributes nothing here. The
    // order is again independent of the IncludeDirective calls.
    EXPECT_EQ(DirectivesText(&P), " overload virtual");
    TPascalProperty Prop;
    Prop.IncludeDirective(pdDefaultProp);
    Prop.IncludeDirective(pdDefaultValue);
    Prop.IncludeDirective(pdAbstractMethod);
    EXPECT_EQ(DirectivesText(&Prop), " abstract default (value) default (prop)");

    EXPECT_EQ(KindOfTypeDebugName(ktSubRange), "ktSubrange");
    EXPECT_EQ(KindOfTypeDebugName(ktWordBool), "ktWordBool");
    // A value with no matching name falls back to question marks plus its number, so the text
    // still tells which value it was.
    EXPECT_EQ(KindOfTypeDebugName(static_cast<TPascalKindOfType>(200)), "??? 200");
    EXPECT_EQ(ElementFlagName(efPubOrPub_Member), "Public/Published");
    EXPECT_EQ(ElementFlagName(efFlag9), "???");
    EXPECT_EQ(ParamTypeText(efUntypedOut_Param), "efUntypedOut_Param");
    EXPECT_EQ(ParamTypeText(efDeclared), "");
}

TEST_F(DebugRun, ElementDisplays) {
    // The display looks up the file by module index, so slot 5 needs a name before the variable
    // located in module 5 is shown.
    Modules->Names[5] = "UnitC";
    TPascalVariable* V = NewPooledVariable(*TestRun, "Counter", TLoc{5, 12}, efModuleGlobal_Scope);
    V->SetPasTypeKind(ktInt32);
    const auto VarLines = Lines(*V, 2);
    EXPECT_EQ(VarLines[0], "  Name=Counter TPascalVariable");
    EXPECT_TRUE(HasLineStarting(VarLines, "  DeclBegins=/src/UnitC.pas(13) ModIdx=5"));
    EXPECT_FALSE(HasLineStarting(VarLines, "  DeclEnds="));
    EXPECT_TRUE(HasLineStarting(VarLines, "  PasTypeKind=ktInt32"));
    // The base type is null, and its line is left out rather than printed as nil. The mini display
    // below does print BT=nil.
    EXPECT_FALSE(HasLineStarting(VarLines, "  BaseType="));
    EXPECT_EQ(MiniDebugDisplay(*V), "Counter PTK=ktInt32 PT=nil BT=nil BTK=ktUnknown");

    TPascalType* Predef = NewPooledSystemType(*TestRun, "Integer", TLoc{1, 3}, efSystem_Scope, ktInt32);
    Predef->SetPreDefined(true);
    const auto PredefLines = Lines(*Predef);
    // The Predefined line takes the place of the location, even though this type was created with
    // TLoc{1, 3}.
    EXPECT_TRUE(HasLineStarting(PredefLines, "Predefined"));
    EXPECT_FALSE(HasLineStarting(PredefLines, "DeclBegins="));

    TDfmObject* Form = NewPooledDfmObject(*TestRun, "Form1", TLoc{3, 0});
    const auto FormLines = Lines(*Form);
    EXPECT_FALSE(HasLineStarting(FormLines, "Predefined"));
    EXPECT_FALSE(HasLineStarting(FormLines, "DeclBegins="));
    // A form object gets none of the three declaration lines, neither a location nor a remark that
    // it is missing.
    EXPECT_FALSE(HasLineStarting(FormLines, "NOT DECLARED"));
    EXPECT_TRUE(HasLineStarting(FormLines, "TabOrder=-1"));

    TRef R;
    R.Loc = TLoc{5, 20};
    R.Kind = {kfRead};
    V->Refs().Add(R);
    EXPECT_TRUE(HasLineStarting(Lines(*V), "R[0]="));
}

// A module lists the modules its uses lists are bound to, by position in the
// list, the interface list first; unbound entries are left out.
TEST_F(DebugRun, ModuleShowsItsUsedModules) {
    Modules->Names[5] = "UnitC";
    Modules->Names[6] = "UnitD";
    Modules->Names[7] = "UnitE";
    Modules->UsedIntf[5] = {1, -1, 6};
    Modules->UsedImpl[5] = {7};
    // Module 7 is used but not listed here, which gives Loaded=0 for UnitE below.
    Modules->Loaded = {1, 6};
    TModule* M = NewPooledModule(*TestRun, "UnitC", TLoc{5, 0}, efUnit_Module);
    const auto L = Lines(*M, 1);
    // Takes the last three lines, so the used modules must close the display. A line added after
    // them in DebugDisplay would break this comparison.
    const std::vector<std::string> Used(L.end() - 3, L.end());
    EXPECT_EQ(Used, (std::vector<std::string>{" UsedIntf[0]=System ModIdx=1 Loaded=1",
                                              " UsedIntf[2]=UnitD ModIdx=6 Loaded=1",
                                              " UsedImpl[0]=UnitE ModIdx=7 Loaded=0"}));

    TModule Undeclared;
    EXPECT_FALSE(HasLineStarting(Lines(Undeclared), "UsedIntf["));
}

TEST_F(DebugRun, OneLineElementText) {
    auto* Sub = NewPooledProcedure(*TestRun, "DoIt", TLoc{3, 4}, efInterfaced_Scope);
    auto* P = NewPooledParameter(*TestRun, "Value", TLoc{3, 4}, efLocal_Scope, efVar_Param);
    Sub->AddParam(P);
    EXPECT_EQ(DebugForElem(nullptr), "nil");
    const std::string S = DebugForElem(Sub);
    EXPECT_EQ(S.rfind("DoIt (TPascalProcedure  UnitA NumParams=1 Owner=nil", 0), 0u) << S;
    // MI is the module index from TLoc{3, 4}, the same module that the start of the text names as
    // UnitA.
    EXPECT_NE(S.find(" MI=3)"), std::string::npos) << S;
    const std::string PS = DebugForElem(P);
    EXPECT_NE(PS.find(" (Local) "), std::string::npos) << PS;
    EXPECT_NE(PS.find(" ParamType=efVar_Param)"), std::string::npos) << PS;
    TPascalVariable Undeclared;
    EXPECT_NE(DebugForElem(&Undeclared).find(" NotDeclared)"), std::string::npos);
}

}  // namespace
}  // namespace orl
