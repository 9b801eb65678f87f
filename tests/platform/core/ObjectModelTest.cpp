/*
 * Checks the order in which hooks are called and the moment at which objects, components and
 * scenes come and go. Many tests hand their components a Journal, a list of strings the hooks
 * append to, and compare it whole, so that a missing, doubled or misplaced call fails alike.
 * Objects are made directly, by a prefab or by a scene's build function, and frames pass only when
 * the test steps them. Checks made before a step therefore show what a call did at once, and
 * checks after it show what was put off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Probe.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::Probe;
using testing_support::TestWorld;
using Journal = std::vector<std::string>;

namespace {

// Has no hooks, so it can serve lookups and references without side effects.
class Marker : public Behaviour {};

}  // namespace

TEST(Lifecycle, SceneLoadWakesEverythingAfterTheBuildInCreationOrder) {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    world.runtime.SetBuildList({{"Level", [&] {
                                     auto* a = GameObject::Create("a");
                                     a->AddComponent<Probe>(&journal, "a");
                                     // Written by the build function itself, to show that no hook
                                     // runs until the whole scene is built.
                                     journal.push_back("built a");
                                     auto* b = GameObject::Create("b", a->transform());
                                     b->AddComponent<Probe>(&journal, "b");
                                     journal.push_back("built b");
                                 }}});
    ASSERT_TRUE(world.runtime.LoadSceneNow(0));
    world.RunFrames(1);
    // Each component gets Awake and OnEnable as a pair before the next one wakes; the Starts
    // follow as a separate pass once everything is awake.
    EXPECT_EQ(journal, (Journal{"built a", "built b", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                "a.Start", "b.Start"}));
}

TEST(Lifecycle, CloneWakesInsideTheCloneCallAndStartsBeforeItsFirstUpdate) {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    Prefab<Probe> prefab("Thing", [&] {
        auto* root = GameObject::Create("Thing");
        root->AddComponent<Probe>(&journal, "root");
        GameObject::Create("Child", root->transform())->AddComponent<Probe>(&journal, "child");
        return root;
    });
    Probe* clone = Instantiate(prefab, Vector3(1, 2, 3), Math::Euler(0, 90, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->gameObject().name(), "Thing(Clone)");
    EXPECT_FLOAT_EQ(clone->transform().position().y, 2.0f);
    // Each component appears once and there is no Start yet: waking belongs to Instantiate,
    // starting to the next frame.
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    clone->recordFrameHooks = true;
    // The frame must be long enough to hold a fixed step, or there would be no FixedUpdate to
    // compare with Start.
    world.host.SetFrameStep(0.02f);
    world.RunFrames(1);
    // Entries 0 to 3 are the wakes checked above, so the first frame begins at 4. Entry 5 is left
    // for the child's Start, and the first fixed step follows at 6.
    EXPECT_EQ(journal[4], "root.Start");
    EXPECT_EQ(journal[6], "root.FixedUpdate") << "Start comes before the first fixed step of the frame";
}

TEST(Lifecycle, InactiveObjectsWakeOnFirstActivationAndDisableOnDeactivation) {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    auto* parent = GameObject::Create("parent");
    // Done before the child exists, so the Probe is added to an object that has never been active
    // and must not wake yet.
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>(&journal, "c");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag, which nobody has cleared; activeInHierarchy also takes
    // the parents into account.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    // OnDisable already ran when the parent went inactive, so disabling now adds no second one.
    // The activation that follows brings no OnEnable either, because the component itself is off.
    child->GetComponent<Probe>()->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable"}));
}

TEST(Lifecycle, StartRunsOnceWhenAComponentFirstRunsEnabledAndActive) {
    Journal journal;
    TestWorld world;
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>(&journal, "h");
    auto* disabled = GameObject::Create("disabled")->AddComponent<Probe>(&journal, "d");
    // The component was added to an active object and is switched off before any frame runs, so
    // its Start is still due. The hidden one is held back by its object instead.
    disabled->SetEnabled(false);
    world.RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "h.Start"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d.Start"), 0);
    hidden->SetActive(true);
    disabled->SetEnabled(true);
    world.RunFrames(1);
    // Off and on again enables the component a second time but must not start it again, so the
    // count stays at 1.
    hidden->SetActive(false);
    hidden->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "h.Start"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d.Start"), 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndDelayedDestroyWaitsScaledTime) {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    auto* a = GameObject::Create("a");
    a->AddComponent<Probe>(&journal, "a");
    Ref<GameObject> ref(a);
    Destroy(a);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    world.RunFrames(1);
    EXPECT_FALSE(ref);
    // Start is there although Destroy came before the first frame: the object lives through that
    // frame in full and goes at its end.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}));

    Ref<GameObject> later(GameObject::Create("later"));
    Destroy(later.get(), 1.0f);
    // Changed after Destroy was called, so the delay has to follow the scaled clock as it runs and
    // cannot be turned into real seconds at the call.
    Time::SetTimeScale(2.0f);
    // At scale 2 this makes 0.9 s of scaled time, short of the 1 s delay; the 0.1 s run below
    // brings it to 1.1 s.
    world.RunFor(0.45f);
    EXPECT_TRUE(later);
    world.RunFor(0.1f);
    EXPECT_FALSE(later) << "1 s of scaled time passes in 0.5 s at time scale 2";
}

TEST(Lifecycle, DestroyingAParentDestroysTheSubtreeAndNullsEveryReference) {
    TestWorld world;
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* marker = child->AddComponent<Marker>();
    Ref<GameObject> childRef(child);
    Ref<Marker> markerRef(marker);
    Ref<Transform> transformRef(&child->transform());
    // Only the root is named, while the three references point at the child, its component and its
    // transform, so each must be cleared by way of the subtree.
    DestroyImmediate(root);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(world.runtime.objectCount(), 0u);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
    TestWorld world;
    auto* go = GameObject::Create("go");
    auto* marker = go->AddComponent<Marker>();
    Destroy(marker);
    // Removing a component is put off to the end of the frame just as for an object, so it can
    // still be found here.
    EXPECT_EQ(go->GetComponent<Marker>(), marker);
    world.RunFrames(1);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
}

TEST(ComponentLookup, FindsOnSelfChildrenAndParentsHonouringInactiveObjects) {
    TestWorld world;
    auto* root = GameObject::Create("root");
    auto* hidden = GameObject::Create("hidden", root->transform());
    auto* deep = GameObject::Create("deep", hidden->transform());
    auto* onDeep = deep->AddComponent<Marker>();
    hidden->SetActive(false);

    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    // The object deep is active by its own flag but sits under an inactive parent, so the search
    // passes it by unless inactive objects are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), onDeep);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
    hidden->SetActive(true);
    auto* onRoot = root->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onRoot) << "self comes first";
    // The search upwards begins at the object itself: deep finds its own Marker, while hidden has
    // none and goes on to the root.
    EXPECT_EQ(deep->GetComponentInParent<Marker>(), onDeep);
    EXPECT_EQ(hidden->GetComponentInParent<Marker>(), onRoot);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
}

TEST(Scenes, SingleLoadDestroysThePreviousSceneButKeepsSurvivors) {
    TestWorld world;
    // Refs, because both are set in the build function and tested after the load that may have
    // destroyed the objects.
    Ref<GameObject> survivor, old;
    std::vector<std::pair<std::string, std::string>> changes;
    world.runtime.SetBuildList({{"Boot",
                                 [&] {
                                     survivor = GameObject::Create("root");
                                     DontDestroyOnLoad(survivor.get());
                                     old = GameObject::Create("boot object");
                                 }},
                                {"Level", [] { GameObject::Create("level object"); }}});
    // Subscribed before the first load, so entry 0 is the change to Boot and entry 1 the change to
    // Level.
    world.runtime.activeSceneChanged.Subscribe(
        [&](Scene from, Scene to) { changes.emplace_back(from.name(), to.name()); });
    ASSERT_TRUE(world.runtime.LoadSceneNow(0));
    SceneManager::LoadScene("Level");
    EXPECT_TRUE(old) << "a load asked for during a frame waits for its end";
    world.RunFrames(1);
    EXPECT_FALSE(old);
    ASSERT_TRUE(survivor);
    // DontDestroyOnLoad moves the object into a scene of its own. That is why it outlives Boot,
    // and why Level has just one root object below.
    EXPECT_EQ(survivor->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (std::pair<std::string, std::string>{"", "Level"}))
        << "the replaced scene is already unloaded (invalid) when the change is raised";
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
}

TEST(Scenes, AdditiveBackgroundLoadHoldsActivationAndUnloads) {
    TestWorld world;
    world.runtime.SetBuildList({{"Boot", [] {}}, {"Extra", [] { GameObject::Create("extra"); }}});
    world.runtime.LoadSceneNow(0);
    AsyncOperation op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // Set before any frame runs, since the load could otherwise finish and activate the scene
    // first.
    op.SetAllowSceneActivation(false);
    int completions = 0;
    op.completed().Subscribe([&] { ++completions; });
    world.RunFrames(5);
    // Progress stands at 0.9 for as long as activation is held back, however many frames pass, and
    // the scene cannot be found by name until then.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_FALSE(op.isDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("Extra").IsValid());
    op.SetAllowSceneActivation(true);
    world.RunFrames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(completions, 1);
    Scene extra = SceneManager::GetSceneByName("Extra");
    ASSERT_TRUE(extra.isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot") << "additive loads leave the active scene";
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    AsyncOperation unload = SceneManager::UnloadSceneAsync(extra);
    world.RunFrames(1);
    EXPECT_TRUE(unload.isDone());
    EXPECT_FALSE(extra.isLoaded());
    // Each object has a Transform and Boot builds no objects, so an empty result means that
    // nothing active is left of the unloaded scene.
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), 0u);
}

TEST(Lifecycle, AComponentDestroyingItsOwnObjectInAwakeLeavesTheRestOfTheBuildWaking) {
    struct SelfDestroyer : Behaviour {
        void Awake() override { DestroyImmediate(&gameObject()); }
    };
    Journal journal;
    TestWorld world;
    world.runtime.SetBuildList(
        {{"Level", [&] {
              auto* doomed = GameObject::Create("doomed");
              // Added first, so it wakes ahead of its sibling and of the child. Both are destroyed
              // before their own Awake, and a component that never woke gets no OnDestroy either,
              // so neither may appear in the journal.
              doomed->AddComponent<SelfDestroyer>();
              doomed->AddComponent<Probe>(&journal, "sibling");
              GameObject::Create("child", doomed->transform())->AddComponent<Probe>(&journal, "child");
              // A separate object made last: the waking pass has to get past the destroyed ones to
              // reach it.
              GameObject::Create("other")->AddComponent<Probe>(&journal, "other");
          }}});
    ASSERT_TRUE(world.runtime.LoadSceneNow(0));
    world.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"other.Awake", "other.OnEnable", "other.Start"}));
    EXPECT_EQ(world.runtime.objectCount(), 1u);
}

TEST(Scenes, ObjectsMadeInAwakeDuringABackgroundLoadJoinTheLoadedScene) {
    struct Spawner : Behaviour {
        // Names no scene, so the runtime has to choose one. Boot is still the active scene during
        // an additive load, yet the new object belongs with the scene being woken.
        void Awake() override { GameObject::Create("spawned"); }
    };
    TestWorld world;
    world.runtime.SetBuildList(
        {{"Boot", [] {}}, {"Extra", [] { GameObject::Create("s")->AddComponent<Spawner>(); }}});
    world.runtime.LoadSceneNow(0);
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    world.RunFrames(3);
    // The two are the object built by the scene and the one it spawned on waking.
    EXPECT_EQ(SceneManager::GetSceneByName("Extra").GetRootGameObjects().size(), 2u);
    EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

TEST(Scenes, UnknownScenesAreRefusedWithAnError) {
    TestWorld world;
    world.runtime.SetBuildList({{"Boot", [] {}}});
    EXPECT_FALSE(world.runtime.LoadSceneNow(3));
    // Returns nothing to test, so the refusal shows only in the log.
    SceneManager::LoadScene("Nowhere");
    // One error for each refused load, and already there without a frame having run.
    EXPECT_EQ(world.log.errors.size(), 2u);
}

TEST(Application, QuitRunsQuitHooksThenDestroysEverything) {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    struct QuitProbe : Behaviour {
        Journal* j;
        explicit QuitProbe(Journal* j) : j(j) {}
        void OnApplicationQuit() override { j->push_back("quit"); }
        void OnApplicationPause(bool p) override { j->push_back(p ? "pause" : "resume"); }
        void OnDestroy() override { j->push_back("destroy"); }
    };
    GameObject::Create("q")->AddComponent<QuitProbe>(&journal);
    world.runtime.applicationQuitting.Subscribe([&] { journal.push_back("quitting event"); });
    world.runtime.NotifyApplicationPause(true);
    Application::Quit();
    world.RunFrames(3);
    // The component's own hook runs before the subscribers of the event, and destruction comes
    // last. Three frames are stepped, yet nothing is repeated.
    EXPECT_EQ(journal, (Journal{"pause", "quit", "quitting event", "destroy"}));
    EXPECT_TRUE(world.runtime.hasQuit());
}

namespace {

class Shape : public Behaviour {};
class Round : public Shape {};
class Square : public Shape {};
class Oval : public Shape {};  // first made after Shape is looked for
// Not a Behaviour, so it stands for an interface that a component also implements. As the second
// base of Label it may lie at another address than the component, and a lookup has to return the
// adjusted pointer.
struct Named {
    virtual ~Named() = default;
};
class Label : public Behaviour, public Named {};

// Overrides the frame hooks in a base class only, or some of them, or none.
class Ticker : public Behaviour {
public:
    Ticker(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void Update() override { journal_->push_back(name_ + ".Update"); }
    // Called by Acting alone; setting it on a plain Ticker has no effect.
    std::function<void()> onUpdate;

protected:
    Journal* journal_;
    std::string name_;
};
// Declares no hook itself. Finding out which hooks to call by looking at the last class alone
// would miss the Update it inherits.
class QuietTicker : public Ticker {
public:
    using Ticker::Ticker;
};
class LateTicker : public Behaviour {
public:
    explicit LateTicker(Journal* journal) : journal_(journal) {}
    void LateUpdate() override { journal_->push_back("late.LateUpdate"); }

private:
    Journal* journal_;
};
// Writes its own entry before it acts, so whatever the function sets off comes after that entry in
// the journal.
class Acting : public Ticker {
public:
    using Ticker::Ticker;
    void Update() override {
        Ticker::Update();
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST(ComponentLookup, FindObjectsOfTypeSeesDerivedTypesAndInterfacesInTheOrderOfTheObjects) {
    TestWorld world;
    auto* first = GameObject::Create("first");
    auto* second = GameObject::Create("second");
    auto* third = GameObject::Create("third");
    // Components are added in another order than the objects were made, so the lists below can
    // tell the order of objects from the order of adding.
    Round* r2 = second->AddComponent<Round>();
    Square* s1 = first->AddComponent<Square>();
    Label* l3 = third->AddComponent<Label>();
    Round* r1 = first->AddComponent<Round>();  // added last, on the first object: second on it
    Square* s3 = third->AddComponent<Square>();

    // Sorted by object, then by order of adding on the same object: s1 and r1 on the first, r2 on
    // the second, s3 on the third, although r2 was added before all the others.
    EXPECT_EQ(FindObjectsOfType<Shape>(), (std::vector<Shape*>{s1, r1, r2, s3}));
    EXPECT_EQ(FindObjectsOfType<Round>(), (std::vector<Round*>{r1, r2}));
    EXPECT_EQ(FindObjectsOfType<Named>(), (std::vector<Named*>{l3}));
    EXPECT_EQ(FindObjectOfType<Square>(), s1);
    EXPECT_EQ(FindObjectOfType<Round>(), r1) << "the first object's, though added after the second's";
    EXPECT_EQ(FindObjectOfType<Named>(), l3);
    // One for each object, though the test added none.
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), 3u);

    second->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Shape>(), (std::vector<Shape*>{s1, r1, s3}));
    EXPECT_EQ(FindObjectsOfType<Shape>(true), (std::vector<Shape*>{s1, r1, r2, s3}));
    first->SetActive(false);
    // The first and second objects are both inactive now, so the search goes on to the third.
    EXPECT_EQ(FindObjectOfType<Shape>(), s3);
    EXPECT_EQ(FindObjectOfType<Round>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Round>(true), r1);
    first->SetActive(true);
    // Removes the component alone; its object stays, and r1 becomes the first match on it.
    DestroyImmediate(s1);
    EXPECT_EQ(FindObjectOfType<Shape>(), r1);
    Destroy(third);  // at the end of the frame: found until then
    // The second object is still inactive, so r2 shows up only because inactive objects are asked
    // for.
    EXPECT_EQ(FindObjectsOfType<Shape>(true), (std::vector<Shape*>{r1, r2, s3}));
    world.RunFrames(1);
    EXPECT_EQ(FindObjectsOfType<Shape>(true), (std::vector<Shape*>{r1, r2}));
    EXPECT_EQ(FindObjectsOfType<Named>(), std::vector<Named*>{});
    Label* again = first->AddComponent<Label>();
    EXPECT_EQ(FindObjectsOfType<Named>(), (std::vector<Named*>{again})) << "a type seen before, empty since";
    // A type with no live component when looked for is looked at again once one lives.
    DestroyImmediate(first->AddComponent<Oval>());
    EXPECT_EQ(FindObjectsOfType<Shape>(true), (std::vector<Shape*>{r1, r2}));
    Oval* o1 = first->AddComponent<Oval>();
    // The new one goes behind r1, which was on the same object earlier, and ahead of r2 on the
    // next object, although it was added last of all.
    EXPECT_EQ(FindObjectsOfType<Shape>(true), (std::vector<Shape*>{r1, o1, r2}));
    EXPECT_EQ(FindObjectOfType<Oval>(), o1);
}

TEST(Lifecycle, FrameHooksRunInCreationOrderForWhatOverridesThemEvenThroughABaseClass) {
    Journal journal;
    TestWorld world;
    auto* object = GameObject::Create("object");
    auto* a = object->AddComponent<Acting>(&journal, "a");
    object->AddComponent<Shape>();  // no hooks at all
    object->AddComponent<QuietTicker>(&journal, "quiet");
    object->AddComponent<LateTicker>(&journal);
    auto* doomed = GameObject::Create("doomed")->AddComponent<Ticker>(&journal, "doomed");
    world.RunFrames(1);
    // Each stage is a pass of its own: the LateTicker was added before the doomed Ticker, yet its
    // hook waits until all the Updates are done.
    EXPECT_EQ(journal, (Journal{"a.Update", "quiet.Update", "doomed.Update", "late.LateUpdate"}));

    journal.clear();
    a->onUpdate = [&] {
        // Stands later in the pass that is running right now, so the pass must drop it and not
        // call into a destroyed component.
        DestroyImmediate(doomed);
        GameObject::Create("new")->AddComponent<Ticker>(&journal, "new");
        // Acts once only, so the second frame shows the ordinary order again.
        a->onUpdate = nullptr;
    };
    world.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"a.Update", "quiet.Update", "late.LateUpdate", "a.Update", "quiet.Update",
                                "new.Update", "late.LateUpdate"}))
        << "the destroyed one at once, the new one from its first frame on";
}

TEST(Lifecycle, AHookThatDisablesOrEnablesAnotherIsHeardWithinTheSamePass) {
    // Has an Update so that it joins the list being walked, but writes nothing, so the expected
    // journals are the same with or without the crowd.
    struct Silent : Behaviour {
        void Update() override {}
    };
    // Enough new components with an Update to move the list that pass walks.
    auto crowd = [] {
        for (int i = 0; i < 64; ++i)
            GameObject::Create("crowd")->AddComponent<Silent>();
    };
    struct Case {
        const char* name;
        bool laterStartsDisabled;                // after its first frame
        std::function<void(Ticker& later)> act;  // from an earlier component's Update
        Journal expected;                        // of that frame and the next
    };
    // The acting component a comes before b in the pass, so b's turn is still ahead when its state
    // changes. Switched off, it is missing from the same frame on (a, a); switched on, it already
    // runs in that frame (a, b, a, b).
    const Case cases[] = {
        {"disabled", false, [](Ticker& b) { b.SetEnabled(false); }, {"a.Update", "a.Update"}},
        {"deactivated", false, [](Ticker& b) { b.gameObject().SetActive(false); }, {"a.Update", "a.Update"}},
        {"disabled and enabled again",
         false,
         [](Ticker& b) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         {"a.Update", "b.Update", "a.Update", "b.Update"}},
        {"enabled",
         true,
         [](Ticker& b) { b.SetEnabled(true); },
         {"a.Update", "b.Update", "a.Update", "b.Update"}},
        {"disabled after the list has grown",
         false,
         [&](Ticker& b) {
             crowd();
             b.SetEnabled(false);
         },
         {"a.Update", "a.Update"}},
        {"enabled after the list has grown",
         true,
         [&](Ticker& b) {
             crowd();
             b.SetEnabled(true);
         },
         {"a.Update", "b.Update", "a.Update", "b.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        TestWorld world;
        auto* a = GameObject::Create("a")->AddComponent<Acting>(&journal, "a");
        auto* b = GameObject::Create("b")->AddComponent<Ticker>(&journal, "b");
        // Also shows b enabled for one full frame, so the cases that begin with it disabled test a
        // component that has run before and not a new one.
        world.RunFrames(1);  // both started
        b->SetEnabled(!c.laterStartsDisabled);
        journal.clear();
        // Stays set for both frames, so the action is repeated in the second. Each action leaves b
        // in the same state however often it runs, which keeps the expected journals simple.
        a->onUpdate = [&] { c.act(*b); };
        world.RunFrames(2);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(Lifecycle, ReparentingKeepsEveryObjectInStepWithTheStateOfItsNewParent) {
    Journal journal;
    TestWorld world;
    auto* lit = GameObject::Create("lit");
    auto* dark = GameObject::Create("dark");
    dark->SetActive(false);
    auto* branch = GameObject::Create("branch", lit->transform());
    auto* leaf = GameObject::Create("leaf", branch->transform());
    // The Probe sits two levels below the object that later gets moved around, so a change of
    // state has to travel down the subtree to reach it.
    leaf->AddComponent<Probe>(&journal, "leaf");
    auto* shut = GameObject::Create("shut", lit->transform());  // inactive itself, with a child
    shut->SetActive(false);
    auto* inside = GameObject::Create("inside", shut->transform());
    auto states = [&] {
        return std::vector<bool>{branch->activeInHierarchy(), leaf->activeInHierarchy(),
                                 shut->activeInHierarchy(), inside->activeInHierarchy()};
    };
    // Drops the entries of the first waking, so that only the effects of the moves remain.
    journal.clear();

    branch->transform().SetParent(&dark->transform());
    // Only branch and leaf changed here; shut is off by its own flag and keeps inside off with it.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(journal, (Journal{"leaf.OnDisable"}));
    shut->transform().SetParent(&dark->transform());  // stays inactive, and so does what it holds
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    dark->SetActive(true);
    // The moved branch follows its new parent, but shut still has its own flag cleared, so neither
    // it nor inside comes on.
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
    shut->transform().SetParent(&lit->transform());
    // Now under an active parent, so setting its own flag is enough to bring on both it and what
    // it holds.
    shut->SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    branch->transform().SetParent(&shut->transform());  // under an object of the same state: no hook
    EXPECT_EQ(journal, (Journal{"leaf.OnDisable", "leaf.OnEnable"}));
    // All four now hang together, branch and leaf below shut, so this one flag turns them all off.
    shut->SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
}

TEST(FrameHooks, HooksAddedOrRemovedWhileTheirStageRunsChangeOnlyLaterPasses) {
    Journal journal;
    TestWorld world;
    Runtime& runtime = world.runtime;
    // Declared ahead because the first hook captures both ids by reference: AddHook gives an id
    // back only after the function has been made, and the hook reads them later, when it runs.
    int first = 0, second = 0;
    first = runtime.AddHook(FrameStage::Tweens, [&] {
        journal.push_back("first");
        runtime.RemoveHook(first);   // itself, while it runs
        runtime.RemoveHook(second);  // one still to come in this pass
        runtime.AddHook(FrameStage::Tweens, [&] { journal.push_back("added"); });
        // Written after the hook removed itself. Its function and captures must stay alive until
        // it returns, even though it is no longer registered.
        journal.push_back("first, after");
    });
    second = runtime.AddHook(FrameStage::Tweens, [&] { journal.push_back("second"); });
    runtime.AddHook(FrameStage::Tweens, [&] { journal.push_back("third"); });
    // Registered last but runs first: the order of the stages decides before the order of adding.
    runtime.AddHook(FrameStage::Animation, [&] { journal.push_back("animation"); });
    world.RunFrames(2);
    // In the first frame the second hook is removed before its turn, so the first and third run,
    // and the added one waits. In the next frame the first is gone as well, which leaves the third
    // and then the added one.
    EXPECT_EQ(journal,
              (Journal{"animation", "first", "first, after", "third", "animation", "third", "added"}));
}
