/*
 * Loads the predefined types, constants, variables and routines of a compiler target into an
 * analysis state and compares the result with pinned counts, slots and name lookups. The fixture
 * owns that state and publishes it through the global TestRun, which the lookups mostly take as
 * their run. A test first calls Load for a target and then reads the identifier lists, the
 * well-known routine slots or the name key table. Those views can differ for one name, because
 * where a name is declared twice the types list answers with the older entry and the key table
 * with the later one. Several tests load target after target into the same state, so they also
 * check that nothing stays behind.
 */
#include "predefined/PPreDef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "predefined/PTableIndex.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Walks the enumerators until one has exactly this identifier, letter case included. For an
// unknown name it records a failure that does not stop the test and returns BP7 merely to have a
// value, so later mismatches in that test follow from the wrong name.
TCompilerVersion Target(std::string_view name) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        const auto v = static_cast<TCompilerVersion>(i);
        if (CompilerVersionIdent(v) == name) return v;
    }
    ADD_FAILURE() << "no target " << name;
    return TCompilerVersion::BP7;
}

// One analysis state for the whole fixture, as a process sees successive runs.
class PredefinedEnvironment : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so successive loads share a state
    // within one test but not between tests. Nothing is loaded here; a test has to call Load
    // before it uses the accessors.
    void SetUp() override {
        Globals = std::make_unique<TAnalysisGlobals>();
        TestRun = Globals.get();
    }
    // The state is destroyed with the fixture object, after this runs. Clearing the pointer first
    // keeps TestRun from pointing at a destroyed state.
    void TearDown() override {
        TestRun = nullptr;
    }

    // The order matters: the pools are emptied of the previous load first, and the target is set
    // before the load, which receives nothing but the state and has to find the target there.
    // Treat element pointers taken before a call as stale after it.
    void Load(TCompilerVersion target) {
        ResetObjectPools(*Globals);
        Globals->Compiler = target;
        LoadPredefinedEnvironment(*Globals);
    }
    // A misspelt target name fails the test through Target and then loads BP7.
    void Load(std::string_view target) { Load(Target(target)); }

    TIdList& Types() { return *Globals->AllIds().TypesList; }
    TIdList& Vars() { return *Globals->AllIds().VarsList; }
    TIdList& Consts() { return *Globals->AllIds().ConstsList; }
    TIdList& Funcs() { return *Globals->AllIds().FuncsList; }
    TIdList& Procs() { return *Globals->AllIds().ProcsList; }
    // Methods are kept in five lists by kind, apart from the plain functions and procedures, so
    // the count is the sum of the five and does not include what Funcs and Procs return.
    int Methods() {
        const auto& ids = Globals->AllIds();
        return ids.StrucFuncsList->NumItems() + ids.StrucProcsList->NumItems() + ids.ConstructorsList->NumItems() +
               ids.DestructorsList->NumItems() + ids.OperatorsList->NumItems();
    }
    // Tells the elements of the intrinsic table from those a System table adds to the same list.
    // Null entries are skipped before the cast.
    static int IntrinsicCount(TIdList& list) {
        int n = 0;
        for (TAbsElement* e : list.Items()) n += e != nullptr && ElemCast<TAbsBaseElement>(e)->Intrinsic() ? 1 : 0;
        return n;
    }
    // A slot without a routine holds null. Being static, this reads the run through TestRun, which
    // therefore has to be set.
    static int FilledRoutineSlots() {
        int n = 0;
        for (TAbsElement* e : WellKnownRoutines(*TestRun)) n += e != nullptr ? 1 : 0;
        return n;
    }

    // A member of a predefined type, by name (the last one of that name).
    static TAbsBaseElement* MemberOf(TPascalType* type, std::string_view name) {
        // There is no early exit, so a later overload replaces an earlier one, and a class member
        // replaces an instance member of the same name. The comparison is exact in letter case,
        // the result is null when nothing matches, and the type itself must not be null.
        TAbsBaseElement* found = nullptr;
        for (const TMembers* members : {&type->Members(), &type->ClassMembers()}) {
            for (TAbsBaseElement* m : members->Items()) {
                if (m != nullptr && m->Name() == name) found = m;
            }
        }
        return found;
    }
    // Searches the types list and not the name key table, which matters for names declared twice:
    // on D13Win64 this gives the HINST of kind ktUnknown, while PredefinedByName gives the one of
    // kind ktUInt64.
    TPascalType* TypeNamed(std::string_view name) { return ElemCast<TPascalType>(Types().FindByNameKey(TestRun->StringTable(), name)); }

    // The owner of the state; TestRun is a plain pointer to the same object.
    std::unique_ptr<TAnalysisGlobals> Globals;
};

