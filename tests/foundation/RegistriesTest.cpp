/*
 * Checks how static Get calls find managers, configs and windows by type while scenes come and go.
 * The scenes are lambdas in a build list: they create the objects and fill the registries' fields
 * after AddComponent, so a registry must not read those fields while it is being added. A manager
 * or config lookup asks the level layer first and the global layer next; a miss in both returns
 * null and logs one error. Window lookups follow the same rule for misses but have a single
 * registry.
 */
#include <gtest/gtest.h>

#include "foundation/ConfigSystem.h"
#include "foundation/GlobalManager.h"
#include "foundation/LevelConfigSystem.h"
#include "foundation/LevelManagersSystem.h"
#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "platform/core/SceneManager.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

class Wallet : public engine::Behaviour {};
class Shop : public engine::Behaviour {};
class Prices : public BaseConfig {
public:
    explicit Prices(int tag = 0) : tag(tag) {}
    int tag;
};
class Music : public BaseConfig {};
class LoadingWindow : public BasicWindow {};
class LobbyWindow : public BasicWindow {};
// Derives from LobbyWindow to show that a window is filed under its exact type and not also under
// its base.
class WideLobbyWindow : public LobbyWindow {};
class NestedWindow : public BasicWindow {};

// A global layer on a persistent root: a wallet and prices.
struct GlobalLayer {
    // This pointer, managers and configs are set by Build, so they may be read only after the Boot
    // scene has loaded. The engine owns the objects behind them.
    Wallet* wallet;
    std::shared_ptr<Prices> prices = std::make_shared<Prices>(1);
    ManagersSystem* managers;
    ConfigSystem* configs;

    // Runs as the body of the Boot scene. GlobalManager is what keeps the root across loads, and
    // the wallet sits on a child of that root so that it survives too.
    void Build() {
        auto* root = engine::GameObject::Create("Root");
        root->AddComponent<GlobalManager>();
        managers = root->AddComponent<ManagersSystem>();
        configs = root->AddComponent<ConfigSystem>();
        wallet = engine::GameObject::Create("Wallet", root->transform())->AddComponent<Wallet>();
        managers->_managers = {wallet};
        configs->_configs = {prices};
    }
};

}  // namespace

TEST(ManagerRegistry, LevelLayerAnswersWhileItsSceneIsLoadedAndTheGlobalLayerAfterwards) {
    TestWorld world;
    GlobalLayer global;
    Wallet* levelWallet = nullptr;
    auto levelPrices = std::make_shared<Prices>(2);
    // The position in this list is the index given to LoadSceneNow: Boot 0, Level 1, Bare 2. The
    // lambdas capture locals by reference, so these must live as long as scenes can be loaded.
    world.runtime.SetBuildList({{"Boot", [&] { global.Build(); }},
                                {"Level",
                                 [&] {
                                     // An ordinary object without GlobalManager, so the next scene
                                     // load destroys it together with both level registries and
                                     // the level wallet.
                                     auto* registries = engine::GameObject::Create("LevelRegistries");
                                     auto* managers = registries->AddComponent<LevelManagersSystem>();
                                     auto* configs = registries->AddComponent<LevelConfigSystem>();
                                     levelWallet = registries->AddComponent<Wallet>();
                                     managers->_managers = {levelWallet};
                                     configs->_configs = {levelPrices};
                                 }},
                                {"Bare", [] { engine::GameObject::Create("Nothing"); }}});
    world.runtime.LoadSceneNow(0);
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), global.wallet);

    world.runtime.LoadSceneNow(1);
    // Both layers now hold a Wallet and a Prices, and the level's own must win.
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), levelWallet);
    EXPECT_EQ(ConfigSystem::Get<Prices>(), levelPrices.get());

    // Bare has no registries. The level layer must drop its entries when its scene goes, or these
    // lookups would return a pointer to a destroyed wallet.
    world.runtime.LoadSceneNow(2);
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), global.wallet);
    EXPECT_EQ(ConfigSystem::Get<Prices>(), global.prices.get());
    // Asking the level layer directly gives null without logging, which is why the error list is
    // still empty on the next line.
    EXPECT_EQ(LevelManagersSystem::Get<Wallet>(), nullptr);
    EXPECT_TRUE(world.log.errors.empty());
}

