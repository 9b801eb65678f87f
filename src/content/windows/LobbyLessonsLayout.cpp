/*
 * Builds three guided lessons for the lobby: buying an arrow, a bow and an archer skin. Each
 * lesson is a list of step plans turned into child objects in order, closed by a message whose OK
 * button calls the controller's end method. A step waits either for a button press or for a
 * condition read from the lobby window and the player's inventory. The order of the steps matters,
 * since each starts from the state the one before it left, such as an open tab.
 */
#include "content/windows/LobbyLessonsLayout.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/windows/WindowWidgets.h"
#include "foundation/ManagersSystem.h"
#include "progression/PlayerDataManager.h"
#include "ui/LobbyTutorialStep.h"
#include "ui/TutorialButtonPositionCopyController.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;
using Category = LobbyWindow::LobbyWindowCategory;

constexpr Vector2 kBubblePosition{0, kLessonBandY};
constexpr Vector2 kBubbleSize{760, kLessonBandHeight};
constexpr float kBubbleFont = 32;

// The recipe for one step, filled by Press or Until and copied into a LobbyTutorialStep by
// MakeStep. Press sets `awaited`; Until sets `moveOnWhen` instead.
struct StepPlan {
    std::string hint;
    engine::Button* pointsAt = nullptr;
    // Pressing it moves on (steps without a condition).
    engine::Button* awaited = nullptr;
    std::function<bool()> moveOnWhen;
    std::function<void()> onShown;
    // The step quotes the lesson's price: the hint, then the price in `costText`.
    bool quotesPrice = false;
};

PlayerDataManager* Inventory() {
    return ManagersSystem::Get<PlayerDataManager>();
}

// A ring around `target`, kept at the target's place; the target itself stays uncovered.
void PointAt(engine::Transform& content, engine::Button& target) {
    engine::RectTransform& targetRect = engine::RectTransform::Require(target.gameObject());
    constexpr float kMargin = 6, kEdge = 6;
    engine::RectTransform& anchor = Rect("Pointer", content, kCenter, kCenter, {0, 0}, {0, 0});
    anchor.gameObject().AddComponent<TutorialButtonPositionCopyController>()->_positionReference =
        &target.transform();
    // The anchor takes the target's pivot position; the frame is laid out around the target's rectangle.
    Vector2 pivot = targetRect.pivot();
    // Margin plus edge adds 12 on each side: a 200 by 90 target gets a 224 by 114 frame. The size
    // is read once, at build time.
    Vector2 size = targetRect.sizeDelta() + Vector2(2 * (kMargin + kEdge), 2 * (kMargin + kEdge));
    // The frame shares the target's pivot, so it has to be pushed out by the border on the pivot's
    // side. With pivot x 1 the offset is 0.5 * 24 = 12 to the right, which leaves 12 showing on
    // both sides; a centred pivot needs no offset.
    engine::RectTransform& frame = Rect("Frame", anchor.transform(), kCenter, pivot,
                                        (pivot - Vector2(0.5f, 0.5f)) * (2 * (kMargin + kEdge)), size);
    const Color ring = palette::kHighlight;
    Panel("Top", frame.transform(), kTop, kTop, {0, 0}, {size.x, kEdge}, ring);
    Panel("Bottom", frame.transform(), kBottom, kBottom, {0, 0}, {size.x, kEdge}, ring);
    Panel("Left", frame.transform(), kLeft, kLeft, {0, 0}, {kEdge, size.y}, ring);
    Panel("Right", frame.transform(), kRight, kRight, {0, 0}, {kEdge, size.y}, ring);
}

// The step stretches with its parent, but its content is a fixed square in the middle, so the
// bubble keeps its distance from the centre whatever the screen's shape.
engine::Transform& StepContent(engine::Transform& stepRect) {
    return Rect("Content", stepRect, kCenter, kCenter, {0, 0}, {kSafeSize, kSafeSize}).transform();
}