TEST_F(PredefinedEnvironment, EveryTargetLoadsBasicTypesConstantsPlaceholderAndSelf) {
    // One state serves the whole loop, so each target after the first is loaded over the remains
    // of another one. The trace names the target in a failure message.
    for (int i = 0; i < CompilerVersionCount; ++i) {
        const auto target = static_cast<TCompilerVersion>(i);
        SCOPED_TRACE(CompilerVersionIdent(target));
        ASSERT_NO_THROW(Load(target));

        // The basic types open the types list, in creation order, with their kinds.
        const auto specs = BasicTypesOfTarget(target);
        // Guards the indexing below. The list may be longer, since the placeholder and the table
        // types are added to it as well.
        ASSERT_GE(Types().NumItems(), static_cast<int>(specs.size()));
        for (std::size_t t = 0; t < specs.size(); ++t) {
            auto* type = ElemCast<TPascalType>(Types().Item(static_cast<int>(t)));
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->Name(), BasicTypeName(specs[t].Type));
            EXPECT_EQ(type->PasTypeKind(), specs[t].Kind);
            EXPECT_TRUE(type->Intrinsic());
            // Compares identity, not just the name: the lookup by basic type and the position in
            // the list must lead to the same object.
            EXPECT_EQ(BasicType(*TestRun, specs[t].Type), type);
            // Base is optional and may be read only when it is set, so types without a base are
            // not checked for one.
            if (specs[t].Base) {
                EXPECT_EQ(type->BaseType(), BasicType(*TestRun, *specs[t].Base));
                EXPECT_EQ(type->BaseTypeKind(), specs[t].BaseKind);
            }
        }
        // False and True follow as intrinsic Boolean constants.
        for (const char* name : {"False", "True"}) {
            auto* c = ElemCast<TPascalConstant>(Consts().FindByNameKey(TestRun->StringTable(), name));
            ASSERT_NE(c, nullptr) << name;
            EXPECT_EQ(c->PasTypeKind(), ktBoolean);
            EXPECT_TRUE(c->Intrinsic());
            // These two carry no value text. A constant that has one holds a key into
            // StringTableCS instead, as RTLVersion does for "37.00".
            EXPECT_EQ(c->ValueKey(), -1);
        }
        // False is entered before any constant of the tables, so a target's own constants can't
        // move it from index 0.
        EXPECT_EQ(Consts().Item(0)->Name(), "False");

        TPascalType* placeholder = GenericPlaceholderType(*TestRun);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->Name(), "T");
        EXPECT_EQ(placeholder->PasTypeKind(), ktUnknown);
        EXPECT_TRUE(placeholder->PreDefined());
        EXPECT_FALSE(placeholder->Intrinsic());

        // Self is the last variable: declared, not predefined, typed TObject
        // where the target has it and untyped where it has no System table.
        TPascalVariable* self = PredefinedSelf(*TestRun);
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(Vars().Item(Vars().NumItems() - 1), self);
        EXPECT_TRUE(self->Declared());
        EXPECT_FALSE(self->PreDefined());
        EXPECT_EQ(self->Scope(), efSystem_Scope);
        // The equality covers both situations: without System declarations the root class is null,
        // and so is the type of Self.
        EXPECT_EQ(self->PasType(), RootClassType(*TestRun));
        EXPECT_EQ(PredefinedSlots(*TestRun).Self, self);
        EXPECT_EQ(PredefinedByName(*TestRun, "self"), self);

        // Targets whose table data is missing say so.
        const TTargetTables* tables = TargetTablesOf(i);
        // Only NotConverted counts as missing data. A target that by its nature has no System
        // table, such as D12OSX, is complete and must load without a note.
        const bool complete = tables->IntrinsicState != TTableState::NotConverted &&
                              tables->SystemState != TTableState::NotConverted;
        EXPECT_EQ(PredefinedLoadNotes(*TestRun).empty(), complete);
    }
}

// The expected totals after one load. The values below are written as sums by source, so a change
// in one table touches one addend: for D13Win32 the constants are 2 + 6 + 241 = 249, being False
// and True, the intrinsic ones and the System ones.
struct LoadCounts {
    const char* target;
    int funcs, procs, consts, types, vars, methods, fields, routineSlots;
};

class LoadedTables : public PredefinedEnvironment, public ::testing::WithParamInterface<LoadCounts> {};

