#pragma once

#include <cstdint>
#include <string>

#include "older_framework/SingletonBehaviour.h"
#include "platform/core/Event.h"

namespace Orvane {

/// This framework's money and its counts of won and lost battles, kept in the preference store.
class ResourceManager : public SingletonBehaviour<ResourceManager> {
public:
    static inline const std::string _moneyKey = "MONEY_KEY";
    static inline const std::string _winKey = "WIN_KEY";
    static inline const std::string _loseKey = "LOSE_KEY";

    /// Each raised with the new value, after it has been saved.
    engine::Event<std::int32_t> OnMoneyChange;
    engine::Event<std::int32_t> OnWinChange;
    engine::Event<std::int32_t> OnLoseChange;

    // Authored; replaced by the stored values on creation.
    std::int32_t _money = 0;
    std::int32_t _win = 0;
    std::int32_t _lose = 0;

    std::int32_t Money() const { return _money; }
    std::int32_t Win() const { return _win; }
    std::int32_t Lose() const { return _lose; }

    void AddMoney(std::int32_t value);
    /// Takes the money without a check: the balance may go below zero (and is stored so).
    void RemoveMoney(std::int32_t value);
    bool CanRemoveMoney(std::int32_t value) const { return _money >= value; }
    void AddWin();
    void AddLose();

    void Awake() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnSingletonApplicationQuit() override;

private:
    void LoadData();
    void SaveData();
};

}  // namespace Orvane
