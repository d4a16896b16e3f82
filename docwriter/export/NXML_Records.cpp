// The element records of the XML export: header, name, directives, type,
// owner, descendants, form facts, scope, overriding, calls, references and
// comment of one element.
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/export/NXML_Export.h"
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/POverrideParameters.h"
#include "model/PUtilCla.h"
#include "model/PUtilTyp.h"

namespace orl {

namespace {

std::uint64_t FormObjectKey(std::int32_t nameKey, TModIndex module) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nameKey)) << 32) |
           static_cast<std::uint32_t>(module);
}

constexpr std::uint32_t NoRank = 0xFFFFFFFFu;

// Tag texts of a comment's elements are written on one line: blanks of any
// kind between the name and its attributes become spaces.
std::string OneLineTag(std::string_view tag) {
    std::string out(tag);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

// Of T's virtual and dynamic methods of Method's name, the one whose
// parameter list Method repeats most nearly (the first of those as near);
// nil when none.
const TAbsSubprog* NearestOverridable(const TAbsSubprog* Method, const TPascalType& T, int& distance) {
    const TAbsSubprog* nearest = nullptr;
    distance = -1;
    for (const TMembers* members : {&T.Members(), &T.ClassMembers()})
        for (const TAbsBaseElement* m : members->Items()) {
            const auto* sub = ElemCast<TAbsSubprog>(const_cast<TAbsBaseElement*>(m));
            if (sub == nullptr || sub == Method || sub->NameKey() != Method->NameKey() ||
                !(sub->IsVirtual() || sub->IsOverriding()))
                continue;
            const int d = OverrideParameterDistance(Method, sub);
            if (d < 0 || (distance >= 0 && d >= distance)) continue;
            nearest = sub;
            distance = d;
            if (d == 0) return nearest;
        }
    return nearest;
}

// The ancestors' virtual or dynamic method of the name whose parameter list
// Method repeats most nearly, the nearest ancestor's of those as near: an
// overload of the name with another list (a static Create(const Source)),
// or one a type nothing here declares makes look alike where an ancestor
// further up has the very list, is not what is overridden. Class methods
// live in the types' class member lists. The chain is walked as
// CollectOwnerChain walks it, only as far as an ancestor of the very list.
const TAbsSubprog* OverriddenMethod(const TAbsSubprog* Method, int& Distance) {
    const TAbsSubprog* overridden = nullptr;
    Distance = -1;
    const TAbsTypedElement* start = Method->Owner();
    int guard = 1;
    for (const TAbsTypedElement* up = start != nullptr ? start->Owner() : nullptr;
         Distance != 0 && up != nullptr && up != start && guard < MaxOwnerChain; up = up->Owner(), ++guard) {
        const auto* t = ElemCast<TPascalType>(const_cast<TAbsTypedElement*>(up));
        if (t == nullptr) continue;
        int d = -1;
        const TAbsSubprog* found = NearestOverridable(Method, *t, d);
        if (found == nullptr || (Distance >= 0 && d >= Distance)) continue;
        overridden = found;
        Distance = d;
    }
    return overridden;
}

// A generic instance's name as a declaration writes it: its arguments by
// their names as declared, apart ("IMap<string, TList<T>>"), nested
// instances alike.
std::string InstanceText(const TAbsElement* type, int depth = 0) {
    std::string scratch;
    const std::string_view name = type->NameView(scratch);
    const auto* base = ElemCast<TAbsBaseElement>(type);
    const std::vector<TPascalType*>* args = base != nullptr ? base->GenericArgs() : nullptr;
    if (args == nullptr || args->empty() || depth > 8) return std::string(name);
    std::string out(name.substr(0, name.find('<')));
    out += '<';
    for (std::size_t i = 0; i < args->size(); ++i) {
        if (i > 0) out += ", ";
        out += (*args)[i] != nullptr ? InstanceText((*args)[i], depth + 1) : std::string("?");
    }
    out += '>';
    return out;
}

// The generic use an element's declaration writes, as written
// ("IMap<string, TList<T>>"): the type's name with the argument list the
// parser kept for a line of the declaration; empty when none was kept.
std::string WrittenUse(const TAbsElement* e, const TAbsElement* type) {
    const TAnalysisGlobals* run = e->Run();
    if (run == nullptr || run->WrittenGenericArgs.empty()) return {};
    // A parameter's type and a function's result are kept apart from other
    // uses of the generic on their lines.
    if (const auto own = run->WrittenTypeUses.find(e); own != run->WrittenTypeUses.end() && own->second.Type == type) {
        std::string scratch;
        const std::string_view name = type->NameView(scratch);
        return std::string(name.substr(0, name.find('<'))) + own->second.Args;
    }
    const TLoc begins = e->DeclarationBeginsLoc();
    if (begins.IsUndefined()) return {};
    const TExpandedLine ends = std::min(std::max(begins.Line, e->DeclarationEndsLine()), begins.Line + 64);
    for (TExpandedLine line = begins.Line; line <= ends; ++line) {
        const auto it = run->WrittenGenericArgs.find({type, TLoc{begins.Module, line}.ModuleLine()});
        if (it == run->WrittenGenericArgs.end()) continue;
        std::string scratch;
        const std::string_view name = type->NameView(scratch);
        return std::string(name.substr(0, name.find('<'))) + it->second;
    }
    return {};
}

// Whether two names of types are one, letter case and blanks apart.
bool SameTypeText(std::string_view a, std::string_view b) {
    std::string x, y;
    for (const char c : a)
        if (c != ' ') x += AsciiLowerChar(c);
    for (const char c : b)
        if (c != ' ') y += AsciiLowerChar(c);
    return x == y;
}

// The instance of a generic of the run that a type's ancestor list names
// (TPair<Integer, string> of class(TPair<Integer, string>)), as written;
// empty where the ancestor is no generic. The ancestor stays the generic
// type, given the arguments apart, or is an instance of it (Shown).
std::string AncestorInstanceText(const TAbsElement* e, const TAbsElement* owner, const TAbsElement* shown) {
    if (shown != owner) {
        const std::string written = WrittenUse(e, owner);
        return written.empty() ? InstanceText(owner) : written;
    }
    const auto* type = ElemCast<TPascalType>(e);
    const auto* generic = ElemCast<TAbsBaseElement>(owner);
    if (type == nullptr || generic == nullptr || generic->NumGenericParams() == 0) return {};
    std::string scratch;
    // The generic's own parameters (class(TBase<T>) in TBox<T>) name the
    // generic as its page does.
    if (std::string written = WrittenUse(e, owner); !written.empty())
        return SameTypeText(written, owner->NameView(scratch)) ? std::string() : written;
    const std::vector<TPascalType*>& args = type->AncestorGenericArgs();
    if (args.empty()) return {};
    const std::string_view name = owner->NameView(scratch);
    std::string out(name.substr(0, name.find('<')));
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += i == 0 ? "<" : ", ";
        out += args[i] != nullptr ? InstanceText(args[i]) : std::string("?");
    }
    out += '>';
    return SameTypeText(out, name) ? std::string() : out;
}

}  // namespace