TEST_P(LoadedTables, HoldTheirElementsAndSlots) {
    const LoadCounts& c = GetParam();
    Load(c.target);
    // Checked first, because a note means that a table was missing, which would explain wrong
    // counts further down.
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty());
    EXPECT_EQ(Funcs().NumItems(), c.funcs);
    EXPECT_EQ(Procs().NumItems(), c.procs);
    EXPECT_EQ(Consts().NumItems(), c.consts);
    EXPECT_EQ(Types().NumItems(), c.types);
    EXPECT_EQ(Vars().NumItems(), c.vars);
    EXPECT_EQ(Methods(), c.methods);
    // Fields are counted by the use of their element pool, which covers the whole run. The number
    // fits a single target because the test loads just one.
    EXPECT_EQ(static_cast<int>(PoolStatsOf(*TestRun, TElementClass::PascalField).NumUsed), c.fields);
    EXPECT_EQ(FilledRoutineSlots(), c.routineSlots);
    for (TWellKnownRoutine slot : {wrFree, wrAllocMem, wrMove, wrGetMemory, wrExit, wrInc, wrSetString})
        EXPECT_NE(WellKnownRoutine(*TestRun, slot), nullptr) << WellKnownRoutineName(slot);
    // Some slots are not filled by this load; this one must still be empty after it.
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrSysUtilsFormat1), nullptr);
    // The name alone would not prove much, so the owner is compared: the slot must hold the Free
    // that belongs to TObject.
    EXPECT_EQ(ElemCast<TAbsBaseElement>(WellKnownRoutine(*TestRun, wrFree))->Owner(),
              RootClassType(*TestRun));
    ASSERT_NE(RootClassType(*TestRun), nullptr);
    EXPECT_EQ(RootClassType(*TestRun)->Name(), "TObject");
    ASSERT_NE(RootInterfaceType(*TestRun), nullptr);
    EXPECT_EQ(RootInterfaceType(*TestRun)->Name(), "IInterface");
    ASSERT_NE(PredefinedTMethodType(*TestRun), nullptr);
    EXPECT_EQ(PredefinedTMethodType(*TestRun)->Name(), "TMethod");
    ASSERT_NE(PredefinedTInterfacedObjectType(*TestRun), nullptr);
    // Exit can be reached in two ways, and both must give the same element.
    EXPECT_EQ(PredefinedSlots(*TestRun).Exit, WellKnownRoutine(*TestRun, wrExit));
}

// Builder calls of the intrinsic and System tables, plus the basic types,
// False, True, "T" and Self that the load adds.
INSTANTIATE_TEST_SUITE_P(Targets, LoadedTables,
                         ::testing::Values(LoadCounts{"D13Win32", 88 + 142, 61 + 91, 2 + 6 + 241, 39 + 1 + 257 + 2,
                                                      86 + 1, 218, 278, 120 + 4},
                                           LoadCounts{"D13Win64", 58 + 143, 61 + 90, 2 + 6 + 243, 39 + 1 + 259 + 2,
                                                      86 + 1, 221, 276, 90 + 4},
                                           LoadCounts{"D13OSX64", 58 + 140, 61 + 80, 2 + 6 + 258, 39 + 1 + 248 + 2,
                                                      81 + 1, 222, 264, 90 + 4},
                                           LoadCounts{"D12Linux64", 58 + 141, 61 + 81, 2 + 6 + 252, 39 + 1 + 250 + 2,
                                                      83 + 1, 221, 268, 90 + 4}),
                         [](const auto& info) { return std::string(info.param.target); });

// TObject's Free is kept in its slot by the System declarations of Delphi 1
// and of 2006 on; those of 2 to 2005 (the .NET ones of 8 and 2005 among
// them) declare it without keeping it; a target without System declarations
// has no Free at all.
TEST_F(PredefinedEnvironment, FreeIsInItsSlotWhereTheSystemDeclarationsKeepIt) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        const auto target = static_cast<TCompilerVersion>(i);
        SCOPED_TRACE(std::string(CompilerVersionIdent(target)));
        Load(target);
        // Table means that System declarations exist. For D12OSX this is false, so kept is false
        // too and neither the slot nor the method is expected.
        const bool declared = TargetTablesOf(i)->SystemState == TTableState::Table;
        // The comparison relies on the enumerators standing in order of release. D1 and D2006Win
        // give true, while D2005Win lies between them and gives false.
        const bool kept = declared && (target == TCompilerVersion::D1 || target >= TCompilerVersion::D2006Win);
        const TAbsElement* free = WellKnownRoutine(*TestRun, wrFree);
        EXPECT_EQ(free != nullptr, kept);
        if (free != nullptr) {
            EXPECT_EQ(free->Name(), "Free");
            // The cast removes const just to reach Owner; the element is not changed.
            EXPECT_EQ(ElemCast<TAbsBaseElement>(const_cast<TAbsElement*>(free))->Owner(), RootClassType(*TestRun));
        }
        // Where the slot is empty the method is declared all the same.
        if (declared && !kept) {
            // MemberOf dereferences the type it is given, so a missing root class has to end the
            // test here.
            ASSERT_NE(RootClassType(*TestRun), nullptr);
            EXPECT_NE(MemberOf(RootClassType(*TestRun), "Free"), nullptr);
        }
    }
}

