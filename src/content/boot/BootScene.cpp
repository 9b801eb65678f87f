/*
 * Assembles the object tree that carries the game's managers, sound and windows under a single
 * GlobalManager root. The managers are created first, then the music source and the windows
 * canvas, because later steps are handed pointers to earlier ones: the wallet goes to the canvas's
 * sounds, and the audio manager to the window builder. The registries are filled in along the way
 * with the configs, the managers and the parent for windows.
 */
#include "content/boot/BootScene.h"

#include "content/sounds/Music.h"
#include "content/sounds/SoundCues.h"
#include "content/windows/WindowIcons.h"
#include "content/windows/WindowsLayout.h"
#include "foundation/AudioManager.h"
#include "foundation/ConfigSystem.h"
#include "foundation/GlobalManager.h"
#include "foundation/ManagersSystem.h"
#include "foundation/StringConvertManager.h"
#include "foundation/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"

using engine::GameObject;

namespace content {

void BootScene::Build(const std::shared_ptr<const GameContent>& content, bool insideLevel) {
    GameObject* root = GameObject::Create("GlobalManager");
    root->AddComponent<GlobalManager>();
    auto* managers = root->AddComponent<ManagersSystem>();
    auto* configs = root->AddComponent<ConfigSystem>();
    auto* windowRegistry = root->AddComponent<UIManager>();
    // The configs are in place before any of the managers below is added.
    configs->_configs = content->catalogue.Configs();

    // The converter first: the inventory decodes its keys with it when it wakes.
    GameObject* holder = GameObject::Create("Managers", root->transform());
    auto* converter = holder->AddComponent<StringConvertManager>();
    auto* wallet = holder->AddComponent<ResourceManager>();
    auto* inventory = holder->AddComponent<PlayerDataManager>();
    auto* levels = holder->AddComponent<LevelsManager>();
    GameObject* audio = GameObject::Create("Audio", root->transform());
    auto* sound = audio->AddComponent<AudioManager>();
    // The setting wakes first, so a muted game starts its music muted, without a blip.
    GameObject* musicObject = GameObject::Create("Music", audio->transform());
    auto* source = musicObject->AddComponent<engine::AudioSource>();
    source->SetClip(music::Track(engine::Random::LastSeed()));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->playOnAwake = true;
    sound->_audioSource = source;
    // The list repeats the order of creation, with the converter ahead of the inventory that
    // relies on it.
    managers->_managers = {converter, wallet, inventory, levels, sound};

    // The canvas is built on its own and moved under the root two steps later.
    engine::Canvas& canvas = BuildWindowsCanvas();
    canvas.gameObject().AddComponent<WalletSounds>()->_wallet = wallet;
    canvas.transform().SetParent(&root->transform(), false);
    GameObject* windows = GameObject::Create("Windows", canvas.transform());
    engine::RectTransform::Require(*windows).Stretch();
    windowRegistry->_parentForWindows = &windows->transform();
    // Icons are registered before the windows are built.
    RegisterIcons(content->icons);
    // The loading window may be null, hence the check before it is hidden.
    Windows built = BuildAllWindows(windows->transform(), content->catalogue, sound);
    // Nothing will hide it: level progression leaves the windows alone in a level started on its own.
    if (insideLevel && built.loading) built.loading->gameObject().SetActive(false);
}

}  // namespace content