bool TXmlExport::Written(const TAbsElement* e, bool localsWritten) const {
    return Documented(e) && (localsWritten || !e->IsLocal());
}

void TXmlExport::WriteFamily(const TIdList& list, const char* captionWord, bool localsWritten) {
    Caption(std::string("Creating XML for ") + captionWord);
    for (const TAbsElement* e : list.Items())
        if (Written(e, localsWritten)) WriteElement(e);
}

void TXmlExport::WriteTypes(const TIdList& list, std::vector<std::string>* typeContents) {
    Caption("Creating XML for types");
    for (const TAbsElement* e : list.Items()) {
        if (!Written(e, false)) continue;
        WriteElement(e);
        if (typeContents != nullptr) typeContents->push_back(Entry(e));
    }
}

void TXmlExport::BeginItem(const TAbsElement* e) {
    // The captions come once per family of elements, too seldom for a Stop
    // on a large model: every few records the cancel test runs as well.
    if (++FItemsSinceCancelTest == CancelTestInterval) {
        FItemsSinceCancelTest = 0;
        CheckCancelRequested(FCodeHandler.Stop(), nullptr);
    }
    // IsHyperlinked, with the report test read from the export's own table.
    const bool link = HyperlinkOptionFor(e, FOptions) && Reported(e);
    FAttr = "kind=\"";
    FAttr += GetElementKindName(*e);
    FAttr += "\" id=\"";
    FAttr += IdOf(e);
    FAttr += "\" modid=\"";
    FAttr += e->IsExactlyModule() ? IdOf(e) : ModIdOf(e->ModuleIndex());
    FAttr += link ? "\" link=\"1\"" : "\" link=\"0\"";
    FWriter.BeginElement("Item", FAttr);
    if (link) FDocumentList.push_back(const_cast<TAbsElement*>(e));
}

void TXmlExport::WriteName(const TAbsElement* e) {
    if (e->IsExactlyModuleBlock())
        FWriter.AddElement("Name", FCodeHandler.GetModuleName(e) + "." + GetQualifiedNameWithGenericCount(*e));
    else
        FWriter.AddElement("Name", NameWithGenericCount(*e, FName));
    // Where the name carries a generic count, readers are shown the name as
    // declared (TItemList<T>).
    if (const auto* base = ElemCast<TAbsBaseElement>(e); base != nullptr && base->NumGenericParams() > 0)
        FWriter.AddElement("DisplayName", e->NameView(FName));
    // A type the run named ("@T0") is shown as what it is, after the element
    // whose declaration holds it ("Spot's record"): the holder's own name
    // would read as a second declaration of it.
    if (IsAnonymousType(e)) {
        if (const std::string title = AnonymousHolders().TitleOf(e); !title.empty())
            FWriter.AddElement("DisplayName", title);
    }
}

void TXmlExport::WriteDirectives(const TAbsElement* e) {
    if (e->Directives().Empty()) return;
    GetDirectiveNames(FDirectiveNames, *e);
    if (FDirectiveNames.empty()) return;
    FWriter.BeginElement("Directives");
    for (const std::string_view name : FDirectiveNames) FWriter.AddElement("Item", name);
    FWriter.EndElement();
}

void TXmlExport::WriteItemRef(const TAbsElement* e, std::string_view extra) {
    FAttr = "id=\"";
    FAttr += IdOf(e);
    FAttr += '"';
    FAttr += extra;
    FWriter.AddEmptyElement("Item", FAttr);
}

