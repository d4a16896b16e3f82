// Subprograms: locations, parameters, call graph, functions and their result.
#include "model/PCodElem.h"

#include <algorithm>

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "model/PParserContext.h"
#include "model/PUtilCla.h"

namespace orl {

// Keeps what the model knows of a routine: where its heading and body lie, its parameters and the
// calls in both directions; functions add a result variable and the places that set it. AddCall
// enters a call in the caller's and the callee's list together. A clone reads its source's callers
// in place until either of them needs a list it may change. Calls and CalledBy hand out changeable
// lists, and from then on AddCall checks each list by itself instead of letting one answer for the
// other.
void TAbsSubprog::Clear() {
    TAbsBaseElement::Clear();
    FCodeBeginsLoc = UndefinedLoc;
    FCodeEndsLoc = UndefinedLoc;
    FImplementationBeginsLoc = UndefinedLoc;
    FBranchCallTree = 0;
    FBranchException = 0;
    FBranchReverseCallTree = 0;
    FRawDecisionPoints = 0;
    FNumCodePaths = 0;
    FNumLocalSubprogs = 0;
    FProcValues = TProcValues::Routines;
    FParams.reset();
    FCalls.reset();
    FCalledBy.reset();
    FCallersFrom = nullptr;
    FCallersFromCount = 0;
    FCallersLentTo.reset();
    FCallListsHandedOut = false;
    FOverloads = nullptr;
    FOverloadedBy = nullptr;
}

void TAbsSubprog::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) {
    TAbsSubprog& src = ElemCastStrict<TAbsSubprog>(source);
    TAbsBaseElement::Clone(source, objHandler, loc, context);
    FBranchCallTree = src.FBranchCallTree;
    FBranchException = src.FBranchException;
    FBranchReverseCallTree = src.FBranchReverseCallTree;
    FProcValues = src.FProcValues;
    src.TakeOwnCallers();  // one level of borrowing only
    if (src.FCalledBy) {
        if (src.FCalledBy->empty() || (FCalledBy && !FCalledBy->empty()) || FCallersFrom != nullptr) {
            auto& mine = CalledBy();
            mine.insert(mine.end(), src.FCalledBy->begin(), src.FCalledBy->end());
        } else {
            // As CalledBy() would: the list counts as handed out.
            FCallListsHandedOut = true;
            // The borrowed callers do not have this clone in their own call lists, hence the flag
            // above: without it AddCall would take such a caller's first call as new to both lists
            // and enter it here twice. The count is fixed now: a clone made at 5 callers still
            // reads 5 after the source gains a sixth.
            FCallersFrom = &src;
            FCallersFromCount = static_cast<uint32_t>(src.FCalledBy->size());
            if (!src.FCallersLentTo) src.FCallersLentTo = std::make_unique<std::vector<TAbsSubprog*>>();
            src.FCallersLentTo->push_back(this);
        }
    }
    if (src.FCalls) {
        // Calls() also sets the handed-out flag, which is needed because the copied callees do not
        // list this clone as a caller; a later AddCall must search their lists.
        auto& mine = Calls();
        mine.insert(mine.end(), src.FCalls->begin(), src.FCalls->end());
    }
    FCodeBeginsLoc = src.FCodeBeginsLoc;
    FCodeEndsLoc = src.FCodeEndsLoc;
    FImplementationBeginsLoc = src.FImplementationBeginsLoc;
    FRawDecisionPoints = src.FRawDecisionPoints;
    FNumLocalSubprogs = src.FNumLocalSubprogs;
    // The clone gets parameter elements of its own: shared ones would belong
    // to the template (their routine is the template's) and mix the
    // references of both routines.
    if (src.FParams) {
        auto& mine = Params();
        for (TPascalParameter* p : *src.FParams) {
            TPascalParameter* copy = NewPooledParameter(*Run(), p->Name(), p->DeclarationBeginsLoc(), p->Scope(), p->ParamType());
            copy->Clone(*p, objHandler, p->DeclarationBeginsLoc(), nullptr);
            // Set after Clone, so that this routine is the owner whatever Clone took over from the
            // source parameter.
            copy->SetSubProgOwner(this);
            mine.push_back(copy);
            if (Run() != nullptr) Run()->AllIds().ParamsList->AddId(copy);
        }
    }
}

namespace {

// Made empty, to grow as it is filled: most routines have a caller or two
// and call a few, and the lists live as long as the model.
std::vector<TAbsSubprog*>& MadeList(std::unique_ptr<std::vector<TAbsSubprog*>>& list) {
    if (!list) list = std::make_unique<std::vector<TAbsSubprog*>>();
    return *list;
}

}  // namespace

