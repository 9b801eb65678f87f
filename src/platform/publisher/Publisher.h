#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;
class Runtime;

/// The publisher SDK: start-up handshake and level notifications. This build works offline: nothing
/// leaves the device; every notification is logged and appended to a local record. Acts on the
/// current runtime. Main thread only, and every callback comes on the main thread.
namespace Publisher {

enum class LevelType { Tutorial, Regular };

/// Called once, on the frame after `Initialize` (or on the frame after it is added, when the SDK is
/// already ready). A listener with an `owner` is skipped once the owner has been destroyed.
void AddReadyListener(std::function<void()> listener);
void AddReadyListener(const Object* owner, std::function<void()> listener);
/// Starts the SDK. Further calls do nothing.
void Initialize();
bool IsReady();

/// `onComplete`, when given, is called once on the frame after the notification was recorded.
void LevelStarted(LevelType type, std::int64_t level, std::function<void()> onComplete = {},
                  const std::string& custom = "");
void LevelCompleted(LevelType type, std::int64_t level, std::function<void()> onComplete = {},
                    const std::string& custom = "");
void LevelFailed(LevelType type, std::int64_t level, std::function<void()> onComplete = {},
                 const std::string& custom = "");

struct Notification {
    std::string event;  // "initialize", "level_started", "level_completed", "level_failed"
    LevelType levelType = LevelType::Regular;
    std::int64_t level = 0;
    bool hasCallback = false;
    std::string custom;
    std::int64_t frame = 0;

    friend bool operator==(const Notification&, const Notification&) = default;
};

/// Appends every later notification to `path` as one JSON object per line (created when missing).
/// Without a path the record is kept in memory only. Usually a file beside the preferences.
void SetRecordPath(const std::filesystem::path& path);
/// Every notification of this runtime, in order.
const std::vector<Notification>& Notifications();
/// Reads a record file written by SetRecordPath; lines that cannot be read are skipped.
std::vector<Notification> ReadRecord(const std::filesystem::path& path);

const char* LevelTypeName(LevelType type);

}  // namespace Publisher
}  // namespace engine
