#pragma once
// Read access to the Windows registry, which the engine uses only to find
// installed Delphi versions and their paths. Reads go through a provider; the
// default one reads the user.reg (HKEY_CURRENT_USER) and system.reg
// (HKEY_LOCAL_MACHINE) files of the Wine prefix (WinePrefix.h). Without a
// prefix every key is absent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

enum class TRegistryRoot { CurrentUser, LocalMachine };
using HKEY = TRegistryRoot;
inline constexpr HKEY HKEY_CURRENT_USER = TRegistryRoot::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = TRegistryRoot::LocalMachine;

// Registry value types (the platform's numbers).
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

struct TRegistryValue {
    std::uint32_t Type = REG_NONE;
    std::string Text;                  // REG_SZ, REG_EXPAND_SZ (UTF-8, not expanded)
    std::vector<std::string> Strings;  // REG_MULTI_SZ
    std::uint64_t Number = 0;          // REG_DWORD, REG_QWORD
    std::string Data;                  // the raw bytes of every other type
};

// Key paths are separated by "\" and compare with ASCII letter case ignored;
// the empty value name is the key's default value.
class IRegistryProvider {
public:
    virtual ~IRegistryProvider() = default;
    virtual bool KeyExists(HKEY root, std::string_view key) const = 0;
    virtual std::optional<TRegistryValue> ReadValue(HKEY root, std::string_view key,
                                                    std::string_view name) const = 0;
};

// Replaces the provider; nullptr returns to the Wine prefix reader.
void SetRegistryProvider(std::shared_ptr<IRegistryProvider> provider);
std::shared_ptr<IRegistryProvider> GetRegistryProvider();

// The string value `name` of `key`: REG_SZ or REG_EXPAND_SZ (unexpanded).
// Empty when the key or value is missing and when the value has another type.
std::string ReadRegistryString(HKEY root, const std::string& key, const std::string& name);

bool RegistryKeyExists(HKEY root, const std::string& key);

}  // namespace orl
