#pragma once

#include <cstdint>
#include <vector>

#include "content/sounds/GameSounds.h"
#include "foundation/ArrowEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Archer;
class Arrow;
class EffectsHandler;
class Health;
class ResourceManager;
namespace engine {
class GameObject;
}

/// The components that give the game its sound effects. Content builders attach them beside the
/// objects whose events they hear; each plays through an audio source of its own object, in the scene
/// where the sound happens. The sound switch silences them as it silences the music.
namespace content {

/// Whether the player turned the sound off (the sound setting's mute).
bool SoundIsOff();
/// Plays `sound` on `source` from its beginning, unless the sound is off.
void PlaySound(engine::AudioSource& source, GameSound sound, float volume = 1);

/// Plays its sound each time its object is enabled: visual effects as they appear, result windows
/// as they open. Needs an AudioSource on its object.
class SoundCue : public engine::Behaviour {
public:
    // Authored.
    GameSound sound = GameSound::Click;
    float volume = 1;

    void OnEnable() override;
};

/// The interface's sounds, on the windows canvas: they go on even when the window that asked for
/// one has just been hidden. One source per sound, made as it is first needed.
class SoundBoard : public engine::Behaviour {
public:
    void Play(GameSound sound, float volume = 1);
    /// A sound still ringing when the switch goes off stops with it.
    void Update() override;

private:
    std::vector<std::pair<GameSound, engine::Ref<engine::AudioSource>>> _sources;
};

/// A button's press, played on the nearest SoundBoard above it.
class ButtonSound : public engine::Behaviour {
public:
    // Authored.
    GameSound sound = GameSound::Click;

    void Awake() override;
};

/// The coins of a purchase: the wallet's balance going down.
class WalletSounds : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<ResourceManager> _wallet;

    void Start() override;

private:
    void OnMoneyChanged(std::int32_t money);
    std::int32_t _money = 0;
};

/// The bow: the string's creak while drawing, rising with the power, and the release. On the archer.
class ArcherSounds : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<Archer> _archer;
    engine::Ref<engine::AudioSource> _drawSource;
    engine::Ref<engine::AudioSource> _releaseSource;

    void Awake() override;
    void Update() override;

private:
    void OnSpawnArrow(Arrow* arrow);
};

/// What a lasting effect sounds like at each turn start (a poison or bleeding tick). On the archer.
class EffectSounds : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<EffectsHandler> _effects;
    engine::Ref<engine::AudioSource> _source;

    void Awake() override;

private:
    void OnApplyEffect(ArrowEffect effect);
};

/// What an arrow strikes: a body, the ground, wood or stone. On the arrow.
class ArrowSounds : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<Arrow> _arrow;

    void Awake() override;

private:
    void OnGrounded(Arrow* arrow);
};

/// Marks what a collider is made of, for the arrows' sounds. Anything unmarked sounds like ground.
class SurfaceSound : public engine::Behaviour {
public:
    // Authored.
    GameSound sound = GameSound::HitGround;
};

/// A creature's death cry. On the moveable obstacle, beside its Health.
class ObstacleSounds : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<Health> _health;

    void Awake() override;

private:
    void OnDied();
};

/// What the builders call: each adds the sound components (with their sources) to an object built
/// with the named game components.
void AddArcherSounds(engine::GameObject& archer);
void AddArrowSounds(engine::GameObject& arrow);
void AddObstacleSounds(engine::GameObject& obstacle);
void AddSoundCue(engine::GameObject& object, GameSound sound, float volume = 1);
void AddButtonSound(engine::GameObject& button, GameSound sound = GameSound::Click);
void MarkSurface(engine::GameObject& object, GameSound sound);

}  // namespace content
