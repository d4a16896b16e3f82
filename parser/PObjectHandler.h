#pragma once
// The one place where the source parser creates model elements for what it
// declares: each Add operation takes an element of the right class from the
// object pools, names and places it, registers where its declaration
// begins, appends it to the run's list of its family and makes it findable
// (as a pending symbol of the current scope, directly in the symbol table, or
// not at all where the grammar does that itself). Elements declared in the
// interface part of a unit also go to the module's interfaced list.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Virelan.AutoList.h"
#include "model/PCodElem_Flags.h"
#include "model/PModelServices.h"
#include "model/PSrcLoc.h"

namespace orl {

class IParserSourceModule;
class TAbsBaseElement;
class TAnalysisGlobals;
class TModule;
class TParserContext;
class TPascalConstant;
class TPascalConstructor;
class TPascalDestructor;
class TPascalField;
class TPascalFunction;
class TPascalOperator;
class TPascalParameter;
class TPascalProcedure;
class TPascalProperty;
class TPascalStrucFunction;
class TPascalStrucProcedure;
class TPascalType;
class TPascalVariable;
class TRefRegistrator;
class TSymbolFinder;

class TObjectHandler : public IObjectHandler {
public:
    TObjectHandler(TParserContext& Context, TRefRegistrator& RefRegistrator, TSymbolFinder& SymbolFinder,
                   IParserSourceModule* SrcMod);

    // Elements named by the context's current token text.
    TPascalConstant* AddConst(const TLoc& Loc, TPascalType* ClassOwner, bool IsResource);
    void AddEnumConst(const TLoc& Loc, TAbsBaseElement* Owner);
    void AddLabel(const TLoc& Loc);
    TPascalParameter* AddParameter(const TLoc& Loc, TElementFlags TypeOfParam, const TAbsSubprog* Routine);
    TPascalVariable* AddVar(const TLoc& Loc);

    TPascalConstructor* AddConstructor(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope);
    TPascalDestructor* AddDestructor(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope);
    TPascalField* AddField(const TLoc& Loc, const std::string& Name, TElementFlags StrucScope, bool IsClassData);
    TPascalFunction* AddFunc(const std::string& Name, const TLoc& Loc);
    TPascalProcedure* AddProc(const std::string& Name, const TLoc& Loc);
    TModule* AddModule(const std::string& Name, const TLoc& Loc, TElementFlags ModuleType);
    TPascalProperty* AddProperty(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope);
    TPascalStrucFunction* AddStrucFunction(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope,
                                           bool OwnerIsInterface);
    TPascalStrucProcedure* AddStrucProcedure(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope);
    // An operator of a record is linked as overload to the record's operator
    // of the same name declared last, and both go to Overloads (Overloads must be given then).
    TPascalOperator* AddStrucOperator(const std::string& Name, const TLoc& Loc, TElementFlags StrucScope,
                                      TPascalType* Owner, const IAutoList& Overloads);
    TPascalType* AddType(const std::string& Name, TPascalType* ClassOwner, const TLoc& Loc);
    // A type written in place ("@Direct" and a number of this run).
    TPascalType* AddDirectType(const TLoc& Loc);
    // Every type this module's parse listed, in the order listed: a type
    // declared in the module is one of them, and the completion of a forward
    // declaration looks through these instead of the run's whole list.
    const std::vector<TPascalType*>& ListedTypes() const { return FListedTypes; }
    // A type the parse listed itself (a stand-in for an unknown name).
    void NoteListedType(TPascalType* Type) { FListedTypes.push_back(Type); }
    // The listed types that were of type Of (their PasType) when first looked
    // at once their declarations were read, and those NoteTypeOf noted since;
    // they may be of another type now. Asked as a declaration begins, when
    // the types listed before it are read: completing each of many forward
    // declarations walked the whole list.
    const std::vector<TPascalType*>& ListedTypesOnceOf(const TPascalType* Of);
    // Type is of type Of from now on, though listed and looked at before.
    void NoteTypeOf(const TPascalType* Of, TPascalType* Type) { FListedByType[Of].push_back(Type); }

    // A member of a generic template copied into an instance.
    TAbsBaseElement* AddAnObject(TElementClass ElementClass, const std::string& Name, const TLoc& Loc,
                                 TElementFlags StrucScope, bool OwnerIsInterface) override;

private:
    bool ClassMember() const;
    void AddInterfaced(TAbsBaseElement* Element);

    TParserContext& FContext;
    TRefRegistrator& FRefRegistrator;
    IParserSourceModule* FSrcMod;
    TSymbolFinder& FSymbolFinder;
    std::vector<TPascalType*> FListedTypes;
    std::unordered_map<const TPascalType*, std::vector<TPascalType*>> FListedByType;
    std::size_t FListedLookedAt = 0;  // FListedTypes[0, this) are in FListedByType
};

// The counter behind the "@Direct" type names. It starts afresh with every
// run, so two runs of one project name their types alike.
void ResetDirectTypeCounter(TAnalysisGlobals& Run);

}  // namespace orl
