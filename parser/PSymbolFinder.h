#pragma once
// Which model element does this name denote here? The symbol finder owns the
// module's symbol table and combines it with what the parser context knows
// at the moment of the lookup: the type whose member is being selected, the
// open with statements, the routine being parsed and its class, whether an
// attribute, a type declaration, a property declaration or an inherited call
// is being parsed. It also finds the declarations that implementations and
// forward declarations refer to, and makes the field and property instances
// of structured variables.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"
#include "parser/PSymbolTable.h"
#include "parser/PUsesPlaces.h"
#include "parser/PWithLookup.h"

namespace orl {

class TAbsBaseElement;
class TAbsElement;
class TAbsPascalVariable;
class TAbsSubprog;
class TParserContext;
class TPascalField;
class TPascalFieldInstance;
class TPascalFunction;
class TPascalProcedure;
class TPascalPropertyInstance;
class TPascalType;
class TRefRegistrator;
class TStringList;
class TWithStack;

class TAnalysisGlobals;

class TSymbolFinder {
public:
    TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator);

    TAnalysisGlobals& Run() const;
    void SetInDFM(bool Value) { FInDFM = Value; }
    TSymbolTable& SymbolTable() { return FSymbolTable; }
    const std::vector<TModIndex>& UsesList() const { return FUsesList; }
    const TUsesPlaces& UsesPlaces() const { return FUsesPlaces; }

    void AddSymbol(TAbsElement* Obj) { FSymbolTable.AddSymbol(Obj); }
    // The interfaced identifiers of every listed module, then their indexes
    // are remembered for member lookups (helpers and visibility).
    void AddSymbolsFromUsesList(const TStringList& UsesList);
    // In local scope: the routine's pending locals enter the table.
    void PushPendingLocalSymbols();
    TAbsElement* SymbolOf(std::int32_t NameKey) const { return FSymbolTable.GetSymbol(NameKey); }
    // Hides the symbol of its name until PopLocalSymbols.
    void AddLocalSymbol(TAbsElement* Obj) { FSymbolTable.AddLocalSymbol(Obj); }
    void PopLocalSymbols(int NumToPop);
    void RemoveSymbol(const TAbsElement* Obj) { FSymbolTable.RemoveSymbol(Obj); }
    void SetModIndex(TModIndex Value) { FSymbolTable.SetModIndex(Value); }
    bool InSymbolTable(std::int32_t NameKey) const { return FSymbolTable.GetSymbol(NameKey) != nullptr; }
    // A member of an open with statement's type or of the current method's
    // class has that name: it hides a used unit of the same name.
    bool IsMemberInScope(std::int32_t NameKey, const TWithStack* WithStack) const;
    // Inside a with of an object of a type the run does not hold, a member
    // of a helper declared for that type; nil when the innermost such
    // object's type has no helper member of the name.
    // A name inside with objects of which one has a type outside the run:
    // a member the run knows of an object (Found), one the innermost such
    // object's class has by the table of outside classes (Outside), none of
    // any object's (NotInAny), or not known.
    enum class TOutsideWith { Found, Outside, NotInAny, Unknown };
    // OutsideClass, where given, gets the outside class of an Outside verdict.
    TOutsideWith NameInOutsideWith(std::int32_t NameKey, const TAbsSubprog* CallingSub, const TWithStack& WithStack,
                                   TAbsElement*& Found, std::string* OutsideClass = nullptr);
    // Whether the class of the routine being parsed has an ancestor outside
    // the run that, by the table of outside classes, has a member of the name.
    bool IsOutsideAncestorsMember(std::int32_t NameKey) const;
    // The type whose members a name standing alone that nothing known
    // declares may be: the innermost with object's of a type outside the run
    // (or with ancestors outside it), else the class of the routine being
    // parsed; nil where that object is nothing known at all.
    TPascalType* OutsideScopeType(const TWithStack* WithStack) const;
    // Those types from the innermost outward: each with object's of a type
    // outside the run (or with ancestors outside it), then the routine's
    // class; it ends at an object that is nothing known at all (nil).
    std::vector<TPascalType*> OutsideScopeTypes(const TWithStack* WithStack) const;
    // The class outside the run whose members a type's values may have
    // beyond those the run knows (see OutsideScopeType); empty for none.
    static std::string OutsideClassName(const TPascalType* Type);
    TAbsElement* HelperMemberInUnknownWith(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                           const TWithStack* WithStack) const;

