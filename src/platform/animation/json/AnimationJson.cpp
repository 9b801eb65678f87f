/*
 * Turns JSON text into animation clips and animator controllers, checking each field as it is
 * read. ReadClip and ReadController hand their reader to Run, which parses the text and turns
 * exceptions into an error string. The readers carry a path such as layers[0].states[2].clip down
 * through the helpers, so a message can name the exact spot. Order matters inside them: a clip's
 * length comes before its keys and events, and a controller's parameters and a layer's states come
 * before the transitions that refer to them.
 */
#include "platform/animation/json/AnimationJson.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/DataFile.h"
#include "platform/files/AssetFiles.h"

namespace engine::animation_json {
namespace {

using nlohmann::json;

// Thrown inside this file only, with the JSON path of the problem; turned into the error text at the top.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An empty path means the root, so the problem stands alone. Otherwise Fail("layers[0].states",
// "is missing") reads: 'layers[0].states' is missing.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw DataError(where.empty() ? problem : "'" + where + "' " + problem);
}

// Fields of the root get no leading dot: Child("", "length") is "length", while Child("bones",
// "Hips") is "bones.Hips".
std::string Child(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
std::string Item(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// Refuses unknown fields, so that a misspelt optional one is reported instead of quietly giving
// way to its default. A "comment" field passes in every object checked here. Call Object first,
// because iterator keys exist only for JSON objects.
void CheckKeys(const json& object, const std::string& where,
               std::initializer_list<std::string_view> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = it.key() == "comment";
        for (auto key : allowed)
            known = known || it.key() == key;
        if (!known) Fail(Child(where, it.key()), "is not a known field");
    }
}

// Object and Array return the very value they were given, so a check can be wrapped around an
// expression without copying the JSON.
const json& Object(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "must be an object");
    return value;
}
const json& Array(const json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "must be an array");
    return value;
}
float Number(const json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "must be a number");
    return value.get<float>();
}
bool Bool(const json& value, const std::string& where) {
    if (!value.is_boolean()) Fail(where, "must be true or false");
    return value.get<bool>();
}
std::string String(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "must be a string");
    return value.get<std::string>();
}

// The result refers into the parsed document and must not outlive it.
const json& Required(const json& object, std::string_view key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Fail(Child(where, key), "is missing");
    return *it;
}

// The fallback stands in for an absent key only. A key that is present with the wrong type, null
// included, still fails.
float OptionalNumber(const json& object, std::string_view key, const std::string& where, float fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : Number(*it, Child(where, key));
}
bool OptionalBool(const json& object, std::string_view key, const std::string& where, bool fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : Bool(*it, Child(where, key));
}

// A key is [time, components...]; times must not go back and must lie within the clip.
std::vector<float> Key(const json& value, const std::string& where, std::size_t components, float length,
                       float previousTime) {
    // The time takes the first place, so a key with 3 components needs an array of 4 numbers.
    if (!value.is_array() || value.size() != components + 1)
        Fail(where, "must be [time, " + std::to_string(components) + " numbers]");
    std::vector<float> out;
    for (std::size_t i = 0; i <= components; ++i)
        out.push_back(Number(value[i], Item(where, i)));
    if (out[0] < 0 || out[0] > length) Fail(where, "has a time outside the clip's length");
    // Only a step backwards is refused; two keys may share the same time.
    if (out[0] < previousTime) Fail(where, "is earlier than the key before it");
    return out;
}