TEST(ManagerRegistry, MissesLogTheTypesSimpleNameOnOneLine) {
    TestWorld world;
    GlobalLayer global;
    world.runtime.SetBuildList({{"Boot", [&] { global.Build(); }}});
    world.runtime.LoadSceneNow(0);

    EXPECT_EQ(ManagersSystem::Get<Shop>(), nullptr);
    EXPECT_EQ(ConfigSystem::Get<Music>(), nullptr);
    EXPECT_EQ(LevelManagersSystem::Get<Shop>(), nullptr);
    EXPECT_EQ(LevelConfigSystem::Get<Music>(), nullptr);
    // Four misses but two lines: the level lookups are silent, and the combined ones log once
    // after both layers have failed. The names carry no namespace, although Shop and Music live in
    // an unnamed one.
    EXPECT_EQ(world.log.errors, (std::vector<std::string>{"Try get Shop manager. This manager not created",
                                                          "Try get Music config. This config not created"}));
}

TEST(ManagerRegistry, WithoutAnyRegistryLookupsLogAndFindNothing) {
    // No scene is loaded, so no registry exists at all; the static lookups must cope with having
    // no instance to ask.
    TestWorld world;
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), nullptr);
    EXPECT_EQ(ConfigSystem::Get<Prices>(), nullptr);
    EXPECT_EQ(UIManager::Get<LobbyWindow>(), nullptr);
    EXPECT_EQ(world.log.errors,
              (std::vector<std::string>{"Try get Wallet manager. This manager not created",
                                        "Try get Prices config. This config not created",
                                        "Try get LobbyWindow window. This window not created"}));
}

TEST(ManagerRegistry, FirstEntryOfATypeWinsAndBaseTypesAreNeverKeys) {
    TestWorld world;
    auto first = std::make_shared<Prices>(1);
    auto second = std::make_shared<Prices>(2);
    Wallet* firstWallet = nullptr;
    world.runtime.SetBuildList({{"Boot", [&] {
                                     auto* root = engine::GameObject::Create("Root");
                                     auto* managers = root->AddComponent<ManagersSystem>();
                                     auto* configs = root->AddComponent<ConfigSystem>();
                                     firstWallet = root->AddComponent<Wallet>();
                                     auto* secondWallet = root->AddComponent<Wallet>();
                                     // For managers and configs the first entry of a type wins,
                                     // the reverse of the catalogue's keyed configs, where the
                                     // last record does.
                                     managers->_managers = {firstWallet, secondWallet};
                                     configs->_configs = {first, second};
                                 }}});
    world.runtime.LoadSceneNow(0);
    // The second round shows that a repeated lookup still gives the first entry.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ConfigSystem::Get<Prices>(), first.get());
        EXPECT_EQ(ManagersSystem::Get<Wallet>(), firstWallet);
    }
    // Both wallets are Behaviours and both configs derive from BaseConfig, yet asking for the base
    // finds nothing, because entries are filed under their exact type.
    EXPECT_EQ(ManagersSystem::Get<engine::Behaviour>(), nullptr);
    EXPECT_EQ(ConfigSystem::Get<BaseConfig>(), nullptr);
    EXPECT_TRUE(world.log.Contains("Try get Behaviour manager. This manager not created"));
    EXPECT_TRUE(world.log.Contains("Try get BaseConfig config. This config not created"));
}

TEST(ManagerRegistry, ASecondGlobalRegistryStaysInert) {
    TestWorld world;
    Wallet* firstWallet = nullptr;
    world.runtime.SetBuildList({{"Boot", [&] {
                                     auto* a = engine::GameObject::Create("A");
                                     auto* first = a->AddComponent<ManagersSystem>();
                                     firstWallet = a->AddComponent<Wallet>();
                                     first->_managers = {firstWallet};
                                     auto* b = engine::GameObject::Create("B");
                                     auto* second = b->AddComponent<ManagersSystem>();
                                     // The Shop exists in the second registry alone. The wallet
                                     // check below would still pass if the two registries were
                                     // merged; finding no Shop is what rules that out.
                                     second->_managers = {b->AddComponent<Wallet>(), b->AddComponent<Shop>()};
                                 }}});
    world.runtime.LoadSceneNow(0);
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), firstWallet);
    EXPECT_EQ(ManagersSystem::Get<Shop>(), nullptr);
}

