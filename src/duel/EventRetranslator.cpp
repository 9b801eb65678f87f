/*
 * Turns animator callbacks into events for subscribers; only the clip function InvokeEvent is
 * accepted, and for other names the handler returns false.
 */
#include "duel/EventRetranslator.h"

void EventRetranslator::InvokeEvent(const std::string& key) {
    eventOnInvokeEvent.Raise(key);
}

bool EventRetranslator::OnAnimationEvent(std::string_view function, std::string_view argument) {
    if (function != "InvokeEvent") return false;
    InvokeEvent(std::string(argument));
    return true;
}

void EventRetranslator::OnAnimatorIK(int layerIndex) {
    eventOnIKPass.Raise(layerIndex);
}