// Turns a loan into an own list: the first FCallersFromCount callers of the source, then the
// entries of FCalledBy, the same order in which AnyCaller visits them. The source still has this
// routine in FCallersLentTo, which EndCallerLoans allows for.
void TAbsSubprog::TakeOwnCallers() {
    if (FCallersFrom == nullptr) return;
    const std::vector<TAbsSubprog*>& from = *FCallersFrom->FCalledBy;
    std::vector<TAbsSubprog*> mine(from.begin(), from.begin() + FCallersFromCount);
    if (FCalledBy) mine.insert(mine.end(), FCalledBy->begin(), FCalledBy->end());
    FCallersFrom = nullptr;
    FCallersFromCount = 0;
    MadeList(FCalledBy) = std::move(mine);
}

void TAbsSubprog::EndCallerLoans() {
    if (!FCallersLentTo) return;
    // A listed borrower may have taken its own list already, or borrowed from another routine
    // since, so its FCallersFrom decides. One listed twice is served once.
    for (TAbsSubprog* borrower : *FCallersLentTo)
        if (borrower->FCallersFrom == this) borrower->TakeOwnCallers();
    FCallersLentTo.reset();
}

// The returned reference allows erasing and reordering, so loans end first, both the one taken and
// those given; borrowers read this list by index and would see the changes. Plain readers use
// AnyCaller or NumCalledBy instead.
std::vector<TAbsSubprog*>& TAbsSubprog::CalledBy() {
    FCallListsHandedOut = true;
    TakeOwnCallers();
    EndCallerLoans();
    return MadeList(FCalledBy);
}

// Drops the set because changes made through the returned reference would not reach it. The flag
// also keeps AddCall from building a new one until Clear resets it.
std::vector<TAbsSubprog*>& TAbsSubprog::Calls() {
    FCallListsHandedOut = true;
    FCallSet.reset();
    return MadeList(FCalls);
}

void TAbsSubprog::AddCall(TAbsSubprog* callee) {
    if (callee == nullptr) return;
    auto& calls = MadeList(FCalls);
    // Past a few dozen calls the list's scan would make a long routine's calls
    // cost the square of their number; the set answers instead.
    constexpr size_t kCallSetFrom = 32;
    bool known;
    if (FCallSet) {
        known = !FCallSet->insert(callee).second;
    } else {
        known = std::find(calls.begin(), calls.end(), callee) != calls.end();
        // The first 32 distinct calls are found by scanning. The 33rd finds 32 entries in the
        // list, builds the set from them and adds itself, so set and list agree once it is pushed
        // below.
        if (!known && !FCallListsHandedOut && calls.size() >= kCallSetFrom) {
            FCallSet = std::make_unique<std::unordered_set<const TAbsSubprog*>>(calls.begin(), calls.end());
            FCallSet->insert(callee);
        }
    }
    if (!known) calls.push_back(callee);
    // The search below needs the callee's whole list, borrowed entries included. Borrowers reach
    // entries through the vector and an index, so a reallocation in push_back does not disturb
    // them.
    callee->TakeOwnCallers();  // appends only: its loans stay good
    auto& callers = MadeList(callee->FCalledBy);
    // While both lists changed only here, the short list of this routine's
    // calls answers for the callee's list of callers, which grows with every
    // routine of the project that calls it.
    if (!FCallListsHandedOut && !callee->FCallListsHandedOut) {
        if (!known) callers.push_back(this);
        return;
    }
    // Once a list may have been changed elsewhere, a call can be in one list and not in the other,
    // so the callee's list is searched even when the callee was known.
    if (std::find(callers.begin(), callers.end(), this) == callers.end()) callers.push_back(this);
}

std::vector<TPascalParameter*>& TAbsSubprog::Params() {
    if (!FParams) FParams = std::make_unique<std::vector<TPascalParameter*>>();
    return *FParams;
}

TPascalParameter* TAbsSubprog::GetParam(int index) const {
    if (!FParams || index < 0 || static_cast<size_t>(index) >= FParams->size())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return (*FParams)[static_cast<size_t>(index)];
}

int TAbsSubprog::NumRequiredParameters() const {
    if (!FParams) return 0;
    return static_cast<int>(std::count_if(FParams->begin(), FParams->end(),
                                          [](const TPascalParameter* p) { return !p->IsDefaultParam(); }));
}

