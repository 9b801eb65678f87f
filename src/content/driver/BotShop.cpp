// The bot between shots and between levels: the arrows panel, the lessons and the shop.
#include <algorithm>

#include "content/driver/Bot.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinsConfig.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/BowSkin.h"
#include "foundation/BowSkinsConfig.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EnumNames.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Text.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/ArrowButton.h"
#include "ui/LobbyTutorialStep.h"
#include "ui/LobbyWindow.h"

namespace content {
namespace {

// A shorthand for the lookups below. The result can be null, so each caller tests it before use.
template <class T>
T* Find() {
    return engine::FindObjectOfType<T>(true);
}

// Special arrows kept in stock, and the share of the balance one shopping trip may spend on them.
constexpr int kArrowStock = 3;
constexpr float kArrowBudget = 0.5f;

// Without an arrows config each price is 0. ChooseSpecialArrow asks for a strictly higher price,
// so it then keeps the first usable button it meets.
int CostOf(ArrowType type) {
    auto* arrows = ConfigSystem::Get<ArrowsConfig>();
    return arrows ? arrows->GetData(type).Cost() : 0;
}

}  // namespace

// Presses at most one arrow button. With no inventory it returns before the wait, so no game time
// passes.
void Bot::ChooseSpecialArrow() {
    PlayerDataManager* inventory = Find<PlayerDataManager>();
    if (!inventory) return;
    // The panel slides in at the start of the turn.
    host_.RunFor(0.6f);
    // The dearest it owns: the price says how strong an arrow is.
    ArrowButton* best = nullptr;
    // The comparison is strict, so the first of equally dear arrows stays: with prices 20, 50 and
    // 50 the second button is pressed. Buttons that are inactive or whose arrow has run out are
    // passed over.
    for (ArrowButton* button : engine::FindObjectsOfType<ArrowButton>())
        if (button->Type() != ArrowType::Base && inventory->GetArrowsCount(button->Type()) > 0 &&
            button->gameObject().activeInHierarchy() &&
            (!best || CostOf(button->Type()) > CostOf(best->Type())))
            best = button;
    if (best) PressShown(&best->gameObject());
}

// Makes at most one press per call and returns true for it, so that Shop can call again and look
// at the steps afresh. False means that no step had a button that could be pressed.
bool Bot::FollowLesson() {
    for (LobbyTutorialStep* step : engine::FindObjectsOfType<LobbyTutorialStep>()) {
        // What the step points at when it is on screen; else its OK button.
        if (step->_pointedButton && PressShown(&step->_pointedButton->gameObject())) return true;
        // Also reached when the step points at a button but pressing that one failed. Null entries
        // are skipped.
        for (const auto& button : step->_awaitedButtons)
            if (button && PressShown(&button->gameObject())) return true;
    }
    return false;
}

// Opens a tab, steps right until the shown title equals `title`, then buys and selects. The match
// is on the text alone, so `title` has to be spelled as the lobby shows it. True means that the
// presses went through; the balance is not read again.
bool Bot::BuyNext(const char* tab, const std::string& title, int cost) {
    LobbyWindow* lobby = Find<LobbyWindow>();
    ResourceManager* wallet = Find<ResourceManager>();
    // The tab press stands last, so the lobby is left as it was when the money does not suffice.
    if (!lobby || !wallet || wallet->Money() < cost || !Press(tab)) return false;
    // The title is read before each step, so the item shown first counts too: one that lies two
    // places to the right is found on the third look, after two presses. The limit ends the search
    // when the title never comes up.
    for (int i = 0; i < 8; ++i) {
        engine::Text* shown = lobby->_skinTitle.get();
        if (shown && shown->text == title) return Press("CanBuyButton") && Press("SelectSkinButton");
        if (!Press("RightButton")) return false;
    }
    return false;
}

void Bot::Shop() {
    // Ends at the first call that presses nothing. The cap keeps a step whose button stays
    // pressable from holding the bot here forever.
    for (int i = 0; i < 40 && FollowLesson(); ++i) {
    }
    // Arrows come first because their budget is a share of the whole balance; BuyItem then reads
    // the balance anew.
    if (options_.shop == BotShop::All) BuyArrows();
    if (options_.shop != BotShop::None) BuyItem();
}

// Tops the stock up to kArrowStock, counted over all special types together: one arrow each of two
// types leaves room for one more. Any press that fails ends the trip.
void Bot::BuyArrows() {
    LobbyWindow* lobby = Find<LobbyWindow>();
    PlayerDataManager* inventory = Find<PlayerDataManager>();
    ResourceManager* wallet = Find<ResourceManager>();
    if (!lobby || !inventory || !wallet) return;
    int stock = 0;
    for (std::size_t t = 0; t < EnumCount<ArrowType>(); ++t)
        if (static_cast<ArrowType>(t) != ArrowType::Base)
            stock += inventory->GetArrowsCount(static_cast<ArrowType>(t));
    // Worked out once, before the first purchase, and cut to whole money: a balance of 101 gives
    // 50. Taking the share anew for each arrow would let the trip follow the changing balance
    // instead.
    int budget = static_cast<int>(static_cast<float>(wallet->Money()) * kArrowBudget);
    // The dearest arrow the budget allows, one at a time on the shop's x1 button.
    const std::vector<ArrowType>& byCost = lobby->SortedByCostArrows();
    while (stock < kArrowStock) {
        // Searching from the back meets the dearest first, as the list rises in cost. With prices
        // 50, 100 and 200 and a budget of 250 it picks 200, then 50, and then finds nothing for
        // the 0 left.
        auto pick = std::find_if(byCost.rbegin(), byCost.rend(), [&](ArrowType type) {
            return type != ArrowType::Base && CostOf(type) <= budget;
        });
        if (pick == byCost.rend() || !Press("ArrowTab")) return;
        const std::string& title = ConfigSystem::Get<ArrowsConfig>()->GetData(*pick).Title;
        auto shown = [&] { return lobby->_skinTitle && lobby->_skinTitle->text == title; };
        for (std::size_t i = 0; i < byCost.size() && !shown(); ++i)
            if (!Press("RightButton")) return;
        // Tested again because the loop above also ends when it runs out of steps without meeting
        // the title.
        if (!shown() || !PressShown(lobby->_canBuyArrowButton.get())) return;
        budget -= CostOf(*pick);
        ++stock;
    }
}

void Bot::BuyItem() {
    PlayerDataManager* inventory = Find<PlayerDataManager>();
    ResourceManager* wallet = Find<ResourceManager>();
    if (!inventory || !wallet) return;
    // The next bow or archer it can afford, whichever is cheaper.
    std::string tab, title;
    // Stays -1 while nothing is found, so an item that costs 0 can still be chosen.
    int best = -1;
    if (auto* bows = ConfigSystem::Get<BowSkinsConfig>())
        for (std::size_t b = 0; b < EnumCount<BowSkin>(); ++b) {
            auto bow = static_cast<BowSkin>(b);
            const auto& owned = inventory->UnlockedBowSkins();
            if (std::find(owned.begin(), owned.end(), bow) != owned.end()) continue;
            const BowSkinData& data = bows->GetData(bow);
            if (data.Cost() <= wallet->Money() && (best < 0 || data.Cost() < best)) {
                best = data.Cost();
                tab = "BowTab";
                title = data.Title();
            }
            // Only the first bow not yet owned is looked at, affordable or not, so bows are bought
            // in enum order and a cheaper one further on has to wait.
            break;
        }
    if (auto* skins = ConfigSystem::Get<ArcherSkinsConfig>())
        for (std::size_t s = 0; s < EnumCount<ArcherSkin>(); ++s) {
            auto skin = static_cast<ArcherSkin>(s);
            const auto& owned = inventory->UnlockedArcherSkins();
            if (std::find(owned.begin(), owned.end(), skin) != owned.end()) continue;
            const ArcherSkinConfigData& data = skins->GetData(skin);
            // Strictly cheaper, so a tie keeps the bow: at 300 each the bow is bought, while an
            // archer at 200 replaces it.
            if (data.Cost() <= wallet->Money() && (best < 0 || data.Cost() < best)) {
                best = data.Cost();
                tab = "SkinTab";
                title = data.Title();
            }
            break;
        }
    if (best >= 0) BuyNext(tab.c_str(), title, best);
}

}  // namespace content
