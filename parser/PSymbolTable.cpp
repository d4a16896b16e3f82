#include "parser/PSymbolTable.h"

#include <algorithm>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "parser/PParserServices.h"
#include "predefined/PPreDef.h"

namespace orl {
namespace {
// The table starts with the predefined names only (every module has a
// parser, also the ones never found) and grows in steps of at least half
// its size, so name keys rarely cause a reallocation.
constexpr std::size_t kGrowth = 4096;
}  // namespace

// Until its first change the table reads the predefined environment's own
// (loaded before any module is made); the parsers of modules never found
// never change theirs, so they hold no copy.
TSymbolTable::TSymbolTable() = default;

void TSymbolTable::MakeOwnCopy() {
    const std::span<TAbsElement* const> predefined = PredefinedByNameKey();
    FSymbols.assign(predefined.begin(), predefined.end());
    FOwnCopy = true;
}

int TSymbolTable::Count() const {
    return static_cast<int>(FOwnCopy ? FSymbols.size() : PredefinedByNameKey().size());
}

void TSymbolTable::SetEntry(std::int32_t Key, TAbsElement* Obj) {
    if (!FOwnCopy) MakeOwnCopy();
    const auto index = static_cast<std::size_t>(Key);
    if (index >= FSymbols.size()) {
        if (index >= FSymbols.capacity())
            FSymbols.reserve(std::max(index + kGrowth + 1, FSymbols.capacity() + FSymbols.capacity() / 2));
        FSymbols.resize(index + 1, nullptr);
    }
    FSymbols[index] = Obj;
}

TAbsElement* TSymbolTable::GetSymbol(std::int32_t NameKey) const {
    const std::span<TAbsElement* const> table =
        FOwnCopy ? std::span<TAbsElement* const>(FSymbols) : PredefinedByNameKey();
    if (NameKey < 0 || static_cast<std::size_t>(NameKey) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(NameKey)];
}

void TSymbolTable::AddSymbol(TAbsElement* Obj) {
    if (Obj == nullptr || Obj->NameKey() < 0) return;
    const TAbsElement* existing = GetSymbol(Obj->NameKey());
    if (existing != nullptr) {
        const TModIndex existingModule = existing->GetModuleIndex();
        if (existingModule == FModIndex) return;
        if (Obj->GetModuleIndex() == existingModule) return;
    }
    SetEntry(Obj->NameKey(), Obj);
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
    for (int i = 0; i < UsesList.Count(); ++i)
        AddModuleSymbols(static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(UsesList.GetObject(i))));
}

void TSymbolTable::AddModuleSymbols(TModIndex ModIndex) {
    IParserServices* services = ParserServices();
    if (services == nullptr) return;
    IParserSourceModule* module = services->GetSrcModuleByIndex(ModIndex);
    if (module == nullptr) return;
    const IDynPointerArray ids = module->InterfacedIds();
    if (!ids) return;
    for (int i = 0; i < ids->Count(); ++i) AddSymbol(ids->Item<TAbsElement>(i));
}

}  // namespace orl
