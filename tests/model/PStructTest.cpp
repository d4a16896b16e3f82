/*
 * Exercises the record that holds a run's statement structures, kept as one list per kind. The
 * tests fill the lists through AddStructure, then call LoadStructIndexa, which notes for a module
 * where its entries begin and end in a list, and then ask which structure covers a location.
 * Initialize has to come before the first structure, because the lists do not exist until then.
 * Copies of the record share the lists, while the index arrays belong to the copy that loaded
 * them.
 */
#include "model/PStruct.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "source/PSourceRun.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

class CodeStructuresRun : public ModelRun {
protected:
    // AddStructure throws on a record that was not initialised, so the record is set up here,
    // ahead of the test bodies.
    void SetUp() override {
        ModelRun::SetUp();
        S.Initialize();
    }
    // A closed structure of kind T spanning Start..Stop of a module.
    template <class T>
    T* Add(TModIndex Module, int Start, int Stop, TStructure* Parent = nullptr) {
        // The record takes over the structure; the returned pointer is borrowed and must not be
        // deleted by a test.
        T* Structure = S.AddStructure(std::make_unique<T>(TLoc{Module, Start}, Parent));
        Structure->SetStopLoc(TLoc{Module, Stop});
        return Structure;
    }
    TCodeStructures S;
};

TEST_F(CodeStructuresRun, IndexArraysPerModule) {
    // List positions 0 and 1 belong to module 3 and positions 2 to 4 to module 5. The start array
    // thus holds 0 at index 3 and 2 at index 5, the stop array 1 and 4. Modules without an entry
    // hold -1, and the arrays end at the highest module used.
    for (TModIndex Module : {3, 3, 5, 5, 5}) Add<TIfStructure>(Module, 1, 2);
    S.LoadStructIndexa(*TestRun);
    EXPECT_EQ(S.IfStartIndex, (std::vector<int>{-1, -1, -1, 0, -1, 2}));
    EXPECT_EQ(S.IfStopIndex, (std::vector<int>{-1, -1, -1, 1, -1, 4}));
    EXPECT_TRUE(S.ForStartIndex.empty());

    int Start = 7, Stop = 7;
    EXPECT_TRUE(S.GetStartStopIndexa(5, stIf, Start, Stop));
    EXPECT_EQ(Start, 2);
    EXPECT_EQ(Stop, 4);
    // Module 4 lies inside the arrays but holds -1, so just the return value is checked for it.
    for (TModIndex Module : {-1, 4, 6, 100}) {
        SCOPED_TRACE(Module);
        Start = Stop = 7;
        EXPECT_FALSE(S.GetStartStopIndexa(Module, stIf, Start, Stop));
        if (Module != 4) {
            EXPECT_EQ(Start, 7);  // outside the arrays: untouched
        }
    }
    // Module 3 does have if structures, so these answers depend on the kind asked for.
    EXPECT_FALSE(S.GetStartStopIndexa(3, stFor, Start, Stop));
    EXPECT_FALSE(S.GetStartStopIndexa(3, stNone, Start, Stop));
    EXPECT_FALSE(S.GetStartStopIndexa(3, st_g_Exit, Start, Stop));
}

TEST_F(CodeStructuresRun, ExitReferencesAreIndexedByModule) {
    auto* Exit = NewPooledProcedure(*TestRun, "Exit", TLoc{1, 0}, efSystem_Scope);
    // The references are reached through the predefined slot, which must therefore be filled
    // before the index is loaded.
    PredefinedSlots(*TestRun).Exit = Exit;
    for (TModIndex Module : {2, 2, 4}) {
        TRef R;
        R.Loc = TLoc{Module, 5};
        Exit->Refs().Add(R);
    }
    S.LoadStructIndexa(*TestRun);
    EXPECT_EQ(S.g_Exit_StartIndex, (std::vector<int>{-1, -1, 0, -1, 2}));
    EXPECT_EQ(S.g_Exit_StopIndex, (std::vector<int>{-1, -1, 1, -1, 2}));
}

