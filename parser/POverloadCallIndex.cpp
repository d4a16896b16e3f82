#include "parser/POverloadCallIndex.h"

#include <algorithm>
#include <iterator>

#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

const TOverloadCallIndex::TGroup& TOverloadCallIndex::Group(const TIdList& List, std::int32_t Key,
                                                            const TIdPositions& Positions, std::uint64_t Epoch,
                                                            TClassify Classify) {
    TGroup& group = FGroups[TKey{&List, Key}];
    if (group.Size == Positions.size() && group.Changes == List.Changes() && group.Epoch == Epoch && group.Size != 0)
        return group;
    group = TGroup{};
    group.Size = Positions.size();
    group.Changes = List.Changes();
    group.Epoch = Epoch;
    bool first = true;
    for (const int position : Positions) {
        const TAbsElement* element = List.Item(position);
        if (element == nullptr || !element->IsSubprog()) continue;
        const auto* sub = static_cast<const TAbsSubprog*>(element);
        if (first) {
            group.Owner = sub->Owner();
            group.Module = sub->GetModuleIndex();
            first = false;
        }
        group.OneOwner = group.OneOwner && sub->Owner() == group.Owner;
        group.OneModule = group.OneModule && sub->GetModuleIndex() == group.Module;
        if (sub->NumParameters() == 0) continue;
        const TFirstParam param = Classify(sub);
        if (param.ByName)
            group.ByName.push_back(position);
        else if (param.Type != nullptr)
            group.ByType[param.Type].push_back(position);
    }
    return group;
}

void TOverloadCallIndex::Candidates(const TGroup& Group, const TPascalType* Type, std::vector<int>& Out) {
    Out.clear();
    const auto found = Group.ByType.find(Type);
    if (found == Group.ByType.end()) {
        Out = Group.ByName;
        return;
    }
    std::merge(found->second.begin(), found->second.end(), Group.ByName.begin(), Group.ByName.end(),
               std::back_inserter(Out));
}

}  // namespace orl
