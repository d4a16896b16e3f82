// The links of a listing's identifiers: which element of the name each one
// denotes, among the candidates of the name index, at its line and column.

#include "docwriter/listings/NSiteBui_Source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "docwriter/base/HtmlEscape.h"
#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/listings/NListingBinding.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/listings/PHtmlCodestream.h"
#include "foundation/AsciiCase.h"
#include "foundation/GThread.h"
#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"
#include "source/PIncludeFileCache.h"
#include "source/PKeyword.h"
#include "source/PSourceTexts.h"

namespace orl {
namespace {

// The declared member a field or property instance stands for, followed back
// to the generic declaration when it is a member of a generic copy; nil for
// any other element.
TAbsElement* DeclaredMemberOf(const TAbsElement* Elem) {
    TAbsElement* member = nullptr;
    if (Elem->IsExactlyFieldInstance())
        member = static_cast<const TPascalFieldInstance*>(Elem)->StrucField();
    else if (Elem->IsExactlyPropertyInstance())
        member = static_cast<const TPascalPropertyInstance*>(Elem)->Prop();
    return member != nullptr ? DocumentedElement(member) : nullptr;
}

}  // namespace

TIdentifierLinkProc TSiteSourceExcerpts::LinkProc() {
    return [this](std::string& Link, const std::string& Name, const TAbsElement* Context, TAbsElement*& Found,
                  const TAbsElement*& Bound, const TLoc& Loc, const TIdentifierSite& Site) {
        LinkIdentifier(Link, Name, Context, Found, Bound, Loc, Site);
    };
}

auto TSiteSourceExcerpts::SearchedLists() const -> std::array<const TIdList*, kModulesPlace + 1> {
    const TIdentifierLists& ids = FHandler.Globals().AllIds();
    return {
        ids.ProcsList.get(),        ids.FuncsList.get(),      ids.ParamsList.get(),
        // Labels have no page; they are found so that their names carry the
        // label's identity as locals' names do.
        ids.LabelsList.get(),       ids.ConstsList.get(),
        ids.ConstructorsList.get(), ids.DestructorsList.get(), ids.StrucProcsList.get(), ids.StrucFuncsList.get(),
        ids.TypesList.get(),        ids.VarsList.get(),       ids.FieldsList.get(),      ids.PropsList.get(),
        // Fields and properties used through variables (V.F, A.B.C): after
        // every declared element, so they only name what nothing else does.
        ids.OperatorsList.get(),    ids.FieldInstancesList.get(), ids.PropertyInstancesList.get(),
        ids.ModulesList.get(),
    };
}

void TSiteSourceExcerpts::PrepareNameIndex() { NameIndex(); }

void TSiteSourceExcerpts::ShareNameIndex(const TSiteSourceExcerpts& From) {
    FNameIndex = From.FNameIndex;
    FSharedCandidates = From.FSharedCandidates;
}

void TSiteSourceExcerpts::PrepareCandidates() {
    const TNameIndex& index = NameIndex();
    const TStringTable& names = FHandler.Globals().StringTable();
    // Only a name with many candidates is indexed: one whose own elements
    // and the most generic declarations any name has are few cannot be, and
    // its list is not made here at all (most names).
    std::size_t mostGenerics = 0;
    for (const auto& [name, generics] : index.GenericsByName) mostGenerics = std::max(mostGenerics, generics.size());
    std::vector<std::pair<std::size_t, std::int32_t>> keys;  // (own elements, key)
    for (std::size_t key = 0; key < index.Ranges.size(); ++key) {
        const auto [begin, end] = index.Ranges[key];
        std::size_t own = 0;
        for (std::uint32_t i = begin; i < end; ++i) own += index.ByKeyLists[i] != kModulesPlace;
        if (own + mostGenerics > kFewCandidates) keys.emplace_back(own, static_cast<std::int32_t>(key));
    }
    // The names with the most elements first, on several threads when there
    // are many: they only read the model and the index.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    std::vector<TKeyCandidates> made(keys.size());
    constexpr std::size_t kKeysForThreads = 256;
    const std::size_t threads =
        keys.size() < kKeysForThreads ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    RunTasksOnThreads(keys.size(), threads, [&](std::size_t i) {
        // A name is looked up with the generic declarations of its text in
        // lower case, the same for every spelling the key stands for.
        const std::int32_t key = keys[i].second;
        const auto generics = index.GenericsByName.find(AsciiLowerCase(names.GetString(key)));
        made[i] = MakeCandidates(FHandler, index, key, generics == index.GenericsByName.end() ? nullptr : &generics->second);
    });
    auto shared = std::make_shared<std::unordered_map<std::int32_t, TKeyCandidates>>();
    // The others are few and quickly made where they are asked for.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (made[i].Indexed) shared->emplace(keys[i].second, std::move(made[i]));
    FSharedCandidates = std::move(shared);
}

const TSiteSourceExcerpts::TNameIndex& TSiteSourceExcerpts::NameIndex() {
    if (FNameIndex) return *FNameIndex;
    auto index = std::make_shared<TNameIndex>();
    struct TEntry {
        std::int32_t Key;
        TCandidate Candidate;
    };
    std::vector<TEntry> all;
    const auto lists = SearchedLists();
    for (int place = 0; place <= kModulesPlace; ++place) {
        const TIdList* list = lists[static_cast<std::size_t>(place)];
        if (list == nullptr) continue;
        for (TAbsElement* e : list->Items()) {
            if (e == nullptr) continue;
            if (e->NameKey() != -1) all.push_back({e->NameKey(), {e, place}});
            if (place == kModulesPlace) continue;
            const auto* base = ElemCast<TAbsBaseElement>(e);
            if (base == nullptr || base->NumGenericParams() == 0 || IsGenericCopy(e)) continue;
            std::string name = e->Name();
            name.erase(std::min(name.find('<'), name.size()));
            index->GenericsByName[AsciiLowerCase(name)].push_back({e, place});
        }
    }
    // By key; each key's in list order, and in each list in its order: a
    // counting sort, keys being the string table's numbers.
    std::int32_t maxKey = -1;
    for (const TEntry& entry : all) maxKey = std::max(maxKey, entry.Key);
    index->Ranges.assign(static_cast<std::size_t>(maxKey + 1), {0, 0});
    for (const TEntry& entry : all) ++index->Ranges[static_cast<std::size_t>(entry.Key)].second;
    std::uint32_t at = 0;
    for (auto& [begin, end] : index->Ranges) {
        begin = at;
        at += end;
        end = begin;
    }
    index->ByKeyElems.resize(all.size());
    index->ByKeyLists.resize(all.size());
    for (const TEntry& entry : all) {
        const std::uint32_t at = index->Ranges[static_cast<std::size_t>(entry.Key)].second++;
        index->ByKeyElems[at] = entry.Candidate.Elem;
        index->ByKeyLists[at] = static_cast<std::uint8_t>(entry.Candidate.List);
    }
    FNameIndex = std::move(index);
    return *FNameIndex;
}

const std::vector<TSiteSourceExcerpts::TCandidate>* TSiteSourceExcerpts::GenericsNamed(const std::string& LowerName) {
    const TNameIndex& index = NameIndex();
    const auto found = index.GenericsByName.find(LowerName);
    return found == index.GenericsByName.end() ? nullptr : &found->second;
}

auto TSiteSourceExcerpts::MakeTextCandidates(const std::string& Name) -> TTextCandidates {
    TTextCandidates text;
    const std::int32_t key = FHandler.Globals().StringTable().GetKey(Name);
    const std::string lower = AsciiLowerCase(Name);
    const std::vector<TCandidate>* generics = GenericsNamed(lower);
    if (key == -1 && generics == nullptr) return text;
    text.Found = true;
    // The index holds a key's elements list by list, each list's in its
    // order: the order the search takes, when no generic declaration joins
    // them and they are few enough not to be indexed by location.
    const TNameIndex& index = NameIndex();
    if (generics == nullptr) {
        // A key past the index's is a name of no searched element.
        const auto [begin, end] = static_cast<std::size_t>(key) < index.Ranges.size()
                                      ? index.Ranges[static_cast<std::size_t>(key)]
                                      : std::pair<std::uint32_t, std::uint32_t>(0, 0);
        std::uint32_t modulesBegin = begin;
        while (modulesBegin < end && index.ByKeyLists[modulesBegin] != kModulesPlace) ++modulesBegin;
        if (modulesBegin - begin <= kFewCandidates && end - begin <= 0xFFFF) {
            text.Begin = begin;
            text.Count = static_cast<std::uint16_t>(end - begin);
            text.ModulesBegin = static_cast<std::uint8_t>(modulesBegin - begin);
            return text;
        }
    }
    text.Own = &CandidatesOf(key, generics, lower);
    return text;
}

const TSiteSourceExcerpts::TKeyCandidates& TSiteSourceExcerpts::CandidatesOf(std::int32_t Key,
                                                                           const std::vector<TCandidate>* Generics,
                                                                           const std::string& LowerName) {
    if (Key != -1 && FSharedCandidates)
        if (auto shared = FSharedCandidates->find(Key); shared != FSharedCandidates->end()) return shared->second;
    auto found = Key != -1 ? FCandidates.find(Key) : FCandidates.end();
    if (found != FCandidates.end()) return found->second;
    if (Key == -1)
        if (auto other = FGenericCandidates.find(LowerName); other != FGenericCandidates.end()) return other->second;
    TKeyCandidates k = MakeCandidates(FHandler, NameIndex(), Key, Generics);
    if (Key == -1) return FGenericCandidates.emplace(LowerName, std::move(k)).first->second;
    return FCandidates.emplace(Key, std::move(k)).first->second;
}

auto TSiteSourceExcerpts::MakeCandidates(const TCodeHandler& Handler, const TNameIndex& index, std::int32_t Key,
                                         const std::vector<TCandidate>* Generics) -> TKeyCandidates {
    std::size_t next = 0, end = 0;
    if (Key >= 0 && static_cast<std::size_t>(Key) < index.Ranges.size()) {
        next = index.Ranges[static_cast<std::size_t>(Key)].first;
        end = index.Ranges[static_cast<std::size_t>(Key)].second;
    }
    TKeyCandidates k;
    k.List.reserve(end - next + (Generics != nullptr ? Generics->size() : 0));
    for (int place = 0; place <= kModulesPlace; ++place) {
        if (place == kParamsPlace) k.ParamsBegin = static_cast<int>(k.List.size());
        if (place == kModulesPlace) k.ModulesBegin = static_cast<int>(k.List.size());
        for (; next < end && index.ByKeyLists[next] == place; ++next) k.List.push_back(index.ByKey(next));
        // A generic declaration is named in code without its parameters
        // (TBox in TBox<Integer>): it is found by that name too.
        if (Generics != nullptr)
            for (const TCandidate& g : *Generics)
                if (g.List == place) k.List.push_back(g);
        if (place == kParamsPlace) k.ParamsEnd = static_cast<int>(k.List.size());
    }

    if (k.ModulesBegin > static_cast<int>(kFewCandidates)) {
        k.Indexed = true;
        std::vector<std::pair<std::int64_t, int>> byLoc;
        auto add = [&](const TLoc& Loc, int I) { byLoc.emplace_back(Loc.ModuleLine(), I); };
        std::size_t locs = 0;
        for (int i = 0; i < k.ModulesBegin; ++i) {
            const TAbsElement* e = k.List[static_cast<std::size_t>(i)].Elem;
            const auto* base = ElemCast<TAbsBaseElement>(e);
            locs += 2 + (base != nullptr ? static_cast<std::size_t>(base->NumRefs()) : 0);
        }
        byLoc.reserve(locs);
        for (int i = 0; i < k.ModulesBegin; ++i) {
            const TAbsElement* e = k.List[static_cast<std::size_t>(i)].Elem;
            if (e->Declared()) add(e->DeclarationBeginsLoc(), i);
            if (!e->IsAbsBaseElement()) continue;
            const auto* base = static_cast<const TAbsBaseElement*>(e);
            if (e->IsOfFamily(TElementClass::AbsSubprog)) {
                const auto* sub = static_cast<const TAbsSubprog*>(e);
                if (sub->Implemented()) add(sub->ImplementationBeginsLoc(), i);
            }
            if (const auto* label = ElemCast<TJumpLabel>(e); label != nullptr && label->LabelLocation().Line >= 0)
                add(label->LabelLocation(), i);
            if (e->ElemClass() == TElementClass::PascalParameter && base->SubProgOwner() != nullptr) {
                const TAbsSubprog* sub = base->SubProgOwner();
                const TLoc& from = sub->ImplementationBeginsLoc();
                const TLoc& to = sub->CodeBeginsLoc();
                if (from.Module == to.Module && from.Line <= to.Line) {
                    k.ParamRanges.push_back({from.Module, from.Line, to.Line, i});
                    k.LongestParamRange = std::max(k.LongestParamRange, to.Line - from.Line);
                }
            }
            if (const TRefList* refs = base->RefsOrNull())
                for (const TRef& r : *refs) add(r.Loc, i);
            if (const std::vector<TRef>* calls = Handler.AbstractCallRefs(e))
                for (const TRef& r : *calls) add(r.Loc, i);
        }
        std::sort(byLoc.begin(), byLoc.end());
        byLoc.erase(std::unique(byLoc.begin(), byLoc.end()), byLoc.end());
        std::sort(k.ParamRanges.begin(), k.ParamRanges.end());
        // Kept to the run's end, in every worker: without the room taken
        // for every reference, of which those on one line are one.
        k.Locs.reserve(byLoc.size());
        k.Places.reserve(byLoc.size());
        for (const auto& [at, place] : byLoc) {
            k.Locs.push_back(at);
            k.Places.push_back(place);
        }
        k.ParamRanges.shrink_to_fit();
    }
    return k;
}

bool TSiteSourceExcerpts::IsAtLocation(const TAbsElement* Elem, const TLoc& Loc) {
    constexpr int kFewRefs = 16;
    if (const std::vector<TRef>* calls = FHandler.AbstractCallRefs(Elem))
        for (const TRef& r : *calls)
            if (r.Loc == Loc) return true;
    if (!Elem->IsAbsBaseElement()) return Elem->IsAtLocation(Loc);
    const auto* base = static_cast<const TAbsBaseElement*>(Elem);
    if (base->NumRefs() <= kFewRefs) return Elem->IsAtLocation(Loc);
    // A parameter used on every line of a long routine is looked up like
    // any element with many references, besides its routine's heading.
    if (Elem->ElemClass() == TElementClass::PascalParameter &&
        static_cast<const TPascalParameter*>(Elem)->InRoutineHeading(Loc))
        return true;
    if (Elem->IsDeclaredAtLocation(Loc)) return true;
    if (Elem->IsOfFamily(TElementClass::AbsSubprog)) {
        const auto* sub = static_cast<const TAbsSubprog*>(Elem);
        if (sub->Implemented() && sub->ImplementationBeginsLoc() == Loc) return true;
    }
    auto [it, made] = FSortedRefLocs.try_emplace(Elem);
    if (made) {
        it->second.reserve(static_cast<std::size_t>(base->NumRefs()));
        for (const TRef& r : *base->RefsOrNull()) it->second.push_back(r.Loc.ModuleLine());
        std::sort(it->second.begin(), it->second.end());
    }
    return std::binary_search(it->second.begin(), it->second.end(), Loc.ModuleLine());
}

const std::vector<std::pair<std::int64_t, std::uint16_t>>& TSiteSourceExcerpts::SortedRefPlaces(const TAbsElement* Elem,
                                                                                                 const TRefList& Refs) {
    auto [it, made] = FSortedRefPlaces.try_emplace(Elem);
    if (made) {
        it->second.reserve(static_cast<std::size_t>(Refs.Count()));
        for (const TRef& r : Refs) it->second.emplace_back(r.Loc.ModuleLine(), r.Column);
        std::sort(it->second.begin(), it->second.end());
    }
    return it->second;
}

bool TSiteSourceExcerpts::HasRefAtColumn(const TAbsElement* Elem, const TLoc& Loc, int Column) {
    constexpr int kFewRefs = 16;
    if (Column <= 0 || Column > 0xFFFF) return false;
    if (const std::vector<TRef>* calls = FHandler.AbstractCallRefs(Elem))
        for (const TRef& r : *calls)
            if (r.Loc == Loc && r.Column == Column) return true;
    const auto* base = ElemCast<TAbsBaseElement>(Elem);
    const TRefList* refs = base != nullptr ? base->RefsOrNull() : nullptr;
    if (refs == nullptr) return false;
    if (refs->Count() <= kFewRefs) {
        for (const TRef& r : *refs)
            if (r.Loc == Loc && r.Column == Column) return true;
        return false;
    }
    const auto& places = SortedRefPlaces(Elem, *refs);
    return std::binary_search(places.begin(), places.end(),
                              std::pair<std::int64_t, std::uint16_t>(Loc.ModuleLine(), static_cast<std::uint16_t>(Column)));
}

namespace {

// The names of that spelling on the rest of the line, outside strings and
// comments or not: an upper bound.
int LaterOnLine(std::string_view Rest, std::string_view Name) {
    const std::string_view line = Rest.substr(0, Rest.find('\n'));
    auto wordChar = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; };
    int count = 0;
    for (std::size_t i = 0; !Name.empty() && i + Name.size() <= line.size(); ++i) {
        if ((i > 0 && wordChar(line[i - 1])) || !SameTextAscii(line.substr(i, Name.size()), Name)) continue;
        if (i + Name.size() < line.size() && wordChar(line[i + Name.size()])) continue;
        ++count;
        i += Name.size() - 1;
    }
    return count;
}

}  // namespace