void TXmlExport::WriteTypeFacts(const TAbsElement* e) {
    const auto* base = ElemCast<TAbsBaseElement>(e);
    // A function's type is its result's; an indexed property's the type of
    // its elements.
    const TAbsElement* declaredType = base != nullptr ? base->PasType() : nullptr;
    if (declaredType == nullptr && e->IsAnyFunction())
        declaredType = static_cast<const TPascalFunction*>(e)->ResultType();
    if (declaredType == nullptr && e->IsExactlyProperty())
        declaredType = static_cast<const TAbsTypedElement*>(e)->BaseType();
    const TPascalType* helps = e->IsExactlyType() ? static_cast<const TPascalType*>(e)->Helps() : nullptr;
    if (helps != nullptr) {
        // A helper is of its own kind, and says whose helper it is.
        FWriter.AddElement("TypeName", e->TypeKind() == ktClass ? "Class helper" : "Record helper");
        // An instance of a generic type of the run (TG<Integer>) is
        // documented by its generic type, and named with its arguments.
        const TAbsElement* helped = DocumentedElement(helps);
        const bool documented = Documented(helped);
        if (documented) FWriter.AddElement("HelpsID", IdOf(helped));
        if (!documented || helped != helps) FWriter.AddElement("HelpsName", helps->NameView(FName));
    } else if (declaredType != nullptr) {
        // A generic instance is documented by its generic type.
        const TAbsElement* type = DocumentedElement(declaredType);
        // What the declaration writes, where it names a generic with
        // arguments: its arguments as written, not the types they come to
        // (string is no UnicodeString there); a use of open arguments names
        // the generic itself (TList<T, T> in a generic of its own).
        const std::string written = WrittenUse(e, declaredType);
        if (Documented(type)) {
            FWriter.AddElement("TypeID", IdOf(type));
            // The instance is what the declaration names: readers are shown
            // it, linked to the generic's page.
            if (type != declaredType)
                FWriter.AddElement("TypeInstance", written.empty() ? InstanceText(declaredType) : written);
            else if (!written.empty() && !SameTypeText(written, type->NameView(FName)))
                FWriter.AddElement("TypeInstance", written);
        } else
            FWriter.AddElement("TypeName", written.empty() ? declaredType->NameView(FName) : std::string_view(written));
    } else if (const auto* typed = ElemCast<TAbsTypedElement>(e)) {
        // A constant whose value names only what lies outside the run
        // (X = VK_ADD) is of a type nobody here knows: "unknown" would be
        // said of it as a fact.
        if (!(e->IsExactlyConstant() && typed->PasTypeKind() == ktUnknown))
            FWriter.AddElement("TypeName", KindOfTypeToStr(typed->PasTypeKind()));
    }

    if (base == nullptr) return;
    const TPascalType* outer =
        e->IsExactlyType() && e->HasFlag(efNestedType) ? static_cast<const TPascalType*>(e)->NestedOuter() : nullptr;
    const bool anyInterface = e->IsExactlyType() && (e->IsInterface() || e->IsDispInterface());
    const bool alias = IsStructureAlias(e);
    const bool nestedInterface = outer != nullptr && anyInterface && !alias;
    auto write = [&](const TAbsElement* owner, bool inherits) {
        const TAbsElement* shown = DocumentedElement(owner);
        const bool reported = Documented(shown);
        const TIdText id = reported ? IdOf(shown) : TIdText();
        const std::string_view value = reported ? id.View() : owner->NameView(FName);
        if (inherits)
            FWriter.AddElement(reported ? "InheritsID" : "InheritsName", value);
        else
            FWriter.AddElement(reported ? "OwnerTypeID" : "OwnerTypeName", value);
        // An ancestor that is an instance of a generic of the run
        // (class(TPair<Integer, string>)) is documented by its generic:
        // readers are shown the instance the declaration names, linked to
        // the generic's page, as a Type row shows one.
        if (reported && (inherits || (anyInterface && !nestedInterface)))
            if (const std::string instance = AncestorInstanceText(e, owner, shown); !instance.empty())
                FWriter.AddElement("InheritsInstance", instance);
    };
    // A class's owner is its ancestor; a class reference type's owner is
    // the class it refers to and an alias's the ancestor of the type it
    // renames: neither makes it a member of that type. A nested type is a
    // member of the type it is declared in. An interface's owner, its
    // ancestor, is written as the owner of every type that is not a class;
    // an interface nested in a type is that type's member, its ancestor
    // written as a class's is.
    const bool inherits = (e->IsClassType() && !alias) || nestedInterface;
    const bool classRef = e->IsExactlyType() && e->TypeKind() == ktClassRef;
    if (inherits && base->Owner() != nullptr && base->Owner() != outer && !IsHelperWithoutAncestor(e))
        write(base->Owner(), true);
    // A nested type of no ancestry (a record, an enumeration) has no owner:
    // it is a member of the type it is declared in.
    const TAbsElement* memberOf = inherits || alias || classRef || base->Owner() == nullptr ? outer : base->Owner();
    // A dispinterface has no ancestor: one nested in a type is that type's
    // member, as any nested type is. An interface nested without an
    // ancestor of its own has nothing to tell its owner from an ancestor
    // by: it names neither rather than inherit from the type it is in.
    if (nestedInterface && !e->IsDispInterface() && (base->Owner() == nullptr || base->Owner() == outer))
        memberOf = nullptr;
    // A member of a type the run named is one of the element that holds it,
    // whose page lists it; where the holder has no page (a variable, a
    // field by default) one of the type, whose page then lists it, as no
    // other page would. An enumeration's value stays one of its type, which
    // has a record of its own listing the values.
    memberOf = AnonymousHolders().ListerOfMember(
        e, memberOf, [this](const TAbsElement* x) { return HyperlinkOptionFor(x, FOptions) && Reported(x); });
    if (memberOf != nullptr) write(memberOf, false);
    WriteMembersOfAnonymousType(e, declaredType);
}

