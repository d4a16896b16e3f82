#include "model/PSrcLoc.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/PLocList.h"
#include "model/PRefList.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

TEST(Locations, OneSixtyFourBitValueAndUndefined) {
    EXPECT_EQ(MakeLoc(5, -1), UndefinedLoc);
    EXPECT_EQ(MakeLoc(-1, 7), UndefinedLoc);
    const TLoc l = MakeLoc(5, 7);
    EXPECT_EQ(l.ModuleLine(), (int64_t{7} << 32) + 5);
    EXPECT_EQ(TLoc::FromModuleLine(l.ModuleLine()), l);
    EXPECT_EQ(UndefinedLoc.ModuleLine(), -1);
    EXPECT_EQ(NextLineLoc(TLoc{3, 10}), (TLoc{3, 11}));
    EXPECT_EQ(PrevLineLoc(TLoc{3, 10}), (TLoc{3, 9}));
    EXPECT_TRUE(LocInRange(TLoc{3, 5}, TLoc{3, 5}, TLoc{3, 9}));
    EXPECT_TRUE(LocInRange(TLoc{3, 9}, TLoc{3, 5}, TLoc{3, 9}));
    EXPECT_FALSE(LocInRange(TLoc{4, 7}, TLoc{3, 5}, TLoc{3, 9}));
    EXPECT_TRUE(LocNotBefore(TLoc{3, 5}, TLoc{3, 5}));
    EXPECT_FALSE(LocNotBefore(TLoc{4, 9}, TLoc{3, 5}));
}

TEST(Kinds, ParameterModesAndAdjustment) {
    const struct {
        char C;
        TKindType K;
    } modes[] = {{'.', kfValParam}, {'/', kfConstParam}, {'0', kfConstParam}, {'1', kfVarParam},
                 {'2', kfVarParam}, {'3', kfOutParam},   {'4', kfOutParam},   {'5', kfUnkParam},
                 {'x', kfUnkParam}};
    for (const auto& m : modes) EXPECT_EQ(ParamModeCharToKind(m.C), m.K) << m.C;

    TKindSet s = AdjustKindsToParamMode({kfSet, kfOutParam});
    EXPECT_TRUE(s.Has(kfSet));
    EXPECT_FALSE(s.Has(kfRead));
    s = AdjustKindsToParamMode({kfSet, kfValParam, kfOutParam});
    EXPECT_TRUE(s.Has(kfSet));
    EXPECT_FALSE(s.Has(kfRead));
    s = AdjustKindsToParamMode({kfSet, kfConstParam});
    EXPECT_TRUE(s.Has(kfRead));
    EXPECT_FALSE(s.Has(kfSet));

    TKindSet k;
    IncludeKind(k, static_cast<TKindType>(70));  // out of range: ignored
    EXPECT_TRUE(k.Empty());
}

TEST(Refs, CompatibleAndEqual) {
    TRef a;
    a.Kind = {kfForInit1};
    TRef b;
    b.Kind = {kfForInit2};
    EXPECT_TRUE(a.Compatible(EmptyRef));
    EXPECT_FALSE(a.Compatible(b));
    EXPECT_FALSE(b.Compatible(a));
    EXPECT_TRUE(a.Compatible(a));
    EXPECT_TRUE(a.Equal(a));
    EXPECT_FALSE(a.Equal(b));
}

