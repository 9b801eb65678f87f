/*
 * Keeps a game's preferences in an in-memory map and sends changes to a store file through a
 * writer thread. Setters and deletes update the map and note the touched key; a commit looks up
 * those keys in the map, so it carries the values held at that moment. A commit is started by the
 * end of a frame, a pause, a quit, a save outside a frame, a reopening or destruction. Failed
 * batches come back as changed keys and go out again with the next commit. The file's lock is
 * taken before the file is opened and released only after the writer is gone.
 */
#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/PreferenceWriter.h"
#include "platform/store/sqlite/PreferenceFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Preferences::Entry;
using Preferences::ValueType;

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 16 characters plus the terminator for a four-digit year, and has no colon or
    // space to trouble a file name.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

// Appends to the whole name instead of replacing the extension: "save.db" with "-wal" gives
// "save.db-wal".
fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.native() + suffix);
}

// Renames the file (and the journal files SQLite keeps beside it, which belong to it) to a free name
// beside it. Returns the new name, or an empty path with `error` set.
fs::path MoveAside(const fs::path& path, std::string& error) {
    std::error_code ec;
    std::string base = path.native() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    // The first candidate has no number, the next ones end in "-2", "-3" and so on. A leftover
    // "-journal" also rules a name out, because a rename would replace it.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-journal"), ec); ++n)
        aside = base + "-" + std::to_string(n);
    // The main file goes first: if this fails, the sidecars have not been touched and still match
    // it.
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kSidecars) {
        fs::path sidecar = WithSuffix(path, suffix);
        if (fs::exists(sidecar, ec)) fs::rename(sidecar, WithSuffix(aside, suffix), ec);
    }
    return aside;
}

// POSIX record locks belong to the process (another process, a second game, is refused; this one
// may open its own save twice) and vanish when any of its descriptors of the file closes, so each lock
// file is opened once per process and counted.
struct ProcessLock {
    // Record locks do not pass to a forked child, though the child inherits a copy of this table.
    // Comparing the owner with getpid() keeps it from taking the parent's lock for its own.
    pid_t owner = 0;
    int fd = -1;
    int users = 0;
};
std::map<std::string, ProcessLock>& ProcessLocks() {
    static std::map<std::string, ProcessLock> locks;
    return locks;
}

