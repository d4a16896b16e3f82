#include "parser/PSymbolTable.h"

#include <algorithm>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "parser/PParserServices.h"
#include "predefined/PPreDef.h"

namespace orl {
namespace {
// The table is sized for a large project's names from the start and grows
// in big steps, so name keys rarely cause a reallocation.
constexpr std::size_t kInitialSize = 65536;
constexpr std::size_t kGrowth = 16384;
}  // namespace

TSymbolTable::TSymbolTable() {
    FPushedIndexa.reserve(512);
    FPushedSymbols.reserve(512);
    const std::span<TAbsElement* const> predefined = PredefinedByNameKey();
    FSymbols.reserve(std::max(kInitialSize, predefined.size()));
    FSymbols.assign(predefined.begin(), predefined.end());
}

void TSymbolTable::SetEntry(std::int32_t Key, TAbsElement* Obj) {
    const auto index = static_cast<std::size_t>(Key);
    if (index >= FSymbols.size()) {
        if (index >= FSymbols.capacity()) FSymbols.reserve(index + kGrowth + 1);
        FSymbols.resize(index + 1, nullptr);
    }
    FSymbols[index] = Obj;
}

TAbsElement* TSymbolTable::GetSymbol(std::int32_t NameKey) const {
    if (NameKey < 0 || static_cast<std::size_t>(NameKey) >= FSymbols.size()) return nullptr;
    return FSymbols[static_cast<std::size_t>(NameKey)];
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
    if (key >= 0 && static_cast<std::size_t>(key) < FSymbols.size()) FSymbols[static_cast<std::size_t>(key)] = nullptr;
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