// Tags and later expressions in every combination, set one by one in either
// order, as copies and after edits: each reads back what was set, copies
// compare equal and outlive their source, and a reference that loses all but
// one tag is equal to one made with that tag alone.
TEST(Refs, TagsAndExpressionsReadBackThroughCopiesAndEdits) {
    alignas(8) static char elements[4][8];
    const auto element = [](int i) { return reinterpret_cast<TAbsBaseElement*>(elements[i]); };
    for (unsigned mask = 0; mask < 64; ++mask) {
        std::array<TAbsBaseElement*, 4> tags{};
        for (int i = 0; i < 4; ++i)
            if (mask & (1u << i)) tags[i] = element(i);
        const uint32_t e2 = (mask & 16) ? 20 : 0;
        const uint32_t e3 = (mask & 32) ? 30 : 0;
        const TRef made(TLoc{3, 4}, TKindSet{kfRead}, tags[0], tags[1], tags[2], tags[3], 10, e2, e3);
        for (bool reversed : {false, true}) {
            TRef set(TLoc{3, 4}, TKindSet{kfRead});
            set.Expression1 = 10;
            if (reversed) {
                set.SetExpression3(e3);
                set.SetExpression2(e2);
            }
            for (int k = 0; k < 4; ++k) {
                const int i = reversed ? 3 - k : k;
                if (i == 0) set.SetTag1(tags[0]);
                if (i == 1) set.SetTag2(tags[1]);
                if (i == 2) set.SetTag3(tags[2]);
                if (i == 3) set.SetTag4(tags[3]);
            }
            if (!reversed) {
                set.SetExpression2(e2);
                set.SetExpression3(e3);
            }
            EXPECT_TRUE(set.Equal(made)) << mask << reversed;
        }
        std::optional<TRef> source(made);
        const TRef copy = *source;
        TRef assigned;
        assigned = *source;
        source.reset();
        for (const TRef* r : std::array<const TRef*, 3>{&made, &copy, &assigned}) {
            EXPECT_EQ(r->Tag1(), tags[0]) << mask;
            EXPECT_EQ(r->Tag2(), tags[1]) << mask;
            EXPECT_EQ(r->Tag3(), tags[2]) << mask;
            EXPECT_EQ(r->Tag4(), tags[3]) << mask;
            EXPECT_EQ(r->Expression1, 10u) << mask;
            EXPECT_EQ(r->Expression2(), e2) << mask;
            EXPECT_EQ(r->Expression3(), e3) << mask;
            EXPECT_TRUE(r->Equal(made)) << mask;
        }
        // An edit of a copy leaves the others as they were.
        TRef edited = copy;
        edited.SetTag2(tags[1] != nullptr ? nullptr : element(1));
        EXPECT_FALSE(edited.Equal(copy)) << mask;
        EXPECT_EQ(copy.Tag2(), tags[1]) << mask;
        TRef other = copy;
        other.SetExpression3(e3 + 1);
        EXPECT_FALSE(other.Equal(copy)) << mask;
        // Down to the fourth tag alone.
        TRef reduced = copy;
        reduced.SetTag1(nullptr);
        reduced.SetTag2(nullptr);
        reduced.SetTag3(nullptr);
        reduced.SetTag4(element(3));
        reduced.SetExpression2(0);
        reduced.SetExpression3(0);
        EXPECT_TRUE(reduced.Equal(TRef(TLoc{3, 4}, TKindSet{kfRead}, nullptr, nullptr, nullptr, element(3), 10)))
            << mask;
    }
}

using RefText = testing_model::ModelRun;

TEST_F(RefText, DebugTextOfEmptyAndTaggedReferences) {
    EXPECT_EQ(EmptyRef.DebugDisplayAsString(TestRun), "{0} <undefined> <empty>");
    TRef r;
    r.Loc = TLoc{3, 4};
    r.Kind = {kfSet, kfRead, kfImplicit};
    TPascalVariable* v = NewPooledVariable(*TestRun, "Target", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* w = NewPooledVariable(*TestRun, "Other", TLoc{3, 1}, efModuleGlobal_Scope);
    r.SetTag4(v);
    EXPECT_EQ(r.DebugDisplayAsString(TestRun), "{0} /src/UnitA.pas(5) Implicit+Read+Set Tag4=Target ");
    r.SetTag1(w);
    EXPECT_NE(r.DebugDisplayAsString(TestRun).find("(!!more than 1 tag!!)"), std::string::npos);
}

TEST_F(RefText, LocComparerOrdersByUnitNameThenLine) {
    TLocComparer cmp{TestRun};
    EXPECT_LT(cmp.Compare(TLoc{3, 90}, TLoc{4, 1}), 0);  // UnitA before UnitB whatever the lines
    EXPECT_GT(cmp.Compare(TLoc{3, 5}, TLoc{3, 2}), 0);
    EXPECT_EQ(cmp.Compare(TLoc{3, 5}, TLoc{3, 5}), 0);
    EXPECT_LT(cmp.Compare(TLoc{2, 5}, TLoc{1, 0}), 0);  // Main before System
}

TEST(RefList, GrowthAndSearches) {
    TRefList list(2, 0);
    for (int line : {3, 7, 9}) {
        TRef r;
        r.Loc = TLoc{3, line};
        r.Kind = line == 7 ? TKindSet{kfRead} : TKindSet{kfSet};
        list.Add(r);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Capacity(), 4u);
    int index;
    EXPECT_EQ(list.FirstRead(index).Loc.Line, 7);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.GetNumSet(), 2);

    TRef seven;
    seven.Loc = TLoc{3, 7};
    EXPECT_EQ(list.InsertByLine(seven), 2);  // after the existing line 7
    TRef other;
    other.Loc = TLoc{4, 1};
    EXPECT_EQ(list.InsertByLine(other), 4);  // another module at the end: appended
    EXPECT_EQ(list.FirstIndexOfByLoc(seven), 1);

    TRefList empty(1, 0);
    EXPECT_EQ(empty.FirstRead(index).Loc, UndefinedLoc);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(empty.IsOnlyRefImplicitly());
    EXPECT_EQ(empty.FirstIndexOfByLoc(seven), -1);
}