TEST_F(PredefinedEnvironment, NameKeyTableHoldsTheLastElementOfEachName) {
    Load("D13Win64");
    // Two types named HINST: lookups by name find the later one, the types
    // list and type names the older one.
    auto* hinst = ElemCast<TPascalType>(PredefinedByName(*TestRun, "hinst"));
    ASSERT_NE(hinst, nullptr);
    EXPECT_EQ(hinst->PasTypeKind(), ktUInt64);
    EXPECT_EQ(TypeNamed("HINST")->PasTypeKind(), ktUnknown);

    // A generic type is entered under "Name<N>", with the placeholder as its parameter.
    auto* tarray = ElemCast<TPascalType>(PredefinedByName(*TestRun, "TArray<1>"));
    ASSERT_NE(tarray, nullptr);
    EXPECT_EQ(tarray->PasTypeKind(), ktArrayDyn);
    ASSERT_NE(tarray->GenericParams(), nullptr);
    ASSERT_EQ(tarray->GenericParams()->size(), 1u);
    EXPECT_EQ(tarray->GenericParams()->front(), GenericPlaceholderType(*TestRun));
    // The number of parameters is part of the key, so the bare name of a generic type finds
    // nothing.
    EXPECT_EQ(PredefinedByName(*TestRun, "TArray"), nullptr);

    // The later overload wins; both stay in the list in row order.
    auto* eof = ElemCast<TPascalFunction>(PredefinedByName(*TestRun, "EOF"));
    ASSERT_NE(eof, nullptr);
    // Which overload answers to the name depends on row order, so moving the rows of Eof in the
    // table would change this result.
    EXPECT_EQ(eof, WellKnownRoutine(*TestRun, wrEof_Text));
    ASSERT_EQ(eof->NumParameters(), 1);
    EXPECT_EQ(eof->GetParam(0)->PasType(), BasicType(*TestRun, btText));

    // System declarations replace intrinsic entries of the same name.
    auto* rtl = ElemCast<TPascalConstant>(PredefinedByName(*TestRun, "RTLVersion"));
    ASSERT_NE(rtl, nullptr);
    // The value is compared as text, exactly as declared; an equal number written as "37.0" would
    // not match.
    EXPECT_EQ(Globals->StringTableCS().GetString(rtl->ValueKey()), "37.00");
    EXPECT_TRUE(rtl->Intrinsic());
    auto* move = PredefinedByName(*TestRun, "Move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move, WellKnownRoutine(*TestRun, wrMove));
    EXPECT_TRUE(move->PreDefined());
    // Shows which of the two declarations won: the System one is predefined but not intrinsic.
    EXPECT_FALSE(move->Intrinsic());

    // Fields, methods and parameters have no entry.
    EXPECT_EQ(PredefinedByName(*TestRun, "Free"), nullptr);
    // ClassType exists as a method of TObject on this target and is reached through MemberOf. Here
    // it gives the same null as a name that is declared nowhere.
    EXPECT_EQ(PredefinedByName(*TestRun, "ClassType"), nullptr);
    EXPECT_EQ(PredefinedByName(*TestRun, "NoSuchName"), nullptr);
}

TEST_F(PredefinedEnvironment, PointerTypesGetTheirBaseTypes) {
    // LongInt has 32 bits on the Windows targets and 64 bits on 64-bit macOS and Linux, so the
    // kind behind PLongInt has to follow the target.
    for (const auto& [target, longKind] : {std::pair{"D13Win64", ktInt32}, {"D13OSX64", ktInt64},
                                           {"D12Linux64", ktInt64}, {"D13Win32", ktInt32}}) {
        SCOPED_TRACE(target);
        Load(target);
        TPascalType* pbyte = TypeNamed("PByte");
        ASSERT_NE(pbyte, nullptr);
        EXPECT_EQ(pbyte->BaseType(), BasicType(*TestRun, btByte));
        EXPECT_EQ(pbyte->BaseTypeKind(), ktUInt8);
        EXPECT_EQ(TypeNamed("PLongInt")->BaseTypeKind(), longKind);
        EXPECT_EQ(TypeNamed("PLongInt")->BaseType(), BasicType(*TestRun, btLongInt));
        EXPECT_EQ(TypeNamed("PString")->BaseType(), BasicType(*TestRun, btUnicodeString));
        TPascalType* pvardata = TypeNamed("PVarData");
        ASSERT_NE(pvardata, nullptr);
        // Here the base is itself a type from the tables and not a basic one, and the pointer must
        // take over both its identity and its kind.
        EXPECT_EQ(pvardata->BaseType(), TypeNamed("TVarData"));
        EXPECT_EQ(pvardata->BaseTypeKind(), ktRecord);
    }
}

// Type names resolve soundly: a later row's type once the tables are loaded,
// internal names everywhere, generic instances to their generic type, and a
// name that is no type to no type at all.
TEST_F(PredefinedEnvironment, TypeNamesResolveToTheTypesTheyName) {
    Load("D13Win64");
    TPascalType* tobject = RootClassType(*TestRun);
    auto* classType = ElemCast<TPascalFunction>(MemberOf(tobject, "ClassType"));
    ASSERT_NE(classType, nullptr);
    EXPECT_EQ(classType->ResultVar()->PasType(), TypeNamed("TClass")) << "TClass is declared after TObject";
    EXPECT_EQ(classType->ResultVar()->PasTypeKind(), ktClassRef);

    // FieldAddress is overloaded and MemberOf would return just the last one, so all structure
    // functions are scanned and any one-parameter overload with the right type is enough.
    bool shortStringOverload = false;
    for (TAbsElement* e : Globals->AllIds().StrucFuncsList->Items()) {
        auto* f = ElemCast<TAbsSubprog>(e);
        if (f->Name() != "FieldAddress" || f->NumParameters() != 1) continue;
        shortStringOverload |= f->GetParam(0)->PasType() == BasicType(*TestRun, btShortString);
    }
    EXPECT_TRUE(shortStringOverload) << "a parameter typed _ShortStr gets ShortString";

    TPascalType* tarray = ElemCast<TPascalType>(PredefinedByName(*TestRun, "TArray<1>"));
    // Copy has overloads as well, hence another scan. Comparing with the object found under
    // "TArray<1>" shows that an instance gets no type of its own.
    bool genericInstance = false;
    for (TAbsElement* e : Globals->AllIds().StrucProcsList->Items()) {
        auto* p = ElemCast<TAbsSubprog>(e);
        if (p->Name() != "Copy" || p->NumParameters() == 0) continue;
        genericInstance |= p->GetParam(0)->PasType() == tarray;
    }
    EXPECT_TRUE(genericInstance) << "TArray<Byte> stands for the generic TArray";

    auto* jmpBuf = ElemCast<TPascalField>(MemberOf(TypeNamed("TInitContext"), "ExitDllJmpBuf"));
    ASSERT_NE(jmpBuf, nullptr);
    EXPECT_EQ(jmpBuf->PasType(), nullptr) << "a name that is no type stays untyped";
    // An unresolved type name shows in both places: no type object, and a kind of ktUnknown.
    EXPECT_EQ(jmpBuf->PasTypeKind(), ktUnknown);

    auto* contextRecord = ElemCast<TPascalField>(MemberOf(TypeNamed("TExceptionPointers"), "ContextRecord"));
    ASSERT_NE(contextRecord, nullptr);
    EXPECT_EQ(contextRecord->PasType(), BasicType(*TestRun, btPointer)) << "_PContext is Pointer";
}

TEST_F(PredefinedEnvironment, ForwardNamesResolveOnEveryTarget) {
    Load("D13OSX64");
    // Get names "uint32" before the type row that declares it.
    auto* get = ElemCast<TAbsSubprog>(MemberOf(TypeNamed("TMachEHData"), "Get"));
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(get->NumParameters(), 2);
    // The parameter comes before the type in the table, so a lookup limited to the rows read so
    // far would leave it untyped.
    EXPECT_EQ(get->GetParam(0)->PasType(), TypeNamed("uint32"));
    // No PAnsiString on this target: _PAnsiStr names no type here.
    auto* setAnsi = ElemCast<TAbsSubprog>(Procs().FindByNameKey(TestRun->StringTable(), "SetAnsiString"));
    ASSERT_NE(setAnsi, nullptr);
    EXPECT_EQ(setAnsi->GetParam(0)->PasType(), nullptr);
    // The second parameter is typed although the first is not: one unresolved name must not spoil
    // the rest of the parameter list.
    EXPECT_EQ(setAnsi->GetParam(1)->PasType(), BasicType(*TestRun, btPAnsiChar));

    Load("D12Linux64");
    // hInst names HINST one row before its type row.
    auto* vclInit = ElemCast<TAbsSubprog>(Procs().FindByNameKey(TestRun->StringTable(), "VclInit"));
    ASSERT_NE(vclInit, nullptr);
    // The identity check is the one that counts. The HINST found here has the kind ktUnknown
    // itself, so the kind alone could not tell a resolved name from an unresolved one.
    EXPECT_EQ(vclInit->GetParam(2)->PasType(), TypeNamed("HINST"));
    EXPECT_EQ(vclInit->GetParam(2)->PasTypeKind(), ktUnknown);
    // Linux64 has PShortString, which _PShortStr fields name.
    auto* vstring = ElemCast<TPascalField>(MemberOf(TypeNamed("TVarRec"), "VString"));
    ASSERT_NE(vstring, nullptr);
    EXPECT_EQ(vstring->PasType(), TypeNamed("PShortString"));
}

TEST_F(PredefinedEnvironment, ALaterLoadKeepsNothingOfAnEarlierOne) {
    Load("D13Win32");
    ASSERT_NE(PredefinedByName(*TestRun, "BuiltInSin"), nullptr);
    ASSERT_NE(WellKnownRoutine(*TestRun, wrBuiltInSin_Single), nullptr);
    // Taken as a number, because the next load replaces the contents of the table.
    const std::size_t keysWin32 = PredefinedByNameKey(*TestRun).size();

    Load("D13Win64");
    EXPECT_EQ(PredefinedByName(*TestRun, "BuiltInSin"), nullptr);
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrBuiltInSin_Single), nullptr);
    // The expected 201 functions are those of D13Win64 alone. Had the 230 of D13Win32 stayed in
    // the list, there would be 431.
    EXPECT_EQ(Funcs().NumItems(), 58 + 143) << "the lists start afresh";
    // An upper bound, not an exact count: the second target may bring a few more names than the
    // first, but keys left over from the first load would exceed the allowance.
    EXPECT_LE(PredefinedByNameKey(*TestRun).size(), keysWin32 + 16);
}

