/*
 * Gives the model tests an analysis run without parsing any source. SetUp builds the state and
 * publishes it through the global TestRun pointer, and TearDown drops both. The state takes over
 * the module list, while a test changes that list through the fixture's Modules pointer. The Make
 * functions create pooled elements in the current run and link them to their owners. The parser
 * context is independent of the fixture: a test creates one, fills its fields and passes it to a
 * model call.
 */
#pragma once
// Shared helpers of the code-model tests: a run fixture (analysis state,
// fresh pools, known name keys), a fake source-module list and a fake parser
// context whose answers the tests set field by field.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "model/PParserContext.h"
#include "tests/TestRun.h"

namespace orl::testing_model {

// Modules by index: index 1 is System; the test names the others.
class TFakeModules : public ISrcModuleList {
public:
    std::map<TModIndex, std::string> Names;
    std::map<TModIndex, TExpandedLine> ImplementationLines;
    std::set<std::pair<TModIndex, TExpandedLine>> Suppressed;
    std::set<TModIndex> Unreported;
    std::map<TModIndex, std::vector<TModIndex>> UsedIntf;
    std::map<TModIndex, std::vector<TModIndex>> UsedImpl;
    std::set<TModIndex> Loaded;

    // Indexes 0 and 1 count although SetUp names neither, so its three names give 5 and the last
    // index is 4. This holds while the keys of Names run on from 2 without a gap.
    int Count() const override { return static_cast<int>(Names.size()) + 2; }
    std::string ModuleName(TModIndex index) const override {
        auto it = Names.find(index);
        return it != Names.end() ? it->second : std::string();
    }
    std::string LocPath(const TLoc& loc) const override {
        auto it = Names.find(loc.Module);
        return it != Names.end() ? "/src/" + it->second + ".pas" : std::string("???");
    }
    int RealLine(const TLoc& loc) const override { return loc.Line + 1; }
    TExpandedLine ImplementationLine(TModIndex index) const override {
        auto it = ImplementationLines.find(index);
        return it != ImplementationLines.end() ? it->second : -1;
    }
    int LinesOfCode(TModIndex, TExpandedLine startLine, TExpandedLine stopLine) const override {
        return stopLine - startLine + 1;
    }
    // A module without a name counts as suppressed, index 1 included unless a test names it. In a
    // named module the exact pair of module and line must be listed; report and section make no
    // difference.
    bool LocIsSuppressed(const TLoc& loc, TZelReport, TZelReportSection) const override {
        if (Unreported.count(loc.Module) != 0 || Names.count(loc.Module) == 0) return true;
        return Suppressed.count({loc.Module, loc.Line}) != 0;
    }
    std::vector<TModIndex> UsedModules(TModIndex index, bool interfaceList) const override {
        const auto& Lists = interfaceList ? UsedIntf : UsedImpl;
        auto it = Lists.find(index);
        return it != Lists.end() ? it->second : std::vector<TModIndex>{};
    }
    bool ModuleLoaded(TModIndex index) const override { return Loaded.count(index) != 0; }
};

// The fields are independent of one another: setting Curr does not move Prev or Next, so a test
// sets whatever its call reads. SetLastIdLoc is the one override that changes a field.
class TFakeContext : public IParserContext {
public:
    TToken Curr = toNone;
    TToken Prev = toNone;
    TToken Next = toNone;
    TCodeKind Keyword = sNone;
    bool TrueFalseNext = false;
    TElementFlags Scope = efNone;
    TPascalParameter* Param = nullptr;
    TAbsBaseElement* Found = nullptr;
    TAbsBaseElement* Assigned = nullptr;
    TMajorCodeType Major = ctCode;
    TAbsSubprog* Sub = nullptr;
    TLoc LastId{-1, 0x7fffffff};
    TPascalType* Typecast = nullptr;
    bool SteerType = false;
    std::set<TMinorCodeType> MinorCode;
    std::set<TMinorDeclType> MinorDecl;
    bool Loop = false, Conditional = false, IfMain = false, IfElse = false;
    bool AssignLeft = false, AssignRight = false;
    int PendingCalls = 0;

