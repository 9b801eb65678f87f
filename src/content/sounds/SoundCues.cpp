/*
 * Turns game events into sound: components subscribe to duel, wallet and button events, or poll
 * the archer's state, and start clips from GameSoundClip on audio sources. One-shots go through
 * PlaySound, which checks the mute setting first; the looping bow creak drives its source
 * directly, because it must not restart each frame. Button and wallet sounds go to a SoundBoard,
 * which makes its own sources. The Add functions fill in the references, so the game components
 * they look up must already be on the object.
 */
#include "content/sounds/SoundCues.h"

#include <algorithm>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EffectsHandler.h"
#include "duel/Health.h"
#include "foundation/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"
#include "progression/ResourceManager.h"

namespace content {

// Looked up afresh on each call, so a changed setting counts from the next sound on. With no
// AudioManager found, sound counts as on.
bool SoundIsOff() {
    const AudioManager* setting = engine::FindObjectOfType<AudioManager>(true);
    return setting && setting->IsMute();
}

// When the sound is off this returns before touching the source, so whatever the source is already
// playing goes on until someone stops it.
void PlaySound(engine::AudioSource& source, GameSound sound, float volume) {
    if (SoundIsOff()) return;
    source.SetClip(GameSoundClip(sound));
    source.SetVolume(volume);
    source.SetMute(false);
    source.Play();
}

void SoundCue::OnEnable() {
    if (auto* source = GetComponent<engine::AudioSource>()) PlaySound(*source, sound, volume);
}

void SoundBoard::Play(GameSound sound, float volume) {
    engine::AudioSource* source = nullptr;
    // Each kind of sound keeps its own source, so a click does not cut off a purchase, while a
    // second click restarts the first. An entry with an empty reference is passed over and a new
    // source is appended.
    for (auto& [kind, s] : _sources)
        if (kind == sound && s) source = s.get();
    if (!source) {
        source = gameObject().AddComponent<engine::AudioSource>();
        _sources.emplace_back(sound, source);
    }
    PlaySound(*source, sound, volume);
}

void SoundBoard::Update() {
    bool ringing = std::any_of(_sources.begin(), _sources.end(),
                               [](auto& s) { return s.second && s.second->isPlaying(); });
    if (!ringing || !SoundIsOff()) return;
    for (auto& [kind, source] : _sources)
        if (source) source->Stop();
}

void ButtonSound::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Subscribe(this, [this] {
            // The board is looked up at the press, not in Awake, so the button uses whichever
            // board is above it by then.
            if (auto* board = GetComponentInParent<SoundBoard>(true)) board->Play(sound, 0.6f);
        });
}

void WalletSounds::Start() {
    if (ResourceManager* wallet = _wallet.get()) {
        // Read before subscribing, so that the first change has a real balance to compare with.
        // Against the initial 0, a first purchase from 100 to 70 would not count as a fall and
        // would stay silent.
        _money = wallet->Money();
        wallet->eventOnMoneyChanged.Subscribe(this, &WalletSounds::OnMoneyChanged);
    }
}

void WalletSounds::OnMoneyChanged(std::int32_t money) {
    // Only a purchase takes money away.
    if (money < _money)
        if (auto* board = GetComponent<SoundBoard>()) board->Play(GameSound::Purchase, 0.8f);
    // Rises are stored too: after 100 goes to 150, a fall to 120 is heard only because it is
    // measured against 150.
    _money = money;
}

void ArcherSounds::Awake() {
    if (Archer* archer = _archer.get())
        archer->eventOnSpawnArrow.Subscribe(this, &ArcherSounds::OnSpawnArrow);
}

void ArcherSounds::Update() {
    Archer* archer = _archer.get();
    engine::AudioSource* draw = _drawSource.get();
    if (!archer || !draw) return;
    bool drawing = archer->State() == ArcherState::ArrowTensioning || archer->State() == ArcherState::Aim;
    if (!drawing || SoundIsOff()) {
        if (draw->isPlaying()) draw->Stop();
        return;
    }
    // The clamp keeps the pitch within 0.7 to 1.5 and the volume within 0.1 to 0.45; half power
    // gives 1.1 and 0.275.
    float power = std::clamp(archer->AttackPower(), 0.0f, 1.0f);
    // The string tightens: louder and higher with the draw.
    draw->SetPitch(0.7f + 0.8f * power);
    draw->SetVolume(0.1f + 0.35f * power);
    // Started only when idle: a Play on each frame would keep throwing the loop back to its start.
    if (!draw->isPlaying()) {
        draw->SetClip(GameSoundClip(GameSound::BowDraw));
        draw->SetLoop(true);
        draw->Play();
    }
}

