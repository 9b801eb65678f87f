/*
 * Keeps what the player owns and has selected: archer skins, bow skins and a stock of arrows, each
 * stored as text or a number in the preferences. Loading parses those texts, and falls back to
 * what can be read, or to a default stock, when one is damaged. Purchases follow one order: check,
 * look up the price, spend the money, change the list, save. ConfigSystem supplies prices,
 * ResourceManager takes the money, and StringConvertManager translates between lists and text.
 */
#include "progression/PlayerDataManager.h"

#include <algorithm>
#include <limits>

#include "foundation/ArcherSkinsConfig.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/BowSkinsConfig.h"
#include "foundation/ConfigSystem.h"
#include "foundation/ManagersSystem.h"
#include "foundation/MissingCatalogueRecord.h"
#include "foundation/StringConvertManager.h"
#include "foundation/StringParseError.h"
#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "progression/ResourceManager.h"

namespace {

// Serves both as the stock of a first run and as the fallback for an unreadable one, and passes
// through the same parser as saved text.
constexpr const char* kDefaultArrows = "0_0";

template <class T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The catalogue price of an item, or nothing when the lookup failed (the failure is logged there).
template <class Config, class Key>
std::optional<std::int32_t> PriceOf(Key key) {
    // A missing catalogue and a missing record both give an empty result, so callers stop before
    // money is spent.
    Config* config = ConfigSystem::Get<Config>();
    if (!config) return std::nullopt;
    try {
        return config->GetData(key).Cost();
    } catch (const MissingCatalogueRecord&) {
        return std::nullopt;
    }
}

// A list text that does not read back as written holds pieces the decoder dropped or zeroed: the player
// plays on with what could be read, and the text is kept aside before any later save replaces it.
void KeepUnreadableList(const StringConvertManager& converter, const std::string& key,
                        const std::string& text, std::vector<std::int32_t>& decoded) {
    // Encoding the decoded numbers again and comparing is the whole test: if anything was lost or
    // altered, the two texts differ.
    if (converter.IntListToString(decoded) == text) return;
    // Unreadable pieces decode as 0: keep one of each value, as the owned lists never repeat.
    std::vector<std::int32_t> once;
    // Keeps the first of each value in its order, so 0, 3, 0 becomes 0, 3.
    for (std::int32_t value : decoded)
        if (!Contains(once, value)) once.push_back(value);
    decoded = std::move(once);
    std::string side = key + "_unreadable";
    engine::Log::Error(
        "PlayerDataManager: \"" + key + "\" holds '" + engine::Preferences::Escaped(text) +
        "', which is not a list of numbers; playing on with what could be read, the text is kept "
        "under " +
        side);
    engine::Preferences::SetString(side, text);
}

}  // namespace

void PlayerDataManager::Awake() {
    LoadData();
}