bool SameValue(std::int32_t a, std::int32_t b) {
    return a == b;
}
bool SameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameValue(const std::string& a, const std::string& b) {
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore(Runtime& runtime) : runtime_(&runtime) {
    pausedToken_ = runtime.applicationPaused.Subscribe([this](bool paused) {
        if (paused) CommitAndWait();
    });
    quittingToken_ = runtime.applicationQuitting.Subscribe([this] { CommitAndWait(); });
    // Starting from the current count means the store counts as outside a frame until the counter
    // moves on, so a save made right after construction commits at once.
    endedFrame_ = runtime.clock().frameCount;
    frameHook_ = runtime.AddHook(FrameStage::EndOfFrame, [this] { EndFrame(); });
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() {
    // The callbacks capture `this`, so they are removed before anything is torn down.
    if (runtime_) {
        runtime_->applicationPaused.Unsubscribe(pausedToken_);
        runtime_->applicationQuitting.Unsubscribe(quittingToken_);
        runtime_->RemoveHook(frameHook_);
    }
    CommitAndWait();
    // The lock is held until the writer has stopped.
    writer_.reset();
    Unlock();
}

// With endedFrame_ at 41 and the counter at 42 a frame is running; EndFrame then sets 42, and the
// store is outside a frame until the counter reaches 43. After the quit this is false, so a save
// no longer waits for a frame end that may not come.
bool PreferenceStore::InFrame() const {
    return runtime_ && !runtime_->hasQuit() && runtime_->clock().frameCount > endedFrame_;
}

void PreferenceStore::EndFrame() {
    endedFrame_ = runtime_->clock().frameCount;
    // A failed commit is tried again one wait later rather than every frame.
    if (!TakeBackFailure()) pendingSince_ = runtime_->clock().realtime;
    // A write pending since 10.0 is not due at 10.4 but is at 10.5. After a failure the wait has
    // just restarted, so only an explicit save request commits in this same frame.
    bool due = HasPending() && runtime_->clock().realtime - pendingSince_ >= kPendingSeconds;
    if (!flushAsked_ && !due) return;
    flushAsked_ = false;
    HandOver();
}

bool PreferenceStore::Lock(const fs::path& path) {
    fs::path lockPath = WithSuffix(path, ".lock");
    // A new path gets an entry with no users, which counts as not held; a failed attempt leaves it
    // that way and the next one starts afresh.
    ProcessLock& lock = ProcessLocks()[lockPath.native()];
    if (lock.owner == getpid() && lock.users > 0) {
        ++lock.users;
        lockPath_ = lockPath;
        return true;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = "cannot make its lock file " + lockPath.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    // The zeroed start and length mean the lock covers the file from its beginning to its end,
    // however long it grows.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) != 0) {
        // Saved first because close() may overwrite errno.
        int error = errno;
        close(fd);
        // POSIX allows either code for a lock held by another process.
        problem_ = error == EAGAIN || error == EACCES
                       ? "another running game is using it"
                       : "cannot lock it (" + std::string(std::strerror(error)) + ")";
        return false;
    }
    lock = {getpid(), fd, 1};
    lockPath_ = lockPath;
    return true;
}

// Safe to repeat, since the path is cleared on the first call. With two stores on one file, the
// first call takes the count from 2 to 1 and keeps the descriptor; the second reaches 0 and closes
// it, which drops the lock.
void PreferenceStore::Unlock() {
    if (lockPath_.empty()) return;
    auto it = ProcessLocks().find(lockPath_.native());
    lockPath_.clear();
    if (it == ProcessLocks().end() || it->second.owner != getpid() || --it->second.users > 0) return;
    close(it->second.fd);
    ProcessLocks().erase(it);
}

bool PreferenceStore::Open(const fs::path& path) {
    // Must come before Reset, which discards unsaved changes.
    CommitAndWait();
    Reset();
    problem_.clear();
    // Set even if opening fails, so later use does not add the "no store file was opened" error to
    // the one logged here.
    chosen_ = true;
    // Takes the text by value, so it can be called with problem_ itself. Reset also gives back a
    // lock already taken and leaves the store memory-only.
    auto refuse = [&](std::string problem) {
        problem_ = std::move(problem);
        Log::Error("Preferences: cannot use " + path.string() + ": " + problem_ +
                   "; it is left as it is and nothing will be saved");
        Reset();
        return false;
    };
    if (path.empty()) return refuse("no store file given");
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) return refuse("cannot create its folder (" + ec.message() + ")");
    // Looked at before the lock, whose file would otherwise be the first to meet a permission problem.
    if (std::string problem = PreferenceFile::Inaccessible(path); !problem.empty()) return refuse(problem);
    if (!Lock(path)) return refuse(problem_);
    // Another store of this process may still be committing to the file.
    PreferenceWriter::WaitForWritersOf(path);
    auto opened = PreferenceFile::Open(path);
    // Only a file recognised as not being a store is moved. Any other failure falls through to the
    // refusal below, with the file left in place.
    if (opened.status == PreferenceFile::OpenStatus::NotAStore) {
        std::string error;
        fs::path aside = MoveAside(path, error);
        if (aside.empty())
            return refuse("it cannot be read as a preference store (" + opened.reason +
                          ") and cannot be moved aside (" + error + ")");
        Log::Error("Preferences: " + path.string() + " cannot be read as a preference store (" +
                   opened.reason + "); moved it to " + aside.string() + " and starting with defaults");
        opened = PreferenceFile::Open(path);
    }
    if (opened.status != PreferenceFile::OpenStatus::Opened) return refuse(opened.reason);
    try {
        writer_ = std::make_unique<PreferenceWriter>(std::move(opened.file));
    } catch (const std::system_error& error) {
        return refuse(std::string("cannot start its writer thread (") + error.what() + ")");
    }
    path_ = path;
    // Loaded values go straight into the map and not through Write, so they do not count as
    // changes to be saved.
    for (Entry& entry : opened.entries) {
        switch (entry.type) {
            case ValueType::Int:
                values_.emplace(std::move(entry.key), entry.intValue);
                break;
            case ValueType::Float:
                values_.emplace(std::move(entry.key), entry.floatValue);
                break;
            case ValueType::String:
                values_.emplace(std::move(entry.key), std::move(entry.stringValue));
                break;
        }
    }
    // The owner reads its default and later writes over the row; the value it held is kept aside.
    for (const PreferenceFile::Unreadable& row : opened.unreadable) {
        std::string side = row.key + "_unreadable";
        // For a key "gold" this tries "gold_unreadable", then "gold_unreadable2", and so on. It
        // stops at a name that is free or already holds the same text, so opening the file again
        // does not pile up copies.
        for (int n = 2; values_.contains(side) && GetString(side) != row.value; ++n)
            side = row.key + "_unreadable" + std::to_string(n);
        Log::Error("Preferences: the entry \"" + Preferences::Escaped(row.key) + "\" of " + path.string() +
                   " holds a value its type '" + Preferences::Escaped(row.type) + "' cannot have: '" +
                   Preferences::Escaped(row.value) + "'; it is kept under \"" + Preferences::Escaped(side) +
                   "\"");
        Write(side, row.value);
    }
    return true;
}

std::vector<Entry> PreferenceStore::Inspect(const fs::path& path, std::vector<std::string>& problems) {
    // Lets commits already handed over by a store of this process reach the file before it is
    // read.
    PreferenceWriter::WaitForWritersOf(path);
    auto read = PreferenceFile::Read(path);
    if (read.status == PreferenceFile::OpenStatus::NotAStore)
        problems.push_back(path.string() + " is not a preference store (" + read.reason + ")");
    else if (read.status == PreferenceFile::OpenStatus::Unavailable)
        problems.push_back(path.string() + " cannot be read (" + read.reason + ")");
    for (const PreferenceFile::Unreadable& row : read.unreadable)
        problems.push_back("the entry \"" + Preferences::Escaped(row.key) + "\" holds a value its type '" +
                           Preferences::Escaped(row.type) + "' cannot have: '" +
                           Preferences::Escaped(row.value) + "'");
    // The explicit move is needed: a member of a local object would otherwise be copied on return.
    return std::move(read.entries);
}

void PreferenceStore::OpenInMemory() {
    CommitAndWait();
    Reset();
    problem_.clear();
    chosen_ = true;
}

// Drops unsaved changes without committing them, so callers that want them saved call
// CommitAndWait first. The writer goes before the lock, or another process could open the file
// while it is still being written.
void PreferenceStore::Reset() {
    values_.clear();
    changed_.clear();
    clearAll_ = false;
    flushAsked_ = false;
    writer_.reset();
    path_.clear();
    Unlock();
}

void PreferenceStore::NoteUse() {
    if (chosen_ || warnedUnopened_) return;
    warnedUnopened_ = true;
    Log::Error("Preferences: no store file was opened; using a memory-only store, nothing will be saved");
}

// Returns null both for a missing key and for a value of another type, so getters give their
// default instead of converting. The pointer refers into the map and lasts only until the entry is
// erased.
template <class T>
const T* PreferenceStore::Find(const std::string& key) {
    NoteUse();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T>
void PreferenceStore::Write(const std::string& key, T value) {
    NoteUse();
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
    } else {
        // Rewriting the same value is common (owners write on every change notice) and costs no save.
        if (const T* current = std::get_if<T>(&it->second); current && SameValue(*current, value)) return;
        it->second = std::move(value);
    }
    // Checked before the key is inserted, as HasPending would be true afterwards. Writes at 3.0
    // and 3.2 leave the time at 3.0, the age of the oldest one.
    if (!HasPending() && runtime_) pendingSince_ = runtime_->clock().realtime;
    changed_.insert(key);
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) {
    const std::int32_t* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : defaultValue;
}

// True for a value of any type, so GetInt can still return its default for a key that exists.
bool PreferenceStore::HasKey(const std::string& key) {
    NoteUse();
    return values_.contains(key);
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    Write(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Write(key, value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    NoteUse();
    if (values_.erase(key) == 0) return;
    if (!HasPending() && runtime_) pendingSince_ = runtime_->clock().realtime;
    // The key is now in changed_ but not in the map, which is how HandOver recognises a removal.
    changed_.insert(key);
}

void PreferenceStore::DeleteAll() {
    NoteUse();
    if (!HasPending() && runtime_) pendingSince_ = runtime_->clock().realtime;
    values_.clear();
    // The clearing covers the earlier changes. Keys written after it are collected anew and travel
    // in the same batch as the clear flag.
    changed_.clear();
    clearAll_ = true;
}

bool PreferenceStore::Save() {
    NoteUse();
    if (InFrame()) {
        flushAsked_ = true;
        // The commit has not happened yet, so this only tells whether there is a file to commit
        // to.
        return writer_ != nullptr;
    }
    return CommitAndWait();
}

std::size_t PreferenceStore::unsavedCount() const {
    std::size_t count = changed_.size();
    bool clearing = clearAll_;
    // A key that is changed again while its earlier value is being committed counts once: {a, b}
    // here and {b, c} in the writer give 3. The visit stands left of the || so that it runs even
    // when a clearing is already pending here.
    if (writer_)
        clearing = writer_->VisitUnsaved([&](const std::string& key) {
            if (!changed_.contains(key)) ++count;
        }) || clearing;
    return count + (clearing ? 1 : 0);
}

void PreferenceStore::HandOver() {
    if (!writer_ || !HasPending()) return;
    PreferenceWriter::Batch batch;
    batch.clearAll = clearAll_;
    // Several writes to one key since the last commit become a single row with the latest value.
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        if (it == values_.end())
            batch.removed.push_back(key);
        else
            batch.written.push_back(ToEntry(key, it->second));
    }
    changed_.clear();
    clearAll_ = false;
    writer_->Submit(std::move(batch));
}

// What a failed commit held is unsaved again; the values to write are the ones held now.
bool PreferenceStore::TakeBackFailure() {
    if (!writer_) return true;
    std::optional<PreferenceWriter::Failure> failure = writer_->TakeFailure();
    if (!failure) return true;
    if (failure->clearAll) {
        // The file still holds rows the clearing was to remove: clear it again, and write all there is.
        clearAll_ = true;
        for (const auto& entry : values_)
            changed_.insert(entry.first);
    }
    // A key deleted since the failed commit is no longer in the map, so it goes out next time as a
    // removal.
    changed_.insert(failure->keys.begin(), failure->keys.end());
    Log::Error("Preferences: cannot save " + path_.string() + " (" + failure->error +
               "); the changes stay unsaved");
    return false;
}

bool PreferenceStore::CommitAndWait() {
    if (!writer_) return false;
    TakeBackFailure();  // an earlier failure's changes go with this commit
    HandOver();
    // Also waits for batches from earlier frames, even when nothing new was handed over. The
    // result then reflects whether a failure was left to take back.
    writer_->Wait();
    return TakeBackFailure();
}

Entry PreferenceStore::ToEntry(const std::string& key, const Value& value) {
    static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(ValueType::Float), Value>, float>);
    static_assert(
        std::is_same_v<std::variant_alternative_t<std::size_t(ValueType::String), Value>, std::string>);
    Entry entry;
    entry.key = key;
    // Relies on the variant's alternatives being in the order of ValueType; the assertions above
    // stop the build if float or string moves.
    entry.type = static_cast<ValueType>(value.index());
    if (auto* i = std::get_if<std::int32_t>(&value)) entry.intValue = *i;
    if (auto* f = std::get_if<float>(&value)) entry.floatValue = *f;
    if (auto* s = std::get_if<std::string>(&value)) entry.stringValue = *s;
    return entry;
}

std::vector<Entry> PreferenceStore::AllEntries() {
    NoteUse();
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    // The map is ordered, so entries come out sorted by key, unsaved changes included.
    for (const auto& [key, value] : values_)
        entries.push_back(ToEntry(key, value));
    return entries;
}

}  // namespace engine