// The room a finished list grew into goes; the list, its clones and the
// appends after it keep every reference.
TEST(RefList, ReleasedSlackKeepsEveryReferenceOfTheListAndItsClones) {
    const auto lines = [](const TRefList& list) {
        std::vector<int> result;
        for (const TRef& r : list) result.push_back(r.Loc.Line);
        return result;
    };
    const auto add = [](TRefList& list, std::initializer_list<int> at) {
        for (int line : at) {
            TRef r;
            r.Loc = TLoc{3, line};
            list.Add(r);
        }
    };
    TRefList source(4, 0);
    add(source, {1, 2, 3, 4, 5});
    TRefList clone(4, 0);
    clone.Clone(source);
    add(source, {6});
    add(clone, {10, 11});
    EXPECT_GT(source.Capacity(), 6u);
    for (TRefList* list : {&source, &clone}) list->ReleaseSlack();
    EXPECT_EQ(source.Capacity(), 6u);
    EXPECT_EQ(lines(source), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lines(clone), (std::vector<int>{1, 2, 3, 4, 5, 10, 11}));
    add(source, {7});
    add(clone, {12});
    EXPECT_EQ(lines(source), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lines(clone), (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12}));
    TRefList empty(4, 0);
    empty.ReleaseSlack();
    EXPECT_EQ(empty.Count(), 0);
    add(empty, {9});
    EXPECT_EQ(lines(empty), (std::vector<int>{9}));
}

