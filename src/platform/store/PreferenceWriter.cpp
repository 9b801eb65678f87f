#include "platform/store/PreferenceWriter.h"

#include <set>
#include <system_error>
#include <utility>

#include "platform/store/sqlite/PreferenceFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Preferences::Entry;

std::string Identity(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    if (ec) canonical = fs::absolute(path, ec).lexically_normal();
    return canonical.native();
}

// Every writer of the process by its file, so that another store or a reader of the same file can
// wait for what was handed over. Writers never take this lock on their threads.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::multimap<std::string, PreferenceWriter*>& Registry() {
    static std::multimap<std::string, PreferenceWriter*> writers;
    return writers;
}

// The batches applied in order, as one: a clearing batch drops what came before it.
PreferenceWriter::Batch Merged(std::vector<PreferenceWriter::Batch>& batches) {
    if (batches.size() == 1) return std::move(batches.front());
    PreferenceWriter::Batch merged;
    std::map<std::string, std::optional<Entry>, std::less<>> rows;  // nullopt: removed
    for (PreferenceWriter::Batch& batch : batches) {
        if (batch.clearAll) {
            merged.clearAll = true;
            rows.clear();
        }
        for (Entry& entry : batch.written) {
            std::string key = entry.key;
            rows.insert_or_assign(std::move(key), std::move(entry));
        }
        for (std::string& key : batch.removed)
            rows.insert_or_assign(std::move(key), std::nullopt);
    }
    for (auto& [key, row] : rows) {
        if (row)
            merged.written.push_back(std::move(*row));
        else
            merged.removed.push_back(key);
    }
    return merged;
}

}  // namespace

PreferenceWriter::PreferenceWriter(std::unique_ptr<PreferenceFile> file)
    : path_(file->path()), identity_(Identity(path_)), file_(std::move(file)) {
    thread_ = std::thread([this] { Run(); });
    std::lock_guard registry(RegistryMutex());
    Registry().emplace(identity_, this);
}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::lock_guard registry(RegistryMutex());
    auto [first, last] = Registry().equal_range(identity_);
    for (auto it = first; it != last; ++it)
        if (it->second == this) {
            Registry().erase(it);
            break;
        }
}

PreferenceWriter::Keys PreferenceWriter::KeysOf(const std::vector<Batch>& batches) {
    Keys keys;
    for (const Batch& batch : batches) {
        if (batch.clearAll) ++keys.clears;
        for (const Entry& entry : batch.written)
            keys.names.push_back(entry.key);
        keys.names.insert(keys.names.end(), batch.removed.begin(), batch.removed.end());
    }
    return keys;
}

void PreferenceWriter::Hold(const Keys& keys) {
    unsavedClears_ += keys.clears;
    for (const std::string& key : keys.names)
        ++unsavedKeys_[key];
}

void PreferenceWriter::Release(const Keys& keys) {
    unsavedClears_ -= keys.clears;
    for (const std::string& key : keys.names) {
        auto it = unsavedKeys_.find(key);
        if (it != unsavedKeys_.end() && --it->second == 0) unsavedKeys_.erase(it);
    }
}

void PreferenceWriter::Submit(Batch batch) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
        Hold(KeysOf({queue_.back()}));
    }
    wake_.notify_one();
}

bool PreferenceWriter::Settled() const {
    return !busy_ && (queue_.empty() || failure_);
}

void PreferenceWriter::Wait() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return Settled(); });
}

std::optional<PreferenceWriter::Failure> PreferenceWriter::TakeFailure() {
    std::lock_guard lock(mutex_);
    if (!failure_) return std::nullopt;
    // What queued up behind the failed commit goes back too: committed now, it would land before the
    // batches it followed.
    Keys queued = KeysOf(queue_);
    Release(failed_);
    Release(queued);
    queue_.clear();
    std::set<std::string, std::less<>> names(failed_.names.begin(), failed_.names.end());
    names.insert(queued.names.begin(), queued.names.end());
    Failure failure{{names.begin(), names.end()}, failed_.clears + queued.clears > 0, std::move(*failure_)};
    failure_.reset();
    failed_ = {};
    return failure;
}

bool PreferenceWriter::VisitUnsaved(const std::function<void(const std::string&)>& visit) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : unsavedKeys_)
        visit(entry.first);
    return unsavedClears_ > 0;
}

void PreferenceWriter::WaitForWritersOf(const fs::path& path) {
    std::string identity = Identity(path);
    std::lock_guard registry(RegistryMutex());
    auto [first, last] = Registry().equal_range(identity);
    for (auto it = first; it != last; ++it)
        it->second->Wait();
}

void PreferenceWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !failure_); });
        if (queue_.empty() || failure_) return;  // stopping, with nothing it may commit
        std::vector<Batch> taken;
        if (PreferenceFile::KillSeamArmed()) {
            // Crash tests stop at the N-th commit: one frame per transaction, so that N means the same
            // commit however busy the machine is.
            taken.push_back(std::move(queue_.front()));
            queue_.erase(queue_.begin());
        } else {
            taken = std::move(queue_);
            queue_.clear();
        }
        Keys keys = KeysOf(taken);
        busy_ = true;
        lock.unlock();

        Batch merged = Merged(taken);
        std::string error;
        bool committed = file_->Commit(merged.clearAll, merged.written, merged.removed, error);

        lock.lock();
        busy_ = false;
        if (committed) {
            Release(keys);
        } else {
            // Still unsaved until the owner takes them back.
            failure_ = std::move(error);
            failed_ = std::move(keys);
        }
        settled_.notify_all();
    }
}

}  // namespace engine
