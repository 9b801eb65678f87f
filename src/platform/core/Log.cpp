/*
 * Sends each log line to a shared list of sinks, or to stderr while that list is empty. A mutex
 * guards the list, and each write works on a copy of it. LogCapture is one such sink, installed by
 * its constructor and removed by its destructor.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

// A function-local static is built on first use, so logging also works from another file's static
// initialisers.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

int& NextSinkId() {
    static int next = 1;
    return next;
}

// Content is read on a worker at start-up while the main thread may add or remove a sink.
std::mutex& SinksMutex() {
    static std::mutex mutex;
    return mutex;
}

void Write(LogLevel level, std::string_view line) {
    std::vector<SinkEntry> snapshot;
    {
        std::lock_guard lock(SinksMutex());
        snapshot = Sinks();
    }
    if (snapshot.empty()) {
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
        return;
    }
    // Sinks run outside the lock: a sink may remove itself while it runs.
    for (auto& entry : snapshot)
        entry.sink(level, line);
}

}  // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(SinksMutex());
    // Ids keep counting up and are not handed out again after a removal, so removing an old id
    // leaves newer sinks alone.
    int id = NextSinkId()++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(SinksMutex());
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture has to stay at one address until its destructor
    // removes the sink.
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view line) {
        lines.emplace_back(line);
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    lines.clear();
    errors.clear();
}

}  // namespace engine