// `costText` is written when the plan quotes a price, so it must not be null then.
LobbyTutorialStep& MakeStep(const std::string& name, engine::Transform& lesson, const StepPlan& plan,
                            engine::Ref<engine::Text>* costText) {
    engine::RectTransform& stepRect = Stretch(name, lesson);
    auto* step = stepRect.gameObject().AddComponent<LobbyTutorialStep>();
    engine::Transform& content = StepContent(stepRect.transform());
    if (plan.pointsAt) PointAt(content, *plan.pointsAt);

    // The bubble only tells; it takes no press, so that only doing what it says moves on.
    engine::Image& bubble =
        Panel("Hint", content, kCenter, kCenter, kBubblePosition, kBubbleSize, palette::kPanel);
    // The price's right edge is 40 from the middle and the word starts at 56: the gap stays 16,
    // and longer numbers grow to the left.
    if (plan.quotesPrice) {
        Label("Text", bubble.transform(), kTop, kTop, {0, -12}, {kBubbleSize.x - 24, 56}, plan.hint,
              kBubbleFont);
        *costText = &Label("Cost", bubble.transform(), kBottom, {1, 0}, {40, 14}, {200, 64}, "0", 48,
                           TextAnchor::MiddleRight, palette::kHighlight);
        Label("Coins", bubble.transform(), kBottom, {0, 0}, {56, 14}, {200, 64}, "coins", kBubbleFont,
              TextAnchor::MiddleLeft);
    } else {
        FillLabel("Text", bubble.transform(), plan.hint, kBubbleFont, 12);
    }

    if (plan.awaited) step->_awaitedButtons.push_back(plan.awaited);
    step->_pointedButton = plan.pointsAt;
    step->_moveOnWhen = plan.moveOnWhen;
    step->_onShown = plan.onShown;
    return *step;
}

// The last step: a message and its OK button, which ends the lesson.
LobbyTutorialStep& MakeLastStep(const std::string& name, engine::Transform& lesson,
                                const std::string& message) {
    engine::RectTransform& stepRect = Stretch(name, lesson);
    auto* step = stepRect.gameObject().AddComponent<LobbyTutorialStep>();
    engine::Transform& content = StepContent(stepRect.transform());
    engine::Image& box =
        Panel("Hint", content, kCenter, kCenter, kBubblePosition, kBubbleSize, palette::kPanel, true);
    // The message box ends at 20 + 500 = 520 and the OK button starts at 760 - 20 - 200 = 540, so
    // they don't meet.
    Label("Text", box.transform(), kLeft, kLeft, {20, 0}, {kBubbleSize.x - 260, kBubbleSize.y - 20}, message,
          kBubbleFont, TextAnchor::MiddleLeft);
    engine::Button& ok = TextButton("OkButton", box.transform(), kRight, kRight, {-20, 0}, {200, 90}, "OK",
                                    40, palette::kGoodButton);
    step->_awaitedButtons.push_back(&ok);
    return *step;
}

using EndLesson = void (LobbyTutorialController::*)();

engine::GameObject& MakeLesson(const std::string& name, LobbyTutorialController& controller,
                               const std::vector<StepPlan>& steps, const std::string& lastMessage,
                               EndLesson end, engine::Ref<engine::Text>* costText) {
    // Children are made in playing order, with the closing message last: three plans give Step0 to
    // Step2, then Step3.
    engine::RectTransform& lesson = Stretch(name, controller.transform());
    for (std::size_t i = 0; i < steps.size(); ++i)
        MakeStep("Step" + std::to_string(i), lesson.transform(), steps[i], costText);
    LobbyTutorialStep& last =
        MakeLastStep("Step" + std::to_string(steps.size()), lesson.transform(), lastMessage);
    engine::Ref<LobbyTutorialController> target = &controller;
    last.eventOnLessonDone.Subscribe(&controller, [target, end] {
        LobbyTutorialController* tutorial = target.get();
        if (!tutorial) return;
        (tutorial->*end)();
        // Runs after the end method and hides the whole tutorial, not just this lesson, since the
        // controller sits on the common root.
        tutorial->gameObject().SetActive(false);
    });
    // Each lesson starts hidden, so switching on the common root doesn't bring up all three at
    // once.
    lesson.gameObject().SetActive(false);
    return lesson.gameObject();
}

