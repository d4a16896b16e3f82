#pragma once
// The twenty global identifier lists of a run, one per element family.

#include <cstdint>
#include <memory>

#include "model/PIdList.h"

namespace orl {

enum class TElementClass : uint8_t;

struct TIdentifierLists {
    std::unique_ptr<TIdList> ConstructorsList;
    std::unique_ptr<TIdList> ConstsList;
    std::unique_ptr<TIdList> DestructorsList;
    std::unique_ptr<TIdList> DfmObjectsList;
    std::unique_ptr<TIdList> FieldInstancesList;
    std::unique_ptr<TIdList> FieldsList;
    std::unique_ptr<TIdList> FuncsList;
    std::unique_ptr<TIdList> LabelsList;
    std::unique_ptr<TIdList> ModuleBlocksList;
    std::unique_ptr<TIdList> ModulesList;
    std::unique_ptr<TIdList> OperatorsList;
    std::unique_ptr<TIdList> ParamsList;
    std::unique_ptr<TIdList> ProcsList;
    std::unique_ptr<TIdList> PropsList;
    std::unique_ptr<TIdList> PropertyInstancesList;
    std::unique_ptr<TIdList> StrucFuncsList;
    std::unique_ptr<TIdList> StrucProcsList;
    std::unique_ptr<TIdList> TypesList;
    std::unique_ptr<TIdList> VarsList;
    std::unique_ptr<TIdList> ThirdPartyIds;

    // Creates the twenty lists in field order.
    void Initialize();
    // Frees them from the last field to the first.
    void Finalize();
    // The lists in field order (for walks over all of them).
    static constexpr int Count = 20;
    TIdList* List(int index) const;
    // The list that holds elements of an exact class: types, method
    // procedures, fields ... (functions and procedures of both kinds, module
    // blocks, modules, form objects and instances each have theirs); nullptr
    // for the abstract classes.
    TIdList* ListForClass(TElementClass elementClass) const;
};

}  // namespace orl
