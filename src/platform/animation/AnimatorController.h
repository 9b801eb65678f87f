#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace engine {

/// The state machine an animator runs: parameters, and layers of states joined by transitions.
/// Immutable once loaded; one controller may drive any number of animators.
class AnimatorController {
public:
    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false;
    };
    /// Holds when the bool parameter equals `value`, or when the trigger parameter is set.
    struct Condition {
        int parameter = -1;
        bool value = true;
    };
    struct Transition {
        int from = -1;  ///< source state, or -1 for "any state"
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  ///< in normalized time of the source state
        float duration = 0;  ///< cross-fade seconds
        float offset = 0;    ///< normalized start time in the destination
        /// Any-state transitions only: whether it may fire while already in its destination.
        bool canTransitionToSelf = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
        std::vector<Transition> transitions;  ///< checked in order
    };
    struct Layer {
        std::string name;
        float weight = 1;
        bool ikPass = false;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;  ///< checked before the current state's
    };

    /// Reads a controller file (JSON); clip paths in it are relative to the file's folder. Returns
    /// null, logging an error naming the file and the problem, when it or one of its clips is bad.
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file);
    /// Reads controller text; `source` names it in error lines, `clipFolder` anchors its clip paths.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string_view source,
                                                           const std::filesystem::path& clipFolder);

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    /// Index of the parameter called `name`, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of the state called `name` in `layer`, or -1.
    int FindState(int layer, std::string_view name) const;
};

}  // namespace engine
