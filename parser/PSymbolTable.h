#pragma once
// Maps every name key to the one element the name denotes at the current
// point of the module being parsed: the predefined environment, the
// interfaced identifiers of the used units, the module's own declarations
// and the local symbols of the routine being parsed, which hide outer
// entries until they are popped. One table exists per module parser.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TStringList;

class TSymbolTable {
public:
    // Starts as the run's predefined name-key table, copied page by page on
    // change.
    explicit TSymbolTable(TAnalysisGlobals& Run);

    TModIndex ModIndex() const { return FModIndex; }
    void SetModIndex(TModIndex Value) { FModIndex = Value; }

    // Enters a declared element under its name key. An entry of the module
    // being parsed is never replaced, and within one module the first
    // element entered under a name stays.
    void AddSymbol(TAbsElement* Obj);
    // Enters a local symbol that hides the current entry until popped.
    void AddLocalSymbol(TAbsElement* Obj);
    // Undoes the last NumToPop local symbols, newest first.
    void PopLocalSymbols(int NumToPop);
    // nullptr for a negative key or one beyond the table.
    TAbsElement* GetSymbol(std::int32_t NameKey) const;
    void RemoveSymbol(const TAbsElement* Obj);
    // For each line of a uses list (its object the module index), the
    // interfaced identifiers of that module, in list order. A unit the run
    // does not hold hides the names of earlier units that the table of
    // outside units says it declares too: the compiler takes its
    // declaration, which the run cannot link. An overloaded routine of the
    // run stays, but its overloads compete with the outside unit's, which
    // the run does not know (see RivalledByOutsideOverloads).
    void AddFromUsesList(const TStringList& UsesList);
    // Whether the overloaded routine the key's entry names shares its name
    // with a routine of a unit outside the run that the uses lists name:
    // the compiler chooses among both units' overloads.
    bool RivalledByOutsideOverloads(std::int32_t NameKey) const { return FRivalled.contains(NameKey); }
    // Whether such an outside unit stands after the unit of the entry in
    // the uses lists: nearer in scope, its overload is taken where the two
    // fit equally.
    bool OutsideRivalStandsLater(std::int32_t NameKey) const { return FRivalLater.contains(NameKey); }
    void AddModuleSymbols(TModIndex ModIndex);

    int NumPushed() const { return static_cast<int>(FPushedIndexa.size()); }
    int Count() const;

private:
    void HideOutsideUnitNames(std::string_view Unit);
    // Notes whether an entry an outside unit's name shares is an overloaded
    // routine, which competes with that unit's overloads, and whether that
    // unit came after the entry's.
    void NoteOutsideRival(std::int32_t Key, const TAbsElement* Obj, bool OutsideLater);

    TAnalysisGlobals& FRun;
    void SetEntry(std::int32_t Key, TAbsElement* Obj);
    // The page of entries for keys from Page << kPageBits on, made once.
    TAbsElement** NewPage(std::size_t Page);

    static constexpr std::size_t kPageBits = 9;
    static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
    using TPage = std::array<TAbsElement*, kPageSize>;

    TModIndex FModIndex = 0;
    std::vector<std::int32_t> FPushedIndexa;
    std::vector<TAbsElement*> FPushedSymbols;
    std::vector<std::unique_ptr<TPage>> FPages;
    std::size_t FSize = 0;  // one beyond the highest key ever entered
    std::unordered_set<std::int32_t> FOutsideNames;  // keys of names outside units of the uses lists declare
    std::unordered_set<std::int32_t> FRivalled;
    std::unordered_set<std::int32_t> FRivalLater;  // of FRivalled, those whose outside unit came later
};

}  // namespace orl
