// Element base classes: names, locations, lifecycle, owners and generics.
#include "model/PCodElem.h"

#include "model/PObjPool.h"

#include <array>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PIdList.h"
#include "model/PModelServices.h"
#include "model/PParserContext.h"
#include "model/PUtilCla.h"

namespace orl {

namespace {

// ElementClassName indexes this table by the numeric value of a TElementClass, so the entries must
// stand in the order of the enumerators. A class added to the enumeration needs its name at the
// same position here. Too many names for the size 24 fail to compile, but too few leave null
// pointers at the end.
constexpr std::array<const char*, 24> ClassNames = {
    "TAbsElement",        "TDfmObject",          "TModule",
    "TAbsBaseElement",    "TJumpLabel",          "TAbsTypedElement",
    "TPascalType",        "TAbsPascalVariable",  "TPascalVariable",
    "TPascalFieldInstance", "TPascalPropertyInstance", "TPascalField",
    "TPascalProperty",    "TPascalParameter",    "TPascalConstant",
    "TAbsSubprog",        "TModuleBlock",        "TPascalProcedure",
    "TPascalStrucProcedure", "TPascalFunction",  "TPascalStrucFunction",
    "TPascalOperator",    "TPascalConstructor",  "TPascalDestructor",
};

// Text before the first "<" (the whole text when there is none).
std::string_view BeforeChevron(std::string_view s) {
    // The result is a view into the caller's text, so that text must outlive it. The callers below
    // copy the view into a std::string before the source text changes or goes away.
    size_t p = s.find('<');
    return p == std::string_view::npos ? s : s.substr(0, p);
}

}  // namespace

// The value is used as an index without a range test, so c must be one of the 24 enumerators named
// above.
const char* ElementClassName(TElementClass c) { return ClassNames[static_cast<size_t>(c)]; }

// ---------------------------------------------------------------------------
// TAbsElement

TModIndex TAbsElement::GetModuleIndex() const {
    // A declared element answers with the module of its location, even when it is predefined too.
    // A predefined element that is not declared belongs to module 1, and one that is neither gets
    // -1.
    if (Declared()) return FDeclarationBeginsLoc.Module;
    if (PreDefined()) return 1;
    return -1;
}

void TAbsElement::SetDeclared(bool v) {
    // A type no longer declared may be waited for again by the pointers to it.
    if (!v && FClass == TElementClass::PascalType && HasFlag(efDeclared))
        NoteTypeRenamed(static_cast<const TPascalType*>(this), FNameKey);
    // The flag changes last because the test above must still see the old state: only a type going
    // from declared to not declared is reported.
    SetFlag(efDeclared, v);
}

// The end line is reset to the begin line, so a multi-line declaration must set its end
// afterwards. Modules 1 and -1 leave the element undeclared, which matches what GetModuleIndex
// answers for predefined and unknown elements.
void TAbsElement::SetDeclarationBeginsLoc(const TLoc& loc) {
    FDeclarationBeginsLoc = loc;
    FDeclarationEndsLine = loc.Line;
    SetDeclared(loc.Module != 1 && loc.Module != -1);
}

// This works one way: false is ignored and clears nothing. True also marks the element predefined,
// so every intrinsic set here is found by tests for predefined elements.
void TAbsElement::SetIntrinsic(bool v) {
    if (!v) return;
    SetFlag(efIntrinsic, true);
    SetFlag(efPredefined, true);
}

uint32_t TAbsElement::NewRefListID() const {
    // Relaxed order is enough because the counter only has to hand out distinct numbers to several
    // threads; no other data is published through it.
    return FRun != nullptr ? FRun->NextRefListID.fetch_add(1, std::memory_order_relaxed) : 0;
}

// The lists are told of a rename before FNameKey changes, as they need the old key and the new one
// together. Setting the same key again reports nothing. The upper-case mask is left alone, so a
// caller that changes the spelling has to set it as well.
void TAbsElement::SetNameKey(int32_t key) {
    if (key != FNameKey && FInIdList) {
        const auto* base = ElemCast<TAbsBaseElement>(this);
        NoteIdListNameKeyChange(this, FNameKey, key, base != nullptr ? base->Owner() : nullptr);
    }
    if (key != FNameKey && FInMembers) NoteMemberRekeyed(FRun);
    if (FClass == TElementClass::PascalType && key != FNameKey) {
        if (FRun != nullptr) NoteTypeNameKey(*FRun, key);
        NoteTypeRenamed(static_cast<const TPascalType*>(this), key);
    }
    FNameKey = key;
}

// Splits a name into a key for its lower-case text and a bit mask of its capitals. "FooBar" gets
// the key of "foobar" and the mask 9, bits 0 and 3. An empty name is ignored and the former one
// stays. The run must be set first, as its string table supplies the key.
void TAbsElement::SetName(std::string_view name) {
    if (name.empty()) return;
    TStringTable* table = FRun != nullptr ? &FRun->StringTable() : nullptr;
    if (table == nullptr) throw Exception("An element was named outside an analysis run");
    uint64_t mask = 0;
    // The mask has 64 bits, and shifting by 64 or more is undefined in C++. The case of letters
    // after the 64th is therefore not recorded.
    const size_t n = name.size() < 64 ? name.size() : 64;
    for (size_t i = 0; i < n; ++i)
        if (name[i] >= 'A' && name[i] <= 'Z') mask |= uint64_t{1} << i;
    // The key of the lower-case text, without a lower-case copy when the
    // name is known already.
    SetNameKey(table->AddLowerCase(name));
    // The mask is stored after the key so that it belongs to the new name; SetNameKey itself does
    // not touch it.
    FUpperCasing = mask;
}

std::string TAbsElement::Name() const {
    std::string s;
    BuildName(s);
    return s;
}

std::string_view TAbsElement::NameView(std::string& scratch) const {
    scratch.clear();
    BuildName(scratch);
    return scratch;
}

// Reverses SetName: it fetches the text of the key and raises the letters marked in the mask, so
// "foobar" with mask 9 becomes "FooBar". Key 0 means no name. A missing run or a key outside the
// table also gives an empty text, since out is only filled after these tests.
void TAbsElement::BuildName(std::string& out) const {
    if (FNameKey == 0) return;
    TStringTable* table = FRun != nullptr ? &FRun->StringTable() : nullptr;
    if (table == nullptr || FNameKey < 0 || FNameKey >= table->Count()) return;
    out = table->GetString(FNameKey);
    // Only stored lower-case ASCII letters are raised: the table keeps the
    // first spelling of a name, which other callers may have added in capitals.
    const size_t n = out.size() < 64 ? out.size() : 64;
    for (size_t i = 0; i < n; ++i)
        if ((FUpperCasing >> i) & 1u && out[i] >= 'a' && out[i] <= 'z')
            out[i] = static_cast<char>(out[i] - ('a' - 'A'));
    const auto* base = ElemCast<TAbsBaseElement>(this);
    // A template's suffix is rebuilt instead of taken from the stored text. While parsing, two
    // parameters give "TMap<2>"; once AfterParsing is set, the same element is called "TMap<K,V>".
    // Text from Name() must therefore not be compared across that change; NameKey stays the same.
    if (base != nullptr && base->GenericParams() != nullptr) {
        std::string result(BeforeChevron(out));
        if (FRun != nullptr && FRun->AfterParsing)
            result += base->GetGenericDeclaredParams();
        else
            result += "<" + std::to_string(base->NumGenericParams()) + ">";
        out = std::move(result);
    }
}

// FRun is kept, so a cleared element can be named again without being attached anew.
void TAbsElement::Clear() {
    // As a newly made element: undefined location, last line -1.
    FDeclarationBeginsLoc = UndefinedLoc;
    FDeclarationEndsLine = -1;
    FDirectives = {};
    FFlags = {};
    // Copies of the key in member lists go stale when the key becomes 0, so this must happen while
    // the old key can still be tested.
    if (FNameKey != 0 && FInMembers) NoteMemberRekeyed(FRun);
    FNameKey = 0;
    FTag = 0;
    FUpperCasing = 0;
    FInIdList = false;
}

// The copy takes the name, flags, directives and tag of the source but its own place. It always
// ends up declared and not predefined, whatever the source was, so these two flags are set after
// FFlags has been copied.
void TAbsElement::Clone(TAbsElement& source, IObjectHandler*, const TLoc& loc, IParserContext*) {
    FDirectives = source.FDirectives;
    FFlags = source.FFlags;
    SetNameKey(source.FNameKey);
    FTag = source.FTag;
    FUpperCasing = source.FUpperCasing;
    FDeclarationBeginsLoc = loc;
    FDeclarationEndsLine = loc.Line;
    SetPreDefined(false);
    SetDeclared(true);
}

bool TAbsElement::LocWithin(const TLoc& loc) const {
    return loc.Module == FDeclarationBeginsLoc.Module && loc.Line >= FDeclarationBeginsLoc.Line &&
           loc.Line <= FDeclarationEndsLine;
}

TPascalIdKind TAbsElement::PascalIdKind() const { return GetSubprogIdKind(this); }

std::string TAbsElement::ModuleName() const { return Loc2UnitName(FRun, FDeclarationBeginsLoc); }

std::string TAbsElement::ModuleNameWithoutUnitScope() const {
    std::string name = ModuleName();
    // Cuts at the last dot, so "System.Generics.Collections" gives "Collections".
    size_t p = name.rfind('.');
    return p == std::string::npos ? name : name.substr(p + 1);
}

bool TAbsElement::HasOwner() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->Owner() != nullptr;
}

