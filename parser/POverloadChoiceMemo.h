#pragma once
// The choices of calls weighed against every overload of their name, kept
// for the calls of the same routine with the same arguments. A call that no
// overload takes (an Integer where every overload takes a record of its
// own), or one of an argument of unknown type, is weighed against all the
// overloads, and a routine calling it again and again would weigh them all
// each time. The choice is a function of the candidates, of each argument
// as the call records it (never of where it stands; of a variable named,
// only its type) and of the units in sight: it holds while the name's
// entries, the parameters and types declared and the units listed are as
// they were when it was made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace orl {

class TAbsSubprog;
class TOverloadCall;
class TPascalType;

class TOverloadChoiceMemo {
public:
    // What the choice was made from: for each of the name's two lists, its
    // changes, how many entries the name has there and how many of them had
    // no parameters yet; the types declared; the units listed.
    struct TStamp {
        std::array<std::uint64_t, 2> Changes{};
        std::array<std::size_t, 2> Entries{};
        std::array<std::size_t, 2> Bare{};
        std::uint64_t Types = 0;
        std::size_t Units = 0;
        bool operator==(const TStamp&) const = default;
    };
    struct TChoice {
        TAbsSubprog* Chosen = nullptr;
        std::size_t Candidates = 0;  // weighed
        // The arguments' types as the choice left them: a type of a unit
        // not parsed that renames a basic type is that type (see
        // ChooseOverload), for the call's own checks after the choice too.
        std::vector<TPascalType*> Types;
        // Made by a key of closed kinds (see KeyOf): the arguments of a
        // closed type keep their own.
        bool ClosedAsKinds = false;
    };

    // Call's key into Key; false where its choice is not to be kept: an
    // argument that is a routine (whose own overloads may grow) or an
    // anonymous method. With ClosedAsKinds, for a call that the overloads'
    // parameters of closed types rule out whole (see
    // NarrowOverloadCandidates: none is left), an argument of a record or
    // class of the run counts by that kind alone, not by its type: the
    // scoring then drops every candidate but the last it weighs, each at
    // the first argument whose kind or closed type rules it out, whatever
    // record or class the argument is of (no rule of it compares such an
    // argument but by its kind or by the parameters' types, none of which
    // is the argument's), so that calls with records of N types of their
    // own, none of which an overload takes, weigh the overloads once.
    static bool KeyOf(const TOverloadCall& Call, std::string& Key, bool ClosedAsKinds = false);
    // The arguments' types of Call, or those a choice kept gives them.
    static std::vector<TPascalType*> TypesOf(const TOverloadCall& Call);
    static void GiveTypes(const TChoice& Choice, const TOverloadCall& Call);
    // The choice kept for Key, made as Stamp stands; nil where there is none.
    const TChoice* Find(const std::string& Key, const TStamp& Stamp) const;
    void Keep(const std::string& Key, const TStamp& Stamp, const TChoice& Choice);

private:
    struct TKept {
        TStamp Stamp;
        TChoice Choice;
    };
    // Bounded: a choice not kept is only made again.
    static constexpr std::size_t MaxKept = 1u << 14;
    std::unordered_map<std::string, TKept> FKept;
};

}  // namespace orl
