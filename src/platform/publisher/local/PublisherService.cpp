/*
 * Turns publisher calls into record entries and puts off the callbacks that come with them.
 * Namespace functions that need state look up the current runtime's service and forward to it. The
 * service stamps each request with the clock's frame count, and a hook in the Input stage later
 * releases what carries an older stamp. Recording does not wait: the log line, the optional file
 * append and the in-memory entry are made inside the call itself.
 */
#include "platform/publisher/local/PublisherService.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

PublisherService::PublisherService(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(FrameStage::Input, [this] { OnFrame(); });
}

// The hook's lambda holds a bare `this`, so it has to be removed before the object goes; the
// runtime must still be alive at this point.
PublisherService::~PublisherService() {
    runtime_.RemoveHook(hook_);
}

void PublisherService::AddReadyListener(const Object* owner, std::function<void()> listener) {
    // The shared life token lets OnFrame ask whether the owner still exists without touching the
    // owner itself, which may be gone by then.
    readyListeners_.push_back(
        {owner ? owner->life() : nullptr, std::move(listener), runtime_.clock().frameCount});
}

void PublisherService::Initialize() {
    // A repeated call must not move initFrame_ forward or add a second "initialize" entry.
    if (initialized_) return;
    initialized_ = true;
    initFrame_ = runtime_.clock().frameCount;
    Record({"initialize", Publisher::LevelType::Regular, 0, false, "", initFrame_});
}

void PublisherService::Notify(const char* event, Publisher::LevelType type, std::int64_t level,
                              std::function<void()> onComplete, const std::string& custom) {
    std::int64_t frame = runtime_.clock().frameCount;
    // Recorded before the callback is moved into the queue, because hasCallback is read from it
    // while it is still full.
    Record({event, type, level, static_cast<bool>(onComplete), custom, frame});
    if (onComplete) completions_.push_back({frame, std::move(onComplete)});
}

void PublisherService::OnFrame() {
    std::int64_t frame = runtime_.clock().frameCount;
    // With Initialize on frame 10, a hook run on frame 10 leaves this false and the one on frame
    // 11 sets it; nothing clears it again.
    if (initialized_ && frame > initFrame_) ready_ = true;
    if (ready_) {
        // Each listener hears "ready" once, on a frame after it was added; it leaves the list before
        // it is called, so a listener that adds another cannot call itself twice.
        std::vector<Listener> due;
        std::erase_if(readyListeners_, [&](Listener& l) {
            if (l.frameAdded >= frame) return false;
            due.push_back(std::move(l));
            return true;
        });
        // The token is checked just before each call, so an owner that dies during an earlier
        // listener is skipped as well.
        for (auto& listener : due)
            if (!listener.ownerLife || listener.ownerLife->alive) listener.call();
    }
    // Completions do not depend on ready_. One queued by a listener above carries this frame's
    // number and stays for a later frame. Due entries are moved out before any is called, since a
    // callback may call Notify and grow completions_, which would invalidate the iterator.
    std::vector<Pending> due;
    for (auto it = completions_.begin(); it != completions_.end();) {
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = completions_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& pending : due)
        pending.call();
}

void PublisherService::Record(Publisher::Notification notification) {
    std::string line = "Publisher: " + notification.event;
    // Level 12 of a regular start logs as "Publisher: level_started (regular, 12)"; "initialize"
    // has no level to show.
    if (notification.event != "initialize")
        line += std::string(" (") + Publisher::LevelTypeName(notification.levelType) + ", " +
                std::to_string(notification.level) + ")";
    Log::Info(line);
    if (!recordPath_.empty()) {
        nlohmann::json json = {
            {"event", notification.event},   {"levelType", Publisher::LevelTypeName(notification.levelType)},
            {"level", notification.level},   {"hasCallback", notification.hasCallback},
            {"custom", notification.custom}, {"frame", notification.frame}};
        // Append mode keeps the lines of earlier runs. A stream failure is only logged, and the
        // entry still joins the list below.
        std::ofstream out(recordPath_, std::ios::app);
        out << json.dump() << '\n';
        if (!out) Log::Error("Publisher: cannot append to " + recordPath_.string());
    }
    notifications_.push_back(std::move(notification));
}

namespace Publisher {

namespace {
PublisherService& Service() {
    // Looked up on each call rather than cached, so the functions follow a change of current
    // runtime.
    return Runtime::Current().Service<PublisherService>();
}
}  // namespace

void AddReadyListener(std::function<void()> listener) {
    Service().AddReadyListener(nullptr, std::move(listener));
}
void AddReadyListener(const Object* owner, std::function<void()> listener) {
    Service().AddReadyListener(owner, std::move(listener));
}
void Initialize() {
    Service().Initialize();
}
bool IsReady() {
    return Service().ready();
}

void LevelStarted(LevelType type, std::int64_t level, std::function<void()> onComplete,
                  const std::string& custom) {
    Service().Notify("level_started", type, level, std::move(onComplete), custom);
}
void LevelCompleted(LevelType type, std::int64_t level, std::function<void()> onComplete,
                    const std::string& custom) {
    Service().Notify("level_completed", type, level, std::move(onComplete), custom);
}
void LevelFailed(LevelType type, std::int64_t level, std::function<void()> onComplete,
                 const std::string& custom) {
    Service().Notify("level_failed", type, level, std::move(onComplete), custom);
}

void SetRecordPath(const std::filesystem::path& path) {
    Service().SetRecordPath(path);
}
const std::vector<Notification>& Notifications() {
    return Service().notifications();
}

const char* LevelTypeName(LevelType type) {
    return type == LevelType::Tutorial ? "tutorial" : "regular";
}

// A file that cannot be opened gives an empty result, as the first getline fails.
std::vector<Notification> ReadRecord(const std::filesystem::path& path) {
    std::vector<Notification> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The last argument turns parse exceptions off: a broken line, such as one cut short,
        // comes back as a discarded value.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) continue;
        // A missing key or a value of the wrong type throws here. The entry is added only after
        // its last field is read, so no half-filled one gets out.
        try {
            Notification n;
            n.event = json.at("event").get<std::string>();
            n.levelType = json.at("levelType").get<std::string>() == "tutorial" ? LevelType::Tutorial
                                                                                : LevelType::Regular;
            n.level = json.at("level").get<std::int64_t>();
            n.hasCallback = json.at("hasCallback").get<bool>();
            n.custom = json.at("custom").get<std::string>();
            n.frame = json.at("frame").get<std::int64_t>();
            out.push_back(std::move(n));
        } catch (const nlohmann::json::exception&) {
            continue;
        }
    }
    return out;
}

}  // namespace Publisher
}  // namespace engine