// A target whose System table is not converted yet loads its intrinsics alone
// and says so. Every target has its data now: then every target loads without
// a note. Should a target be added before its table, the case takes the first
// one waiting, preferring one with the common intrinsic table.
TEST_F(PredefinedEnvironment, ATargetWithoutSystemDataYetGetsIntrinsicsAndANote) {
    const TTargetTables* waitingTables = nullptr;
    for (const TTargetTables& t : TargetTableIndex()) {
        // A candidate has its intrinsic rows but still waits for its System rows; without the
        // former there would be nothing to compare the load with.
        if (t.SystemState != TTableState::NotConverted || t.IntrinsicState != TTableState::Table) continue;
        if (t.Intrinsics == "common") {
            waitingTables = &t;
            break;
        }
        // Remembers the first candidate and goes on looking, so a later one with the common table
        // still replaces it. If the first has its own table and the third the common one, the
        // third is taken.
        if (waitingTables == nullptr) waitingTables = &t;
    }
    // With no candidate the test turns into a check over all targets and returns, so the part
    // below runs only while some target is waiting.
    if (waitingTables == nullptr) {
        for (const TTargetTables& t : TargetTableIndex()) {
            EXPECT_NE(t.SystemState, TTableState::NotConverted) << t.Target;
            Load(t.Target);
            EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty()) << t.Target;
        }
        return;
    }
    const std::string_view waiting = waitingTables->Target;
    const TPredefinedTable& intrinsics = IntrinsicTable(waitingTables->Intrinsics);

    // Loaded first to fill a slot that the waiting target does not fill. Without this the empty
    // slot after the second load would prove nothing about the reset.
    Load("D13Win32");
    ASSERT_NE(WellKnownRoutine(*TestRun, wrBuiltInSin_Single), nullptr);
    Load(waiting);
    // The fixed number holds for the common table alone. The braces keep the if and else inside
    // the macro from pairing with this if.
    if (waitingTables->Intrinsics == "common") { EXPECT_EQ(FilledRoutineSlots(), 62); }
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrBuiltInSin_Single), nullptr);
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrFree), nullptr);
    // Exit comes from the intrinsic rows and is present, while Free needs the System declarations
    // and is not.
    EXPECT_NE(WellKnownRoutine(*TestRun, wrExit), nullptr);
    EXPECT_EQ(RootClassType(*TestRun), nullptr);
    EXPECT_EQ(PredefinedTMethodType(*TestRun), nullptr);
    EXPECT_EQ(PredefinedByName(*TestRun, "RTLVersion"), nullptr);
    // The expectation is computed from the table's own function rows, so it fits whichever target
    // was chosen.
    EXPECT_EQ(Funcs().NumItems(), static_cast<int>(intrinsics.CountOf(TRowOp::Function)));
    if (waitingTables->Intrinsics == "common") { EXPECT_EQ(Funcs().NumItems(), 39); }
    // Must stop the test on a mismatch, because the next line reads the first note.
    ASSERT_EQ(PredefinedLoadNotes(*TestRun).size(), 1u);
    EXPECT_EQ(PredefinedLoadNotes(*TestRun)[0],
              "No System table data for target " + std::string(waiting) + " yet.");
}