void ArcherSounds::OnSpawnArrow(Arrow*) {
    if (engine::AudioSource* draw = _drawSource.get()) draw->Stop();
    if (engine::AudioSource* release = _releaseSource.get()) PlaySound(*release, GameSound::Release, 0.75f);
}

void EffectSounds::Awake() {
    if (EffectsHandler* effects = _effects.get())
        effects->eventOnApplyEffect.Subscribe(this, &EffectSounds::OnApplyEffect);
}

void EffectSounds::OnApplyEffect(ArrowEffect effect) {
    if (effect != ArrowEffect::Poison && effect != ArrowEffect::Blood) return;
    if (engine::AudioSource* source = _source.get()) PlaySound(*source, GameSound::PoisonTick, 0.8f);
}

void ArrowSounds::Awake() {
    if (Arrow* arrow = _arrow.get()) arrow->eventOnGrounded.Subscribe(this, &ArrowSounds::OnGrounded);
}

void ArrowSounds::OnGrounded(Arrow*) {
    auto* source = GetComponent<engine::AudioSource>();
    // The surface is read from the arrow's parent, so the arrow must already be attached to what
    // it struck when the event arrives. Without a parent nothing plays.
    engine::Transform* stuck = transform().parent();
    if (!source || !stuck) return;
    GameSound sound = GameSound::HitGround;
    const engine::GameObject& target = stuck->gameObject();
    // A body wins over a surface mark: a target with a Health found here sounds like a body even
    // if it also carries a SurfaceSound.
    if (target.CompareTag("Player") || target.CompareTag("Enemy") ||
        target.GetComponentInParent<Health>(true))
        sound = GameSound::HitBody;
    else if (auto* surface = target.GetComponentInParent<SurfaceSound>(true))
        sound = surface->sound;
    PlaySound(*source, sound, sound == GameSound::HitBody ? 0.7f : 0.65f);
}

void ObstacleSounds::Awake() {
    if (Health* health = _health.get()) health->eventOnDied.Subscribe(this, &ObstacleSounds::OnDied);
}

void ObstacleSounds::OnDied() {
    if (auto* source = GetComponent<engine::AudioSource>()) PlaySound(*source, GameSound::BirdDeath, 0.8f);
}

// The creak, the release and the effect tick get a source each, so that none cuts off another.
// They are handed over by reference because a lookup by type could not tell the three apart.
void AddArcherSounds(engine::GameObject& object) {
    auto* sounds = object.AddComponent<ArcherSounds>();
    sounds->_archer = object.GetComponent<Archer>();
    sounds->_drawSource = object.AddComponent<engine::AudioSource>();
    sounds->_releaseSource = object.AddComponent<engine::AudioSource>();
    auto* effects = object.AddComponent<EffectSounds>();
    effects->_effects = object.GetComponent<EffectsHandler>();
    effects->_source = object.AddComponent<engine::AudioSource>();
}

void AddArrowSounds(engine::GameObject& object) {
    object.AddComponent<engine::AudioSource>();
    object.AddComponent<ArrowSounds>()->_arrow = object.GetComponent<Arrow>();
}

void AddObstacleSounds(engine::GameObject& object) {
    object.AddComponent<engine::AudioSource>();
    object.AddComponent<ObstacleSounds>()->_health = object.GetComponent<Health>();
}

void AddSoundCue(engine::GameObject& object, GameSound sound, float volume) {
    object.AddComponent<engine::AudioSource>();
    auto* cue = object.AddComponent<SoundCue>();
    cue->sound = sound;
    cue->volume = volume;
}

void AddButtonSound(engine::GameObject& object, GameSound sound) {
    object.AddComponent<ButtonSound>()->sound = sound;
}

void MarkSurface(engine::GameObject& object, GameSound sound) {
    object.AddComponent<SurfaceSound>()->sound = sound;
}

}  // namespace content
