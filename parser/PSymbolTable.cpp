#include "parser/PSymbolTable.h"

#include <algorithm>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "model/PAnalysisGlobals.h"
#include "parser/PParserServices.h"
#include "predefined/POutsideUnits.h"
#include "predefined/PPreDef.h"

namespace orl {
// The table is kept in pages of name keys, made on the first change within
// them as a copy of the predefined environment's entries (loaded before any
// module is made). A page not made reads the predefined table itself. A
// module's own names and those of the units it uses lie on a few pages, so a
// parser never holds the whole key space of a large project, and the parsers
// of modules never found hold nothing.
TSymbolTable::TSymbolTable(TAnalysisGlobals& Run) : FRun(Run) {}

int TSymbolTable::Count() const { return static_cast<int>(std::max(FSize, PredefinedByNameKey(FRun).size())); }

TAbsElement** TSymbolTable::NewPage(std::size_t Page) {
    if (Page >= FPages.size()) FPages.resize(Page + 1);
    std::unique_ptr<TPage>& entries = FPages[Page];
    entries = std::make_unique<TPage>();  // all null
    const std::span<TAbsElement* const> predefined = PredefinedByNameKey(FRun);
    const std::size_t first = Page << kPageBits;
    if (first < predefined.size()) {
        const std::size_t n = std::min(kPageSize, predefined.size() - first);
        std::copy_n(predefined.begin() + static_cast<std::ptrdiff_t>(first), n, entries->begin());
    }
    return entries->data();
}

void TSymbolTable::SetEntry(std::int32_t Key, TAbsElement* Obj) {
    const auto index = static_cast<std::size_t>(Key);
    const std::size_t page = index >> kPageBits;
    // Pages are made seldom: the common path only stores.
    TAbsElement** entries = page < FPages.size() && FPages[page] ? FPages[page]->data() : NewPage(page);
    entries[index & (kPageSize - 1)] = Obj;
    if (index >= FSize) FSize = index + 1;
}

TAbsElement* TSymbolTable::GetSymbol(std::int32_t NameKey) const {
    if (NameKey < 0) return nullptr;
    const auto index = static_cast<std::size_t>(NameKey);
    const std::size_t page = index >> kPageBits;
    if (page < FPages.size() && FPages[page]) return (*FPages[page])[index & (kPageSize - 1)];
    const std::span<TAbsElement* const> predefined = PredefinedByNameKey(FRun);
    return index < predefined.size() ? predefined[index] : nullptr;
}

void TSymbolTable::AddSymbol(TAbsElement* Obj) {
    if (Obj == nullptr || Obj->NameKey() < 0) return;
    const TAbsElement* existing = GetSymbol(Obj->NameKey());
    if (existing != nullptr) {
        const TModIndex existingModule = existing->GetModuleIndex();
        if (existingModule == FModIndex) return;
        if (Obj->GetModuleIndex() == existingModule) return;
        // A type a later unit only names (DWORD in a parameter list, its
        // unit outside the run) is no declaration of that unit: it does not
        // hide the type an earlier unit of the run declares.
        if (Obj->IsExactlyType() && !Obj->Declared() && !Obj->PreDefined() && existing->IsExactlyType() &&
            existing->Declared() && existingModule >= 0)
            return;
    }
    SetEntry(Obj->NameKey(), Obj);
    if (Obj->GetModuleIndex() != FModIndex && FOutsideNames.contains(Obj->NameKey()))
        NoteOutsideRival(Obj->NameKey(), Obj, false);
}

void TSymbolTable::NoteOutsideRival(std::int32_t Key, const TAbsElement* Obj, bool OutsideLater) {
    if (Obj != nullptr && Obj->IsSubprog() && Obj->IsOverloaded() && !Obj->HasOwner()) {
        FRivalled.insert(Key);
        if (OutsideLater)
            FRivalLater.insert(Key);
        else
            FRivalLater.erase(Key);
    } else {
        FRivalled.erase(Key);
        FRivalLater.erase(Key);
    }
}

void TSymbolTable::AddLocalSymbol(TAbsElement* Obj) {
    if (Obj == nullptr || Obj->NameKey() < 0) return;
    const std::int32_t key = Obj->NameKey();
    TAbsElement* hidden = GetSymbol(key);
    SetEntry(key, Obj);
    FPushedIndexa.push_back(key);
    FPushedSymbols.push_back(hidden);
}

void TSymbolTable::PopLocalSymbols(int NumToPop) {
    if (NumToPop <= 0 || FPushedIndexa.empty()) return;
    const std::size_t n = std::min(static_cast<std::size_t>(NumToPop), FPushedIndexa.size());
    for (std::size_t i = 0; i < n; ++i) {
        SetEntry(FPushedIndexa.back(), FPushedSymbols.back());
        FPushedIndexa.pop_back();
        FPushedSymbols.pop_back();
    }
}

void TSymbolTable::RemoveSymbol(const TAbsElement* Obj) {
    if (Obj == nullptr) return;
    const std::int32_t key = Obj->NameKey();
    if (key >= 0 && key < Count()) SetEntry(key, nullptr);
}

void TSymbolTable::AddFromUsesList(const TStringList& UsesList) {
    for (int i = 0; i < UsesList.Count(); ++i) {
        const auto index = static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(UsesList.GetObject(i)));
        if (index < 0)
            HideOutsideUnitNames(UsesList.Get(i));
        else
            AddModuleSymbols(index);
    }
}

void TSymbolTable::HideOutsideUnitNames(std::string_view Unit) {
    const std::vector<std::string>* names = OutsideUnitNames(Unit);
    if (names == nullptr) return;
    const std::span<TAbsElement* const> predefined = PredefinedByNameKey(FRun);
    for (const std::string& name : *names) {
        // A name no text of the run spells is in no entry.
        const std::int32_t key = FRun.StringTable().GetKey(name);
        if (key < 0) continue;
        FOutsideNames.insert(key);
        const TAbsElement* existing = GetSymbol(key);
        // An element the run made for a name it found undeclared (the
        // TPoint a helper is declared for) stands for the outside one.
        if (existing == nullptr || existing->GetModuleIndex() == FModIndex || !existing->Declared()) continue;
        const auto index = static_cast<std::size_t>(key);
        if (index < predefined.size() && predefined[index] == existing) continue;
        NoteOutsideRival(key, existing, true);
        if (!FRivalled.contains(key)) SetEntry(key, nullptr);
    }
}

void TSymbolTable::AddModuleSymbols(TModIndex ModIndex) {
    IParserServices* services = ParserServices(FRun);
    if (services == nullptr) return;
    IParserSourceModule* module = services->GetSrcModuleByIndex(ModIndex);
    if (module == nullptr) return;
    if (!module->CodeLoaded()) {
        HideOutsideUnitNames(module->Name());
        return;
    }
    const IDynPointerArray ids = module->InterfacedIds();
    if (!ids) return;
    for (int i = 0; i < ids->Count(); ++i) AddSymbol(ids->Item<TAbsElement>(i));
}

}  // namespace orl