bool TAbsElement::HasSubprogOwner() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->SubProgOwner() != nullptr;
}

bool TAbsElement::SameOwner(const TAbsElement* obj) const {
    const auto* a = ElemCast<TAbsBaseElement>(this);
    const auto* b = ElemCast<TAbsBaseElement>(obj);
    // Owners are compared by pointer, so two base elements without an owner count as having the
    // same one.
    return a != nullptr && b != nullptr && a->Owner() == b->Owner();
}

TElementFlags TAbsElement::GetTheClassScope() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr ? base->ClassScope() : efNone;
}

bool TAbsElement::AnyRefs() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->NumRefs() > 0;
}

// True only when the texts differ in nothing but ASCII case: "button1" against "Button1" is
// reported, "Button2" is not. The length test drops most other names before any characters are
// compared.
bool TAbsElement::WarnIsBadNameCase(std::string_view checkedName) const {
    // Asked for every reference: a short name is made without an allocation.
    std::string made;
    const std::string_view name = NameView(made);
    if (name.empty() || name.size() != checkedName.size()) return false;
    return name != checkedName && SameTextAscii(name, checkedName);
}

// ---------------------------------------------------------------------------
// TAbsBaseElement

TAbsBaseElement::~TAbsBaseElement() = default;

std::string TAbsBaseElement::GetQualifiedName() const {
    // Only the direct owner is put in front, by its plain name, so the owners further up do not
    // appear.
    if (FOwner != nullptr) return FOwner->Name() + "." + Name();
    return Name();
}