// The members of a record the run named are members of one element, the
// one whose page lists them (TAnonymousHolders::ListerOf, the first that
// holds it). Another element declared of the same record ("FMore, FOther:
// record ... end"), and the record's own page, show them too: each says
// whose they are.
void TXmlExport::WriteMembersOfAnonymousType(const TAbsElement* e, const TAbsElement* declaredType) {
    const TAbsElement* record = IsAnonymousType(e) ? e : nullptr;
    // Through the types the run named that hold it ("array of record").
    const TAbsElement* t = declaredType;
    for (int step = 0; record == nullptr && t != nullptr && step < 16 && IsAnonymousType(t); ++step) {
        if (t->TypeKind() == ktRecord || t->TypeKind() == ktOldObject) record = t;
        const TAbsElement* base = static_cast<const TPascalType*>(t)->BaseType();
        t = base != t ? base : nullptr;
    }
    if (record == nullptr || (record->TypeKind() != ktRecord && record->TypeKind() != ktOldObject)) return;
    const auto hasPage = [this](const TAbsElement* x) { return HyperlinkOptionFor(x, FOptions) && Reported(x); };
    const TAbsElement* lister = AnonymousHolders().ListerOf(record, hasPage);
    if (lister == nullptr || lister == e || !Documented(lister) || !hasPage(lister)) return;
    FWriter.AddElement("MembersID", IdOf(lister));
}

bool TXmlExport::IsFormClassType(const TPascalType* t) {
    // The types that own a member that a form refers to, found in one pass
    // instead of one pass per class.
    if (!FFormRefOwnersBuilt) {
        FFormRefOwnersBuilt = true;
        for (const TIdList* list : {FAllIds.FieldsList.get(), FAllIds.StrucProcsList.get(), FAllIds.StrucFuncsList.get()})
            for (const TAbsElement* e : list->Items()) {
                const auto* b = ElemCast<TAbsBaseElement>(e);
                if (b != nullptr && b->Owner() != nullptr && b->FormRef()) FFormRefOwners.insert(b->Owner());
            }
    }
    if (FFormRefOwners.count(t) > 0) return true;
    return t->IsClassOrDescendantByName(KnownNameKeysOf(t).TForm);
}

void TXmlExport::WriteInheritedBy(const TPascalType* t) {
    if (FChildClasses.empty()) {
        for (const TAbsElement* x : FAllIds.TypesList->Items()) {
            if (x == nullptr || !x->IsClassOrObjectType() || IsGenericCopy(x) || IsStructureAlias(x)) continue;
            const auto* type = static_cast<const TPascalType*>(x);
            if (type->Owner() != nullptr && type->Owner() != type && !IsHelperWithoutAncestor(type))
                FChildClasses[DocumentedElement(type->Owner())].push_back(type);
        }
        FChildClasses.emplace(nullptr, std::vector<const TPascalType*>());  // built
    }
    const auto it = FChildClasses.find(t);
    if (it == FChildClasses.end()) return;
    const std::vector<const TPascalType*>& children = it->second;
    if (std::none_of(children.begin(), children.end(), [this](const TPascalType* c) { return Documented(c); })) return;
    FWriter.BeginElement("InheritedBy");
    for (const TPascalType* child : children) {
        if (!Documented(child)) continue;
        BeginItem(child);
        WriteName(child);
        FWriter.EndElement();
    }
    FWriter.EndElement();
}

void TXmlExport::WriteFormFacts(const TAbsElement* e) {
    if (FFormObjects.empty()) {
        for (const TAbsElement* x : FAllIds.DfmObjectsList->Items())
            if (x != nullptr) FFormObjects.emplace(FormObjectKey(x->NameKey(), x->ModuleIndex()), x);
        FFormObjects.emplace(FormObjectKey(-1, -1), nullptr);  // built
    }
    const auto it = FFormObjects.find(FormObjectKey(e->NameKey(), e->ModuleIndex()));
    if (it == FFormObjects.end() || it->second == nullptr) return;
    const auto* object = ElemCast<TDfmObject>(it->second);
    if (object == nullptr) return;
    if (const TDfmObject* form = object->OwnerForm()) {
        FWriter.AddElement("OwnerFormID", IdOf(form));
        FWriter.AddElement("OwnerFormName", form->NameView(FName));
    }
    if (const TDfmObject* parent = object->Parent()) {
        FWriter.AddElement("ParentControlID", IdOf(parent));
        FWriter.AddElement("ParentControlName", parent->NameView(FName));
    }
}

void TXmlExport::WriteOverrides(const TAbsElement* e) {
    const auto* method = static_cast<const TAbsSubprog*>(e);
    if (method->IsOverriding()) {
        int distance = -1;
        const TAbsBaseElement* overridden = OverriddenMethod(method, distance);
        if (overridden != nullptr) overridden = static_cast<const TAbsBaseElement*>(DocumentedElement(overridden));
        if (overridden != nullptr && Documented(overridden)) {
            FWriter.BeginElement("Overrides");
            WriteItemRef(overridden);
            FWriter.EndElement();
        }
    }
    const TIdList* list = nullptr;
    switch (e->ElemClass()) {
    case TElementClass::PascalStrucProcedure: list = FAllIds.StrucProcsList.get(); break;
    case TElementClass::PascalStrucFunction: list = FAllIds.StrucFuncsList.get(); break;
    case TElementClass::PascalConstructor: list = FAllIds.ConstructorsList.get(); break;
    case TElementClass::PascalDestructor: list = FAllIds.DestructorsList.get(); break;
    default: return;
    }
    std::vector<TAbsSubprog*> overriding;
    CollectOverridingMethods(method, *list, overriding, &Descendants(*list));
    if (overriding.empty()) return;
    FWriter.BeginElement("OverriddenBy");
    ForgetRoutinesSeen();
    for (const TAbsSubprog* m : overriding) {
        // Of the overloads of the name the one of the nearest list; where
        // the list is only like this one's, the method it overrides is
        // this one.
        const int distance = OverrideParameterDistance(m, method);
        if (distance < 0) continue;
        int nearest = -1;
        const auto* owner = ElemCast<TPascalType>(method->Owner());
        if (owner != nullptr && method->IsOverloaded() && NearestOverridable(m, *owner, nearest) != method) continue;
        if (distance > 0 && (OverriddenMethod(m, nearest) == nullptr || nearest < distance)) continue;
        // The overriding methods of generic instances are those of their
        // generic types: each is listed once.
        const auto* shown = static_cast<const TAbsSubprog*>(DocumentedElement(m));
        if (!Documented(shown) || !FirstSight(shown)) continue;
        WriteItemRef(shown);
    }
    FWriter.EndElement();
}