TEST_F(PredefinedEnvironment, TargetsWithoutSystemTableGetIntrinsicsOnly) {
    Load("D12OSX");
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty()) << "D12OSX has no System table at all";
    // Without System rows the first addend of the other targets stands alone: D12Linux64 has 58 +
    // 141 functions and 90 + 4 slots, this target 58 and 90.
    EXPECT_EQ(Funcs().NumItems(), 58);
    EXPECT_EQ(FilledRoutineSlots(), 90);
    for (TWellKnownRoutine slot : {wrFree, wrAllocMem, wrMove, wrGetMemory})
        EXPECT_EQ(WellKnownRoutine(*TestRun, slot), nullptr);
    EXPECT_EQ(PredefinedSelf(*TestRun)->PasType(), nullptr);
    EXPECT_EQ(PredefinedSelf(*TestRun)->PasTypeKind(), ktUnknown);
}

// How many methods, fields and constants a predefined type owns after the
// load: a check that every member row found its owner.
struct OwnerCase {
    const char* target;
    const char* owner;
    // Constants include the values of an enumeration, so TTypeKind has 23 of them and neither
    // methods nor fields.
    int methods, fields, consts;
};

class OwnedMembers : public PredefinedEnvironment, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(OwnedMembers, BelongToTheirType) {
    const OwnerCase& c = GetParam();
    Load(c.target);
    TPascalType* owner = TypeNamed(c.owner);
    ASSERT_NE(owner, nullptr);
    const auto& ids = Globals->AllIds();
    int methods = 0;
    // Methods are not read from the type itself but gathered from the run's five method lists,
    // which checks the link from the member back to its owner.
    for (const TIdList* list : {ids.StrucFuncsList.get(), ids.StrucProcsList.get(), ids.ConstructorsList.get(),
                                ids.DestructorsList.get(), ids.OperatorsList.get()}) {
        // Owners are compared as objects, so the methods of another type with the same name would
        // not be counted.
        for (TAbsElement* e : list->Items()) methods += ElemCast<TAbsBaseElement>(e)->Owner() == owner ? 1 : 0;
    }
    int consts = 0;
    for (TAbsElement* e : Consts().Items()) consts += ElemCast<TAbsBaseElement>(e)->Owner() == owner ? 1 : 0;
    int fields = 0;
    // Fields are read in the other direction, from the type to its members. Class fields sit in a
    // list of their own, null entries are skipped, and members that are not plain fields don't
    // count.
    for (const TMembers* members : {&owner->Members(), &owner->ClassMembers()}) {
        for (TAbsBaseElement* m : members->Items()) fields += m != nullptr && m->IsExactlyField() ? 1 : 0;
    }
    EXPECT_EQ(methods, c.methods);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(consts, c.consts);
    // The flag must agree with the count: true for TInterfaceEntry with its 4 fields on D13Win32,
    // false for TMarshal with none.
    EXPECT_EQ(owner->HasField(), c.fields > 0);
}

