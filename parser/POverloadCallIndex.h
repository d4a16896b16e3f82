#pragma once
// The overloads of one name in one identifier list by the types of their
// first parameters: a call whose arguments are all of known types looks up
// the few overloads that can take one of its arguments exactly (the one
// the fewest can take: overloads that share a first parameter differ in a
// later one) instead of weighing every overload of the name. The list stays the record; a group
// is made anew when the list's entries, the name's positions or the
// parser's declarations moved on since it was made; a group made when no
// declaration was open takes the routines appended since, and those whose
// parameter lists were read since, without being made anew. A call that no
// overload takes exactly is weighed against those whose parameters may
// take its arguments: the group also holds, for each parameter, the
// routines whose parameter is of a type that takes an argument only by
// that argument's type (a record or class the run declares), and the rest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/PIdPositions.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsSubprog;
class TAbsTypedElement;
class TIdList;
class TPascalType;

class TOverloadCallIndex {
public:
    // What a routine's first parameter tells: the type an argument that
    // matches it exactly has (nullptr when none can), or, for a type of
    // unknown kind, that arguments may match it by name.
    struct TFirstParam {
        const TPascalType* Type = nullptr;
        bool ByName = false;
        // 1 for a record, 2 for a class whose argument's type alone tells
        // whether it fits (see ClosedOverloadType); Type is then that type.
        int Closed = 0;
    };
    // What the routine's parameter at Position (below its count) tells.
    using TClassify = TFirstParam (*)(const TAbsSubprog*, int Position);
    // The parameters indexed, from the first: a call is looked up by the
    // one of them whose argument's type the fewest routines take.
    static constexpr int Positions = 4;

    // The parser's declarations as counted for the groups: type
    // declarations and parameter lists begun and ended, and those open.
    struct TDeclarations {
        std::uint64_t Types = 0;
        std::uint64_t Parameters = 0;
        int Open = 0;
    };
    // Counts one declaration while it lasts: a type declaration may complete
    // or move types that parameters name (every group is made anew after
    // it); a parameter list makes the parameters of its routine.
    class TDeclarationScope {
    public:
        TDeclarationScope(TDeclarations& D, bool Type) : FD(D), FType(Type) { Count(); ++FD.Open; }
        ~TDeclarationScope() { --FD.Open; Count(); }
        TDeclarationScope(const TDeclarationScope&) = delete;
        TDeclarationScope& operator=(const TDeclarationScope&) = delete;

    private:
        void Count() { ++(FType ? FD.Types : FD.Parameters); }
        TDeclarations& FD;
        bool FType;
    };

    struct TAt {
        std::unordered_map<const TPascalType*, std::vector<int>> ByType;  // list positions, ascending
        std::vector<int> ByName;                                            // ascending
        // The routines whose parameter here is of no closed type (or who
        // have none here), ascending; of those of a closed type, how many of
        // each kind and one of them.
        std::vector<int> Open;
        std::array<std::size_t, 3> ClosedCount{};
        std::array<int, 3> ClosedAt{-1, -1, -1};
    };
    struct TGroup {
        std::array<TAt, Positions> At;  // by parameter
        // The one owner and the one module of all its routines, where they
        // share them.
        const TAbsTypedElement* Owner = nullptr;
        bool OneOwner = true;
        TModIndex Module = -1;
        bool OneModule = true;
        bool AnyRoutine = false;
        // The positions of routines that had no parameters when indexed: a
        // parameter list read later may give them some.
        std::vector<int> Bare;
        // The positions of the routines of each owner (nil: of no class),
        // ascending: a method's overloads are its class's and its
        // ancestors', not those of every class with a method of the name.
        std::unordered_map<const TAbsTypedElement*, std::vector<int>> ByOwner;
        std::size_t Size = 0;  // positions indexed
        std::uint64_t Changes = 0;
        TDeclarations Declarations;
        bool Made = false;
    };

    // The group of Positions, the positions of name key Key in List, as the
    // parser's declarations stand.
    const TGroup& Group(const TIdList& List, std::int32_t Key, const TIdPositions& Positions,
                        const TDeclarations& Declarations, TClassify Classify);
    // The positions of Group's routines whose parameter at Parameter (below
    // Positions) may take an argument of Type exactly, ascending, into Out
    // (cleared first); Count gives their number.
    static void Candidates(const TGroup& Group, int Parameter, const TPascalType* Type, std::vector<int>& Out);
    static void Candidates(const TGroup& Group, const TPascalType* Type, std::vector<int>& Out) {
        Candidates(Group, 0, Type, Out);
    }
    static std::size_t Count(const TGroup& Group, int Parameter, const TPascalType* Type);
    // The positions of Group's routines whose parameter at Parameter is of
    // a closed type (see TFirstParam) Type, ascending.
    static const std::vector<int>* ClosedOf(const TGroup& Group, int Parameter, const TPascalType* Type);

private:
    struct TKey {
        const TIdList* List;
        std::int32_t NameKey;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& K) const noexcept {
            return std::hash<const void*>()(K.List) ^
                   (static_cast<std::size_t>(static_cast<std::uint32_t>(K.NameKey)) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<TKey, TGroup, TKeyHash> FGroups;
};

}  // namespace orl