const TDescendantIndex& TXmlExport::Descendants(const TIdList& list) {
    std::unique_ptr<TDescendantIndex>& index = FDescendants[&list];
    if (!index) index = std::make_unique<TDescendantIndex>(list);
    return *index;
}

void TXmlExport::ForgetRoutinesSeen() {
    FRoutinesSeenFew.clear();
    if (!FRoutinesSeen.empty()) FRoutinesSeen.clear();
}

bool TXmlExport::FirstSight(const TAbsSubprog* s) {
    constexpr std::size_t Few = 32;
    if (FRoutinesSeenFew.size() < Few) {
        if (std::find(FRoutinesSeenFew.begin(), FRoutinesSeenFew.end(), s) != FRoutinesSeenFew.end()) return false;
        FRoutinesSeenFew.push_back(s);
        return true;
    }
    if (FRoutinesSeen.empty()) FRoutinesSeen.insert(FRoutinesSeenFew.begin(), FRoutinesSeenFew.end());
    return FRoutinesSeen.insert(s).second;
}

void TXmlExport::WriteCalls(const char* name, const std::vector<TAbsSubprog*>& routines) {
    FRoutines.clear();
    ForgetRoutinesSeen();
    for (const TAbsSubprog* s : routines) {
        // A call of a generic instance's routine is a call of the generic one.
        const auto* shown = static_cast<const TAbsSubprog*>(DocumentedElement(s));
        if (!Documented(shown) || !FirstSight(shown)) continue;
        FRoutines.push_back(shown);
    }
    if (FRoutines.empty()) return;
    FWriter.BeginElement(name);
    for (const TAbsSubprog* s : FRoutines) WriteItemRef(s);
    FWriter.EndElement();
}

void TXmlExport::CollectRefs(const TAbsBaseElement* e, std::vector<const TRef*>& refs) {
    refs.clear();
    if (const TRefList* own = e->RefsOrNull())
        for (const TRef& ref : *own) refs.push_back(&ref);
    if (!FGenericCopiesBuilt) {
        FGenericCopiesBuilt = true;
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (const TAbsElement* x : FAllIds.List(i)->Items())
                if (x != nullptr && !x->IsSubprog() && IsGenericCopy(x))
                    FGenericCopies[DocumentedElement(x)].push_back(static_cast<const TAbsBaseElement*>(x));
    }
    const auto copies = FGenericCopies.find(e);
    if (copies != FGenericCopies.end()) {
        // A copy starts with the references of its declaration and adds its
        // own: a location is listed once.
        std::unordered_set<std::int64_t> seen;
        for (const TRef* ref : refs) seen.insert(ref->Loc.ModuleLine());
        for (const TAbsBaseElement* copy : copies->second)
            if (const TRefList* theirs = copy->RefsOrNull())
                for (const TRef& ref : *theirs)
                    if (seen.insert(ref.Loc.ModuleLine()).second) refs.push_back(&ref);
    }
    if (e->IsExactlyField() || e->IsExactlyProperty()) AddInstanceRefs(e, refs);
}

