#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/Preferences.h"

namespace engine {

class PreferenceFile;

/// The commits of one store file, made on a thread of its own so that the thread handing them over
/// never waits for the disk. Private to the store: only PreferenceStore uses it.
///
/// Batches are committed in the order they are handed over, each in one durable transaction; batches
/// that wait while a commit runs go into the next transaction together (each stays whole: a
/// transaction is all or nothing). After a failed commit nothing more is committed until the owner
/// has taken the failure back, so the file always holds the batches up to some point, never a later
/// one without an earlier. One owner thread calls everything but `WaitForWritersOf`.
class PreferenceWriter {
public:
    struct Batch {
        bool clearAll = false;  // every row goes first
        std::vector<Preferences::Entry> written;
        std::vector<std::string> removed;
    };
    /// What did not reach the file, from the failed commit on: the keys (their values are the
    /// owner's to write again), whether a batch cleared the file, and why the commit failed.
    struct Failure {
        std::vector<std::string> keys;
        bool clearAll = false;
        std::string error;
    };

    /// Takes the file over; the thread starts at once. Throws std::system_error when it cannot.
    explicit PreferenceWriter(std::unique_ptr<PreferenceFile> file);
    /// Commits what was handed over (unless a failure stops it), then stops the thread.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Queues `batch` for committing and returns at once.
    void Submit(Batch batch);
    /// Blocks until every batch handed over is durable, or a commit has failed.
    void Wait();
    /// The failure since the last call, if any; commits go on with the next batch handed over.
    std::optional<Failure> TakeFailure();
    /// Calls `visit` for each key handed over and not yet durable (failed ones included until taken
    /// back); returns whether a batch that clears the file is among them.
    bool VisitUnsaved(const std::function<void(const std::string&)>& visit) const;

    /// Blocks until every writer of this process whose file is `path` has committed what it was handed
    /// (or failed), so that the file can be read as its owners last saved it. Any thread.
    static void WaitForWritersOf(const std::filesystem::path& path);

private:
    // The keys of some batches, repeats kept, and how many of them clear the file.
    struct Keys {
        std::vector<std::string> names;
        int clears = 0;
    };
    static Keys KeysOf(const std::vector<Batch>& batches);
    void Run();
    // With mutex_ held:
    bool Settled() const;
    void Hold(const Keys& keys);
    void Release(const Keys& keys);

    std::filesystem::path path_;
    std::string identity_;  // the file's normalised path, for WaitForWritersOf
    std::unique_ptr<PreferenceFile> file_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the thread: work or stop
    std::condition_variable settled_;  // waiters: a commit finished
    std::vector<Batch> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<std::string> failure_;  // why the last commit failed; set: nothing is committed
    Keys failed_;                         // what that commit held
    std::map<std::string, int, std::less<>> unsavedKeys_;  // key -> batches holding it, not durable
    int unsavedClears_ = 0;
    std::thread thread_;
};

}  // namespace engine
