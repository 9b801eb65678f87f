#pragma once

#include <cstdint>

#include "older_framework/SingletonBehaviour.h"

namespace Orvane {

/// The reward of a finished battle: a base amount that grows by a tenth of itself per upgrade stage,
/// scaled down after a loss. Not stored.
class RewardManager : public SingletonBehaviour<RewardManager> {
public:
    // Authored
    std::int32_t _baseReward = 0;
    float _loseMultyplier = 0;
    std::int32_t _upgradeStage = 0;

    /// The reward of a won battle at the current stage.
    std::int32_t BaseReward() const;
    /// The reward of a lost battle at the current stage.
    std::int32_t LoseReward() const;
    void AddUpgradeStage() { _upgradeStage += 1; }
    void UpgradeChange(std::int32_t value) { _upgradeStage = value; }
};

}  // namespace Orvane