void TXmlExport::AddInstanceRefs(const TAbsBaseElement* e, std::vector<const TRef*>& refs) {
    if (!FInstancesBuilt) {
        FInstancesBuilt = true;
        for (const TAbsElement* x : FAllIds.FieldInstancesList->Items())
            if (x != nullptr && x->IsExactlyFieldInstance())
                if (const TPascalField* field = static_cast<const TPascalFieldInstance*>(x)->StrucField())
                    FInstances[DocumentedElement(field)].push_back(static_cast<const TAbsBaseElement*>(x));
        for (const TAbsElement* x : FAllIds.PropertyInstancesList->Items())
            if (x != nullptr && x->IsExactlyPropertyInstance())
                if (const TPascalProperty* prop = static_cast<const TPascalPropertyInstance*>(x)->Prop())
                    FInstances[DocumentedElement(prop)].push_back(static_cast<const TAbsBaseElement*>(x));
    }
    const auto instances = FInstances.find(e);
    if (instances == FInstances.end()) return;
    // A use through a variable (V.F) is recorded on the instance standing for
    // V.F, not on F. Those uses join F's own, once per location and kinds;
    // implicit ones (F set by an assignment to all of V) name no F.
    using TPlace = std::pair<std::int64_t, std::uint64_t>;  // location, kinds
    std::vector<TPlace>& present = FPresent;
    present.clear();
    for (const TRef* ref : refs) present.emplace_back(ref->Loc.ModuleLine(), ref->Kind.Bits());
    std::sort(present.begin(), present.end());
    const auto isPresent = [&present](const TRef& ref) {
        return std::binary_search(present.begin(), present.end(), TPlace{ref.Loc.ModuleLine(), ref.Kind.Bits()});
    };
    FExtraRefs.clear();
    for (const TAbsBaseElement* instance : instances->second)
        if (const TRefList* theirs = instance->RefsOrNull())
            for (const TRef& ref : *theirs)
                if (!ref.Kind.Has(kfImplicit) && !ref.Loc.IsUndefined() && !isPresent(ref)) FExtraRefs.push_back(&ref);
    if (FExtraRefs.empty()) return;
    // By module and line; on one line in the order the instances were made.
    std::stable_sort(FExtraRefs.begin(), FExtraRefs.end(), [](const TRef* a, const TRef* b) {
        return a->Loc.Module != b->Loc.Module ? a->Loc.Module < b->Loc.Module : a->Loc.Line < b->Loc.Line;
    });
    // Two instances (V.F and W.F on one line) can hold the same use once
    // each; the uses kept on a line differ in their kinds, so few are compared.
    std::size_t kept = 0;
    for (const TRef* ref : FExtraRefs) {
        bool twice = false;
        for (std::size_t j = kept; j-- > 0 && FExtraRefs[j]->Loc == ref->Loc;)
            if (FExtraRefs[j]->Kind == ref->Kind) {
                twice = true;
                break;
            }
        if (!twice) FExtraRefs[kept++] = ref;
    }
    FExtraRefs.resize(kept);
    // Merged into the list by line within each module: a use goes after the
    // last reference of its module whose line is not greater; uses in a
    // module the list does not hold yet come last, by module.
    // Both tables are sorted by module, in scratch kept from record to record.
    std::vector<TModuleAt>& lastOfModule = FLastOfModule;  // the last reference of each module
    lastOfModule.clear();
    for (std::size_t i = 0; i < refs.size(); ++i) lastOfModule.emplace_back(refs[i]->Loc.Module, i);
    std::sort(lastOfModule.begin(), lastOfModule.end());
    std::size_t modules = 0;
    for (std::size_t k = 0; k < lastOfModule.size(); ++k)
        if (k + 1 == lastOfModule.size() || lastOfModule[k + 1].first != lastOfModule[k].first)
            lastOfModule[modules++] = lastOfModule[k];
    lastOfModule.resize(modules);
    std::vector<TModuleAt>& nextExtra = FNextExtra;  // first extra of each module not yet placed
    nextExtra.clear();
    for (std::size_t i = 0; i < FExtraRefs.size(); ++i)
        if (i == 0 || FExtraRefs[i]->Loc.Module != FExtraRefs[i - 1]->Loc.Module)
            nextExtra.emplace_back(FExtraRefs[i]->Loc.Module, i);
    const auto find = [](std::vector<TModuleAt>& table, TModIndex module) {
        const auto it = std::lower_bound(table.begin(), table.end(), module,
                                         [](const TModuleAt& at, TModIndex m) { return at.first < m; });
        return it != table.end() && it->first == module ? &it->second : nullptr;
    };
    FMerged.clear();
    FMerged.reserve(refs.size() + FExtraRefs.size());
    const auto placeUpTo = [this, &nextExtra, &find](TModIndex module, bool all, TExpandedLine below) {
        std::size_t* next = find(nextExtra, module);
        if (next == nullptr) return;
        std::size_t& i = *next;
        while (i < FExtraRefs.size() && FExtraRefs[i]->Loc.Module == module && (all || FExtraRefs[i]->Loc.Line < below))
            FMerged.push_back(FExtraRefs[i++]);
    };
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const TModIndex module = refs[i]->Loc.Module;
        placeUpTo(module, false, refs[i]->Loc.Line);
        FMerged.push_back(refs[i]);
        if (*find(lastOfModule, module) == i) placeUpTo(module, true, 0);
    }
    for (std::size_t i = 0; i < FExtraRefs.size(); ++i) {
        const TModIndex module = FExtraRefs[i]->Loc.Module;
        if (find(lastOfModule, module) == nullptr) placeUpTo(module, true, 0);
    }
    refs.swap(FMerged);
}