// A list of one reference holds it in place of its array, from its first
// append or, left with one, once sealed; whatever is done to the list after,
// it reads as the same list held in an array does: its references, their
// tags and expressions, its copies and clones.
TEST_F(RefText, AListOfOneReferenceKeepsItThroughEveryEdit) {
    TPascalVariable* a = NewPooledVariable(*TestRun, "A", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* b = NewPooledVariable(*TestRun, "B", TLoc{3, 1}, efModuleGlobal_Scope);
    // The one reference carries two tags and a second expression: its side
    // part is counted, and must outlive every move of the reference.
    const auto one = [&] {
        TRef r(TLoc{3, 5}, TKindSet{kfRead}, a, nullptr, b, nullptr, 7);
        r.SetExpression2(8);
        r.Column = 2;
        return r;
    };
    const auto at = [](int line) {
        TRef r;
        r.Loc = TLoc{3, line};
        r.Kind = TKindSet{kfSet};
        return r;
    };
    const auto describe = [&](const TRefList& list) {
        std::string text;
        for (const TRef& r : list)
            text += std::to_string(r.Loc.Line) + (r.IsSet() ? "s" : "") + (r.Tag1() == a ? "a" : "") +
                    (r.Tag3() == b ? "b" : "") + (r.Expression2() == 8 ? "e" : "") + " ";
        return text + "#" + std::to_string(list.Count());
    };
    const auto added = [&] {
        TRefList list(4, 0);
        list.Add(one());
        return list;
    };
    const auto sealed = [&] {
        TRefList list = added();
        list.ReleaseSlack();
        return list;
    };
    // Left with one by a deletion, then sealed.
    const auto leftWithOne = [&] {
        TRefList list(4, 0);
        list.Add(at(2));
        list.Add(one());
        list.Delete(0);
        list.ReleaseSlack();
        return list;
    };
    struct TCase {
        const char* Edit;
        std::function<void(TRefList&)> Apply;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"nothing", [](TRefList&) {}, "5abe #1"},
        {"sealed again", [](TRefList& l) { l.ReleaseSlack(); }, "5abe #1"},
        {"an append", [&](TRefList& l) { l.Add(at(9)); }, "5abe 9s #2"},
        {"an insert first", [&](TRefList& l) { l.InsertFirst(at(1)); }, "1s 5abe #2"},
        {"an insert by line", [&](TRefList& l) { l.InsertByLine(at(2)); }, "2s 5abe #2"},
        {"a deletion", [](TRefList& l) { l.Delete(0); }, "#0"},
        {"its kinds set", [](TRefList& l) { l.SetKind(0, TKindSet{kfSet}); }, "5sabe #1"},
        {"its place set", [&](TRefList& l) { l.SetLocation(0, at(6)); }, "6s #1"},
        {"numbered", [](TRefList& l) { l.NumberInOrder(); }, "5abe #1"},
        {"a clone of it", [&](TRefList& l) {
             TRefList clone(4, 0);
             clone.Clone(l);
             clone.Add(at(9));
             l = clone;
         }, "5abe 9s #2"},
        {"cloned from it, then appended to", [&](TRefList& l) {
             TRefList clone(4, 0);
             clone.Clone(l);
             l.Add(at(9));
             EXPECT_EQ(describe(clone), "5abe #1");
         }, "5abe 9s #2"},
        {"made a clone of another", [&](TRefList& l) {
             TRefList other(4, 0);
             other.Add(at(3));
             l.Clone(other);
         }, "3s #1"},
        {"copied", [](TRefList& l) { l = TRefList(l); }, "5abe #1"},
        {"moved", [](TRefList& l) {
             TRefList moved(std::move(l));
             l = std::move(moved);
         }, "5abe #1"},
    };
    for (const auto& start : {std::function<TRefList()>(added), std::function<TRefList()>(sealed),
                              std::function<TRefList()>(leftWithOne)})
        for (const TCase& c : cases) {
            TRefList list = start();
            EXPECT_TRUE(list.HoldsOneInPlace()) << c.Edit;
            c.Apply(list);
            EXPECT_EQ(describe(list), c.Expected) << c.Edit;
        }
    // Its kinds and place are changed where it is.
    TRefList changed = added();
    changed.SetKind(0, TKindSet{kfSet});
    changed.SetLocation(0, changed.GetLocation(0));
    changed.NumberInOrder();
    EXPECT_TRUE(changed.HoldsOneInPlace());
    EXPECT_EQ(describe(changed), "5sabe #1");
    // The reads of a list in place.
    TRefList list = sealed();
    EXPECT_EQ(list.Capacity(), 1u);
    EXPECT_TRUE(list.HasRefAtLoc(TLoc{3, 5}));
    EXPECT_FALSE(list.HasRefAtLoc(TLoc{3, 6}));
    EXPECT_TRUE(list.Exists(one()));
    EXPECT_TRUE(list.ExistsFromFront(one()));
    EXPECT_FALSE(list.ExistsFromFront(at(5)));
    EXPECT_EQ(list.GetNumReads(), 1);
    EXPECT_EQ(list.FirstIndexOfByLoc(one()), 0);
    EXPECT_TRUE(list.HoldsOneInPlace());
    // A list of more references, or one that shares them, keeps its array.
    TRefList two(4, 0);
    two.Add(one());
    two.Add(at(9));
    two.ReleaseSlack();
    EXPECT_FALSE(two.HoldsOneInPlace());
    TRefList source(4, 0);
    source.Add(one());
    TRefList clone(4, 0);
    clone.Clone(source);
    clone.ReleaseSlack();
    EXPECT_FALSE(clone.HoldsOneInPlace());
    EXPECT_EQ(describe(clone), "5abe #1");
}

