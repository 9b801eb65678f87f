#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinData.h"
#include "foundation/ArrowSkin.h"
#include "foundation/BowSkin.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Archer;
class Arrow;
class ArcherSkinLinks;
class BowController;

/// Shows exactly one of an archer's skin models, holds the bow in its hand, and remembers the bow and
/// arrow models the archer uses.
class ArcherSkinsManager : public engine::Behaviour {
public:
    engine::Event<ArcherSkinData> eventBeforeArcherSkinChanged;
    engine::Event<ArcherSkinData> eventAfterArcherSkinChanged;
    // Authored.
    BowSkin _bowSkin = BowSkin::s2;
    ArrowSkin _arrowSkin = ArrowSkin::Red;
    ArcherSkin _archerSkin = ArcherSkin::Duck;
    /// Given to every ragdoll part of every skin: "Player" or "Enemy".
    std::string _physicTag;
    std::vector<ArcherSkinData> _archerSkinsData;

    /// The worn skin's links; null before the first change.
    ArcherSkinLinks* ActualSkinLinks() const;
    ArcherSkin ActualArcherSkin() const { return _archerSkin; }
    BowSkin ActualBowSkin() const { return _bowSkin; }
    ArrowSkin ActualArrowSkin() const { return _arrowSkin; }

    void ChangeArcherSkin(ArcherSkin newSkin);
    void ChangeBowSkin(BowSkin newSkin);
    void ChangeArrowSkin(ArrowSkin newSkin);

    void Awake() override;
    void Start() override;

private:
    BowController* GetBowController() const;
    void SetPhysicsTags();
    void OnSpawnArrow(Arrow* arrow);

    engine::Ref<Archer> _archer;
    std::optional<ArcherSkinData> _actualArcherSkinData;
};