// Appends the keys of one bone to its curve. Both "rotation" and "euler" end up in curve.rotation,
// which is why a bone may give only one: together they would append a second run of times after
// the first. The caller must already have validated `length`.
void ReadBone(const json& value, const std::string& where, float length, AnimationClip::BoneCurve& curve) {
    Object(value, where);
    CheckKeys(value, where, {"position", "rotation", "euler"});
    if (value.contains("rotation") && value.contains("euler"))
        Fail(where, "has both 'rotation' and 'euler'; give one");
    if (auto it = value.find("position"); it != value.end()) {
        std::string at = Child(where, "position");
        // Starting from 0 never rejects a first key, since negative times are refused before the
        // order is checked.
        float last = 0;
        for (std::size_t i = 0; i < Array(*it, at).size(); ++i) {
            auto k = Key((*it)[i], Item(at, i), 3, length, last);
            curve.position.push_back({k[0], Vector3(k[1], k[2], k[3])});
            last = k[0];
        }
    }
    if (auto it = value.find("rotation"); it != value.end()) {
        std::string at = Child(where, "rotation");
        float last = 0;
        for (std::size_t i = 0; i < Array(*it, at).size(); ++i) {
            auto k = Key((*it)[i], Item(at, i), 4, length, last);
            Quaternion q = Math::QuaternionXYZW(k[1], k[2], k[3], k[4]);
            // Must come before the normalisation below, which would divide by a length of zero.
            if (glm::length(q) < 1e-6f) Fail(Item(at, i), "is a zero quaternion");
            curve.rotation.push_back({k[0], glm::normalize(q)});
            last = k[0];
        }
    }
    if (auto it = value.find("euler"); it != value.end()) {
        std::string at = Child(where, "euler");
        float last = 0;
        for (std::size_t i = 0; i < Array(*it, at).size(); ++i) {
            auto k = Key((*it)[i], Item(at, i), 3, length, last);
            // Angles become quaternions while loading, so the curve holds a single kind of
            // rotation key whichever field was used.
            curve.rotation.push_back({k[0], Math::Euler(k[1], k[2], k[3])});
            last = k[0];
        }
    }
}

void ReadClipJson(const json& root, AnimationClip& clip) {
    Object(root, "");
    CheckKeys(root, "", {"name", "length", "loop", "bones", "events"});
    // The contains test is needed: indexing a const JSON object with a key it lacks is undefined
    // behaviour.
    clip.name = root.contains("name") ? String(root["name"], "name") : std::string();
    // Read ahead of bones and events, because their times are checked against it.
    clip.length = Number(Required(root, "length", ""), "length");
    if (!(clip.length > 0)) Fail("length", "must be more than 0");
    clip.loop = OptionalBool(root, "loop", "", false);
    if (auto it = root.find("bones"); it != root.end()) {
        for (auto bone = Object(*it, "bones").begin(); bone != it->end(); ++bone) {
            // CheckKeys does not run on this object, since its keys are bone names, so notes are
            // skipped here.
            if (bone.key() == "comment") continue;
            std::string where = Child("bones", bone.key());
            auto id = HumanBodyBoneFromName(bone.key());
            if (!id) Fail(where, "is not a known bone");
            ReadBone(bone.value(), where, clip.length, clip.curves[static_cast<int>(*id)]);
        }
    }
    if (auto it = root.find("events"); it != root.end()) {
        for (std::size_t i = 0; i < Array(*it, "events").size(); ++i) {
            std::string where = Item("events", i);
            const json& e = Object((*it)[i], where);
            CheckKeys(e, where, {"time", "function", "argument"});
            AnimationEvent event;
            event.time = Number(Required(e, "time", where), Child(where, "time"));
            if (event.time < 0 || event.time > clip.length)
                Fail(Child(where, "time"), "is outside the clip's length");
            event.functionName = String(Required(e, "function", where), Child(where, "function"));
            if (event.functionName.empty()) Fail(Child(where, "function"), "must not be empty");
            if (e.contains("argument"))
                event.stringParameter = String(e["argument"], Child(where, "argument"));
            clip.events.push_back(std::move(event));
        }
        // Events may be listed in any order, unlike keys. The stable sort keeps file order for
        // events that share a time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
}

// Compares names exactly. There is no return after the loop because Fail always throws.
int StateIndex(const AnimatorController::Layer& layer, const std::string& name, const std::string& where) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    Fail(where, "names no state of this layer ('" + name + "')");
}