TEST(RefList, FirstIndexOfByLocStaysInTheReferenceModule) {
    // Module 3 is parsed in two parts with module 4 in between.
    TRefList list(4, 0);
    for (TLoc l : {TLoc{3, 5}, TLoc{3, 8}, TLoc{4, 8}, TLoc{4, 8}, TLoc{3, 20}}) {
        TRef r;
        r.Loc = l;
        list.Add(r);
    }
    TRef probe;
    probe.Loc = TLoc{4, 8};
    EXPECT_EQ(list.FirstIndexOfByLoc(probe), 2);
    probe.Loc = TLoc{3, 8};
    EXPECT_EQ(list.FirstIndexOfByLoc(probe), 1);
    probe.Loc = TLoc{3, 20};
    EXPECT_EQ(list.FirstIndexOfByLoc(probe), 4);
    probe.Loc = TLoc{5, 8};
    EXPECT_EQ(list.FirstIndexOfByLoc(probe), -1);
}

// The in-order search from a hint finds what the whole-list search finds,
// wherever it starts up to the first reference of the probe's line.
TEST(RefList, InOrderSearchFromAHintMatchesTheWholeSearch) {
    // Module 3 is parsed in two parts with module 4 in between.
    TRefList list(4, 0);
    int index = 0;
    for (TLoc l : {TLoc{3, 5}, TLoc{3, 8}, TLoc{3, 8}, TLoc{4, 2}, TLoc{4, 8}, TLoc{3, 20}, TLoc{3, 21}}) {
        TRef r;
        r.Loc = l;
        r.IndexInList = index++;
        list.Add(r);
    }
    ASSERT_TRUE(list.InLineOrder());
    struct Probe {
        TLoc Loc;
        int IndexInList;
    };
    for (const Probe& p : {Probe{{3, 8}, 2}, Probe{{3, 8}, 9}, Probe{{3, 5}, 0}, Probe{{4, 8}, 4}, Probe{{3, 20}, 5},
                           Probe{{3, 21}, 6}, Probe{{3, 9}, 1}, Probe{{5, 1}, 0}}) {
        TRef r;
        r.Loc = p.Loc;
        r.IndexInList = p.IndexInList;
        const int whole = list.FirstIndexOfByLoc(r);
        const int last = whole >= 0 ? whole : 0;
        for (int from = 0; from <= last; ++from)
            EXPECT_EQ(list.FirstIndexOfByLocInOrder(r, from), whole)
                << p.Loc.Module << ":" << p.Loc.Line << " from " << from;
    }
    // A reference of module 3 placed behind a later line of its module.
    TRef back;
    back.Loc = TLoc{3, 6};
    list.Add(back);
    EXPECT_FALSE(list.InLineOrder());
    EXPECT_FALSE(list.InLineOrderAround(list.Count() - 1));
    EXPECT_TRUE(list.InLineOrderAround(4));  // module 4 is still in order
}

// The test for a reference at a location answers from the bounds of the
// locations only where they rule it out: every change widens them.
TEST(RefList, ReferenceAtALocationFollowsEveryChange) {
    auto ref = [](TModIndex module, int line) {
        TRef r;
        r.Loc = TLoc{module, line};
        r.Kind = {kfRead};
        return r;
    };
    TRefList list(4, 0);
    EXPECT_FALSE(list.HasRefAtLoc(TLoc{3, 0}));
    for (int line : {2, 5, 9}) list.Add(ref(3, line));
    struct Probe {
        TLoc Loc;
        bool Held;
    };
    auto check = [&](const TRefList& l, std::initializer_list<Probe> probes, const char* step) {
        for (const Probe& p : probes)
            EXPECT_EQ(l.HasRefAtLoc(p.Loc), p.Held) << step << " " << p.Loc.Module << ":" << p.Loc.Line;
    };
    check(list, {{{3, 2}, true}, {{3, 9}, true}, {{3, 10}, false}, {{3, 3}, false}, {{4, 5}, false}}, "appended");
    list.SetLocation(0, ref(3, 20));
    check(list, {{{3, 20}, true}, {{3, 2}, false}}, "moved");
    list.InsertFirst(ref(4, 1));
    check(list, {{{4, 1}, true}, {{3, 20}, true}, {{4, 5}, false}}, "another module");
    EXPECT_EQ(list.InsertByLine(ref(3, 30)), 4);  // appended
    TRefList copy(4, 0);
    copy.Clone(list);
    copy.Add(ref(5, 40));
    check(copy, {{{3, 30}, true}, {{4, 1}, true}, {{5, 40}, true}, {{5, 41}, false}}, "clone");
    TRefList empty(4, 0);
    copy.Clone(empty);
    check(copy, {{{3, 30}, false}}, "cloned from an empty list");
}

