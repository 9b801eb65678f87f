#include "content/windows/LobbyLessonsLayout.h"

#include <string>
#include <vector>

#include "content/windows/WindowWidgets.h"
#include "ui/LobbyTutorialStep.h"
#include "ui/TutorialButtonPositionCopyController.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

// The hint sits over the item picture, between the browse buttons, so that it never covers a control
// a step points at.
constexpr Vector2 kHintPosition{0, 115};
constexpr Vector2 kHintSize{420, 240};
constexpr float kHintFont = 30;

struct StepPlan {
    std::string hint;
    std::vector<engine::Button*> awaited;
    // The step quotes the lesson's price: the hint above it, the price in `costText`.
    bool quotesPrice = false;
};

// A step: the hint (tapping it moves on too), and a frame over the first awaited control.
LobbyTutorialStep& MakeStep(const std::string& name, engine::Transform& lesson, const StepPlan& plan,
                            engine::Ref<engine::Text>* costText) {
    engine::RectTransform& stepRect = Stretch(name, lesson);
    auto* step = stepRect.gameObject().AddComponent<LobbyTutorialStep>();
    engine::Transform& content =
        Rect("Content", stepRect.transform(), kCenter, kCenter, {0, 0}, {kSafeSize, kSafeSize}).transform();

    if (!plan.awaited.empty() && plan.awaited.front()) {
        engine::Transform& target = plan.awaited.front()->transform();
        engine::RectTransform& targetRect = engine::RectTransform::Require(target.gameObject());
        // The anchor takes the target's pivot position; the frame around it keeps an equal margin.
        constexpr float kMargin = 12;
        engine::RectTransform& anchor = Rect("Pointer", content, kCenter, kCenter, {0, 0}, {0, 0});
        anchor.gameObject().AddComponent<TutorialButtonPositionCopyController>()->_positionReference =
            &target;
        Vector2 pivot = targetRect.pivot();
        Panel("Frame", anchor.transform(), kCenter, pivot, (pivot - Vector2(0.5f, 0.5f)) * (2 * kMargin),
              targetRect.sizeDelta() + Vector2(2 * kMargin, 2 * kMargin),
              {palette::kHighlight.r, palette::kHighlight.g, palette::kHighlight.b, 0.35f});
    }

    engine::Button& hint = TextButton("Hint", content, kCenter, kCenter, kHintPosition, kHintSize, "",
                                      kHintFont, palette::kPanel);
    if (plan.quotesPrice) {
        Label("Text", hint.transform(), kTop, kTop, {0, -16}, {kHintSize.x - 24, 80}, plan.hint, kHintFont);
        engine::Text& cost =
            Label("Cost", hint.transform(), kCenter, kCenter, {0, -10}, {kHintSize.x - 24, 60}, "0", 48,
                  TextAnchor::MiddleCenter, palette::kHighlight);
        Label("Coins", hint.transform(), kBottom, kBottom, {0, 16}, {kHintSize.x - 24, 40}, "coins",
              kHintFont);
        *costText = &cost;
    } else {
        FillLabel("Text", hint.transform(), plan.hint, kHintFont, 12);
    }

    step->_awaitedButtons.push_back(&hint);
    for (engine::Button* button : plan.awaited)
        if (button) step->_awaitedButtons.push_back(button);
    return *step;
}

// The last step: a message and its OK button, which ends the lesson.
LobbyTutorialStep& MakeLastStep(const std::string& name, engine::Transform& lesson,
                                const std::string& message) {
    engine::RectTransform& stepRect = Stretch(name, lesson);
    auto* step = stepRect.gameObject().AddComponent<LobbyTutorialStep>();
    engine::Transform& content =
        Rect("Content", stepRect.transform(), kCenter, kCenter, {0, 0}, {kSafeSize, kSafeSize}).transform();
    engine::Image& box =
        Panel("Hint", content, kCenter, kCenter, kHintPosition, kHintSize, palette::kPanel, true);
    Label("Text", box.transform(), kTop, kTop, {0, -12}, {kHintSize.x - 24, 130}, message, kHintFont);
    engine::Button& ok = TextButton("OkButton", box.transform(), kBottom, kBottom, {0, 16}, {200, 70}, "OK",
                                    40, palette::kGoodButton);
    step->_awaitedButtons.push_back(&ok);
    return *step;
}

using EndLesson = void (LobbyTutorialController::*)();

engine::GameObject& MakeLesson(const std::string& name, LobbyTutorialController& controller,
                               const std::vector<StepPlan>& steps, const std::string& lastMessage,
                               EndLesson end, engine::Ref<engine::Text>* costText) {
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
        tutorial->gameObject().SetActive(false);
    });
    lesson.gameObject().SetActive(false);
    return lesson.gameObject();
}

}  // namespace

LobbyTutorialController& BuildLobbyLessons(engine::Transform& parent, const LobbyControls& controls) {
    engine::RectTransform& root = Stretch("LobbyTutorial", parent);
    auto& controller = *root.gameObject().AddComponent<LobbyTutorialController>();

    controller._arrowTutorialRoot =
        &MakeLesson("ArrowTutorial", controller,
                    {
                        {"Special arrows are\nin the Arrows tab.\nOpen it!", {controls.arrowTab}},
                        {"Tap > to see the\nnext arrow.", {controls.right}},
                        {"Buy one arrow for", {controls.buyArrow, controls.cantBuyArrow}, true},
                    },
                    "Well done! Pick your\narrow in the duel.", &LobbyTutorialController::EndArrowTutorial,
                    &controller._buyArrowButtonCostText);

    controller._bowTutorialRoot =
        &MakeLesson("BowTutorial", controller,
                    {
                        {"New bows are in\nthe Bows tab.\nOpen it!", {controls.bowTab}},
                        {"Tap > to see the\nnext bow.", {controls.right}},
                        {"Buy this bow for", {controls.buy, controls.cantBuy}, true},
                        {"Tap Select to take\nyour new bow.", {controls.select}},
                    },
                    "Great! You hold it\nin the next duel.", &LobbyTutorialController::EndBowTutorial,
                    &controller._buyBowButtonCostText);

    controller._skinTutorialRoot =
        &MakeLesson("SkinTutorial", controller,
                    {
                        {"New archers are in\nthe Skins tab.\nOpen it!", {controls.skinTab}},
                        {"Tap > to see the\nnext archer.", {controls.right}},
                        {"Buy this archer for", {controls.buy, controls.cantBuy}, true},
                        {"Tap Select to play\nas your new archer.", {controls.select}},
                    },
                    "Great! Try it in\nthe next duel.", &LobbyTutorialController::EndSkinTutorial,
                    &controller._buySkinButtonCostText);

    root.gameObject().SetActive(false);
    return controller;
}

}  // namespace content