// The base part goes first and drops the identifier-list mark. The owner can then be reset
// directly, without the report that StoreOwner makes for listed elements.
void TAbsBaseElement::Clear() {
    TAbsElement::Clear();
    FGeneric.reset();
    FOwner = nullptr;
    FPasType = nullptr;
    FRefs.reset();
    FSubProgOwner = nullptr;
}

void TAbsBaseElement::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                            IParserContext* context) {
    TAbsBaseElement& src = ElemCastStrict<TAbsBaseElement>(source);
    TAbsElement::Clone(source, objHandler, loc, context);
    // A copy of a template refers to that template as its base, while a copy of an instance shares
    // the base of the instance.
    SetBaseGenericType(src.GenericParams() ? &src : src.BaseGenericType());
    if (src.GenericArgs() && !src.GenericParams())
        Generic().Args = std::make_unique<std::vector<TPascalType*>>(*src.GenericArgs());
    if (src.GenericParams() && !src.GenericArgs())
        Generic().Params = std::make_unique<std::vector<TPascalType*>>(*src.GenericParams());
    // StoreOwner is used instead of SetOwner, so the copy is not entered in the owner's member
    // list.
    StoreOwner(src.FOwner);
    // The count is written directly because SetNumGenericParams would also rename the copy and add
    // it to its owner.
    if (src.NumGenericParams() != 0 || FGeneric) Generic().NumParams = src.NumGenericParams();
    FPasType = src.FPasType;
    FSubProgOwner = src.FSubProgOwner;
    if (src.FRefs) {
        if (!FRefs) FRefs = std::make_unique<TRefList>(8, 0, NewRefListID());
        FRefs->Clone(*src.FRefs);
    }
    // Must follow the base Clone, which overwrites all flags. A copy of a system-scope element
    // made while parsing moves to the parser's current scope; without a context it keeps the
    // system scope.
    if (context != nullptr && src.Scope() == efSystem_Scope) SetScope(context->CurrScope());
}