// The counts differ by target: TInterfaceEntry has 4 fields on D13Win32 and 5 on D13Win64. The
// test name joins target and owner, and GoogleTest requires unique names of letters, digits and
// underscores, so a pair can be listed just once.
INSTANTIATE_TEST_SUITE_P(
    Types, OwnedMembers,
    ::testing::Values(OwnerCase{"D13Win32", "TObject", 36, 0, 0}, OwnerCase{"D13Win64", "TObject", 39, 0, 0},
                      OwnerCase{"D13OSX64", "TObject", 43, 1, 2}, OwnerCase{"D12Linux64", "TObject", 39, 0, 0},
                      OwnerCase{"D13Win64", "IInterface", 3, 0, 0},
                      OwnerCase{"D13Win64", "TInterfacedObject", 8, 1, 1},
                      OwnerCase{"D12Linux64", "TInterfacedObject", 8, 1, 1},
                      OwnerCase{"D13OSX64", "TInterfacedObject", 3, 0, 0}, OwnerCase{"D13Win32", "TMarshal", 69, 0, 0},
                      OwnerCase{"D13Win64", "TTypeKind", 0, 0, 23}, OwnerCase{"D13Win64", "TRuntimeError", 0, 0, 29},
                      OwnerCase{"D13OSX64", "TRuntimeError", 0, 0, 31}, OwnerCase{"D13Win64", "TMonitor", 29, 9, 0},
                      OwnerCase{"D13Win64", "TSpinWait", 2, 1, 3}, OwnerCase{"D13Win32", "TInterfaceEntry", 0, 4, 0},
                      OwnerCase{"D13Win64", "TInterfaceEntry", 0, 5, 0}, OwnerCase{"D13OSX64", "TVarRec", 0, 17, 0},
                      OwnerCase{"D13Win64", "TVarRec", 0, 18, 0}, OwnerCase{"D12Linux64", "TUnwindException", 0, 5, 0},
                      OwnerCase{"D12Linux64", "pthread_attr_t", 0, 9, 0}, OwnerCase{"D11OSX64", "TObject", 43, 1, 2},
                      OwnerCase{"D11OSX64", "TMachEHData", 2, 5, 0}, OwnerCase{"D11OSXARM64", "TObject", 39, 0, 0},
                      OwnerCase{"D11OSXARM64", "TInterfacedObject", 8, 1, 1},
                      OwnerCase{"D11OSXARM64", "TVarRec", 0, 18, 0}, OwnerCase{"D11OSXARM64", "IDispatch", 4, 0, 0},
                      OwnerCase{"D11iOSDev64", "TInitContext", 0, 7, 0}, OwnerCase{"D11iOSDev64", "TVarArgList", 0, 0, 0},
                      OwnerCase{"D11iOSSim64", "TObject", 40, 1, 2}, OwnerCase{"D11iOSSim64", "TUnwinder", 0, 5, 0},
                      OwnerCase{"D11iOSSim64", "TRaisedException", 0, 8, 0},
                      OwnerCase{"D11iOSSim64", "TExceptionRecord", 0, 0, 0},
                      OwnerCase{"D11iOSSim64", "TInitContext", 0, 10, 0}),
    [](const auto& info) { return std::string(info.param.target) + "_" + info.param.owner; });