bool TSiteSourceExcerpts::ReferencedOnlyElsewhereOnLine(const TAbsElement* Elem, const TLoc& Loc, int Column,
                                                        std::string_view Rest) {
    if (Column <= 0 || Column > 0xFFFF || Elem->IsDeclaredAtLocation(Loc)) return false;
    if (const auto* sub = ElemCast<TAbsSubprog>(const_cast<TAbsElement*>(Elem));
        sub != nullptr && sub->Implemented() && sub->ImplementationBeginsLoc() == Loc)
        return false;
    if (const std::vector<TRef>* calls = FHandler.AbstractCallRefs(Elem))
        for (const TRef& r : *calls)
            if (r.Loc == Loc) return false;
    const auto* base = ElemCast<TAbsBaseElement>(Elem);
    const TRefList* refs = base != nullptr ? base->RefsOrNull() : nullptr;
    if (refs == nullptr) return false;
    bool elsewhere = false;
    // How many names of the element's spelling the rest of the line holds,
    // counted only for a reference at another name of the line (a scan of
    // the line for each name of a listing was most of choosing among them).
    int later = -1;
    // A place no name of the line holds tells that the places are not
    // known well enough to tell the names apart.
    auto place = [&](std::uint16_t At) {
        if (At == 0 || At == Column) return false;
        if (later < 0) later = LaterOnLine(Rest, Elem->Name());
        if (At > Column + later) return false;
        elsewhere = true;
        return true;
    };
    if (refs->Count() <= 16) {
        for (const TRef& r : *refs)
            if (r.Loc == Loc && !place(r.Column)) return false;
        return elsewhere;
    }
    const auto& places = SortedRefPlaces(Elem, *refs);
    const std::int64_t line = Loc.ModuleLine();
    for (auto p = std::lower_bound(places.begin(), places.end(), std::pair<std::int64_t, std::uint16_t>(line, 0));
         p != places.end() && p->first == line; ++p)
        if (!place(p->second)) return false;
    return elsewhere;
}