void TAbsBaseElement::SetScope(TElementFlags s) {
    TElementFlagsSet f = Flags();
    f.SetGroup(ScopeGroup, s);
    SetFlags(f);
}

void TAbsBaseElement::SetClassScope(TElementFlags s) {
    TElementFlagsSet f = Flags();
    f.SetGroup(MemberScopeGroup, s);
    SetFlags(f);
}

std::string TAbsBaseElement::ScopeStr() const { return GetScopeName(Scope()); }
std::string TAbsBaseElement::ClassScopeStr() const { return ClassScopeToStr(ClassScope()); }

TLoc TAbsBaseElement::ScopeEnds() const {
    if (HasFlag(efLocal_Scope) && FSubProgOwner != nullptr) return FSubProgOwner->CodeEndsLoc();
    return TLoc{DeclarationBeginsLoc().Module, 999999};
}

void TAbsBaseElement::StoreOwner(TAbsTypedElement* value) {
    // Reported before the field changes, with the old and the new owner, so that a list indexed by
    // owner can find the entry under the old one.
    if (value != FOwner && InIdList()) NoteIdListOwnerChange(this, FOwner, value);
    FOwner = value;
}

void TAbsBaseElement::SetOwner(TAbsTypedElement* value) {
    // Without this early return, setting the same owner twice would add the element to the member
    // list twice.
    if (value == FOwner) return;
    StoreOwner(value);
    auto* ownerType = value != nullptr && value->IsExactlyType() ? static_cast<TPascalType*>(value) : nullptr;
    if (ownerType == nullptr || !IsMemberOwningKind(ownerType->PasTypeKind())) return;
    ownerType->AddMember(this);
    // A constant takes its ordinal from its place in the list: the third member added sees a count
    // of 3 and gets 2. Enum constants must therefore be given their owner in declaration order.
    if (IsExactlyConstant()) {
        int n = ownerType->Members().Count();
        if (n > 0) static_cast<TPascalConstant*>(this)->SetEnumOrdinal(static_cast<uint16_t>(n - 1));
    }
}

// The kind of the type is copied into a typed element at this moment. With null the former kind
// stays, but a type element still passes the null on to SetMembersFromTypeAlias.
void TAbsBaseElement::SetPasType(TPascalType* value) {
    if (value == FPasType) return;
    FPasType = value;
    if (value != nullptr) {
        if (auto* typed = ElemCast<TAbsTypedElement>(this)) typed->SetPasTypeKind(value->PasTypeKind());
    }
    if (IsExactlyType()) static_cast<TPascalType*>(this)->SetMembersFromTypeAlias(value);
}