// What the parser's set test remembers holds only while no set reference
// was changed or moved; appends are looked at as they come.
TEST(RefList, NotedSetTestFollowsEveryChange) {
    auto ref = [](int line, TKindSet kind) {
        TRef r;
        r.Loc = TLoc{3, line};
        r.Kind = kind;
        return r;
    };
    TRefList list(4, 0);
    for (int line = 0; line < 5; ++line) list.Add(ref(line, {kfRead}));
    EXPECT_FALSE(list.IsSetNoted());
    const uint16_t edits = list.Edits();
    list.SetKind(1, {kfRead, kfAlsoMemberAccess});  // no set reference changes
    EXPECT_EQ(list.Edits(), edits);
    EXPECT_FALSE(list.IsSetNoted());
    list.Add(ref(5, {kfSet}));
    EXPECT_TRUE(list.IsSetNoted());
    // The last reference changed in place is no edit: the test looks at the
    // last reference it saw again, the set one it found or the one after.
    list.SetKind(5, {kfRead});  // the only set reference is one no more
    EXPECT_EQ(list.Edits(), edits);
    EXPECT_FALSE(list.IsSetNoted());
    list.SetLocation(5, ref(5, {kfSet, kfAssignTarget}));
    EXPECT_EQ(list.Edits(), edits);
    EXPECT_TRUE(list.IsSetNoted());
    list.SetKind(5, {kfRead});
    list.Add(ref(6, {kfRead}));
    EXPECT_FALSE(list.IsSetNoted());
    list.SetKind(4, {kfSet});  // not the last: an edit
    EXPECT_NE(list.Edits(), edits);
    EXPECT_TRUE(list.IsSetNoted());
    list.SetKind(4, {kfRead});
    EXPECT_FALSE(list.IsSetNoted());
    list.SetLocation(2, ref(2, {kfSet}));
    EXPECT_TRUE(list.IsSetNoted());
    list.Delete(2);
    EXPECT_FALSE(list.IsSetNoted());
    list.InsertFirst(ref(0, {kfSet, kfImplicit}));
    EXPECT_TRUE(list.IsSetNoted());
    EXPECT_EQ(list.IsSetNoted(), list.IsSet());

    // Only moves and changes of implicit set references count for those.
    const uint16_t implicitEdits = list.ImplicitSetEdits();
    list.Add(ref(7, {kfSet}));
    list.SetKind(list.Count() - 1, {kfSet, kfAssignSource});
    EXPECT_EQ(list.ImplicitSetEdits(), implicitEdits);
    list.SetKind(0, {kfSet, kfImplicit, kfInLoop});
    EXPECT_NE(list.ImplicitSetEdits(), implicitEdits);
}

TEST(RefList, WholeListTestsAndEdits) {
    TRefList list(8, 0);
    auto add = [&](std::initializer_list<TKindType> kinds) {
        TRef r;
        r.Loc = TLoc{3, list.Count()};
        r.Kind = TKindSet(kinds);
        list.Add(r);
    };
    add({kfSet});
    EXPECT_FALSE(list.IsOnlyReadInLoops());  // only writes
    add({kfRead, kfInLoop});
    EXPECT_TRUE(list.IsOnlyReadInLoops());
    add({kfRead});
    EXPECT_FALSE(list.IsOnlyReadInLoops());
    list.DeleteLastRead();
    EXPECT_EQ(list.Count(), 2);
    TRef first;
    first.Loc = TLoc{3, 0};
    first.Kind = {kfImplicit};
    list.InsertFirst(first);
    EXPECT_TRUE(list.GetLocation(0).Kind.Has(kfImplicit));
    EXPECT_TRUE(list.Exists(first));

    // Each list of a run has its own identity number, which a clone keeps.
    TRefList copy(8, 0, list.ID() + 1);
    const uint32_t ownId = copy.ID();
    copy.Clone(list);
    EXPECT_EQ(copy.ID(), ownId);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_NE(copy.ID(), list.ID());
}