// Browses `lobby` with its own operations until `position()` reads `wanted` (at most one round).
void BrowseTo(LobbyWindow& lobby, const std::function<std::int32_t()>& position, std::int32_t wanted,
              std::int32_t count) {
    // The position is read again after each move. The count bounds the loop, so a `wanted` value
    // that doesn't turn up ends it instead of hanging the game.
    for (std::int32_t i = 0; i < count && position() != wanted; ++i)
        lobby.MoveLeft();
}

bool Contains(const auto& list, auto value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A step that moves on when `button` is pressed.
StepPlan Press(std::string hint, engine::Button* button) {
    StepPlan plan;
    plan.hint = std::move(hint);
    plan.pointsAt = plan.awaited = button;
    return plan;
}

// A step that points at `button` and moves on once `done` holds.
StepPlan Until(std::string hint, engine::Button* button, std::function<bool()> done,
               std::function<void()> onShown = {}, bool quotesPrice = false) {
    // `awaited` stays null: a tap on Buy that buys nothing must not count, so the step looks at
    // the outcome instead.
    StepPlan plan;
    plan.hint = std::move(hint);
    plan.pointsAt = button;
    plan.moveOnWhen = std::move(done);
    plan.onShown = std::move(onShown);
    plan.quotesPrice = quotesPrice;
    return plan;
}

}  // namespace

