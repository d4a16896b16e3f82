#pragma once
// The code-structure record of a run: lists of locations of noteworthy
// constructs the parser meets, and per kind the list of all control
// structures in the order they were made, with per-module index arrays that
// find the innermost structure around a location.
//
// The record is passed by value; every copy shares its lists (what one parser
// adds is seen through every copy). The index arrays are plain values: only
// the record that builds them sees them. The structure lists own their
// structures, so the structures go with the last copy of the record.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.List.h"
#include "model/PCaseLoc.h"
#include "model/PLocList.h"
#include "model/PSrcLoc.h"
#include "model/PStrLoc.h"
#include "model/PStructure.h"

namespace orl {

enum TStructureType : uint8_t { stNone, stCase, stFor, stIf, stRepeat, stTry, stWhile, st_g_Exit };

class TSourceRun;

struct TRaise {
    std::string Caption;
    TLoc StartLoc = UndefinedLoc;
    TLoc StopLoc = UndefinedLoc;
};

// The structures of one kind in creation order; owns them.
class TStructureList {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool AnyItems() const noexcept { return !FItems.empty(); }
    TStructure* Get(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    TStructure* operator[](int Index) const { return Get(Index); }
    template <class T>
    T* Add(std::unique_ptr<T> Structure) {
        T* Raw = Structure.get();
        FItems.push_back(std::move(Structure));
        return Raw;
    }
    // Takes every structure the test selects out of the list. They stay alive
    // until the list goes, since kept structures may name them as parents.
    template <class Pred>
    void RemoveIf(Pred Test) {
        auto kept = FItems.begin();
        for (auto& item : FItems) {
            if (Test(*item))
                FRemoved.push_back(std::move(item));
            else
                *kept++ = std::move(item);
        }
        FItems.erase(kept, FItems.end());
    }

private:
    std::vector<std::unique_ptr<TStructure>> FItems;
    std::vector<std::unique_ptr<TStructure>> FRemoved;
};
using IStructureList = std::shared_ptr<TStructureList>;

struct TCodeStructures {
    ILocList AbsClassCreatedLoc;
    IVirList AbsClassCreatedObj;
    ILocList AmbiguousUnitRefLoc;
    IVirList AmbiguousUnitRefObj;
    IAutoStringList AmbiguousUnitRefUnits;
    ILocList AmbiguousWithLoc;
    IVirList AmbiguousWithObj;
    ILocList AnomalyInterfacedForward;
    ILocList AnomalyMissingParams;
    IBadCaseElements BadCaseElements;
    ILocList BadObjCreate;
    ILocList BoolCompare;
    IStringLocArray ConstLitStrings;
    IStringLocArray CodeLitNumbers;
    IStringLocArray CodeLitStrings;
    IStringLocArray Comments;  // never created
    ILocList DangerExits;
    ILocList DangerRaises;
    ILocList EmptyBlocks;
    ILocList EmptyExcept;
    ILocList EmptyFinally;
    ILocList EmptyFor;
    ILocList EmptyIf;
    ILocList EmptyOn;
    ILocList EmptyRepeat;
    ILocList EmptyWhile;
    ILocList MultiWithVariables;
    std::shared_ptr<std::vector<TRaise>> Raises;
    ILocList WithStatements;
    IStructureList CaseStructures;
    std::vector<int> CaseStartIndex, CaseStopIndex;
    IStructureList ForStructures;
    std::vector<int> ForStartIndex, ForStopIndex;
    std::vector<int> g_Exit_StartIndex, g_Exit_StopIndex;
    IStructureList IfStructures;
    std::vector<int> IfStartIndex, IfStopIndex;
    IStructureList RepeatStructures;
    std::vector<int> RepeatStartIndex, RepeatStopIndex;
    IStringLocArray ResourceStringLocs;
    IStructureList TryStructures;
    std::vector<int> TryStartIndex, TryStopIndex;
    IStructureList WhileStructures;
    std::vector<int> WhileStartIndex, WhileStopIndex;

    // The run's statement counter, which the blocks of the structures
    // handed over record (none: they count nothing).
    const uint64_t* StatementCounter = nullptr;
    // The run's block counter, which numbers the blocks of the structures
    // handed over (none: they stay unnumbered).
    uint32_t* BlockNumbers = nullptr;

    // Creates every list (Comments and the index arrays stay empty).
    void Initialize();
    // Hands a new structure to its kind's list, which owns it from then on.
    // Case labels and on-handlers belong to their case or try instead and are
    // refused (EStructureError).
    template <class T>
    T* AddStructure(std::unique_ptr<T> Structure) {
        static_assert(std::is_base_of_v<TStructure, T>);
        IStructureList& List = ListOfClass(Structure->StructureClass());
        if (Structure->MainBlock()->StatementCounter() == nullptr)
            Structure->MainBlock()->CountStatementsWith(StatementCounter);
        if (Structure->BlockNumbers() == nullptr) Structure->NumberBlocksWith(BlockNumbers);
        return List->Add(std::move(Structure));
    }
    // Builds the per-module index arrays of every kind, after all parsing.
    void LoadStructIndexa(TSourceRun& Run);
    // Once the parse's findings are made: the control structures and their
    // index arrays go (the lists stay, empty), for nothing after them reads
    // them, and a case statement's take some 330 bytes a branch.
    void ReleaseControlStructures();
    // The same for the lists of literals and resource strings the parse
    // records (left empty): nothing after the parse reads them, and a line
    // with a number of its own costs an entry of some 40 bytes.
    void ReleaseLiteralLists();
    // The first and last index of the kind's structures in a module; false
    // (outputs untouched) when the module has none or lies outside the arrays.
    bool GetStartStopIndexa(TModIndex ModuleIndex, TStructureType StructureType, int& StartIndex,
                            int& StopIndex) const;
    // The list of a kind (nullptr for stNone and st_g_Exit).
    TStructureList* StructureList(TStructureType StructureType) const;

private:
    IStructureList& ListOfClass(TStructureClass Class);
};

class EStructureError : public Exception {
public:
    using Exception::Exception;
};

// The innermost structure of one kind holding Loc; nullptr when none.
TStructure* FindStructureInList(const TLoc& Loc, TStructureType StructureType, const TCodeStructures& Structures);
// Of two structures the one that starts later (A on equal lines).
TStructure* PickInnerStructure(TStructure* A, TStructure* B);
// The innermost structure of any kind holding Loc; nullptr when none.
TStructure* FindStructureAtLoc(const TLoc& Loc, const TCodeStructures& Structures);

}  // namespace orl