// Counts back from the last parameter to the first one without a default. For (A, B, C = 1, D = 2)
// this gives 2; NumNormalParameters, which stops at C, gives 2 as well.
int TAbsSubprog::NumDefaultParameters() const {
    if (!FParams) return 0;
    int n = 0;
    for (auto it = FParams->rbegin(); it != FParams->rend() && (*it)->IsDefaultParam(); ++it) ++n;
    return n;
}

int TAbsSubprog::NumNormalParameters() const {
    if (!FParams) return 0;
    for (size_t i = 0; i < FParams->size(); ++i)
        if ((*FParams)[i]->IsDefaultParam()) return static_cast<int>(i);
    return static_cast<int>(FParams->size());
}

// Types are compared by pointer and kind, position by position; parameter names and defaults play
// no part. The equal counts keep the indexing in range, and with no parameters the loop never
// touches a null FParams.
bool TAbsSubprog::IsEqual(const TAbsSubprog* sub) const {
    if (sub == nullptr || sub->NameKey() != NameKey()) return false;
    if (NumParameters() != sub->NumParameters()) return false;
    for (int i = 0; i < NumParameters(); ++i) {
        const TPascalParameter* a = (*FParams)[static_cast<size_t>(i)];
        const TPascalParameter* b = (*sub->FParams)[static_cast<size_t>(i)];
        if (a->ParamType() != b->ParamType() || a->PasType() != b->PasType() || a->PasTypeKind() != b->PasTypeKind() ||
            a->BaseType() != b->BaseType() || a->BaseTypeKind() != b->BaseTypeKind())
            return false;
    }
    return true;
}

int TAbsSubprog::GetLOC() const {
    if (FCodeBeginsLoc.IsUndefined() || FCodeEndsLoc.IsUndefined()) return -1;
    if (Run() == nullptr || !Run()->SrcModules) return -1;
    return Run()->SrcModules->LinesOfCode(FCodeBeginsLoc.Module, FCodeBeginsLoc.Line, FCodeEndsLoc.Line);
}

// Adds one for the routine itself if it has more than two lines of code and is not external: 3 raw
// points give 4 with 10 lines, but 3 with 2 lines. An unknown length comes from GetLOC as -1 and
// adds nothing.
int TAbsSubprog::DP() const {
    if (FCodeEndsLoc.Line == -1) return 0;
    return FRawDecisionPoints + ((GetLOC() > 2 && !HasDirective(pdExternal)) ? 1 : 0);
}

int TAbsSubprog::LinesTotal() const {
    if (FCodeEndsLoc.IsUndefined() || FImplementationBeginsLoc.IsUndefined()) return -1;
    return FCodeEndsLoc.Line - FImplementationBeginsLoc.Line + 1;
}

bool TAbsSubprog::LocWithin(const TLoc& loc) const {
    if (TAbsBaseElement::LocWithin(loc)) return true;
    return Implemented() && LocNotBefore(loc, FImplementationBeginsLoc) && loc.Module == FCodeEndsLoc.Module &&
           loc.Line <= FCodeEndsLoc.Line;
}

bool TAbsSubprog::IsAtLocation(const TLoc& loc) const {
    if (TAbsBaseElement::IsAtLocation(loc)) return true;
    // An implemented routine is also found at its implementation heading.
    return Implemented() && FImplementationBeginsLoc == loc;
}

// A routine that only calls itself counts as used here, since it stands in its own list of
// callers; OnlyCalledByItself tells that case apart.
bool TAbsSubprog::GetUsed() const {
    // Only callers actually recorded count, not a list made by a mere read.
    return TAbsBaseElement::GetUsed() || HasFlag(efFormRef) || NumCalledBy() > 0;
}

// Setting the same owner again does nothing, so the routine is not added to its members a second
// time. For type kinds not listed below only the owner is stored.
void TAbsSubprog::SetOwner(TAbsTypedElement* value) {
    if (value == Owner()) return;
    StoreOwner(value);
    if (value == nullptr || !value->IsExactlyType()) return;
    switch (value->PasTypeKind()) {
        case ktClass: case ktClassRef: case ktClassUndefined: case ktDispInterface: case ktDispInterfaceUndefined:
        case ktInterface: case ktInterfaceUndefined: case ktOldObject: case ktRecord:
            static_cast<TPascalType*>(value)->AddMember(this);
            break;
        default: break;
    }
}

