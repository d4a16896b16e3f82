#pragma once
// Reader of the registry files a Wine prefix keeps as text (user.reg,
// system.reg): sections "[Software\\Vendor\\Key] <time>" followed by values
// "Name"="text", @=..., dword:, hex:, hex(N): and str(N): with "\" escapes and
// "\" line continuations.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/Virelan.RegistryUtils.h"

namespace orl {

class TRegistryHive {
public:
    // Parses the text of a .reg file; lines it does not understand are skipped.
    static TRegistryHive Parse(std::string_view text);

    bool KeyExists(std::string_view key) const;
    const TRegistryValue* FindValue(std::string_view key, std::string_view name) const;

private:
    std::map<std::string, std::map<std::string, TRegistryValue>> FKeys;  // folded key -> folded name -> value
    std::set<std::string> FAllKeys;                                       // keys and all their ancestors
};

// The default provider: the .reg files of one Wine prefix, read on first use
// and again when a file changes.
class TWineRegistryProvider : public IRegistryProvider {
public:
    explicit TWineRegistryProvider(std::string prefix);
    ~TWineRegistryProvider() override;

    const std::string& Prefix() const { return FPrefix; }
    bool KeyExists(HKEY root, std::string_view key) const override;
    std::optional<TRegistryValue> ReadValue(HKEY root, std::string_view key, std::string_view name) const override;

private:
    struct TState;
    std::shared_ptr<const TRegistryHive> Hive(HKEY root) const;

    std::string FPrefix;
    std::unique_ptr<TState> FState;
};

}  // namespace orl