void TSiteSourceExcerpts::ChooseAmongHits(const TCandidatesView& K, const TIdentifierSite& Site, const TLoc& Loc) {
    FChosen.clear();
    for (const int place : FHits) FChosen.push_back(K.At(static_cast<std::size_t>(place)));
    // A name after a dot is never a local or parameter, whatever of that name
    // the line holds (utf8 := TEncoding.UTF8.GetBytes(S)); an instance of a
    // member reached through a local is a member.
    if (Site.AfterDot)
        std::erase_if(FChosen, [](const TCandidate& C) {
            return C.List < kFieldInstancesPlace && IsLocalNotMember(C.Elem);
        });
    // Nor is a later name of the spelling after a dot what the line
    // declares, unless referenced there: the declared name came first
    // (TEnumerator = class(Generics.Collections.TEnumerator<T>), whose
    // ancestor is of a unit not read).
    if (Site.AfterDot && Site.Occurrence > 0 && Site.Column > 0)
        std::erase_if(FChosen, [&](const TCandidate& C) {
            return C.List < kFieldInstancesPlace && C.Elem->IsDeclaredAtLocation(Loc) &&
                   !HasRefAtColumn(C.Elem, Loc, Site.Column);
        });
    // The parser noted which name of its spelling on the line each
    // reference stands at: where some of the elements have one at this
    // name, the name is one of them (A.Kind := I^.Kind, each Kind a field of
    // its own record). What the name declares keeps its place, having no
    // reference there.
    if (Site.Column > 0 && FChosen.size() > 1) {
        FAtColumn.clear();
        bool any = false;
        for (const TCandidate& c : FChosen) {
            const bool at = HasRefAtColumn(c.Elem, Loc, Site.Column) ||
                            (!Site.AfterDot && Site.Occurrence == 0 && c.Elem->IsDeclaredAtLocation(Loc));
            FAtColumn.push_back(at);
            any = any || at;
        }
        if (any) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < FChosen.size(); ++i)
                if (FAtColumn[i]) FChosen[kept++] = FChosen[i];
            FChosen.resize(kept);
        }
    }
    // Nor is the name an element whose references on the line are all at
    // other names of the spelling (S.Position := Position, the first a
    // member of a type not in the run, which links nothing).
    if (Site.Column > 0 && !FChosen.empty())
        std::erase_if(FChosen, [&](const TCandidate& C) {
            return ReferencedOnlyElsewhereOnLine(C.Elem, Loc, Site.Column, Site.Rest);
        });
    // A property read or written through a field's field leaves that field
    // a reference where the property is named: the name is the property's
    // (not on its declaration's line, which names the field too).
    if (FChosen.size() > 1)
        for (const TCandidate& c : FChosen)
            if (const TAbsElement* prop = PropertyOf(c.Elem); prop != nullptr && !prop->IsDeclaredAtLocation(Loc)) {
                std::erase_if(FChosen, [prop](const TCandidate& Other) { return IsAccessorOf(Other.Elem, prop); });
                break;
            }
    // One element that is not a method: nothing to choose (most names).
    if (FChosen.size() == 1 && !FChosen.front().Elem->IsMethod()) return;
    const std::int32_t key = FChosen.empty() ? -1 : FChosen.front().Elem->NameKey();
    // After a dot, the model notes in the qualifier's reference the member
    // reached through it, also where the member itself has no reference
    // there (an abstract method called). Where the qualifier's own
    // references note none, those of the instance it was bound to may
    // (FTok.Depth.Push, Depth a property of the class of the field FTok).
    if ((Site.Qualifier != nullptr || Site.QualifierBound != nullptr) && FChosen.size() != 1) {
        const std::int32_t nameKey = key != -1 ? key : (K.Size() == 0 ? -1 : K.At(0).Elem->NameKey());
        for (const TAbsElement* qualifier : {Site.Qualifier, Site.QualifierBound}) {
            TAbsElement* reached =
                qualifier != nullptr ? MemberReachedAt(qualifier, Loc, nameKey, Site.Occurrence) : nullptr;
            if (reached == nullptr) continue;
            const TAbsElement* declared = DocumentedElement(reached);
            for (int i = 0; i < K.ModulesBegin(); ++i) {
                const TCandidate c = K.At(static_cast<std::size_t>(i));
                if (c.Elem == reached || DocumentedElement(c.Elem) == declared) {
                    FChosen.assign(1, c);
                    return;
                }
            }
        }
    }
    if (FChosen.empty()) return;
    // The class the name is a member of where it stands, asked only when
    // it can matter.
    bool classKnown = false;
    const TAbsTypedElement* staticClass = nullptr;
    auto classHere = [&] {
        if (!classKnown) {
            classKnown = true;
            staticClass = Site.AfterDot ? QualifierType(Site.Qualifier) : FEnclosingClasses.At(Loc);
        }
        return staticClass;
    };
    // A method noted at a call because it overrides the one called stands
    // for the called one.
    bool anyMethod = false;
    for (const TCandidate& c : FChosen) anyMethod = anyMethod || c.Elem->IsMethod();
    // Not inside with either, where the name is a member of the object the
    // statement opens (an override of its class, with TClipEl(El) do
    // GetPaths).
    bool anyBelow = false;
    if (anyMethod && classHere() != nullptr)
        for (const TCandidate& c : FChosen)
            anyBelow = anyBelow || (IsBelowStaticClass(c.Elem, staticClass) && !ReachedThroughWith(c.Elem, Loc));
    // An abstract method of an ancestor called from a class that overrides
    // it stands for the nearest override.
    // Not inside with, where the name is a member of the object the
    // statement opens: that object's class is where the call is bound.
    bool anyAbove = false;
    if (anyMethod && !anyBelow && !Site.AfterInherited && classHere() != nullptr)
        for (const TCandidate& c : FChosen)
            anyAbove = anyAbove ||
                       (IsAbstractAboveStaticClass(c.Elem, staticClass) && !ReachedThroughWith(c.Elem, Loc));
    if (anyBelow || anyAbove) {
        FNamed.clear();
        for (int i = 0; i < K.ModulesBegin(); ++i) FNamed.push_back(K.At(static_cast<std::size_t>(i)).Elem);
        for (TCandidate& c : FChosen)
            if (c.Elem->IsMethod()) {
                TAbsElement* standing = anyBelow ? CalledMethod(c.Elem, staticClass, FNamed)
                                                 : NearestOverride(c.Elem, staticClass, FNamed);
                if (!anyBelow || !CalledOnItsOwnClass(c.Elem, standing, Loc)) c.Elem = standing;
            }
        // One element once, in its first place.
        for (std::size_t i = 1; i < FChosen.size();) {
            bool twice = false;
            for (std::size_t j = 0; j < i && !twice; ++j) twice = FChosen[j].Elem == FChosen[i].Elem;
            if (twice)
                FChosen.erase(FChosen.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    if (FChosen.size() < 2) return;
    // Several elements: those that fit best where the name stands.
    FRanks.clear();
    int best = std::numeric_limits<int>::max();
    for (const TCandidate& c : FChosen) {
        const TAbsElement* e = c.List >= kFieldInstancesPlace ? DeclaredMemberOf(c.Elem) : c.Elem;
        const int rank = BindingRank(e != nullptr ? e : c.Elem, Site, Loc, classHere());
        FRanks.push_back(rank);
        best = std::min(best, rank);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FChosen.size(); ++i)
        if (FRanks[i] == best) FChosen[kept++] = FChosen[i];
    FChosen.resize(kept);
}

void TSiteSourceExcerpts::LinkIdentifier(std::string& Link, const std::string& Name, const TAbsElement* Context,
                                         TAbsElement*& Found, const TAbsElement*& Bound, const TLoc& Loc,
                                         const TIdentifierSite& Site) {
    Link.clear();
    Bound = nullptr;
    // No answer is held between calls: all of them may go.
    if (FCandidatesByText.size() >= kKeptNames) {
        FCandidatesByText.clear();
        FCandidates.clear();
        FGenericCandidates.clear();
    }
    // Result in a function's code, which nothing listed of the name is:
    // its result variable, through which the members after it are reached.
    const auto resultHere = [&] {
        if (!Site.AfterDot && SameTextAscii(Name, "Result")) Bound = FResultVariables.At(Loc);
    };
    auto [known, added] = FCandidatesByText.try_emplace(Name);
    if (added) known->second = MakeTextCandidates(Name);
    if (!known->second.Found) {
        resultHere();
        return;
    }
    const TCandidatesView k(NameIndex(), known->second);
    const TSourceModuleList& modules = FHandler.SrcModules();
    auto reported = [&](const TAbsElement* E) {
        const TSourceModule* m = modules.GetSrcModule(E->GetModuleIndex());
        return m != nullptr && m->Reported();
    };
    const TModIndex contextModule = Context != nullptr ? Context->GetModuleIndex() : -1;
    auto linkTo = [&](TAbsElement* E) { return FLinkToElement ? FLinkToElement(E, contextModule) : std::string(); };
    const bool allowed[kModulesPlace] = {
        FOptions.HyperlinkSubprogs, FOptions.HyperlinkSubprogs,  false,
        false,                      FOptions.HyperlinkConstants, FOptions.HyperlinkSubprogs, FOptions.HyperlinkSubprogs,
        FOptions.HyperlinkSubprogs, FOptions.HyperlinkSubprogs,  FOptions.HyperlinkTypes,
        FOptions.HyperlinkVariables, FOptions.HyperlinkFields,   FOptions.HyperlinkProperties,
        FOptions.HyperlinkOperators, FOptions.HyperlinkFields,   FOptions.HyperlinkProperties,
    };

    // Each list gives at most its first element found at the location; a
    // list that gives a link ends the search.
    int doneList = -1;
    // True when the search ends with this element.
    auto take = [&](const TCandidate& c) {
        doneList = c.List;
        Bound = nullptr;
        if (c.List >= kFieldInstancesPlace) {
            // An instance has no page: it links as the member it stands for,
            // under that member's own option.
            TAbsElement* member = DeclaredMemberOf(c.Elem);
            if (member == nullptr) return false;
            Bound = c.Elem;
            // Without a link (a field of a local record) the name still
            // stands for that member, unless the member is predefined
            // (TMethod.Code), which the listing does not name.
            if (!member->PreDefined()) Found = member;
            const bool option = member->ElemClass() == TElementClass::PascalProperty ? FOptions.HyperlinkProperties
                                                                                   : FOptions.HyperlinkFields;
            if (!option || member->IsLocal() || member == Context || !member->Declared() || member->PreDefined() ||
                !reported(member))
                return false;
            Link = linkTo(member);
            return !Link.empty();
        }
        // A generic instance and its members link to their declarations.
        TAbsElement* e = DocumentedElement(c.Elem);
        Found = e;
        if (allowed[c.List] && !e->IsLocal() && e != Context && e->Declared() && !e->PreDefined() && reported(e)) {
            Link = linkTo(e);
            // A generic declaration's link stands for the name as written
            // (TBox in TBox<Integer>), not for its declared name TBox<T>.
            // (Only such a name is encoded: this runs for every linked name.)
            if (e->Name().find('<') != std::string::npos) {
                const std::string declared = HtmlEncode(e->Name());
                if (Link.size() > declared.size() + 4 &&
                    Link.compare(Link.size() - declared.size() - 4, std::string::npos, declared + "</a>") == 0)
                    Link.replace(Link.size() - declared.size() - 4, declared.size(), HtmlEncode(Name));
            }
        }
        return !Link.empty();
    };
    // The places of the elements found at the location, in search order.
    FHits.clear();
    const int modulesBegin = k.ModulesBegin();
    if (k.Indexed() == nullptr) {
        for (int i = 0; i < modulesBegin; ++i)
            if (IsAtLocation(k.At(static_cast<std::size_t>(i)).Elem, Loc)) FHits.push_back(i);
    } else {
        const TKeyCandidates& indexed = *k.Indexed();
        const std::int64_t loc = Loc.ModuleLine();
        for (auto h = std::lower_bound(indexed.Locs.begin(), indexed.Locs.end(), loc);
             h != indexed.Locs.end() && *h == loc; ++h)
            FHits.push_back(indexed.Places[static_cast<std::size_t>(h - indexed.Locs.begin())]);
        using TRange = TKeyCandidates::TParamRange;
        auto r = std::upper_bound(indexed.ParamRanges.begin(), indexed.ParamRanges.end(),
                                  TRange{Loc.Module, Loc.Line, std::numeric_limits<TExpandedLine>::max(),
                                         std::numeric_limits<int>::max()});
        while (r != indexed.ParamRanges.begin()) {
            --r;
            if (r->Module != Loc.Module || r->First < Loc.Line - indexed.LongestParamRange) break;
            if (Loc.Line <= r->Last) FHits.push_back(r->Place);
        }
        std::sort(FHits.begin(), FHits.end());
        FHits.erase(std::unique(FHits.begin(), FHits.end()), FHits.end());
    }
    ChooseAmongHits(k, Site, Loc);
    // A function's name set as its result in its own body (Write := Size)
    // is that function: the reference is its result variable's. After
    // inherited it is the ancestor's method, though the result is set on
    // the line (Result := inherited Write(Data, Size)).
    if (FChosen.empty() && !Site.AfterDot && !Site.AfterInherited)
        for (int i = 0; i < modulesBegin; ++i) {
            const auto* function = ElemCast<TPascalFunction>(k.At(static_cast<std::size_t>(i)).Elem);
            if (function == nullptr || !function->NameAsResult() || function->ResultVar() == nullptr ||
                !function->ResultVar()->IsAtLocation(Loc))
                continue;
            FChosen.push_back(k.At(static_cast<std::size_t>(i)));
            break;
        }
    for (const TCandidate& c : FChosen)
        if (c.List != doneList && take(c)) return;
    // A name found where it stands is that element, linked or not (a local
    // or a field named like a unit, a generic parameter T beside a unit t).
    if (FChosen.empty()) resultHere();
    if (!FChosen.empty() || !NamesUnitHere(Site)) return;

    // Unit names link without a location test, never to their own module.
    for (std::size_t i = static_cast<std::size_t>(modulesBegin); i < k.Size(); ++i) {
        TAbsElement* m = k.At(i).Elem;
        if (m->GetModuleIndex() == -1) continue;
        Found = m;
        if (m->GetModuleIndex() != contextModule && m->Declared() && !m->PreDefined() && reported(m))
            Link = linkTo(m);
        return;
    }
}

}  // namespace orl
