/*
 * Chooses the provider through which registry values and keys are read: a custom one if set, else
 * a cached reader for the current Wine prefix.
 */
#include "foundation/Virelan.RegistryUtils.h"

#include <mutex>

#include "foundation/WinePrefix.h"
#include "foundation/WineRegistry.h"

namespace orl {
namespace {

// Guards both pointers below, and is held only while a provider is set or chosen, not during
// reads. The returned shared_ptr keeps a provider alive for its caller even if it is replaced
// meanwhile.
std::mutex ProviderMutex;
std::shared_ptr<IRegistryProvider> CustomProvider;
std::shared_ptr<TWineRegistryProvider> WineProvider;

}  // namespace

void SetRegistryProvider(std::shared_ptr<IRegistryProvider> provider) {
    std::lock_guard lock(ProviderMutex);
    CustomProvider = std::move(provider);
}

std::shared_ptr<IRegistryProvider> GetRegistryProvider() {
    std::lock_guard lock(ProviderMutex);
    if (CustomProvider) return CustomProvider;
    // Follows the prefix setting, which the program may change after start.
    const std::string prefix = GetWinePrefix();
    if (!WineProvider || WineProvider->Prefix() != prefix) WineProvider = std::make_shared<TWineRegistryProvider>(prefix);
    return WineProvider;
}

std::string ReadRegistryString(HKEY root, const std::string& key, const std::string& name) {
    const auto value = GetRegistryProvider()->ReadValue(root, key, name);
    // A missing value and one of another type look the same to the caller as an empty string.
    if (!value || (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)) return {};
    return value->Text;
}

bool RegistryKeyExists(HKEY root, const std::string& key) { return GetRegistryProvider()->KeyExists(root, key); }

}  // namespace orl
