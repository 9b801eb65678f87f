#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// The wallet: the player's money, stored and flushed after every change. Sums past the 32-bit
/// range stop at its ends instead of wrapping (a credit never turns money negative).
class ResourceManager : public engine::Behaviour {
public:
    /// Raised with the new balance after each change, before the store is written.
    engine::Event<std::int32_t> eventOnMoneyChanged;

    std::int32_t Money() const { return _money; }
    void AddMoney(std::int32_t money);
    /// Debits `money` when the balance covers it (a balance equal to it does); false changes nothing.
    bool TrySpendMoney(std::int32_t money);

    void Awake() override;

private:
    void Save();

    std::int32_t _money = 0;
    std::string _moneySavekey = "ResourceManager_money";
};
