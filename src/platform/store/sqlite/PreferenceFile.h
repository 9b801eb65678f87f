#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Preferences.h"

namespace engine {

/// One preference store file on disk (an SQLite database). Private to the store: only
/// PreferenceStore and its writer use it. One thread at a time: the store opens it, then its writer
/// thread commits to it.
class PreferenceFile {
public:
    enum class OpenStatus {
        Opened,
        /// The file exists but is not a store we can read (corrupt, not a database, another schema,
        /// unreadable). It is left untouched; the caller decides what to do with it.
        NotAStore,
        /// The store could not be opened for a reason that says nothing about the file's contents
        /// (no permission, read-only, locked by another process, a folder in its place, no space). It
        /// is left untouched.
        Unavailable,
    };
    /// A row that breaks the schema's rules (a value of another type, an integer past 32 bits): its
    /// value as text, so that it can be kept rather than lost.
    struct Unreadable {
        std::string key;
        std::string type;
        std::string value;
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Unavailable;
        std::string reason;
        std::unique_ptr<PreferenceFile> file;
        std::vector<Preferences::Entry> entries;  // sorted by key
        std::vector<Unreadable> unreadable;       // sorted by key
    };

    /// Why `path` (or its folder, where the journal goes) cannot be used for reading and writing as
    /// it is: a folder or special file in its place, no permission, a read-only folder; "" when it can.
    static std::string Inaccessible(const std::filesystem::path& path);

    /// Opens `path`, creating an empty store when the file is absent or empty, and reads every entry.
    static OpenResult Open(const std::filesystem::path& path);
    /// Reads every entry of an existing store without creating, changing or locking any file;
    /// `file` stays null.
    static OpenResult Read(const std::filesystem::path& path);

    ~PreferenceFile();
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    /// In one durable transaction: removes every row first when `clearAll`, then writes `written` and
    /// removes `removed`. On failure nothing changes, false is returned and `error` says why.
    bool Commit(bool clearAll, const std::vector<Preferences::Entry>& written,
                const std::vector<std::string>& removed, std::string& error);

    const std::filesystem::path& path() const { return path_; }
    /// Whether crash tests asked to be killed at a step of some commit (ARCHER_STORE_KILL_AT).
    static bool KillSeamArmed();

private:
    struct Connection;
    PreferenceFile(std::filesystem::path path, std::unique_ptr<Connection> connection);

    std::filesystem::path path_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace engine
