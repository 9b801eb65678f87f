#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/store/Preferences.h"

namespace engine {

class PreferenceWriter;

/// The preference store of one runtime (`runtime.Service<PreferenceStore>()`); the `Preferences`
/// functions act on the current runtime's. Reads and writes go to memory; a commit writes the keys
/// changed since the last one to the store file in one durable transaction (synced to the disk before
/// it counts as done).
///
/// When commits happen: `Save` outside a frame commits at once and returns once the commit is durable.
/// `Save` inside a frame commits at the end of that frame, together with every later write of the frame,
/// so that one operation's writes (a purchase: the money, then the item) are durable together or not at
/// all. Other writes are committed at the end of the first frame that finds them `kPendingSeconds` old,
/// and when the application pauses or quits and the store is destroyed.
///
/// Commits at the end of a frame are handed to the store's writer thread, and the frame goes on without
/// waiting for the disk; they reach the file in the order of the frames, never a later one without an
/// earlier. The calls that promise durability wait for the writer: `Save` outside a frame, a pause, the
/// quit, `Open`, `OpenInMemory` and the destructor; so do `Open` and `Inspect` of a file another store of
/// this process writes. A failed commit is logged on this thread at the end of a frame or in the call
/// that waited; its changes (and those handed over after it) stay unsaved and go with the next commit.
/// Main thread only.
///
/// An opened file is locked for as long as the store uses it: another process (a second game) cannot
/// open it.
class PreferenceStore final : public RuntimeService {
public:
    /// Real seconds an unsaved write may wait for a commit of its own.
    static constexpr double kPendingSeconds = 0.5;

    explicit PreferenceStore(Runtime& runtime);
    /// A store that belongs to no runtime (used when none exists).
    PreferenceStore();
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Saves what is pending to the current file, then replaces the contents with those of `path`
    /// (created with its folders when absent). A file that cannot be read as a store is moved aside
    /// beside itself (never deleted), an error naming both paths is logged and the store starts empty.
    /// A row of the wrong type is kept as text under "<key>_unreadable" (one error line names both).
    /// Returns false, logging an error, when no file could be used (no permission, read-only, locked
    /// by another store, a folder in its place): the file is left as it is, `problem()` says why and
    /// the store is memory-only.
    bool Open(const std::filesystem::path& path);
    /// Why the last `Open` failed; empty after a successful one.
    const std::string& problem() const { return problem_; }

    /// What `path` holds, read without creating, changing or locking any file (inspection tools).
    /// `problems` lists what is wrong: a file that is not a store, cannot be read, or has rows that
    /// cannot be read; the readable entries are returned all the same, sorted by key.
    static std::vector<Preferences::Entry> Inspect(const std::filesystem::path& path,
                                                   std::vector<std::string>& problems);
    /// Saves what is pending to the current file, then becomes an empty memory-only store on purpose
    /// (tests, tools): nothing is written anywhere and no error is logged.
    void OpenInMemory();
    /// Whether a store file backs this store.
    bool persistent() const { return writer_ != nullptr; }
    /// The backing file; empty for a memory-only store.
    const std::filesystem::path& path() const { return path_; }

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Commits every unsaved change: at once outside a frame, at the frame's end inside one (see the
    /// class comment; true is then returned for a store with a file). Returns true once they are
    /// durable on disk; false for a memory-only store, or (logging an error) when the commit failed,
    /// in which case the changes stay pending.
    bool Save();
    /// Keys written or deleted that are not durable yet: not committed, or being committed (a
    /// `DeleteAll` counts as one).
    std::size_t unsavedCount() const;
    std::vector<Preferences::Entry> AllEntries();

private:
    using Value = std::variant<std::int32_t, float, std::string>;  // index = Preferences::ValueType

    static Preferences::Entry ToEntry(const std::string& key, const Value& value);
    bool HasPending() const { return !changed_.empty() || clearAll_; }
    void HandOver();
    bool TakeBackFailure();
    bool CommitAndWait();
    void EndFrame();
    bool InFrame() const;
    bool Lock(const std::filesystem::path& path);
    void Unlock();
    void Reset();
    void NoteUse();
    template <class T>
    void Write(const std::string& key, T value);
    template <class T>
    const T* Find(const std::string& key);

    Runtime* runtime_ = nullptr;
    Event<bool>::Token pausedToken_ = 0;
    Event<>::Token quittingToken_ = 0;
    int frameHook_ = 0;
    std::int64_t endedFrame_ = 0;  // the last frame whose end this store saw
    bool flushAsked_ = false;
    double pendingSince_ = 0;  // runtime real time of the oldest unsaved write
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;
    bool clearAll_ = false;
    std::unique_ptr<PreferenceWriter> writer_;
    std::filesystem::path path_;
    std::filesystem::path lockPath_;  // empty: holds no lock
    std::string problem_;
    bool chosen_ = false;  // Open or OpenInMemory was called
    bool warnedUnopened_ = false;
};

}  // namespace engine
