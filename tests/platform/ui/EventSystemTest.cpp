/*
 * Drives pointer input into the event system and checks which object is hit, which handler is told
 * and when a button counts a click. Hit tests compare the topmost name under a point; event tests
 * attach probes that append entries such as A.Down@50,50 to a shared journal, whose exact order is
 * then compared. A press picks its receiver, and later moves and the release of that pointer go to
 * the same one wherever the pointer is. Input is passed either directly, with effect inside the
 * call, or through a queue that the next frame empties.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::PointerProbe;
using Journal = std::vector<std::string>;

namespace {

// A miss gives null, which becomes "none" so that it can stand in a table of expected names.
std::string NameUnder(Vector2 p) {
    GameObject* hit = EventSystem::Get().Raycast(p);
    return hit ? hit->name() : "none";
}

}  // namespace

TEST(PointerHitTest, FindsTheTopmostTargetThroughNestedRectsPivotsAndCanvases) {
    TestWorld world;
    // The third argument orders the canvases: Front at 5 covers Middle at 2, which covers Back at
    // 0, whatever order they are made in.
    Canvas* back = MakeCanvas(1000, 1000, 0, "Back");
    Image& floor = MakeImage("Floor", back->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    // A panel hanging from the top-right corner, with a child pinned to its bottom-left corner by its
    // own top-right pivot: the child lies outside the panel, below-left of it.
    Image& panel = MakeImage("Panel", floor.gameObject(), {1, 1}, {1, 1}, {-100, -100}, {300, 200});
    // With y growing upwards, Panel covers x 600 to 900 and y 700 to 900. This child's top-right
    // corner sits on Panel's bottom-left one, so it covers 550 to 600 and 650 to 700, and (575,
    // 675) hits it although it is outside its parent.
    MakeImage("Tab", panel.gameObject(), {0, 0}, {1, 1}, {0, 0}, {50, 50});
    MakeImage("Later", floor.gameObject(), {0, 0}, {0, 0}, {650, 720}, {100, 100});  // overlaps Panel
    Canvas* front = MakeCanvas(1000, 1000, 5, "Front");
    MakeImage("Popup", front->gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 200});
    Canvas* middle = MakeCanvas(1000, 1000, 2, "Middle");  // enabled later, still below Front
    MakeImage("Sheet", middle->gameObject(), {0, 0}, {0, 0}, {100, 100}, {200, 200});

    struct Case {
        Vector2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{800, 800}, "Panel"}, {{575, 675}, "Tab"},   {{700, 770}, "Later"}, {{620, 720}, "Panel"},
        {{150, 150}, "Popup"}, {{250, 250}, "Sheet"}, {{450, 450}, "Floor"}, {{650, 560}, "Floor"},
        {{1200, 500}, "none"}, {{-1, 500}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(NameUnder(c.point), c.expected);
    }
    // All three lie under (150, 150) and come front to back: canvas order 5, then 2, then 0.
    std::vector<std::string> all;
    for (GameObject* o : EventSystem::Get().RaycastAll({150, 150}))
        all.push_back(o->name());
    EXPECT_EQ(all, (std::vector<std::string>{"Popup", "Sheet", "Floor"}));
}

TEST(PointerHitTest, SkipsInactiveObjectsNonTargetsAndGroupsThatLetRaycastsThrough) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    MakeImage("Floor", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1000, 1000});
    Image& hidden = MakeImage("Hidden", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Image& ghost = MakeImage("Ghost", canvas->gameObject(), {0, 0}, {0, 0}, {200, 0}, {100, 100});
    Image& grouped = MakeImage("Grouped", canvas->gameObject(), {0, 0}, {0, 0}, {400, 0}, {100, 100});
    // Fills the same square as its parent, so Floor at (450, 50) shows that the group's setting
    // reaches down to descendants.
    Image& child = MakeImage("Child", grouped.gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Image& label = MakeImage("Label", canvas->gameObject(), {0, 0}, {0, 0}, {600, 0}, {100, 100});
    Image& faded = MakeImage("Faded", canvas->gameObject(), {0, 0}, {0, 0}, {800, 0}, {100, 100});
    hidden.gameObject().SetActive(false);
    ghost.SetEnabled(false);
    grouped.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    label.raycastTarget = false;
    faded.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0);  // invisible is still hit
    (void)child;

    // The points are the centres of the five squares along the bottom. Floor behind them is the
    // answer wherever the square is passed over.
    EXPECT_EQ(NameUnder({50, 50}), "Floor");
    EXPECT_EQ(NameUnder({250, 50}), "Floor");
    EXPECT_EQ(NameUnder({450, 50}), "Floor");
    EXPECT_EQ(NameUnder({650, 50}), "Floor");
    EXPECT_EQ(NameUnder({850, 50}), "Faded");
}

TEST(PointerEvents, DragAndUpGoToThePressedObjectAfterThePointerLeavesIt) {
    // Declared before the world so that it outlives it: the probes in the world write to this
    // journal through a pointer.
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& a = MakeImage("A", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Image& b = MakeImage("B", canvas->gameObject(), {0, 0}, {0, 0}, {500, 0}, {100, 100});
    auto* probeA = a.gameObject().AddComponent<PointerProbe>(&journal, "A");
    b.gameObject().AddComponent<PointerProbe>(&journal, "B");

    EventSystem& events = EventSystem::Get();
    events.PointerDown({50, 50});
    events.PointerMove({300, 80});
    events.PointerMove({550, 50});
    // The delta is measured from the previous move, (550 - 300, 50 - 80), while pressPosition
    // stays at the first contact.
    EXPECT_EQ(probeA->last.delta, Vector2(250, -30));
    EXPECT_EQ(probeA->last.pressPosition, Vector2(50, 50));
    // The event reports B as the object under the pointer, yet A receives it and B's probe logs
    // nothing.
    EXPECT_EQ(probeA->last.hitObject.get(), &b.gameObject());
    events.PointerUp({560, 50});

    EXPECT_EQ(journal, (Journal{"A.Down@50,50", "A.Drag@300,80", "A.Drag@550,50", "A.Up@560,50"}));
    EXPECT_FALSE(events.IsPointerPressed());
}

TEST(PointerEvents, ClickNeedsTheReleaseOverThePressedObject) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& a = MakeImage("A", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    a.gameObject().AddComponent<PointerProbe>(&journal, "A");

    EventSystem& events = EventSystem::Get();
    events.PointerDown({10, 10});
    events.PointerMove({300, 300});
    events.PointerMove({90, 90});  // back over it before the release
    events.PointerUp({90, 90});
    // This release is away from A with no move before it: A still gets its Up, but neither a Drag
    // nor a Click.
    events.PointerDown({10, 10});
    events.PointerUp({300, 300});

    EXPECT_EQ(journal, (Journal{"A.Down@10,10", "A.Drag@300,300", "A.Drag@90,90", "A.Up@90,90",
                                "A.Click@90,90", "A.Down@10,10", "A.Up@300,300"}));
}

TEST(PointerEvents, InactiveObjectsAndNonBlockingGroupsReceiveNothing) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& floor = MakeImage("Floor", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1000, 1000});
    floor.gameObject().AddComponent<PointerProbe>(&journal, "Floor");
    Image& off = MakeImage("Off", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    off.gameObject().AddComponent<PointerProbe>(&journal, "Off");
    off.gameObject().SetActive(false);
    Image& through = MakeImage("Through", canvas->gameObject(), {0, 0}, {0, 0}, {200, 0}, {100, 100});
    through.gameObject().AddComponent<PointerProbe>(&journal, "Through");
    through.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;

    EventSystem& events = EventSystem::Get();
    // The two presses land where Off and Through lie in front of Floor. A move of one unit is
    // enough for a Drag and does not cost the Click.
    for (Vector2 p : {Vector2(50, 50), Vector2(250, 50)}) {
        events.PointerDown(p);
        events.PointerMove(p + Vector2(1, 0));
        events.PointerUp(p + Vector2(1, 0));
    }
    EXPECT_EQ(journal,
              (Journal{"Floor.Down@50,50", "Floor.Drag@51,50", "Floor.Up@51,50", "Floor.Click@51,50",
                       "Floor.Down@250,50", "Floor.Drag@251,50", "Floor.Up@251,50", "Floor.Click@251,50"}));
}

TEST(PointerEvents, AHandlerDeactivatedDuringAPressGetsNoFurtherEvents) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& pad = MakeImage("Pad", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    pad.gameObject().AddComponent<PointerProbe>(&journal, "Pad");

    EventSystem& events = EventSystem::Get();
    events.PointerDown({50, 50});
    pad.gameObject().SetActive(false);
    events.PointerMove({60, 50});
    // Not delivered, as the handler is inactive, but it still ends the press; otherwise the move
    // after reactivation would arrive as a Drag.
    events.PointerUp({60, 50});
    pad.gameObject().SetActive(true);
    events.PointerMove({70, 50});  // the press has ended: nothing

    EXPECT_EQ(journal, (Journal{"Pad.Down@50,50"}));
}

TEST(PointerEvents, EventsGoToTheNearestHandlerAboveTheHitObject) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& outer = MakeImage("Outer", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {400, 400});
    outer.gameObject().AddComponent<PointerProbe>(&journal, "Outer");
    Image& button = MakeImage("Button", outer.gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 200});
    button.gameObject().AddComponent<PointerProbe>(&journal, "Button");
    MakeImage("Icon", button.gameObject(), {0, 0}, {0, 0}, {50, 50}, {100, 100});

    EventSystem& events = EventSystem::Get();
    // The search climbs from Icon and stops at Button, the first object with a handler, so Outer
    // hears nothing of this press.
    events.PointerDown({100, 100});  // on the icon, which has no handler
    events.PointerUp({100, 100});
    events.PointerDown({300, 300});
    events.PointerUp({300, 300});

    EXPECT_EQ(journal, (Journal{"Button.Down@100,100", "Button.Up@100,100", "Button.Click@100,100",
                                "Outer.Down@300,300", "Outer.Up@300,300", "Outer.Click@300,300"}));
}

TEST(PointerEvents, PointersArePressedIndependently) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    MakeImage("A", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100})
        .gameObject()
        .AddComponent<PointerProbe>(&journal, "A");
    MakeImage("B", canvas->gameObject(), {0, 0}, {0, 0}, {500, 0}, {100, 100})
        .gameObject()
        .AddComponent<PointerProbe>(&journal, "B");

    EventSystem& events = EventSystem::Get();
    events.PointerDown({50, 50}, 0);
    events.PointerDown({550, 50}, 1);
    // Pointer 0 is now over B, which pointer 1 holds. The drag still goes to A, and pointer 0's
    // later release over B gives A an Up without a Click.
    events.PointerMove({560, 60}, 0);
    events.PointerUp({550, 50}, 1);
    events.PointerUp({560, 60}, 0);

    EXPECT_EQ(journal, (Journal{"A.Down@50,50", "B.Down@550,50", "A.Drag@560,60", "B.Up@550,50",
                                "B.Click@550,50", "A.Up@560,60"}));
}

TEST(PointerEvents, QueuedInputIsDeliveredInTheNextFramesInputStage) {
    Journal journal;
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    MakeImage("A", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100})
        .gameObject()
        .AddComponent<PointerProbe>(&journal, "A");

    EventSystem& events = EventSystem::Get();
    events.QueuePointerDown({10, 10});
    events.QueuePointerMove({20, 10});
    events.QueuePointerUp({20, 10});
    // Queuing alone delivers nothing; one frame then hands out the whole press in the order it was
    // queued.
    EXPECT_TRUE(journal.empty());
    world.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"A.Down@10,10", "A.Drag@20,10", "A.Up@20,10", "A.Click@20,10"}));
}

TEST(ButtonPress, AClickThroughPointerEventsRaisesOnClickOnce) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    // Centred on the canvas, it covers x 350 to 650 and y 450 to 550, so both the press and the
    // release fall inside.
    Image& image = MakeImage("Play", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* button = image.gameObject().AddComponent<Button>();
    auto* label = image.gameObject().AddComponent<Text>();  // labels let the press through to the button
    label->text = "Play";
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    EventSystem& events = EventSystem::Get();
    events.QueuePointerDown({500, 500});
    events.QueuePointerMove({520, 510});
    events.QueuePointerUp({520, 510});
    world.RunFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
}

TEST(ButtonPress, ANonInteractableButtonOrGroupSwallowsTheClick) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& panel = MakeImage("Panel", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1000, 1000});
    auto* group = panel.gameObject().AddComponent<CanvasGroup>();
    Image& image = MakeImage("Buy", panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    auto* button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    // A full press and release at one point inside Buy, delivered at once with no frame in
    // between.
    auto click = [] {
        EventSystem::Get().PointerDown({50, 50});
        EventSystem::Get().PointerUp({50, 50});
    };

    button->interactable = false;
    click();
    EXPECT_EQ(image.tint(), button->disabledColor);
    button->interactable = true;
    // The button's own flag is on again here, so what stops the click is the group on its parent.
    // Press() called directly is refused as well and says so by returning false.
    group->interactable = false;
    click();
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    click();
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonPress, ATintShowsThePressWhileItLasts) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& image = MakeImage("Buy", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    auto* button = image.gameObject().AddComponent<Button>();

    EventSystem::Get().PointerDown({50, 50});
    EXPECT_EQ(image.tint(), button->pressedColor);
    // Released away from the button: the press receiver still gets the Up, which is what lets the
    // tint return to normal.
    EventSystem::Get().PointerUp({500, 500});
    EXPECT_EQ(image.tint(), button->normalColor);
}
