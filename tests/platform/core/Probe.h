/*
 * Lets a test check the order of lifecycle calls over several objects in one list, with the
 * per-frame hooks left out unless asked for, so that running many frames does not flood it.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace testing_support {

/// Records every lifecycle hook it receives as "<label>.<Hook>" into a shared journal.
class Probe : public engine::Behaviour {
public:
    Probe(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    bool recordFrameHooks = false;

private:
    void Note(const char* hook) {
        std::string h = hook;
        if (!recordFrameHooks && (h == "FixedUpdate" || h == "Update" || h == "LateUpdate")) return;
        journal_->push_back(label_ + "." + h);
    }
    // Not owned. Teardown hooks write to it as well, so the vector must outlive the component.
    std::vector<std::string>* journal_;
    std::string label_;
};

}  // namespace testing_support