// Reads one transition and resolves its names to indices, so `layer` must already hold all its
// states and `controller` all its parameters.
AnimatorController::Transition ReadTransition(const json& t, const std::string& where,
                                              const AnimatorController& controller,
                                              const AnimatorController::Layer& layer) {
    Object(t, where);
    CheckKeys(t, where,
              {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    AnimatorController::Transition out;
    std::string from = String(Required(t, "from", where), Child(where, "from"));
    // The word AnyState is tested before the state names and becomes -1, which the caller uses to
    // choose the list that stores the transition.
    out.from = from == "AnyState" ? -1 : StateIndex(layer, from, Child(where, "from"));
    out.to = StateIndex(layer, String(Required(t, "to", where), Child(where, "to")), Child(where, "to"));
    if (auto it = t.find("exitTime"); it != t.end()) {
        if (out.from < 0) Fail(Child(where, "exitTime"), "cannot be used on a transition from AnyState");
        out.hasExitTime = true;
        out.exitTime = Number(*it, Child(where, "exitTime"));
        // There is no upper limit, so an exit time above 1 is accepted.
        if (out.exitTime < 0) Fail(Child(where, "exitTime"), "must not be negative");
    }
    out.duration = OptionalNumber(t, "duration", where, 0);
    if (out.duration < 0) Fail(Child(where, "duration"), "must not be negative");
    out.offset = OptionalNumber(t, "offset", where, 0);
    if (out.offset < 0 || out.offset > 1) Fail(Child(where, "offset"), "must lie within [0, 1]");
    out.canTransitionToSelf = OptionalBool(t, "canTransitionToSelf", where, false);
    if (auto it = t.find("conditions"); it != t.end()) {
        std::string at = Child(where, "conditions");
        for (std::size_t i = 0; i < Array(*it, at).size(); ++i) {
            std::string cw = Item(at, i);
            const json& c = Object((*it)[i], cw);
            CheckKeys(c, cw, {"parameter", "value"});
            std::string name = String(Required(c, "parameter", cw), Child(cw, "parameter"));
            AnimatorController::Condition condition;
            condition.parameter = controller.FindParameter(name);
            // Has to precede the lookup of the type below, which uses the value as an index.
            if (condition.parameter < 0) Fail(Child(cw, "parameter"), "names no parameter ('" + name + "')");
            bool isBool =
                controller.parameters[condition.parameter].type == AnimatorController::ParameterType::Bool;
            if (isBool) {
                // A bool condition must say which value it waits for. A trigger has none to
                // compare, so giving one is an error rather than being ignored.
                condition.value = Bool(Required(c, "value", cw), Child(cw, "value"));
            } else if (c.contains("value")) {
                Fail(Child(cw, "value"), "is not used with the trigger '" + name + "'");
            }
            out.conditions.push_back(condition);
        }
    }
    // An empty "conditions" array counts as none, so such a transition still needs an exit time.
    if (out.conditions.empty() && !out.hasExitTime) Fail(where, "needs conditions or an exit time");
    return out;
}

// Appends to `controller` in dependency order: parameters first, then each layer with its states,
// default state and transitions. A layer is added only once it is complete.
void ReadControllerJson(const json& root, const std::filesystem::path& clipFolder,
                        AnimatorController& controller) {
    Object(root, "");
    CheckKeys(root, "", {"parameters", "layers"});
    if (auto it = root.find("parameters"); it != root.end()) {
        for (std::size_t i = 0; i < Array(*it, "parameters").size(); ++i) {
            std::string where = Item("parameters", i);
            const json& p = Object((*it)[i], where);
            CheckKeys(p, where, {"name", "type", "default"});
            AnimatorController::Parameter parameter;
            parameter.name = String(Required(p, "name", where), Child(where, "name"));
            // The new parameter is not in the list yet, so a match is an earlier one of the same
            // name.
            if (controller.FindParameter(parameter.name) >= 0)
                Fail(Child(where, "name"), "repeats '" + parameter.name + "'");
            std::string type = String(Required(p, "type", where), Child(where, "type"));
            if (type == "bool") {
                parameter.type = AnimatorController::ParameterType::Bool;
                parameter.defaultValue = OptionalBool(p, "default", where, false);
            } else if (type == "trigger") {
                parameter.type = AnimatorController::ParameterType::Trigger;
                if (p.contains("default")) Fail(Child(where, "default"), "is not used with a trigger");
            } else {
                Fail(Child(where, "type"), "must be \"bool\" or \"trigger\"");
            }
            controller.parameters.push_back(std::move(parameter));
        }
    }
    // Shares clips across all states and layers of this controller: two states naming the same
    // file get the same object and it is loaded once. The key is the path as written, so two
    // spellings of one file count as two clips.
    std::map<std::filesystem::path, std::shared_ptr<const AnimationClip>> clips;
    const json& layers = Array(Required(root, "layers", ""), "layers");
    if (layers.empty()) Fail("layers", "must hold at least one layer");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        std::string where = Item("layers", li);
        const json& l = Object(layers[li], where);
        CheckKeys(l, where, {"name", "weight", "ikPass", "defaultState", "states", "transitions"});
        AnimatorController::Layer layer;
        layer.name = l.contains("name") ? String(l["name"], Child(where, "name")) : std::string();
        layer.weight = OptionalNumber(l, "weight", where, 1);
        layer.ikPass = OptionalBool(l, "ikPass", where, false);
        std::string sw = Child(where, "states");
        const json& states = Array(Required(l, "states", where), sw);
        if (states.empty()) Fail(sw, "must hold at least one state");
        for (std::size_t si = 0; si < states.size(); ++si) {
            std::string stw = Item(sw, si);
            const json& s = Object(states[si], stw);
            CheckKeys(s, stw, {"name", "clip", "speed"});
            AnimatorController::State state;
            state.name = String(Required(s, "name", stw), Child(stw, "name"));
            for (const auto& other : layer.states)
                if (other.name == state.name) Fail(Child(stw, "name"), "repeats '" + state.name + "'");
            state.speed = OptionalNumber(s, "speed", stw, 1);
            if (state.speed < 0) Fail(Child(stw, "speed"), "must not be negative");
            std::string clipName = String(Required(s, "clip", stw), Child(stw, "clip"));
            // Has to be checked before the join below, because joining an absolute path would
            // replace clipFolder altogether. The reason that StaysInside puts into `why` becomes
            // the error text.
            if (std::string why; !DataFile::StaysInside(clipName, why)) Fail(Child(stw, "clip"), why);
            std::filesystem::path clipPath = clipFolder / clipName;
            auto found = clips.find(clipPath);
            if (found == clips.end()) found = clips.emplace(clipPath, AnimationClip::Load(clipPath)).first;
            // A null clip is stored in the map as well, but the throw here ends the whole read, so
            // no state receives it.
            if (!found->second) Fail(Child(stw, "clip"), "could not be loaded ('" + clipPath.string() + "')");
            state.clip = found->second;
            layer.states.push_back(std::move(state));
        }
        // Without the field the first state is used; index 0 exists because an empty list was
        // refused above.
        layer.defaultState = l.contains("defaultState")
                                 ? StateIndex(layer, String(l["defaultState"], Child(where, "defaultState")),
                                              Child(where, "defaultState"))
                                 : 0;
        if (auto it = l.find("transitions"); it != l.end()) {
            std::string tw = Child(where, "transitions");
            for (std::size_t ti = 0; ti < Array(*it, tw).size(); ++ti) {
                auto transition = ReadTransition((*it)[ti], Item(tw, ti), controller, layer);
                // A transition is stored with the state it leaves; those from AnyState have no
                // such state and go to the layer.
                if (transition.from < 0)
                    layer.anyStateTransitions.push_back(std::move(transition));
                else
                    layer.states[transition.from].transitions.push_back(std::move(transition));
            }
        }
        controller.layers.push_back(std::move(layer));
    }
}

// Runs `read` on the parsed text and reports failure as "source: problem". The parsed document is
// a temporary that lives only during that call, so a reader must copy whatever it keeps. The
// parse_error handler must stand before the one for json::exception, its base class, or it would
// never be reached. Exceptions of other kinds pass through to the caller.
template <class Read>
bool Run(std::string_view text, std::string_view source, std::string& error, Read&& read) {
    try {
        read(json::parse(text));
        return true;
    } catch (const json::parse_error& e) {
        error = std::string(source) + ": not valid JSON (" + e.what() + ")";
    } catch (const DataError& e) {
        error = std::string(source) + ": " + e.what();
    } catch (const json::exception& e) {
        error = std::string(source) + ": " + e.what();
    }
    return false;
}

}  // namespace

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    return AssetFiles::Read(file.string(), text, error);
}

// The clip is filled in place, so after a false return it may hold part of the data and should be
// discarded.
bool ReadClip(std::string_view text, std::string_view source, AnimationClip& clip, std::string& error) {
    return Run(text, source, error, [&](const json& root) { ReadClipJson(root, clip); });
}

// As with ReadClip, a false return can leave `controller` half filled. Clip names inside the text
// are resolved against `clipFolder`.
bool ReadController(std::string_view text, std::string_view source, const std::filesystem::path& clipFolder,
                    AnimatorController& controller, std::string& error) {
    return Run(text, source, error,
               [&](const json& root) { ReadControllerJson(root, clipFolder, controller); });
}

}  // namespace engine::animation_json