    TToken CurrToken() const override { return Curr; }
    TToken PrevToken() const override { return Prev; }
    TCodeKind CurrKeyword() const override { return Keyword; }
    TToken NextToken() const override { return Next; }
    // Offset 0 is the same token as NextToken; any other offset answers toNone.
    TToken PeekNextTokenNoFill2(int numAhead) const override { return numAhead == 0 ? Next : toNone; }
    bool NextIsTrueFalse() const override { return TrueFalseNext; }
    TElementFlags CurrScope() const override { return Scope; }
    TPascalParameter* CurrParam() const override { return Param; }
    TAbsBaseElement* LastFound() const override { return Found; }
    TAbsBaseElement* LastAssigned() const override { return Assigned; }
    TMajorCodeType MajorCodeType() const override { return Major; }
    TAbsSubprog* CurrSubProg() const override { return Sub; }
    TLoc LastIdLoc() const override { return LastId; }
    void SetLastIdLoc(const TLoc& loc) override { LastId = loc; }
    TPascalType* BottomTypecast() const override { return Typecast; }
    bool AnySteerType() const override { return SteerType; }
    bool InMinorCodeType(TMinorCodeType t) const override { return MinorCode.count(t) != 0; }
    bool InMinorDeclType(TMinorDeclType t) const override { return MinorDecl.count(t) != 0; }
    bool InLoop() const override { return Loop; }
    bool InConditionalCode() const override { return Conditional; }
    bool InIfMain() const override { return IfMain; }
    bool InIfElse() const override { return IfElse; }
    bool InAssignmentLeft() const override { return AssignLeft; }
    bool InAssignmentRight() const override { return AssignRight; }
    int NumPendingCalls() const override { return PendingCalls; }
};

// One simulated run: a fresh analysis state over freshly reset pools.
class ModelRun : public ::testing::Test {
protected:
    void SetUp() override {
        FGlobals = std::make_unique<TAnalysisGlobals>();
        TestRun = FGlobals.get();
        auto modules = std::make_unique<TFakeModules>();
        // Taken before the move below, which leaves the local pointer empty.
        Modules = modules.get();
        Modules->Names = {{2, "Main"}, {3, "UnitA"}, {4, "UnitB"}};
        FGlobals->SrcModules = std::move(modules);
        RegisterModelNameKeys(*TestRun);
    }
    void TearDown() override {
        // Cleared first so that the global does not point at a destroyed state.
        TestRun = nullptr;
        FGlobals.reset();
    }

    TAnalysisGlobals& G() { return *FGlobals; }
    TIdentifierLists& Ids() { return FGlobals->AllIds(); }

    // A class type in module Module with the given ancestor (nullptr: none).
    TPascalType* MakeClass(const std::string& name, TPascalType* ancestor = nullptr, TModIndex module = 3,
                           TExpandedLine line = 10) {
        TPascalType* t = NewPooledType(*TestRun, name, TLoc{module, line}, efInterfaced_Scope, ktClass);
        // Without an ancestor the owner given at creation stays: once a TObject system type
        // exists, that is TObject and not nullptr.
        if (ancestor != nullptr) t->SetOwner(ancestor);
        Ids().TypesList->AddId(t);
        return t;
    }
    // A class helper of Helped, declared at Loc (not listed among the types).
    TPascalType* MakeHelper(const std::string& name, TPascalType* helped, TLoc loc) {
        TPascalType* h = NewPooledType(*TestRun, name, loc, efInterfaced_Scope, ktClass);
        h->SetHelps(helped);
        // Creation may have given the new class type a root ancestor; this removes it.
        h->SetOwner(nullptr);
        // The link has two sides: the helper names the class, and the class lists the helper.
        helped->AddHelpedBy(h);
        return h;
    }
    TPascalStrucProcedure* MakeMethod(TPascalType* owner, const std::string& name, TElementFlags classScope,
                                      TExpandedLine line = 11) {
        // The module comes from the owner's declaration, so a method of a class in module 4 is
        // placed in module 4 too.
        auto* m = NewPooledStrucProcedure(*TestRun, name, TLoc{owner->DeclarationBeginsLoc().Module, line}, efInterfaced_Scope,
                                          false, classScope);
        m->SetOwner(owner);
        Ids().StrucProcsList->AddId(m);
        return m;
    }
    TPascalField* MakeField(TPascalType* owner, const std::string& name, TElementFlags classScope,
                            TPascalKindOfType kind = ktInt32, TExpandedLine line = 12) {
        auto* f = NewPooledField(*TestRun, name, TLoc{owner->DeclarationBeginsLoc().Module, line}, efInterfaced_Scope,
                                 classScope, false);
        f->SetPasTypeKind(kind);
        f->SetOwner(owner);
        // Belonging to the owner and being listed in the run are separate steps; SetOwner covers
        // the first and this line the second.
        Ids().FieldsList->AddId(f);
        return f;
    }

    // Borrowed from the run, so it must not be used after TearDown or once a test replaces
    // SrcModules.
    TFakeModules* Modules = nullptr;

private:
    std::unique_ptr<TAnalysisGlobals> FGlobals;
};

}  // namespace orl::testing_model
