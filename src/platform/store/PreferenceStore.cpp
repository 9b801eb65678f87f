#include "platform/store/PreferenceStore.h"

#include <bit>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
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
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.native() + suffix);
}

// Renames the file (and the journal files SQLite keeps beside it, which belong to it) to a free name
// beside it. Returns the new name, or an empty path with `error` set.
fs::path MoveAside(const fs::path& path, std::string& error) {
    std::error_code ec;
    std::string base = path.native() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-journal"), ec); ++n)
        aside = base + "-" + std::to_string(n);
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
        if (paused) Commit();
    });
    quittingToken_ = runtime.applicationQuitting.Subscribe([this] { Commit(); });
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() {
    if (runtime_) {
        runtime_->applicationPaused.Unsubscribe(pausedToken_);
        runtime_->applicationQuitting.Unsubscribe(quittingToken_);
    }
    Commit();
}

bool PreferenceStore::Open(const fs::path& path) {
    Commit();
    Reset();
    chosen_ = true;
    if (path.empty()) {
        Log::Error("Preferences: no store file given; using a memory-only store, nothing will be saved");
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Error("Preferences: cannot create the folder of " + path.string() + " (" + ec.message() +
                   "); using a memory-only store, nothing will be saved");
        return false;
    }
    auto opened = PreferenceFile::Open(path);
    if (opened.status == PreferenceFile::OpenStatus::NotAStore) {
        std::string error;
        fs::path aside = MoveAside(path, error);
        if (aside.empty()) {
            Log::Error("Preferences: " + path.string() + " cannot be read as a preference store (" +
                       opened.reason + ") and cannot be moved aside (" + error +
                       "); it is left untouched and a memory-only store is used, nothing will be saved");
            return false;
        }
        Log::Error("Preferences: " + path.string() + " cannot be read as a preference store (" +
                   opened.reason + "); moved it to " + aside.string() + " and starting with defaults");
        opened = PreferenceFile::Open(path);
    }
    if (opened.status != PreferenceFile::OpenStatus::Opened) {
        Log::Error("Preferences: cannot open " + path.string() + " (" + opened.reason +
                   "); using a memory-only store, nothing will be saved");
        return false;
    }
    file_ = std::move(opened.file);
    path_ = path;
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
    return true;
}

void PreferenceStore::OpenInMemory() {
    Commit();
    Reset();
    chosen_ = true;
}

void PreferenceStore::Reset() {
    values_.clear();
    changed_.clear();
    clearAll_ = false;
    file_.reset();
    path_.clear();
}

void PreferenceStore::NoteUse() {
    if (chosen_ || warnedUnopened_) return;
    warnedUnopened_ = true;
    Log::Error("Preferences: no store file was opened; using a memory-only store, nothing will be saved");
}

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
    if (values_.erase(key) > 0) changed_.insert(key);
}

void PreferenceStore::DeleteAll() {
    NoteUse();
    values_.clear();
    changed_.clear();
    clearAll_ = true;
}

bool PreferenceStore::Save() {
    NoteUse();
    return Commit();
}

bool PreferenceStore::Commit() {
    if (!file_) return false;
    if (changed_.empty() && !clearAll_) return true;
    std::vector<Entry> written;
    std::vector<std::string> removed;
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        if (it == values_.end())
            removed.push_back(key);
        else
            written.push_back(ToEntry(key, it->second));
    }
    std::string error;
    if (!file_->Commit(clearAll_, written, removed, error)) {
        Log::Error("Preferences: cannot save " + path_.string() + " (" + error +
                   "); the changes stay unsaved");
        return false;
    }
    changed_.clear();
    clearAll_ = false;
    return true;
}

Entry PreferenceStore::ToEntry(const std::string& key, const Value& value) {
    static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(ValueType::Float), Value>, float>);
    static_assert(
        std::is_same_v<std::variant_alternative_t<std::size_t(ValueType::String), Value>, std::string>);
    Entry entry;
    entry.key = key;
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
    for (const auto& [key, value] : values_)
        entries.push_back(ToEntry(key, value));
    return entries;
}

}  // namespace engine