void TXmlExport::BuildContainerIndex() {
    FContainerIndexBuilt = true;
    const TIdentifierLists& l = FAllIds;
    // A rank per line while the index is built, then runs of lines.
    std::vector<std::vector<std::uint32_t>> lineRanks(static_cast<std::size_t>(std::max(FModules.Count(), 0)));
    const auto mark = [&lineRanks](TModIndex module, TExpandedLine first, TExpandedLine last, std::uint32_t rank) {
        if (module < 0 || module >= static_cast<TModIndex>(lineRanks.size()) || first < 0 || last < first)
            return;
        std::vector<std::uint32_t>& ranks = lineRanks[static_cast<std::size_t>(module)];
        if (ranks.size() <= static_cast<std::size_t>(last)) ranks.resize(static_cast<std::size_t>(last) + 1, NoRank);
        for (TExpandedLine line = first; line <= last; ++line)
            if (ranks[static_cast<std::size_t>(line)] == NoRank) ranks[static_cast<std::size_t>(line)] = rank;
    };
    // A structure's declaration is its heading: its body runs to the last
    // line its members (and the types declared inside it) are declared on,
    // which is where the references in the body lie.
    std::unordered_map<const TAbsElement*, TExpandedLine> bodyEnds;
    const auto extend = [&bodyEnds](const TAbsElement* type, const TAbsElement* inside, TExpandedLine last) {
        if (type == nullptr || !type->IsExactlyType() || last < 0 ||
            type->DeclarationBeginsLoc().Module != inside->DeclarationBeginsLoc().Module ||
            last <= type->DeclarationEndsLine())
            return false;
        TExpandedLine& end = bodyEnds.try_emplace(type, last).first->second;
        if (end >= last) return false;
        end = last;
        return true;
    };
    for (const TIdList* list : {l.FieldsList.get(), l.PropsList.get(), l.StrucProcsList.get(), l.StrucFuncsList.get(),
                                l.ConstructorsList.get(), l.DestructorsList.get(), l.OperatorsList.get()})
        for (const TAbsElement* e : list->Items())
            if (const auto* member = ElemCast<TAbsBaseElement>(e); member != nullptr && !IsGenericCopy(e))
                extend(member->Owner(), e, e->DeclarationEndsLine());
    // A type nested in another ends inside it; nesting is shallow, the
    // rounds are bounded all the same.
    for (int round = 0, changed = 1; changed != 0 && round < 32; ++round) {
        changed = 0;
        for (const TAbsElement* e : l.TypesList->Items()) {
            if (e == nullptr || !e->IsExactlyType() || !e->HasFlag(efNestedType) || IsGenericCopy(e)) continue;
            const auto found = bodyEnds.find(e);
            const TExpandedLine last = found != bodyEnds.end() ? found->second : e->DeclarationEndsLine();
            if (extend(static_cast<const TPascalType*>(e)->NestedOuter(), e, last)) ++changed;
        }
    }
    // The lists in the order the containment search takes them; within a
    // list the first element wins, so ranks are handed out in visiting order
    // and a line keeps the first rank it gets.
    // A structured type's range is its heading: the lines of its fields and
    // properties come last, as lines of the type they are members of.
    for (const TIdList* list : {l.ProcsList.get(), l.FuncsList.get(), l.ModuleBlocksList.get(), l.StrucProcsList.get(),
                                l.StrucFuncsList.get(), l.ConstructorsList.get(), l.DestructorsList.get(),
                                l.OperatorsList.get(), l.TypesList.get(), l.VarsList.get(), l.FieldsList.get(),
                                l.PropsList.get()}) {
        const bool members = list == l.FieldsList.get() || list == l.PropsList.get();
        for (const TAbsElement* e : list->Items()) {
            // Copies stand where their instance was made; a signature routine
            // on its type's lines: neither contains a reference.
            if (e == nullptr || IsGenericCopy(e) || IsSignatureRoutine(e)) continue;
            // A reference in a type the run named is in the element holding it.
            const TAbsElement* container = members || IsAnonymousType(e) ? NamedContainerOf(e) : e;
            if (container == nullptr) continue;
            const auto rank = static_cast<std::uint32_t>(FContainers.size());
            FContainers.push_back(container);
            const TLoc start = e->DeclarationBeginsLoc();
            const auto body = bodyEnds.find(e);
            mark(start.Module, start.Line, body != bodyEnds.end() ? body->second : e->DeclarationEndsLine(), rank);
            if (const auto* sub = ElemCast<TAbsSubprog>(e); sub != nullptr && sub->Implemented()) {
                const TLoc impl = sub->ImplementationBeginsLoc();
                const TLoc end = sub->CodeEndsLoc();
                if (impl.Module == end.Module) mark(impl.Module, impl.Line, end.Line, rank);
            }
        }
    }
    FContainerRanks.resize(lineRanks.size());
    for (std::size_t module = 0; module < lineRanks.size(); ++module) {
        std::vector<std::uint32_t>& ranks = lineRanks[module];
        std::vector<TRankRun>& runs = FContainerRanks[module];
        for (std::size_t line = 0; line < ranks.size(); ++line)
            if (runs.empty() || runs.back().Rank != ranks[line])
                runs.push_back({static_cast<TExpandedLine>(line), ranks[line]});
        if (!runs.empty() && runs.back().Rank != NoRank)
            runs.push_back({static_cast<TExpandedLine>(ranks.size()), NoRank});
        runs.shrink_to_fit();
        std::vector<std::uint32_t>().swap(ranks);
    }
}

const TAnonymousHolders& TXmlExport::AnonymousHolders() {
    if (!FAnonymousHolders) FAnonymousHolders = std::make_unique<TAnonymousHolders>(FAllIds);
    return *FAnonymousHolders;
}

const TAbsElement* TXmlExport::NamedContainerOf(const TAbsElement* elem) {
    const TAnonymousHolders& holders = AnonymousHolders();
    // The holder, and for a member (a field of "Skip: set of TKind") the
    // type it is a member of, until a named one.
    const TAbsElement* e = IsAnonymousType(elem) ? holders.HolderOf(elem) : elem;
    for (int step = 0; e != nullptr && step < 16 && !e->IsExactlyType() && e->IsStrucMember(); ++step) {
        const TAbsElement* owner = static_cast<const TAbsBaseElement*>(e)->Owner();
        e = IsAnonymousType(owner) ? holders.HolderOf(owner) : owner;
    }
    return e != nullptr && Documented(e) ? e : nullptr;
}

std::uint32_t TXmlExport::ContainerRankOf(const TLoc& loc) {
    if (!FContainerIndexBuilt) BuildContainerIndex();
    if (loc.Module < 0 || loc.Module >= static_cast<TModIndex>(FContainerRanks.size()) || loc.Line < 0) return NoRank;
    const std::vector<TRankRun>& runs = FContainerRanks[static_cast<std::size_t>(loc.Module)];
    const auto it = std::upper_bound(runs.begin(), runs.end(), loc.Line,
                                     [](TExpandedLine line, const TRankRun& run) { return line < run.First; });
    return it == runs.begin() ? NoRank : (it - 1)->Rank;
}