    // The table's element for the key when it is a type; nullptr otherwise.
    TPascalType* FindStrucTuredType(std::int32_t NameKey) const;
    TPascalType* FindInnerType(std::int32_t NameKey, const TPascalType* Owner) const;
    // The same, or a constant of Owner or of its outer types.
    TAbsBaseElement* FindInnerTypeOrConstant(std::int32_t NameKey, const TPascalType* Owner) const;
    // The instance of a generic template for these type arguments, when the
    // table knows it as an element; nullptr otherwise.
    TAbsBaseElement* ExistsGenericInstance(const TAbsBaseElement& Template,
                                           const std::vector<TAbsBaseElement*>& TypeArgs) const;
    TPascalFieldInstance* CreateFieldInstance(TPascalField* Field, TAbsPascalVariable* StrucVar);
    TPascalPropertyInstance* CreatePropertyInstance(TAbsBaseElement* Prop, TAbsPascalVariable* StrucVar);
    TPascalFunction* FindLocalForwardFunc(const std::string& Name, const TAbsSubprog* CurrSub) const;
    TPascalProcedure* FindLocalForwardProc(const std::string& Name, const TAbsSubprog* CurrSub) const;
    TAbsSubprog* FindImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind, const TPascalType* Owner,
                                       int NumGenParameters, bool ForceIsClassMethod) const;
    TAbsSubprog* FindImplementedSub(std::int32_t NameKey, TPascalIdKind Kind, TModIndex ModIndex);

    // The general lookup. WithStack is given when a designator's identifier
    // is resolved; ForceModIndex is the unit of a unit-qualified name (else
    // -1); ForceSymbolTableUse lets a dotted lookup fall back to the table;
    // ForceIsType lets a type found in the table end the lookup before the
    // members of the current class are tried.
    TAbsElement* FindSymbol(std::int32_t NameKey, bool& IsSelf, const TWithStack* WithStack, TModIndex ForceModIndex,
                            bool ForceSymbolTableUse, bool ForceIsType);

private:
    // One lookup's name and where it stands (see FindSymbol): the type left
    // steering, whether the name follows a dot.
    struct TLookup {
        std::int32_t NameKey;
        const TWithStack* WithStack;
        bool ForceSymbolTableUse;
        const TAbsSubprog* CallingSub;
        TPascalType* Steer = nullptr;
        bool AfterDot = false;
    };
    // Set where a step of the lookup decides the name (nil: nothing known).
    using TFound = std::optional<TAbsElement*>;
    // The steps of FindSymbol, in the order it takes them.
    std::int32_t AttributeKey(std::int32_t NameKey) const;
    TFound FindByContext(std::int32_t NameKey, TModIndex ForceModIndex);
    TFound FindInheritedOrSelf(const TLookup& L, bool& IsSelf);
    TFound FindDotted(const TLookup& L, TAbsElement*& R);
    bool UnknownAfterDot(const TLookup& L) const;
    TFound FindAlone(const TLookup& L, TAbsElement*& R);
    TAbsElement* OwnTypeFirst(const TLookup& L, TAbsElement* R);
    TAbsElement* FindInMethodScope(const TLookup& L, TAbsElement* R, bool& IsSelf);
    bool SelectedFromPartlyKnown(const TLookup& L) const;
    TAbsElement* FindAsMember(const TLookup& L, TPascalType& Owner, TAbsElement* R);
    TAbsElement* NameInsideUnknownWith(const TLookup& L, TAbsElement* Found);
    bool NameInsideOutsideWith(const TLookup& L, TAbsElement* Alone, TAbsElement*& Decided);
    TAbsElement* ClassReferenceMember(std::int32_t NameKey, const TAbsSubprog* CallingSub, const TPascalType& Steer);
    // The ancestor of a class of a unit not parsed, by the table of outside
    // types, that the run declares helpers for (TStream for a
    // TMemoryStream); nil where none is.
    TPascalType* HelpedOutsideAncestor(const TPascalType& Typ);
    // The record a pointer type of a unit not parsed points to, where the
    // run declares helpers for it; nil otherwise.
    TPascalType* HelpedOutsidePointerTarget(const TPascalType& Typ) const;
    TAbsElement* FindTypeMember(std::int32_t NameKey, const TAbsSubprog* CallingSub, TPascalType* Typ,
                                const TWithStack* WithStack, bool& Stop);
    TAbsElement* FindWithTypeMember(std::int32_t NameKey, const TAbsSubprog* CallingSub, const TWithStack& WithStack,
                                    bool& Stop);
    TAbsElement* FindMemberThroughWith(TAbsBaseElement* Member, const TWithStack& WithStack, bool& Stop);
    // A member of the objects of the open with statements, the innermost
    // first; nil when none has it or a local declared inside them is nearer.
    TAbsElement* FindOpenedMember(std::int32_t NameKey, const TAbsSubprog* CallingSub, const TWithStack& WithStack);
    // Among a routine's overloads the first that takes the call's arguments
    // (nil when none does); any other member as it is.
    TAbsElement* OverloadForCall(TAbsBaseElement* Member) const;
    TAbsElement* FirstOverloadForCall(TAbsBaseElement* Member) const;
    TAbsElement* FindSymbolInModule(std::int32_t NameKey, TModIndex ModIndex) const;
    int NumArgsForMember() const;
    bool SteerTypeIsTypecasted() const;
    TAbsElement* FinalSteps(TAbsElement* R, std::int32_t NameKey, const TWithStack* WithStack);
    // Whether the index of a with of many objects answers for WithStack
    // (brought up to it); false for a stack of a few.
    bool WithLookup(const TWithStack& WithStack);
    // Whether an object of the open with statements is of a type the run
    // does not hold.
    bool AnyWithEntryUnknown(const TWithStack* WithStack);

    TParserContext& FContext;
    TWithLookup FWithLookup;
    std::vector<int> FWithCandidates;  // scratch
    bool FInDFM = false;
    TRefRegistrator* FRefRegistrator;
    TSymbolTable FSymbolTable;
    std::vector<TModIndex> FUsesList;
    TUsesPlaces FUsesPlaces;
};

}  // namespace orl