TEST_F(PredefinedEnvironment, OlderTypesAnswerTypeNamesLaterOnesTheNameKeys) {
    Load("D13Win64");
    TPascalKindOfType kind = ktUnknown;
    // Returns the type and reports its kind through the last argument. The two are separate
    // results, as some names below have a kind without a type.
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "OleVariant", kind),
              BasicType(*TestRun, btOleVariant));
    EXPECT_EQ(kind, ktOleVariant);
    EXPECT_EQ(ElemCast<TPascalType>(PredefinedByName(*TestRun, "OleVariant"))->PasTypeKind(), ktUnknown);
    ResolvePredefinedTypeName(*TestRun, "hinst", kind);
    // The variable still held ktOleVariant from the call before, so this also proves that the kind
    // is written when it is unknown.
    EXPECT_EQ(kind, ktUnknown);
    // The System constants replace the intrinsic file-mode constants.
    auto* fmClosed = ElemCast<TPascalConstant>(PredefinedByName(*TestRun, "fmClosed"));
    ASSERT_NE(fmClosed, nullptr);
    EXPECT_EQ(Globals->StringTableCS().GetString(fmClosed->ValueKey()), "$D7B0");
    EXPECT_EQ(fmClosed->PasTypeKind(), ktUnknown);
    // Special words and generic forms.
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "STRING", kind), nullptr);
    // The word string names no type object, yet its kind is known and follows the target.
    EXPECT_EQ(kind, ktUnicodeString);
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "Pointer", kind), BasicType(*TestRun, btPointer));
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "IEnumerator<1>", kind),
              PredefinedByName(*TestRun, "IEnumerator<1>"));
    // Only the arguments at the outer level count. The comma belongs to the inner
    // TPair<Integer,string>, so TArray has one argument here and the lookup goes to "TArray<1>".
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "TArray<TPair<Integer,string>>", kind),
              PredefinedByName(*TestRun, "TArray<1>"));
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "NoSuchType", kind), nullptr);
    // A failed lookup sets the kind back to ktUnknown and does not leave that of the previous
    // call.
    EXPECT_EQ(kind, ktUnknown);
    EXPECT_EQ(ResolvePredefinedTypeName(*TestRun, "", kind), nullptr);
}

TEST_F(PredefinedEnvironment, TheCommonIntrinsicTableResolvesPerTarget) {
    // The same table rows must give different kinds: strings and characters are Ansi before Delphi
    // 2009 and Unicode from then on.
    for (const auto& [target, stringKind, charKind] :
         {std::tuple{"D2005Win", ktAnsiString, ktAnsiChar}, {"D2009Win", ktUnicodeString, ktWideChar},
          {"DXE4Win64", ktUnicodeString, ktWideChar}}) {
        SCOPED_TRACE(target);
        Load(target);
        // The intrinsic elements only; a System table may add its own.
        EXPECT_EQ(IntrinsicCount(Funcs()), 39);
        EXPECT_EQ(IntrinsicCount(Procs()), 55);
        // A lower bound made of False and True and the 6 intrinsic constants, since System
        // constants go into the same list.
        EXPECT_GE(Consts().NumItems(), 2 + 6);
        EXPECT_GE(FilledRoutineSlots(), 62);
        auto* del = ElemCast<TAbsSubprog>(WellKnownRoutine(*TestRun, wrDelete));
        ASSERT_NE(del, nullptr);
        // The string parameter of Delete has no type object, only a kind that depends on the
        // target, just as the bare word string resolves.
        EXPECT_EQ(del->GetParam(0)->PasType(), nullptr);
        EXPECT_EQ(del->GetParam(0)->PasTypeKind(), stringKind);
        auto* chr = ElemCast<TPascalFunction>(PredefinedByName(*TestRun, "Chr"));
        ASSERT_NE(chr, nullptr);
        // In contrast, Char is a basic type with an object of its own, whose kind changes with the
        // target.
        EXPECT_EQ(chr->ResultVar()->PasType(), BasicType(*TestRun, btChar));
        EXPECT_EQ(chr->ResultVar()->PasTypeKind(), charKind);
        // The first Eof overload: an optional untyped var parameter.
        auto* eof = ElemCast<TAbsSubprog>(WellKnownRoutine(*TestRun, wrEof_Untyped));
        ASSERT_EQ(eof->NumParameters(), 1);
        EXPECT_EQ(eof->GetParam(0)->ParamType(), efUntypedVar_Param);
        EXPECT_TRUE(eof->GetParam(0)->IsDefaultParam());
        EXPECT_TRUE(eof->GetParam(0)->Intrinsic());
        EXPECT_EQ(ElemCast<TAbsSubprog>(WellKnownRoutine(*TestRun, wrBlockRead))->GetParam(0)->PasTypeKind(),
                  ktFileUntyped);
    }
    Load("DXE2OSX");
    // One less than the 39 of the targets above, which is the absent CmdLine.
    EXPECT_EQ(IntrinsicCount(Funcs()), 38) << "no CmdLine";
    EXPECT_EQ(PredefinedByName(*TestRun, "CmdLine"), nullptr);
}

// The elements belong to the run they were loaded into and are named in its
// table, whichever run is current.
TEST_F(PredefinedEnvironment, LoadsIntoARunThatIsNotCurrent) {
    // With no current run, a load that went through TestRun instead of its argument would meet
    // null here and not pass by luck.
    TestRun = nullptr;
    ASSERT_NO_THROW(LoadPredefinedEnvironment(*Globals));
    TAbsElement* integer = PredefinedByName(*Globals, "Integer");
    ASSERT_NE(integer, nullptr);
    // The element remembers the run it was made in, which is what lets Name find its text while
    // TestRun is null.
    EXPECT_EQ(integer->Run(), Globals.get());
    EXPECT_EQ(integer->Name(), "Integer");
    // The name is found by its lower-case spelling, although the element itself reports "Integer".
    EXPECT_NE(Globals->StringTable().GetKey("integer"), -1);
    // An assertion that fails above returns before this line and leaves the pointer null, the same
    // state in which TearDown leaves it for the next test.
    TestRun = Globals.get();
}

}  // namespace
}  // namespace orl