TEST(WindowRegistry, RegistersDirectChildWindowsByExactTypeInChildOrder) {
    TestWorld world;
    LobbyWindow* lobby = nullptr;
    LoadingWindow* loading = nullptr;
    WideLobbyWindow* wide = nullptr;
    world.runtime.SetBuildList(
        {{"Boot", [&] {
              auto* root = engine::GameObject::Create("Canvas");
              auto* registry = root->AddComponent<UIManager>();
              auto* parent = engine::GameObject::Create("Windows", root->transform());
              // The registry looks for windows among the direct children of this transform, so the
              // pointer has to be set before the scene wakes.
              registry->_parentForWindows = &parent->transform();
              auto* hidden = engine::GameObject::Create("Loading", parent->transform());
              loading = hidden->AddComponent<LoadingWindow>();
              // Deactivated before the registry gathers its windows: a hidden window must still be
              // found, since it has to be looked up in order to be shown.
              hidden->SetActive(false);
              // A child without a window component is passed over without an error.
              engine::GameObject::Create("Decoration", parent->transform());
              auto* lobbyObject = engine::GameObject::Create("Lobby", parent->transform());
              lobby = lobbyObject->AddComponent<LobbyWindow>();
              // A second window of the same type is ignored: child order decides, and Lobby comes
              // before Again.
              engine::GameObject::Create("Again", parent->transform())->AddComponent<LobbyWindow>();
              wide = engine::GameObject::Create("Wide", parent->transform())->AddComponent<WideLobbyWindow>();
              // Grandchildren are not windows of the registry: one of a type no direct child has, and
              // one that a depth-first walk would meet before the direct LobbyWindow.
              engine::GameObject::Create("Nested", lobbyObject->transform())->AddComponent<NestedWindow>();
              engine::GameObject::Create("Inside loading", hidden->transform())->AddComponent<LobbyWindow>();
          }}});
    world.runtime.LoadSceneNow(0);
    EXPECT_EQ(UIManager::Get<LoadingWindow>(), loading);
    EXPECT_EQ(UIManager::Get<LobbyWindow>(), lobby);
    EXPECT_EQ(UIManager::Get<WideLobbyWindow>(), wide);
    EXPECT_EQ(UIManager::GetByTypeName("LobbyWindow"), lobby);
    // Checked before the deliberate misses below, which add their own errors.
    EXPECT_TRUE(world.log.errors.empty());

    EXPECT_EQ(UIManager::Get<BasicWindow>(), nullptr);
    EXPECT_EQ(UIManager::GetByTypeName("InGameWindow"), nullptr);
    EXPECT_EQ(UIManager::Get<NestedWindow>(), nullptr);
    EXPECT_EQ(world.log.errors,
              (std::vector<std::string>{"Try get BasicWindow window. This window not created",
                                        "Try get InGameWindow window. This window not created",
                                        "Try get NestedWindow window. This window not created"}));
}

TEST(PersistentRoot, SurvivesLoadsAndASecondBootDestroysItsOwnRootBeforeAnythingWakes) {
    TestWorld world;
    // The three lists gain one entry each time Boot runs, so index 0 is the first boot and index 1
    // the second. Roots and windows are held by Ref, which tests false once its object is
    // destroyed; the wallets are raw pointers and are compared but not dereferenced.
    std::vector<Wallet*> wallets;
    std::vector<engine::Ref<engine::GameObject>> roots;
    std::vector<engine::Ref<LobbyWindow>> windows;
    world.runtime.SetBuildList(
        {{"Boot",
          [&] {
              auto* root = engine::GameObject::Create("Root");
              root->AddComponent<GlobalManager>();
              auto* managers = root->AddComponent<ManagersSystem>();
              auto* ui = root->AddComponent<UIManager>();
              auto* parent = engine::GameObject::Create("Windows", root->transform());
              ui->_parentForWindows = &parent->transform();
              windows.emplace_back(
                  engine::GameObject::Create("Lobby", parent->transform())->AddComponent<LobbyWindow>());
              wallets.push_back(
                  engine::GameObject::Create("Wallet", root->transform())->AddComponent<Wallet>());
              managers->_managers = {wallets.back()};
              roots.emplace_back(root);
          }},
         {"Level", [] { engine::GameObject::Create("Ground"); }}});
    world.runtime.LoadSceneNow(0);
    // Unlike LoadSceneNow, this asks for a load that takes place as frames run, hence the
    // RunFrames after it.
    engine::SceneManager::LoadScene("Level");
    world.RunFrames(1);
    ASSERT_TRUE(roots[0]);
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), wallets[0]);

    engine::SceneManager::LoadScene("Boot");
    world.RunFrames(2);
    // Proves that Boot really ran again, and guards the roots[1] access below.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_FALSE(roots[1]) << "the second root is gone";
    EXPECT_TRUE(roots[0]);
    // The surviving registry must still answer with the first wallet: the second boot's wallet
    // went down with its root.
    EXPECT_EQ(ManagersSystem::Get<Wallet>(), wallets[0]);
    EXPECT_EQ(UIManager::Get<LobbyWindow>(), windows[0].get())
        << "the second window registry never took over";
}