void PlayerDataManager::LoadData() {
    StringConvertManager* converter = ManagersSystem::Get<StringConvertManager>();
    // Without the converter nothing is loaded and the members keep the values they had.
    if (!converter) return;

    std::string skins = engine::Preferences::GetString(_unlockedArcherSkinsSavekey, "0");
    // _buffer is scratch space shared by loading and saving of both skin lists; each use replaces
    // its whole content, so nothing may be kept in it between calls.
    _buffer = converter->StringToIntList(skins);
    KeepUnreadableList(*converter, _unlockedArcherSkinsSavekey, skins, _buffer);
    // Emptied first, so that loading again does not list skins twice.
    _unlockedArcherSkins.clear();
    for (std::int32_t value : _buffer)
        _unlockedArcherSkins.push_back(static_cast<ArcherSkin>(value));
    // Must follow the filling of the owned list, because the selection is checked against it; a
    // stored skin that is not owned leaves the current selection alone.
    TrySelectArcherSkin(static_cast<ArcherSkin>(engine::Preferences::GetInt(_selectedArcherSkinsSavekey, 0)));

    std::string bows = engine::Preferences::GetString(_unlockedBowSkinsSavekey, "0");
    _buffer = converter->StringToIntList(bows);
    KeepUnreadableList(*converter, _unlockedBowSkinsSavekey, bows, _buffer);
    _unlockedBowSkins.clear();
    for (std::int32_t value : _buffer)
        _unlockedBowSkins.push_back(static_cast<BowSkin>(value));
    // The same order holds for bows: the owned list first, then the selection.
    TrySelectBowSkin(static_cast<BowSkin>(engine::Preferences::GetInt(_selectedBowSkinsSavekey, 0)));

    std::string arrows = engine::Preferences::GetString(_unlockedArrowSavekey, kDefaultArrows);
    try {
        _arrowsStorage = converter->StringToIStringableList<ArrowStorage>(arrows);
    } catch (const StringParseError& error) {
        // One unreadable key must not cost the player the game: play on with the first-run stock,
        // and keep the text aside. The main key is rewritten only at the next change of the stock.
        engine::Log::Error(std::string("PlayerDataManager: the arrow stock cannot be read (") + error.what() +
                           "); starting from the default stock, the text is kept under " +
                           kUnreadableArrowsKey);
        engine::Preferences::SetString(kUnreadableArrowsKey, arrows);
        _arrowsStorage = converter->StringToIStringableList<ArrowStorage>(kDefaultArrows);
    }
}

void PlayerDataManager::TrySelectArcherSkin(ArcherSkin skin) {
    // Ownership is the only condition, so a skin has to be unlocked before it can be selected.
    if (!Contains(_unlockedArcherSkins, skin)) return;
    _selectedArcherSkin = skin;
    engine::Preferences::SetInt(_selectedArcherSkinsSavekey, static_cast<std::int32_t>(skin));
}

void PlayerDataManager::TrySelectBowSkin(BowSkin skin) {
    if (!Contains(_unlockedBowSkins, skin)) return;
    _selectedBowSkin = skin;
    engine::Preferences::SetInt(_selectedBowSkinsSavekey, static_cast<std::int32_t>(skin));
}

void PlayerDataManager::TryUnlockArcherSkin(ArcherSkin skinToUnlock) {
    // Checked before the price, so an owned skin is never paid for twice.
    if (Contains(_unlockedArcherSkins, skinToUnlock)) return;
    auto price = PriceOf<ArcherSkinsConfig>(skinToUnlock);
    if (!price) return;
    ResourceManager* wallet = ManagersSystem::Get<ResourceManager>();
    // Spending comes last among the checks: once the money is gone, nothing below can refuse the
    // skin. A failed payment leaves the list unchanged.
    if (!wallet || !wallet->TrySpendMoney(*price)) return;
    // Unlocking does not select the skin; that takes a separate call to TrySelectArcherSkin.
    _unlockedArcherSkins.push_back(skinToUnlock);
    SaveArcherSkins();
}

void PlayerDataManager::TryUnlockBowSkin(BowSkin skinToUnlock) {
    if (Contains(_unlockedBowSkins, skinToUnlock)) return;
    auto price = PriceOf<BowSkinsConfig>(skinToUnlock);
    if (!price) return;
    ResourceManager* wallet = ManagersSystem::Get<ResourceManager>();
    // As with archer skins, payment is the final condition before the list changes.
    if (!wallet || !wallet->TrySpendMoney(*price)) return;
    _unlockedBowSkins.push_back(skinToUnlock);
    SaveBowSkins();
}

// The result points into _arrowsStorage itself, so a change made through it changes the stock;
// null means there is no record of that type.
ArrowStorage* PlayerDataManager::FindArrows(ArrowType arrowType) {
    auto it = std::find_if(_arrowsStorage.begin(), _arrowsStorage.end(),
                           [&](const ArrowStorage& record) { return record.type == arrowType; });
    return it == _arrowsStorage.end() ? nullptr : &*it;
}

