#pragma once

#include <string>
#include <string_view>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// Sits on a skin model's animator object and passes its animation events and IK pass on to the
/// archer on the root, which the animator does not reach.
class EventRetranslator : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    engine::Event<std::string> eventOnInvokeEvent;
    engine::Event<int> eventOnIKPass;

    /// What the clips call, with the event key as argument.
    void InvokeEvent(const std::string& key);

    bool OnAnimationEvent(std::string_view function, std::string_view argument) override;
    void OnAnimatorIK(int layerIndex) override;
};