// The plan lists are gone once this returns, but their lambdas live on in the steps, so they hold
// copies of references and shared state and nothing local to this function.
LobbyTutorialController& BuildLobbyLessons(engine::Transform& parent, LobbyWindow& lobbyWindow,
                                           const LobbyControls& controls) {
    engine::RectTransform& root = Stretch("LobbyTutorial", parent);
    auto& controller = *root.gameObject().AddComponent<LobbyTutorialController>();
    engine::Ref<LobbyWindow> lobby = &lobbyWindow;

    // The arrow lesson teaches the second-cheapest arrow: the tab starts at the cheapest, one ">" on.
    auto lessonArrow = [lobby] {
        // Worked out at each call from the lobby's list; with fewer than two arrows it falls back
        // to the base arrow.
        const auto& sorted = lobby->SortedByCostArrows();
        return sorted.size() > 1 ? sorted[1] : ArrowType::Base;
    };
    // Written by the buy step's `onShown` and read by its condition. Copying a std::function
    // copies its captures, so a plain number would give each lambda its own; the shared pointer
    // keeps them on one value.
    auto arrowsBefore = std::make_shared<std::int32_t>(0);
    controller._arrowTutorialRoot =
        &MakeLesson("ArrowTutorial", controller,
                    {
                        Press("Special arrows are in the Arrows tab.\nOpen it!", controls.arrowTab),
                        Until(
                            "Tap > to see the next arrow.", controls.right,
                            [lobby, lessonArrow] {
                                // The tab is tested as well as the arrow, so the right arrow
                                // behind another open tab doesn't pass.
                                return lobby && lobby->ActiveCategory() == Category::Arrow &&
                                       lobby->ShownArrowType() == lessonArrow();
                            },
                            [lobby] {
                                if (!lobby) return;
                                // Without the reset, a player who had browsed before could already
                                // be on the lesson's arrow, and the condition would hold with no
                                // tap.
                                lobby->ChangeArrowCategoryIndexToZero();
                                lobby->ChangeCategoryToArrow();
                            }),
                        Until(
                            "Buy one arrow for", controls.buyArrow,
                            [lessonArrow, arrowsBefore] {
                                PlayerDataManager* inventory = Inventory();
                                // Compares with the stock noted earlier, since the player may own
                                // some already: with 3 noted, 4 is needed.
                                return inventory && inventory->GetArrowsCount(lessonArrow()) > *arrowsBefore;
                            },
                            [lessonArrow, arrowsBefore] {
                                PlayerDataManager* inventory = Inventory();
                                *arrowsBefore = inventory ? inventory->GetArrowsCount(lessonArrow()) : 0;
                            },
                            true),
                    },
                    "Well done! Pick your\narrow in the duel.", &LobbyTutorialController::EndArrowTutorial,
                    &controller._buyArrowButtonCostText);

    // The lobby's index is compared with the enum value, so bows have to be browsed in enum order.
    constexpr auto kLessonBow = static_cast<std::int32_t>(BowSkin::s2);
    constexpr auto kBows = static_cast<std::int32_t>(EnumCount<BowSkin>());
    controller._bowTutorialRoot = &MakeLesson(
        "BowTutorial", controller,
        {
            Press("New bows are in the Bows tab.\nOpen it!", controls.bowTab),
            Until(
                "Tap > to see the next bow.", controls.right,
                [lobby] {
                    return lobby && lobby->ActiveCategory() == Category::Bow &&
                           lobby->ActiveBowSkinIndex() == kLessonBow;
                },
                [lobby] {
                    if (!lobby) return;
                    lobby->ChangeCategoryToBow();
                    // Stops one before the lesson's bow, so a single > reaches it.
                    BrowseTo(
                        *lobby, [lobby] { return lobby->ActiveBowSkinIndex(); }, kLessonBow - 1, kBows);
                }),
            Until(
                "Buy this bow for", controls.buy,
                [] {
                    PlayerDataManager* inventory = Inventory();
                    // Ownership, not a press, ends the step; for a bow already unlocked the
                    // condition holds from the start.
                    return inventory && Contains(inventory->UnlockedBowSkins(), BowSkin::s2);
                },
                {}, true),
            Until("Tap Select to take your new bow.", controls.select,
                  [] {
                      PlayerDataManager* inventory = Inventory();
                      return inventory && inventory->SelectedBowSkin() == BowSkin::s2;
                  }),
        },
        "Great! You hold it\nin the next duel.", &LobbyTutorialController::EndBowTutorial,
        &controller._buyBowButtonCostText);

    // Same scheme as the bow lesson, with ArcherSkin values as indexes: start one before Cat, then
    // buy and select.
    constexpr auto kLessonSkin = static_cast<std::int32_t>(ArcherSkin::Cat);
    constexpr auto kSkins = static_cast<std::int32_t>(EnumCount<ArcherSkin>());
    controller._skinTutorialRoot = &MakeLesson(
        "SkinTutorial", controller,
        {
            Press("New archers are in the Skins tab.\nOpen it!", controls.skinTab),
            Until(
                "Tap > to see the next archer.", controls.right,
                [lobby] {
                    return lobby && lobby->ActiveCategory() == Category::Skin &&
                           lobby->ActiveSkinIndex() == kLessonSkin;
                },
                [lobby] {
                    if (!lobby) return;
                    lobby->ChangeCategoryToSkin();
                    BrowseTo(
                        *lobby, [lobby] { return lobby->ActiveSkinIndex(); }, kLessonSkin - 1, kSkins);
                }),
            Until(
                "Buy this archer for", controls.buy,
                [] {
                    PlayerDataManager* inventory = Inventory();
                    return inventory && Contains(inventory->UnlockedArcherSkins(), ArcherSkin::Cat);
                },
                {}, true),
            Until("Tap Select to play\nas your new archer.", controls.select,
                  [] {
                      PlayerDataManager* inventory = Inventory();
                      // Owning the archer is not enough here: it also has to be the selected one.
                      return inventory && inventory->SelectedArcherSkin() == ArcherSkin::Cat;
                  }),
        },
        "Great! Try it in\nthe next duel.", &LobbyTutorialController::EndSkinTutorial,
        &controller._buySkinButtonCostText);

    // To show a lesson, both this root and the lesson's own root have to be active, as each is
    // built switched off.
    root.gameObject().SetActive(false);
    return controller;
}

}  // namespace content