void TAbsSubprog::SubprogAddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    // An assignment is no reference here; functions record it in FunctionAddRef before coming this
    // way.
    if (kind.Has(kfSet)) return;
    // A heading outside any routine names the routine it implements, no
    // reference; a value in its parameter list (a default value: N: Integer
    // = GetN) names what it calls, whether implemented yet or not.
    if (context == nullptr || Implemented() || context->MajorCodeType() == ctDeclaration ||
        context->CurrSubProg() != nullptr || context->InMinorDeclType(dtParameterBlock))
        RegisterRef(loc, kind, context);
}

void TAbsSubprog::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) { SubprogAddRef(loc, kind, context); }

// No callers must give false first: all_of holds for an empty list and would make an uncalled
// routine look recursive. Borrowed callers are tested like its own.
bool TAbsSubprog::OnlyCalledByItself() const {
    if (NumCalledBy() == 0) return false;
    const auto self = [this](const TAbsSubprog* s) { return s == this; };
    if (FCallersFrom != nullptr) {
        const std::vector<TAbsSubprog*>& from = *FCallersFrom->FCalledBy;
        if (!std::all_of(from.begin(), from.begin() + FCallersFromCount, self)) return false;
    }
    return !FCalledBy || std::all_of(FCalledBy->begin(), FCalledBy->end(), self);
}

bool TAbsSubprog::IsMappedToInterfaceMethod() const {
    if (IsExactlyStrucProcedure()) return static_cast<const TPascalStrucProcedure*>(this)->ImplInterfaceProcedure() != nullptr;
    if (IsExactlyStrucFunction()) return static_cast<const TPascalStrucFunction*>(this)->ImplInterfaceFunction() != nullptr;
    return false;
}

// Judges by owner and shape: in form classes a form reference or a first parameter named Sender
// will do, in other controls and components only Sender, and elsewhere the routine must have been
// the source of an assignment. The parameter's type is not looked at.
bool TAbsSubprog::MaybeEventHandler() const {
    const TAbsTypedElement* owner = Owner();
    if (owner == nullptr || !owner->IsExactlyType()) return false;
    const TKnownNameKeys& keys = KnownNameKeysOf(this);
    auto firstParamIsSender = [&] {
        return NumParameters() > 0 && (*FParams)[0]->NameKey() == keys.Sender;
    };
    if (owner->IsClassOrDescendantByName(keys.TForm)) return HasFlag(efFormRef) || firstParamIsSender();
    if (!owner->IsClassOrDescendantByName(keys.TControl) && !owner->IsClassOrDescendantByName(keys.TComponent)) {
        const TRefList* refs = RefsOrNull();
        if (refs == nullptr) return false;
        for (const TRef& r : *refs)
            if (r.IsAssignSource()) return true;
        return false;
    }
    return firstParamIsSender();
}

// ---------------------------------------------------------------------------

std::string TModuleBlock::GetQualifiedName() const {
    switch (BlockType()) {
        case efMain_Block: return "main block";
        case efInit_Block: return "initialization";
        case efFinal_Block: return "finalization";
        default: return {};
    }
}

void TModuleBlock::SetBlockType(TElementFlags f) {
    TElementFlagsSet flags = Flags();
    flags.SetGroup(BlockKindGroup, f);
    SetFlags(flags);
}

void TPascalStrucProcedure::Clear() {
    TPascalProcedure::Clear();
    FImplInterfaceProcedure = nullptr;
}

void TPascalStrucProcedure::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                                  IParserContext* context) {
    TPascalStrucProcedure& src = ElemCastStrict<TPascalStrucProcedure>(source);
    TPascalProcedure::Clone(source, objHandler, loc, context);
    FImplInterfaceProcedure = src.FImplInterfaceProcedure;
}

// ---------------------------------------------------------------------------
// TPascalFunction

TPascalFunction::TPascalFunction() : TPascalFunction(TElementClass::PascalFunction) {}

TPascalFunction::TPascalFunction(TElementClass c) : TAbsSubprog(c) {
    FResultSetLocations = TLocList::Create(0, 4);
    FOwnResultVar = std::make_unique<TPascalVariable>();
    InitResultVar();
}

TPascalFunction::~TPascalFunction() = default;

void TPascalFunction::SetRun(TAnalysisGlobals* run) {
    TAbsSubprog::SetRun(run);
    if (FOwnResultVar) FOwnResultVar->SetRun(run);
}

