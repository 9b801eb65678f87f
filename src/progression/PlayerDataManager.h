#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ArcherSkin.h"
#include "foundation/ArrowStorage.h"
#include "foundation/ArrowType.h"
#include "foundation/BowSkin.h"
#include "platform/core/Component.h"

/// The inventory: owned and selected skins and bows and the arrow stock, each kept under its own
/// preference key (written on change, never flushed here). Purchases pay through the wallet first.
class PlayerDataManager : public engine::Behaviour {
public:
    /// The stock of `Base` arrows: unlimited.
    static constexpr std::int32_t kUnlimited = 2147483647;
    /// Where an arrow stock text that could not be read is kept, so that nothing is lost with it.
    static constexpr const char* kUnreadableArrowsKey = "PlayerDataManager_unlockedArrows_unreadable";

    const std::vector<ArcherSkin>& UnlockedArcherSkins() const { return _unlockedArcherSkins; }
    const std::vector<BowSkin>& UnlockedBowSkins() const { return _unlockedBowSkins; }
    const std::vector<ArrowStorage>& ArrowsStorage() const { return _arrowsStorage; }
    ArcherSkin SelectedArcherSkin() const { return _selectedArcherSkin; }
    BowSkin SelectedBowSkin() const { return _selectedBowSkin; }

    void TrySelectArcherSkin(ArcherSkin skin);
    void TrySelectBowSkin(BowSkin skin);
    void TryUnlockArcherSkin(ArcherSkin skinToUnlock);
    void TryUnlockBowSkin(BowSkin skinToUnlock);
    /// One arrow fewer of `arrowType` (not below zero is the caller's concern); `Base` is never used up.
    void UseArrow(ArrowType arrowType);
    std::int32_t GetArrowsCount(ArrowType arrowType) const;
    /// Buys `count` arrows at `count` × the catalogue price. A price outside 0 to 2147483647 is
    /// refused (logged) rather than wrapped; a stock that would pass 2147483647 stops there.
    void TryBuyArrow(ArrowType arrowType, std::int32_t count);

    void Awake() override;

private:
    void LoadData();
    void SaveArcherSkins();
    void SaveBowSkins();
    void SaveArrows();
    ArrowStorage* FindArrows(ArrowType arrowType);

    // First-run contents; loading replaces them, and a loading that cannot run leaves them.
    std::vector<ArcherSkin> _unlockedArcherSkins{ArcherSkin::Duck};
    std::vector<BowSkin> _unlockedBowSkins{BowSkin::s1};
    std::vector<ArrowStorage> _arrowsStorage{ArrowStorage(ArrowType::Base, 0)};
    ArcherSkin _selectedArcherSkin = ArcherSkin::Duck;
    BowSkin _selectedBowSkin = BowSkin::s1;
    std::string _unlockedArcherSkinsSavekey = "PlayerDataManager_unlockedArcherSkins";
    std::string _unlockedBowSkinsSavekey = "PlayerDataManager_unlockedBowSkins";
    std::string _unlockedArrowSavekey = "PlayerDataManager_unlockedArrows";
    std::string _selectedArcherSkinsSavekey = "PlayerDataManager_selectedArcherSkin";
    std::string _selectedBowSkinsSavekey = "PlayerDataManager_selectedBowSkin";
    std::vector<std::int32_t> _buffer;
};