void PlayerDataManager::UseArrow(ArrowType arrowType) {
    ArrowStorage* record = FindArrows(arrowType);
    // Base arrows are unlimited, so using one neither changes nor saves anything.
    if (!record || arrowType == ArrowType::Base) return;
    // The lowest 32-bit value stays put, since subtracting from it would overflow.
    record->count =
        record->count == std::numeric_limits<std::int32_t>::min() ? record->count : record->count - 1;
    SaveArrows();
}

std::int32_t PlayerDataManager::GetArrowsCount(ArrowType arrowType) const {
    // Answered before the search, so a count stored for Base arrows has no effect on the result.
    if (arrowType == ArrowType::Base) return kUnlimited;
    // Searches by itself because FindArrows is not const and cannot be called from here.
    for (const ArrowStorage& record : _arrowsStorage)
        if (record.type == arrowType) return record.count;
    return 0;
}

void PlayerDataManager::TryBuyArrow(ArrowType arrowType, std::int32_t count) {
    if (arrowType == ArrowType::Base) return;
    auto cost = PriceOf<ArrowsConfig>(arrowType);
    if (!cost) return;
    // Multiplied in 64 bits: 100000 arrows at 30000 each cost 3000000000, which does not fit in 32
    // bits and is refused below rather than wrapping to a wrong price.
    std::int64_t price = std::int64_t{count} * *cost;
    // The negative side matters as well: a count of -5 at a cost of 10 gives -50, which must not
    // reach the wallet as a payment.
    if (price < 0 || price > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Error("PlayerDataManager: the price of " + std::to_string(count) + " arrows of type " +
                           std::to_string(static_cast<std::int32_t>(arrowType)) +
                           " is out of range; not bought");
        return;
    }
    ResourceManager* wallet = ManagersSystem::Get<ResourceManager>();
    if (!wallet || !wallet->TrySpendMoney(static_cast<std::int32_t>(price))) return;
    if (ArrowStorage* record = FindArrows(arrowType)) {
        // The sum is also formed in 64 bits and then capped, so 2147483600 plus 100 arrows stops
        // at 2147483647.
        record->count = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{record->count} + count, std::numeric_limits<std::int32_t>::max()));
    } else {
        // The first purchase of a type creates its record; later ones add to it.
        _arrowsStorage.emplace_back(arrowType, count);
    }
    SaveArrows();
}

void PlayerDataManager::SaveArcherSkins() {
    StringConvertManager* converter = ManagersSystem::Get<StringConvertManager>();
    if (!converter) return;
    // Sized beforehand because std::transform writes over existing elements and does not grow the
    // list.
    _buffer.assign(_unlockedArcherSkins.size(), 0);
    std::transform(_unlockedArcherSkins.begin(), _unlockedArcherSkins.end(), _buffer.begin(),
                   [](ArcherSkin skin) { return static_cast<std::int32_t>(skin); });
    // Written by the same encoder that KeepUnreadableList uses for its comparison on the next
    // load, so the two have to stay in step.
    engine::Preferences::SetString(_unlockedArcherSkinsSavekey, converter->IntListToString(_buffer));
}

void PlayerDataManager::SaveBowSkins() {
    StringConvertManager* converter = ManagersSystem::Get<StringConvertManager>();
    if (!converter) return;
    _buffer.assign(_unlockedBowSkins.size(), 0);
    // Stored as plain numbers, so renumbering the BowSkin values would change what existing saves
    // mean.
    std::transform(_unlockedBowSkins.begin(), _unlockedBowSkins.end(), _buffer.begin(),
                   [](BowSkin skin) { return static_cast<std::int32_t>(skin); });
    engine::Preferences::SetString(_unlockedBowSkinsSavekey, converter->IntListToString(_buffer));
}

void PlayerDataManager::SaveArrows() {
    StringConvertManager* converter = ManagersSystem::Get<StringConvertManager>();
    if (!converter) return;
    // Writes the whole stock at once, replacing any unreadable text still under this key; the copy
    // set aside during loading has its own key.
    engine::Preferences::SetString(_unlockedArrowSavekey, converter->IStringableListToString(_arrowsStorage));
}