void TXmlExport::WriteLoc(const TRef& ref) {
    FAttr = "type=\"\" modid=\"";
    FAttr += ModIdOf(ref.Loc.Module);
    FAttr += "\" line=\"";
    // One-based, in the file that holds the line (an include file's own numbering).
    char line[16];
    FAttr.append(line, std::to_chars(line, line + sizeof line, FModules.RealLine(ref.Loc)).ptr);
    FAttr += '"';
    // A line of an include file, which the module's listing does not show:
    // only then is it said, so that pages link the others to that listing.
    if (const TSourceModule* m = FModules.GetSrcModule(ref.Loc.Module);
        m != nullptr && ref.Loc.Line >= 0 && m->CodeLines().GetFileIndex(ref.Loc.Line) != 0)
        FAttr += " inc=\"1\"";
    const std::uint32_t rank = ContainerRankOf(ref.Loc);
    if (rank == NoRank) {
        FWriter.AddEmptyElement("Loc", FAttr);
        return;
    }
    FWriter.BeginElement("Loc", FAttr);
    // (Made for each reference: kept for each container, the texts took
    // 32 bytes a container to the end of the export, some 8 MB of 250,000.)
    FItemAttr = "id=\"";
    FItemAttr += IdOf(FContainers[rank]);
    FItemAttr += '"';
    FWriter.AddEmptyElement("Item", FItemAttr);
    FWriter.EndElement();
}

TCommentCollectMode TXmlExport::CollectModeOf(const TAbsElement* e, const TCommentOptions& options) {
    if (!FOptions.CommentsAsWritten) return FOptions.CommentsCollectMode;
    const TModIndex index = e->ModuleIndex();
    if (index < 0) return FOptions.CommentsCollectMode;
    const auto at = static_cast<std::size_t>(index);
    if (at >= FModuleCollectModes.size()) FModuleCollectModes.resize(at + 1, -1);
    if (FModuleCollectModes[at] < 0)
        FModuleCollectModes[at] = static_cast<signed char>(ModuleWritesXmlDocComments(FModules, index)
                                                               ? TCommentCollectMode::cmTags
                                                               : TCommentCollectMode::cmNormal);
    if (FModuleCollectModes[at] == static_cast<signed char>(TCommentCollectMode::cmNormal))
        return TCommentCollectMode::cmNormal;
    // A unit that holds XML documentation may hold comments of other styles
    // beside it: each is read as it is written.
    GetCommentText(FCodeHandler.SrcModules(), e, options, FCommentText);
    return IsXmlDocComment(FCommentText) ? TCommentCollectMode::cmTags : TCommentCollectMode::cmNormal;
}

void TXmlExport::WriteInfo(const TAbsElement* e) {
    const TCommentOptions& options = e->IsExactlyModule() ? FModuleComments : FElementComments;
    if (CollectModeOf(e, options) == TCommentCollectMode::cmNormal) {
        GetCommentXmlText(FCodeHandler.SrcModules(), e, options, FCommentText, FCommentXml);
        if (FCommentXml.empty()) return;
        FWriter.BeginElement("Info");
        FWriter.AddElement("Comments", FCommentXml, {}, false);
        FWriter.EndElement();
        return;
    }
    FNames.clear();
    FValues.clear();
    bool wellFormed = GetCommentXmlElements(FCodeHandler.SrcModules(), e, options, FNames, FValues);
    // An element whose tag is no well-formed start tag would break the
    // document: the comment counts as badly formed.
    for (std::size_t i = 0; wellFormed && i < FNames.size(); ++i)
        wellFormed = IsWellFormedTagText(OneLineTag(FNames[i]));
    if (!wellFormed) {
        FWriter.AddComment("Badly formed XML comment ignored for \"" + e->Name() + "\"");
        return;
    }
    if (FNames.empty()) return;
    FWriter.BeginElement("Info");
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        const std::string tag = OneLineTag(FNames[i]);
        // The content's markup is kept where it is well-formed and escaped
        // where it is not, so that no comment can spoil the document.
        const std::string content = MakeWellFormedContent(FValues[i]);
        if (content.empty())
            FWriter.AddEmptyElement(tag);
        else
            FWriter.AddElement(tag, content, {}, false);
    }
    FWriter.EndElement();
}

void TXmlExport::WriteElement(const TAbsElement* e) {
    BeginItem(e);
    WriteName(e);
    WriteDirectives(e);
    if (e->IsClassType()) FWriter.AddElement("IsFormClass", IsFormClassType(static_cast<const TPascalType*>(e)) ? "1" : "0");
    // A nested type or constant is a member of its outer type, with the
    // visibility of its section.
    const bool member = e->IsStrucMember() || (e->IsExactlyType() && e->HasFlag(efNestedType)) ||
                        (e->IsExactlyConstant() && e->HasFlag(efNestedConstant));
    if (member) FWriter.AddElement("ClaScope", ElementClassScopeStr(e));
    WriteTypeFacts(e);
    if (e->IsClassType()) WriteInheritedBy(static_cast<const TPascalType*>(e));
    if (e->IsExactlyField()) WriteFormFacts(e);
    const auto* base = ElemCast<TAbsBaseElement>(e);
    if (!member && base != nullptr) FWriter.AddElement("Scope", base->ScopeStr());
    if (base != nullptr && e->HasSubprogOwner())
        FWriter.AddElement("SubProgOwnerID", IdOf(DocumentedElement(base->SubProgOwner())));
    if (e->IsMethod()) WriteOverrides(e);
    if (e->IsSubprog()) {
        auto* sub = const_cast<TAbsSubprog*>(static_cast<const TAbsSubprog*>(e));
        if (sub->NumCalls() > 0) WriteCalls("Calls", sub->Calls());
        if (sub->NumCalledBy() > 0) WriteCalls("CalledBy", sub->CalledBy());
    } else if (base != nullptr) {
        CollectRefs(base, FRefs);
        if (!FRefs.empty()) {
            FWriter.BeginElement("RefBy");
            for (const TRef* ref : FRefs) WriteLoc(*ref);
            FWriter.EndElement();
        }
    }
    WriteInfo(e);
    FWriter.EndElement();
}

}  // namespace orl
