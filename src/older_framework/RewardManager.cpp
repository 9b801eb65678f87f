#include "older_framework/RewardManager.h"

namespace Orvane {

// Single-precision steps in this order, truncated: the amounts players have seen depend on them
// (stage 1 of a base of 15 pays 16, not 17).
std::int32_t RewardManager::BaseReward() const {
    float bonus = static_cast<float>(_upgradeStage) * 0.1f;
    bonus = bonus * static_cast<float>(_baseReward);
    return _baseReward + static_cast<std::int32_t>(bonus);
}

std::int32_t RewardManager::LoseReward() const {
    float reward = _loseMultyplier * static_cast<float>(BaseReward());
    return static_cast<std::int32_t>(reward);
}

}  // namespace Orvane