TEST_F(CodeStructuresRun, InnermostStructureAtALocation) {
    TForStructure* For = Add<TForStructure>(3, 10, 30);
    TIfStructure* Later = Add<TIfStructure>(3, 12, 20, For);
    TTryStructure* Try = Add<TTryStructure>(3, 40, 50);
    TCaseStructure* Case = Add<TCaseStructure>(3, 41, 45, Try);
    Add<TWhileStructure>(4, 10, 30);  // another module
    S.LoadStructIndexa(*TestRun);

    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 15}, S), Later);
    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 25}, S), For);
    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 43}, S), Case);
    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 47}, S), Try);
    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 35}, S), nullptr);
    EXPECT_EQ(FindStructureAtLoc(TLoc{2, 15}, S), nullptr);
    // Restricted to one kind, the search returns the outer for although an if lies deeper.
    EXPECT_EQ(FindStructureInList(TLoc{3, 15}, stFor, S), For);
    EXPECT_EQ(FindStructureInList(TLoc{3, 15}, stNone, S), nullptr);
}

TEST_F(CodeStructuresRun, EqualStartLinesPreferTheEarlierKind) {
    TForStructure* For = Add<TForStructure>(3, 10, 30);
    TIfStructure* If = Add<TIfStructure>(3, 10, 20, For);
    S.LoadStructIndexa(*TestRun);
    EXPECT_EQ(FindStructureAtLoc(TLoc{3, 15}, S), If);
    EXPECT_EQ(PickInnerStructure(nullptr, nullptr), nullptr);
    EXPECT_EQ(PickInnerStructure(For, nullptr), For);
    EXPECT_EQ(PickInnerStructure(nullptr, If), If);
    EXPECT_EQ(PickInnerStructure(For, If), For);
}

TEST_F(CodeStructuresRun, CopiesShareListsButNotIndexArrays) {
    // The copy is taken while the lists are empty, so whatever it sees later must come through
    // shared lists.
    TCodeStructures Copy = S;
    Add<TIfStructure>(3, 1, 2);
    Copy.EmptyBlocks->AddLocation(TLoc{3, 7});
    EXPECT_EQ(Copy.IfStructures->Count(), 1);
    EXPECT_EQ(S.EmptyBlocks->Count(), 1);
    S.LoadStructIndexa(*TestRun);
    EXPECT_EQ(S.IfStartIndex.size(), 4u);
    EXPECT_TRUE(Copy.IfStartIndex.empty());
    EXPECT_EQ(S.Comments, nullptr);
}

TEST_F(CodeStructuresRun, LabelsAndHandlersBelongToTheirStatement) {
    TTryStructure Try(TLoc{3, 1}, nullptr);
    // A handler is refused even with a valid parent, since it is held by its try statement and not
    // by a list of the record.
    EXPECT_THROW(S.AddStructure(std::make_unique<TExceptionHandler>(TLoc{3, 2}, &Try, "E", true)),
                 EStructureError);
    TCodeStructures Uninitialized;
    EXPECT_THROW(Uninitialized.AddStructure(std::make_unique<TIfStructure>(TLoc{3, 2}, nullptr)), EStructureError);
}

// Each run owns its structures through its record; under the leak checker two
// runs in one process leave nothing behind.
TEST(CodeStructuresLifetime, TwoRunsFreeEverything) {
    for (int Run = 0; Run < 2; ++Run) {
        TSourceRun Owner;
        TCodeStructures Record;
        Record.Initialize();
        TCodeStructures ParserCopy = Record;
        auto* Case = ParserCopy.AddStructure(std::make_unique<TCaseStructure>(TLoc{2, 1}, nullptr));
        TCaseLabel::Create(TLoc{2, 2}, *Case);
        TCaseLabel::Create(TLoc{2, 4}, *Case);
        Case->CreateElseBlock(TLoc{2, 6}, tsAlone);
        auto* Try = ParserCopy.AddStructure(std::make_unique<TTryStructure>(TLoc{2, 8}, nullptr));
        Try->AddExceptionHandler(TLoc{2, 9}, "E", false);
        // The parent link to the try does not make it the owner; the nested if is handed to the
        // record like a top-level structure.
        ParserCopy.AddStructure(std::make_unique<TIfStructure>(TLoc{2, 10}, Try));
        ParserCopy.Raises->push_back(TRaise{"raise E", TLoc{2, 11}, TLoc{2, 11}});
        Record.BadCaseElements->AddLocation("x", TLoc{2, 1}, Case);
        Record.LoadStructIndexa(Owner);
        EXPECT_EQ(Record.CaseStructures->Count(), 1);
    }
}

}  // namespace
}  // namespace orl
