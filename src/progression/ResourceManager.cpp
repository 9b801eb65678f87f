/*
 * Loads the balance once, then on each change updates it in memory, tells the listeners and writes
 * it through to the preferences, in that order.
 */
#include "progression/ResourceManager.h"

#include <algorithm>
#include <limits>

#include "platform/store/Preferences.h"

namespace {
// Callers add or subtract in 64 bits and narrow the result here: 2147483647 + 1 makes 2147483648,
// which comes back as 2147483647.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void ResourceManager::Awake() {
    _money = engine::Preferences::GetInt(_moneySavekey, 0);
    // Listeners have to subscribe before this runs to receive the loaded balance through the
    // event.
    if (!eventOnMoneyChanged.Empty()) eventOnMoneyChanged.Raise(_money);
}

void ResourceManager::AddMoney(std::int32_t money) {
    _money = Saturate(std::int64_t{_money} + money);
    if (!eventOnMoneyChanged.Empty()) eventOnMoneyChanged.Raise(_money);
    Save();
}

bool ResourceManager::TrySpendMoney(std::int32_t money) {
    if (_money < money) return false;
    _money = Saturate(std::int64_t{_money} - money);
    if (!eventOnMoneyChanged.Empty()) eventOnMoneyChanged.Raise(_money);
    Save();
    return true;
}

void ResourceManager::Save() {
    engine::Preferences::SetInt(_moneySavekey, _money);
    engine::Preferences::Save();
}