// Sets the count and puts it in the name: "TList" with 1 becomes "TList<1>". Since overloads by
// parameter count differ in name, the owner must then list the element under the new key. A count
// of 0 is stored but leaves the name as it is.
void TAbsBaseElement::SetNumGenericParams(uint8_t value) {
    if (value == NumGenericParams()) return;
    Generic().NumParams = value;
    if (value == 0) return;
    const int32_t oldKey = NameKey();
    // A named copy is needed because BeforeChevron returns a view into it. Any suffix already
    // there, such as "<2>", is cut off before the new one is added.
    const std::string current = Name();
    SetName(std::string(BeforeChevron(current)) + "<" + std::to_string(value) + ">");
    auto* ownerType = FOwner != nullptr && FOwner->IsExactlyType() ? static_cast<TPascalType*>(FOwner) : nullptr;
    if (ownerType == nullptr) return;
    switch (ownerType->PasTypeKind()) {
        case ktClass: case ktClassRef: case ktClassUndefined: case ktDispInterface:
        case ktDispInterfaceUndefined: case ktInterface: case ktInterfaceUndefined: case ktOldObject:
        case ktRecord: break;
        default: return;
    }
    // When the name already carried this count, the key is unchanged and the owner still finds the
    // element under it. It is taken out first so that AddMember does not list it a second time.
    if (NameKey() == oldKey && ownerType->GetTypeMember(NameKey(), nullptr, nullptr, true, -1, false) == this)
        ownerType->RemoveMember(NameKey());
    ownerType->AddMember(this);
}

bool TAbsBaseElement::OwnerIsParameter() const {
    // The walk starts at the owner, so the element itself is not tested. The guard ends the loop
    // should the owner chain run in a circle.
    int guard = 0;
    for (const TAbsBaseElement* o = FOwner; o != nullptr && guard < 4096; o = o->Owner(), ++guard)
        if (o->IsOfFamily(TElementClass::PascalParameter)) return true;
    return false;
}

// A method of a type nested in the member's class (or, for a strict
// protected member, in a descendant of it) sees the class's strict members.
static bool IsMethodOfTypeNestedIn(const TPascalType* OwnerType, const TAbsSubprog* Caller, bool DescendantsToo) {
    if (OwnerType == nullptr || Caller == nullptr || Caller->Owner() == nullptr || !Caller->Owner()->IsExactlyType())
        return false;
    int guard = 0;
    // Goes outward through the enclosing types. For a method of TOuter.TInner.TDeep it visits
    // TInner and then TOuter.
    for (const TPascalType* outer = static_cast<const TPascalType*>(Caller->Owner())->NestedOuter();
         outer != nullptr && guard < MaxOwnerChain; outer = outer->NestedOuter(), ++guard) {
        if (outer == OwnerType) return true;
        if (!DescendantsToo) continue;
        int depth = 0;
        // The owner chain of a type holds its ancestors, so a strict protected member is also
        // found when an enclosing type descends from OwnerType.
        for (const TAbsTypedElement* a = outer->Owner(); a != nullptr && depth < MaxOwnerChain; a = a->Owner(), ++depth)
            if (a == OwnerType) return true;
    }
    return false;
}

