#include "model/PIdentifiers.h"

#include "model/PCodElem.h"

namespace orl {

void TIdentifierLists::Initialize() {
    for (int i = 0; i < Count; ++i) {
        std::unique_ptr<TIdList>* slot = nullptr;
        switch (i) {
            case 0: slot = &ConstructorsList; break;
            case 1: slot = &ConstsList; break;
            case 2: slot = &DestructorsList; break;
            case 3: slot = &DfmObjectsList; break;
            case 4: slot = &FieldInstancesList; break;
            case 5: slot = &FieldsList; break;
            case 6: slot = &FuncsList; break;
            case 7: slot = &LabelsList; break;
            case 8: slot = &ModuleBlocksList; break;
            case 9: slot = &ModulesList; break;
            case 10: slot = &OperatorsList; break;
            case 11: slot = &ParamsList; break;
            case 12: slot = &ProcsList; break;
            case 13: slot = &PropsList; break;
            case 14: slot = &PropertyInstancesList; break;
            case 15: slot = &StrucFuncsList; break;
            case 16: slot = &StrucProcsList; break;
            case 17: slot = &TypesList; break;
            case 18: slot = &VarsList; break;
            default: slot = &ThirdPartyIds; break;
        }
        *slot = std::make_unique<TIdList>();
    }
}

TIdList* TIdentifierLists::List(int index) const {
    const std::unique_ptr<TIdList>* lists[Count] = {
        &ConstructorsList, &ConstsList, &DestructorsList, &DfmObjectsList, &FieldInstancesList,
        &FieldsList, &FuncsList, &LabelsList, &ModuleBlocksList, &ModulesList,
        &OperatorsList, &ParamsList, &ProcsList, &PropsList, &PropertyInstancesList,
        &StrucFuncsList, &StrucProcsList, &TypesList, &VarsList, &ThirdPartyIds};
    return index >= 0 && index < Count ? lists[index]->get() : nullptr;
}

TIdList* TIdentifierLists::ListForClass(TElementClass c) const {
    switch (c) {
        case TElementClass::DfmObject: return DfmObjectsList.get();
        case TElementClass::Module: return ModulesList.get();
        case TElementClass::JumpLabel: return LabelsList.get();
        case TElementClass::PascalType: return TypesList.get();
        case TElementClass::PascalVariable: return VarsList.get();
        case TElementClass::PascalFieldInstance: return FieldInstancesList.get();
        case TElementClass::PascalPropertyInstance: return PropertyInstancesList.get();
        case TElementClass::PascalField: return FieldsList.get();
        case TElementClass::PascalProperty: return PropsList.get();
        case TElementClass::PascalParameter: return ParamsList.get();
        case TElementClass::PascalConstant: return ConstsList.get();
        case TElementClass::ModuleBlock: return ModuleBlocksList.get();
        case TElementClass::PascalProcedure: return ProcsList.get();
        case TElementClass::PascalStrucProcedure: return StrucProcsList.get();
        case TElementClass::PascalFunction: return FuncsList.get();
        case TElementClass::PascalStrucFunction: return StrucFuncsList.get();
        case TElementClass::PascalOperator: return OperatorsList.get();
        case TElementClass::PascalConstructor: return ConstructorsList.get();
        case TElementClass::PascalDestructor: return DestructorsList.get();
        default: return nullptr;
    }
}

void TIdentifierLists::Finalize() {
    ThirdPartyIds.reset();
    VarsList.reset();
    TypesList.reset();
    StrucProcsList.reset();
    StrucFuncsList.reset();
    PropertyInstancesList.reset();
    PropsList.reset();
    ProcsList.reset();
    ParamsList.reset();
    OperatorsList.reset();
    ModulesList.reset();
    ModuleBlocksList.reset();
    LabelsList.reset();
    FuncsList.reset();
    FieldsList.reset();
    FieldInstancesList.reset();
    DfmObjectsList.reset();
    DestructorsList.reset();
    ConstsList.reset();
    ConstructorsList.reset();
}

}  // namespace orl