// A clone shares its source's references; each list's later appends and
// edits stay its own.
TEST(RefList, ClonesShareReferencesButNotChanges) {
    auto ref = [](int line, TKindSet kind = {kfRead}) {
        TRef r;
        r.Loc = TLoc{3, line};
        r.Kind = kind;
        return r;
    };
    auto lines = [](const TRefList& list) {
        std::vector<int> out;
        for (const TRef& r : list) out.push_back(r.Loc.Line);
        return out;
    };
    TRefList source(2, 0);
    for (int line : {1, 2, 3}) source.Add(ref(line));
    TRefList first(8, 0);
    first.Clone(source);
    source.Add(ref(4));
    TRefList second(8, 0);
    second.Clone(source);
    first.Add(ref(10));
    EXPECT_EQ(lines(source), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lines(first), (std::vector<int>{1, 2, 3, 10}));
    EXPECT_EQ(lines(second), (std::vector<int>{1, 2, 3, 4}));

    // Edits of shared references: the source's own, then a clone's.
    source.SetKind(0, TKindSet{kfSet});
    source.Delete(1);
    EXPECT_EQ(lines(source), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(first.GetKind(0).Has(kfRead));
    EXPECT_EQ(lines(second), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(second.InsertByLine(ref(2)), 2);  // into the shared part
    second.SetLocation(0, ref(0));
    EXPECT_EQ(lines(second), (std::vector<int>{0, 2, 2, 3, 4}));
    EXPECT_EQ(lines(first), (std::vector<int>{1, 2, 3, 10}));
    first.InsertFirst(ref(0));
    first.DeleteLastRead();
    EXPECT_EQ(lines(first), (std::vector<int>{0, 1, 2, 3}));

    // A clone of a clone, and searches across the shared part.
    TRefList third(8, 0);
    third.Clone(second);
    EXPECT_EQ(lines(third), lines(second));
    int index = -1;
    EXPECT_EQ(third.LastRead(index).Loc.Line, 4);
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(third.Exists(ref(3)));
    EXPECT_EQ(third.FirstIndexOfByLoc(ref(2)), 1);
    TRefList copy = third;  // a plain copy owns its references
    third.Add(ref(9));
    copy.Add(ref(8));
    EXPECT_EQ(lines(third).back(), 9);
    EXPECT_EQ(lines(copy).back(), 8);
    EXPECT_EQ(third.Count(), copy.Count());
}

TEST(RefList, FinalAddReferenceTakesContextFacts) {
    testing_model::TFakeContext ctx;
    TRefList list(8, 0);
    ctx.LastId = TLoc{3, 10};
    list.FinalAddReference(nullptr, &ctx, TLoc{3, 12}, {kfRead}, 0, nullptr, nullptr, nullptr, nullptr);
    list.FinalAddReference(nullptr, &ctx, TLoc{3, 9}, {kfRead}, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(list.GetLocation(0).Loc, (TLoc{3, 10}));
    EXPECT_EQ(list.GetLocation(1).Loc, (TLoc{3, 9}));
    ctx.MinorCode = {mtInitialization, mtFinalization};
    list.FinalAddReference(nullptr, &ctx, TLoc{3, 9}, {kfRead}, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(list.GetLocation(2).Kind.Has(kfInitialization));
    EXPECT_FALSE(list.GetLocation(2).Kind.Has(kfFinalization));
}

TEST(LocList, GrowthDeletionAndUndefinedEntries) {
    TLocList list(64, 64);
    for (int i = 0; i < 65; ++i) list.AddLocation(TLoc{3, i});
    EXPECT_EQ(list.Capacity(), 128);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_FALSE(list.AnyItems());
    list.DeleteLast();  // empty: nothing happens
    EXPECT_EQ(list.Count(), 0);

    TLocList l(4, 1);
    for (TLoc x : {TLoc{3, 1}, TLoc{-1, 5}, UndefinedLoc, TLoc{3, 1}}) l.AddLocation(x);
    EXPECT_EQ(l.IndexOf(TLoc{3, 1}), 0);
    l.RemoveUndefined();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.GetLocation(1), (TLoc{3, 1}));
    l.Delete(0);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.List()[1], UndefinedLoc);
}

}  // namespace
}  // namespace orl
