#include "model/PDescendantIndex.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PUtilCla.h"

namespace orl {

TDescendantIndex::TDescendantIndex(const TIdList& List) {
    // Every owner of an entry and every type up its chain, each once, with
    // the index of its owner (-1 for a root).
    std::vector<const TAbsTypedElement*> types;
    std::vector<int32_t> parents;
    std::unordered_map<const TAbsTypedElement*, int32_t> index;
    const auto indexOf = [&](const TAbsTypedElement* Type) {
        const auto [at, added] = index.emplace(Type, static_cast<int32_t>(types.size()));
        if (added) {
            types.push_back(Type);
            parents.push_back(-1);
        }
        return std::pair{at->second, added};
    };
    for (const TAbsElement* item : List.Items()) {
        const auto* element = ElemCast<TAbsBaseElement>(item);
        if (element == nullptr || element->Owner() == nullptr) continue;
        auto [at, added] = indexOf(element->Owner());
        // Up the chain until a type met before: a cycle ends there too.
        while (added) {
            const TAbsTypedElement* owner = types[static_cast<std::size_t>(at)]->Owner();
            if (owner == nullptr) break;
            auto [up, upAdded] = indexOf(owner);
            parents[static_cast<std::size_t>(at)] = up;
            at = up;
            added = upAdded;
        }
    }

    // The children of each type, then the numbers in depth-first order from
    // the roots; a type on or below a cycle is reached from no root.
    const std::size_t n = types.size();
    std::vector<int32_t> firstChild(n + 1, 0), children(n);
    for (const int32_t p : parents)
        if (p >= 0) ++firstChild[static_cast<std::size_t>(p) + 1];
    for (std::size_t i = 0; i < n; ++i) firstChild[i + 1] += firstChild[i];
    {
        std::vector<int32_t> fill(firstChild.begin(), firstChild.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            if (parents[i] >= 0) children[static_cast<std::size_t>(fill[static_cast<std::size_t>(parents[i])]++)] =
                                     static_cast<int32_t>(i);
    }
    std::vector<TNumber> numbers(n);
    std::vector<int32_t> depths;  // by number
    int32_t next = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;  // type, next child to visit
    for (std::size_t root = 0; root < n; ++root) {
        if (parents[root] >= 0) continue;
        numbers[root].First = next++;
        depths.push_back(0);
        stack.emplace_back(static_cast<int32_t>(root), firstChild[root]);
        while (!stack.empty()) {
            auto& [type, child] = stack.back();
            if (child < firstChild[static_cast<std::size_t>(type) + 1]) {
                const int32_t c = children[static_cast<std::size_t>(child++)];
                numbers[static_cast<std::size_t>(c)].First = next++;
                depths.push_back(static_cast<int32_t>(stack.size()));
                // The walks give up on a chain this long: so does the index.
                if (stack.size() + 1 >= static_cast<std::size_t>(MaxOwnerChain)) FUsable = false;
                stack.emplace_back(c, firstChild[static_cast<std::size_t>(c)]);
                continue;
            }
            numbers[static_cast<std::size_t>(type)].Last = next - 1;
            stack.pop_back();
        }
    }
    FNumbers.reserve(n);
    FLastOf.assign(static_cast<std::size_t>(next), -1);
    FDepthOf = std::move(depths);
    for (std::size_t i = 0; i < n; ++i) {
        FNumbers.emplace(types[i], numbers[i]);
        if (numbers[i].First >= 0) FLastOf[static_cast<std::size_t>(numbers[i].First)] = numbers[i].Last;
    }

    for (int position = 0; position < List.NumItems(); ++position) {
        const auto* element = ElemCast<TAbsBaseElement>(List.Item(position));
        if (element == nullptr || element->Owner() == nullptr) continue;
        const TNumber& owner = numbers[static_cast<std::size_t>(index.at(element->Owner()))];
        if (owner.First < 0) continue;
        FEntries.push_back(TEntry{element->NameKey(), owner.First, position});
    }
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& A, const TEntry& B) {
        return std::tie(A.Key, A.Owner, A.Position) < std::tie(B.Key, B.Owner, B.Position);
    });
}

bool TDescendantIndex::Below(const TAbsTypedElement* Type, int32_t Key, std::vector<int>& Out) const {
    if (!FUsable) return false;
    const auto found = FNumbers.find(Type);
    // A type that owns no entry and is no entry owner's ancestor has none
    // below it.
    if (found == FNumbers.end()) return true;
    const TNumber number = found->second;
    if (number.First < 0) return false;
    const auto from = std::lower_bound(FEntries.begin(), FEntries.end(), std::pair{Key, number.First + 1},
                                       [](const TEntry& E, const std::pair<int32_t, int32_t>& K) {
                                           return std::pair{E.Key, E.Owner} < K;
                                       });
    const std::size_t start = Out.size();
    for (auto e = from; e != FEntries.end() && e->Key == Key && e->Owner <= number.Last; ++e)
        Out.push_back(e->Position);
    std::sort(Out.begin() + static_cast<std::ptrdiff_t>(start), Out.end());
    return true;
}

bool TDescendantIndex::Above(const TAbsTypedElement* Type, int32_t Key, std::vector<int>& Out) const {
    if (!FUsable) return false;
    const auto found = FNumbers.find(Type);
    if (found == FNumbers.end() || found->second.First < 0) return false;
    const int32_t number = found->second.First;
    const auto named = std::equal_range(FEntries.begin(), FEntries.end(), Key, TByKey{});
    if (named.second - named.first > FDepthOf[static_cast<std::size_t>(number)]) return false;
    const std::size_t start = Out.size();
    // An ancestor's number comes before the type's, its subtree's last at
    // or after it.
    for (auto e = named.first; e != named.second && e->Owner < number; ++e)
        if (FLastOf[static_cast<std::size_t>(e->Owner)] >= number) Out.push_back(e->Position);
    std::sort(Out.begin() + static_cast<std::ptrdiff_t>(start), Out.end());
    return true;
}

}  // namespace orl
