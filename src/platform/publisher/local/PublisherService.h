/*
 * Holds the state behind the publisher functions for one runtime. Ready listeners and completion
 * callbacks wait in separate lists, stamped with the frame they arrived on, while the record grows
 * as soon as a notification comes in.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/publisher/Publisher.h"

namespace engine {

// The offline SDK of one runtime: pending callbacks run from a frame hook, never inside the call
// that caused them.
class PublisherService final : public RuntimeService {
public:
    explicit PublisherService(Runtime& runtime);
    ~PublisherService() override;

    void AddReadyListener(const Object* owner, std::function<void()> listener);
    void Initialize();
    bool ready() const { return ready_; }
    void Notify(const char* event, Publisher::LevelType type, std::int64_t level,
                std::function<void()> onComplete, const std::string& custom);
    // Affects later notifications only; entries already in memory are not written out.
    void SetRecordPath(const std::filesystem::path& path) { recordPath_ = path; }
    // The list grows with each notification, so references to its elements may not outlast the
    // next one.
    const std::vector<Publisher::Notification>& notifications() const { return notifications_; }

private:
    void OnFrame();
    void Record(Publisher::Notification notification);

    Runtime& runtime_;
    int hook_ = 0;
    bool initialized_ = false;
    // Set by OnFrame on a frame after Initialize, not by Initialize itself.
    bool ready_ = false;
    std::int64_t initFrame_ = 0;
    struct Listener {
        std::shared_ptr<LifeToken> ownerLife;  // null for a listener without an owner
        std::function<void()> call;
        std::int64_t frameAdded;
    };
    std::vector<Listener> readyListeners_;
    struct Pending {
        std::int64_t frame;
        std::function<void()> call;
    };
    std::vector<Pending> completions_;
    std::vector<Publisher::Notification> notifications_;
    std::filesystem::path recordPath_;
};

}  // namespace engine