// Tests run from the widest access to the narrowest. Members of records, interfaces and old
// objects pass at once, then the public kinds. Plain private and protected members are open to the
// whole module, while the strict forms ignore the module and ask for a method of the right class.
bool TAbsBaseElement::IsAccessibleMember(const TAbsSubprog* caller) const {
    if (FOwner != nullptr) {
        switch (FOwner->TypeKind()) {
            case ktDispInterface: case ktInterface: case ktOldObject: case ktRecord: return true;
            default: break;
        }
    }
    const TElementFlags scope = ClassScope();
    if (scope == efPublic_Member || scope == efPublished_Member || scope == efPubOrPub_Member ||
        scope == efAutomated_Member)
        return true;
    const auto* ownerType = FOwner != nullptr && FOwner->IsExactlyType() ? static_cast<const TPascalType*>(FOwner) : nullptr;
    // A nested type's owner is its ancestor: the class declaring it is the
    // one whose methods see it (TOuter.TInfo in TOuter's own methods).
    if (IsExactlyType())
        if (const TPascalType* outer = static_cast<const TAbsTypedElement*>(this)->NestedOuter()) ownerType = outer;
    // Without a caller there is no module to compare, so this shortcut for private and protected
    // members is off.
    const bool sameModule = caller != nullptr && ModuleIndex() == caller->ModuleIndex();
    if (scope == efProtected_Member &&
        (sameModule || (ownerType != nullptr && ownerType->IsMethodOfMeOrDescendant(caller))))
        return true;
    if (scope == efPrivate_Member && (sameModule || (ownerType != nullptr && ownerType->IsMethodOfMe(caller))))
        return true;
    if (scope == efStrictProtected_Member && ownerType != nullptr && ownerType->IsMethodOfMeOrDescendant(caller))
        return true;
    if (scope == efStrictPrivate_Member && ownerType != nullptr && ownerType->IsMethodOfMe(caller)) return true;
    if ((scope == efStrictProtected_Member || scope == efStrictPrivate_Member) &&
        IsMethodOfTypeNestedIn(ownerType, caller, scope == efStrictProtected_Member))
        return true;
    return HasFlag(efNestedConstant);
}


void TAbsBaseElement::AddGenericArg(TPascalType* typ) {
    TGenericPart& g = Generic();
    if (!g.Args) g.Args = std::make_unique<std::vector<TPascalType*>>();
    g.Args->push_back(typ);
}

void TAbsBaseElement::AddGenericParam(TPascalType* typ) {
    TGenericPart& g = Generic();
    if (!g.Params) g.Params = std::make_unique<std::vector<TPascalType*>>();
    g.Params->push_back(typ);
}

// Only the last parameter is exchanged: with K and V in the list, passing X gives K and X.
void TAbsBaseElement::ReplaceGenericParam(TPascalType* typ) {
    TGenericPart& g = Generic();
    if (!g.Params) g.Params = std::make_unique<std::vector<TPascalType*>>();
    // An empty list gets the type as its only entry.
    if (g.Params->empty())
        g.Params->push_back(typ);
    else
        g.Params->back() = typ;
}

std::string TAbsBaseElement::GetGenericDeclaredParams() const {
    if (!GenericParams() || GenericParams()->empty()) return {};
    if (Run() != nullptr) {
        // The run keeps the declared text by element address. It is preferred because the types in
        // Params may carry other names than the parameters had in the source.
        const auto& declared = Run()->GenericParamNames;
        if (const auto it = declared.find(this); it != declared.end()) return it->second;
    }
    return GetGenericTypeFullName();
}

std::string TAbsBaseElement::GetGenericTypeFullName() const {
    if (!GenericParams() || GenericParams()->empty()) return {};
    std::string s = "<";
    // Each name is followed by a comma and the last comma is then turned into the closing bracket:
    // "<K,V," becomes "<K,V>". The list is not empty here, so there is always a comma to
    // overwrite.
    for (const TPascalType* p : *GenericParams()) s += (p != nullptr ? p->Name() : std::string("?")) + ",";
    s.back() = '>';
    return s;
}

std::string TAbsBaseElement::GetGenericInstanceFullName(const TAbsBaseElement& genericTemplate,
                                                        const std::vector<TAbsBaseElement*>& types) {
    // The template's own suffix is dropped before the arguments are added: "TMap<2>" with String
    // and Integer gives "TMap<String,Integer>". Without types just "TMap" is returned.
    std::string s(BeforeChevron(genericTemplate.Name()));
    if (types.empty()) return s;
    s += "<";
    for (const TAbsBaseElement* t : types) s += (t != nullptr ? t->Name() : std::string("?")) + ",";
    s.back() = '>';
    return s;
}

}  // namespace orl
