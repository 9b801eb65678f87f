#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "content/driver/DriverCommand.h"
#include "content/driver/GameInput.h"
#include "content/driver/GameState.h"
#include "platform/host/HeadlessHost.h"

namespace content {

/// Runs driver commands (see DriverCommand) against a headless game, one per line, answering each on
/// `out`: "ok", a JSON line for `state`, or "error: ..." for a command that cannot be understood or
/// carried out; the script goes on after an error. Runs on the host's runtime.
class Driver {
public:
    Driver(engine::HeadlessHost& host, std::ostream& out);
    ~Driver();

    /// Carries out one line. False once the script should end (`quit`).
    bool Execute(const std::string& line);
    /// Every line of `in` until its end or `quit`. Returns how many commands failed.
    int Run(std::istream& in);

    GameInput& input() { return input_; }
    const TurnWatch& turns() const { return turns_; }

    /// Whether `condition` (with its name for window and scene) holds now.
    static bool Holds(DriverCommand::Condition condition, const std::string& name);

private:
    bool Screenshot(const std::string& file, std::string& error);

    engine::HeadlessHost& host_;
    std::ostream& out_;
    GameInput input_;
    TurnWatch turns_;
    struct Pictures;
    std::unique_ptr<Pictures> pictures_;
    int failures_ = 0;
    std::optional<engine::Vector2> held_;  // where the pointer of `down` is, until `up`
};

}  // namespace content
