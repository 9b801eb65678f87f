/*
 * Builds the win and lose windows from one template, so they differ only in window class, name,
 * headline, colour and sound. The lobby button calls OpenLobby on the window it belongs to, and
 * the reward text is left at "0" for the window to fill through _moneyRewardText.
 */
#include "content/windows/ResultWindowsLayout.h"

#include <string>

#include "content/sounds/SoundCues.h"
#include "content/windows/WindowIcons.h"
#include "content/windows/WindowWidgets.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

// W must offer a _moneyRewardText pointer and an OpenLobby method; otherwise the template does not
// compile.
template <class W>
W& BuildResultWindow(const std::string& name, engine::Transform& parent, const std::string& headline,
                     Color headlineColor, GameSound sting) {
    auto& window = WindowRoot<W>(name, parent, palette::kCover);
    AddSoundCue(window.gameObject(), sting, 0.8f);
    engine::Transform& content = SafeContent(window.transform()).transform();
    engine::Image& card = Panel("Card", content, kCenter, kCenter, {0, 0}, {720, 600}, palette::kPanel);
    engine::Transform& box = card.transform();
    Label("Headline", box, kTop, kTop, {0, -30}, {660, 110}, headline, 84, TextAnchor::MiddleCenter,
          headlineColor);
    Label("RewardLabel", box, kTop, kTop, {0, -170}, {660, 56}, "Reward", 40);
    Panel("Coin", box, kCenter, kCenter, {-260, -10}, {72, 72}, {1, 1, 1, 1}).sprite = MakeCoinSprite();
    // The coin's right edge is at -260 + 36 = -224 and this text starts at 30 - 230 = -200, a gap
    // of 24.
    window._moneyRewardText = &Label("MoneyRewardText", box, kCenter, kCenter, {30, -10}, {460, 90}, "0", 64,
                                     TextAnchor::MiddleLeft);
    engine::Button& lobby =
        TextButton("LobbyButton", box, kBottom, kBottom, {0, 40}, {400, 120}, "Lobby", 56);
    // The Ref is tested on each press, so the handler never calls through a null window.
    engine::Ref<W> target = &window;
    lobby.onClick.Subscribe(&window, [target] {
        if (target) target->OpenLobby();
    });
    window.gameObject().SetActive(false);
    return window;
}

}  // namespace

WinWindow& BuildWinWindow(engine::Transform& parent) {
    return BuildResultWindow<WinWindow>("WinWindow", parent, "You Win!", palette::kHighlight, GameSound::Win);
}

LoseWindow& BuildLoseWindow(engine::Transform& parent) {
    return BuildResultWindow<LoseWindow>("LoseWindow", parent, "You Lose", {0.9f, 0.4f, 0.35f, 1},
                                         GameSound::Lose);
}

}  // namespace content