// Also drops a variable given through SetResultVar, so a cleared function is back on its own one.
// The flag is set after Clear so that it holds whatever Clear does to the flags.
void TPascalFunction::InitResultVar() {
    FResultVar = FOwnResultVar.get();
    FOwnResultVar->Clear();
    FOwnResultVar->SetFlags(TElementFlagsSet{efIsResultVar});
}

void TPascalFunction::Clear() {
    TAbsSubprog::Clear();
    FCalledAsProc.reset();
    FResultSetLocations->Clear();
    InitResultVar();
}

void TPascalFunction::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                            IParserContext* context) {
    TPascalFunction& src = ElemCastStrict<TPascalFunction>(source);
    TAbsSubprog::Clone(source, objHandler, loc, context);
    // The clone gets an empty list with an ID of its own; the source's entries are not calls of
    // the clone.
    if (src.FCalledAsProc && src.FCalledAsProc->Count() > 0) FCalledAsProc = std::make_unique<TRefList>(4, 0, NewRefListID());
    if (src.FResultVar != nullptr) FResultVar->SetPasType(src.FResultVar->PasType());
}

TPascalType* TPascalFunction::GetSteeringType() const {
    return FResultVar != nullptr ? FResultVar->GetSteeringType() : nullptr;
}

TPascalType* TPascalFunction::ResultType() const { return FResultVar != nullptr ? FResultVar->PasType() : nullptr; }

void TPascalFunction::FunctionAddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    // Assigning the function's name sets its result.
    if (kind.Has(kfSet)) {
        FResultSetLocations->AddLocation(loc);
        return;
    }
    SubprogAddRef(loc, kind, context);
}

void TPascalFunction::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    FunctionAddRef(loc, kind, context);
}

bool TPascalFunction::IsEqual(const TAbsSubprog* sub) const {
    if (!TAbsSubprog::IsEqual(sub)) return false;
    const auto* f = ElemCast<TPascalFunction>(sub);
    // A function never equals a routine that is not a function.
    if (f == nullptr) return false;
    const TPascalVariable* a = FResultVar;
    const TPascalVariable* b = f->FResultVar;
    if (a == nullptr || b == nullptr) return a == b;
    return a->PasTypeKind() == b->PasTypeKind() && a->PasType() == b->PasType();
}

void TPascalFunction::AddCalledAsProc(const TLoc& loc, IParserContext* context) {
    if (!FCalledAsProc) FCalledAsProc = std::make_unique<TRefList>(4, 0, NewRefListID());
    TKindSet kinds;
    if (context != nullptr) {
        // At most one kind is entered, and the main branch is asked first; without a context the
        // reference carries none.
        if (context->InIfMain())
            kinds.Include(kfInIfMain);
        else if (context->InIfElse())
            kinds.Include(kfInIfElse);
    }
    FCalledAsProc->FinalAddReference(this, context, loc, kinds, 0, nullptr, nullptr, nullptr, nullptr);
}

bool TPascalFunction::CalledAsFunc() const {
    if (HasFlag(efCalledAsFunc)) return true;
    if (!IsExactlyStrucFunction() || Run() == nullptr) return false;
    // An implementation of an abstract method is called through that method.
    const TAbsSubprog* current = this;
    // Climbs from method to implemented method: if C implements B and B implements A, a flag on A
    // is found for C in the second round. Coming back to the current or the first method ends the
    // search, and the guard bounds other circles.
    for (int guard = 0; guard < MaxOwnerChain; ++guard) {
        TAbsSubprog* found = nullptr;
        if (!ImplementsAbstractMethod(current, *Run()->AllIds().StrucFuncsList, found) || found == nullptr)
            return false;
        if (found->HasFlag(efCalledAsFunc)) return true;
        if (!found->IsExactlyStrucFunction() || found == current || found == this) return false;
        current = found;
    }
    return false;
}

void TPascalStrucFunction::Clear() {
    TPascalFunction::Clear();
    FImplInterfaceFunction = nullptr;
}

void TPascalStrucFunction::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                                 IParserContext* context) {
    TPascalStrucFunction& src = ElemCastStrict<TPascalStrucFunction>(source);
    TPascalFunction::Clone(source, objHandler, loc, context);
    FImplInterfaceFunction = src.FImplInterfaceFunction;
}

void TPascalStrucFunction::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    FunctionAddRef(loc, kind, context);
    // In an inherited call the result counts as used, even if the call above registered no
    // reference.
    if (context != nullptr && context->InMinorCodeType(mtInInherited)) SetCalledAsFunc(true);
}

}  // namespace orl
