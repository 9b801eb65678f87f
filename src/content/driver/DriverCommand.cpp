/*
 * Turns one line of text into a command, or into a message that says what is wrong with it. Parse
 * splits the line at whitespace, picks a branch by the first word, and there checks the argument
 * count before it reads any argument. Numbers pass through one shared range check. A failure gives
 * back an empty command with the error set, while a blank or comment line gives the same command
 * with the error empty, so callers need both to tell them apart.
 */
#include "content/driver/DriverCommand.h"

#include <cmath>
#include <sstream>

namespace content {
namespace {

// The whole word has to be a number: "1.5" passes, but "1.5s" leaves the "s" unread and fails the
// eof test. The classic locale fixes the point as decimal sign, whatever the global locale says.
bool ReadNumber(const std::string& word, double& out) {
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    out = 0;
    return in >> out && in.eof() && std::isfinite(out);
}

// Writes a bound for an error message. The classic locale adds no digit grouping, so 1000 stays
// "1000".
std::string Text(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

DriverCommand DriverCommand::Parse(const std::string& line, std::string& error) {
    error.clear();
    // Checked here as well as in Driver::Run, because Execute can be called with a line that Run
    // never read.
    if (line.size() > kMaxLineLength) {
        error = "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
        return {};
    }
    // A NUL is not whitespace, so splitting would carry it along inside a name or path.
    if (line.find('\0') != std::string::npos) {
        error = "the line holds a NUL byte";
        return {};
    }
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    DriverCommand c;
    // Extraction with >> yields no empty words, so the first character exists. A '#' starts a
    // comment only at the head of the line; after a command it counts as an argument.
    if (words.empty() || words[0][0] == '#') return c;
    const std::string& verb = words[0];
    std::size_t args = words.size() - 1;
    // Returns a fresh command, so nothing already filled in leaks out of a line that fails
    // halfway.
    auto fail = [&](const std::string& problem) {
        error = problem;
        return DriverCommand{};
    };
    // Must come first in each condition: the && and || chains stop at a wrong count, before an
    // index past the last word is read.
    auto needs = [&](std::size_t count, const char* usage) {
        if (args != count) error = verb + " takes " + usage;
        return args == count;
    };
    // Every number goes through here, so that each command's bound holds (checked before narrowing).
    auto bounded = [&](std::size_t index, float& out, const Bound& bound) {
        double value = 0;
        if (!ReadNumber(words[index], value)) {
            error = verb + ": '" + words[index] + "' is not a number";
            return false;
        }
        // Both ends are allowed unless aboveLowest is set. With a lowest of 0 and that flag, 0 is
        // refused and 0.5 passes.
        if (value < bound.lowest || value > bound.highest || (bound.aboveLowest && value == bound.lowest)) {
            error = verb + ": '" + words[index] + "' must be " + (bound.aboveLowest ? "above " : "from ") +
                    Text(bound.lowest) + " up to " + Text(bound.highest) + " " + bound.unit;
            return false;
        }
        out = static_cast<float>(value);
        return true;
    };
    auto number = [&](std::size_t index, float& out, bool positive) {
        return bounded(index, out, positive ? kTimeout : kSeconds);
    };
    auto position = [&](std::size_t index, float& out) { return bounded(index, out, kPosition); };

    if (verb == "wait") {
        if (!needs(1, "SECONDS") || !number(1, c.seconds, false)) return fail(error);
        c.kind = Kind::Wait;
    } else if (verb == "until") {
        if (args < 2) return fail("until takes CONDITION TIMEOUT");
        const std::string& what = words[1];
        // Both the argument count and the index of the timeout, since the verb is word 0: in
        // "until scene Lobby 5" it is 3, and word 3 is "5".
        std::size_t expected = 2;
        if (what == "window" || what == "scene") {
            c.condition = what == "window" ? Condition::Window : Condition::Scene;
            expected = 3;
            if (args != 3) return fail("until " + what + " takes NAME TIMEOUT");
            c.text = words[2];
        } else if (what == "player-turn") {
            c.condition = Condition::PlayerTurn;
        } else if (what == "duel-over") {
            c.condition = Condition::DuelOver;
        } else {
            return fail("until: unknown condition '" + what +
                        "' (window NAME, scene NAME, player-turn, duel-over)");
        }
        if (args != expected)
            return fail("until " + what + " takes " + (expected == 3 ? "NAME " : "") + "TIMEOUT");
        if (!number(expected, c.seconds, true)) return fail(error);
        c.kind = Kind::Until;
    } else if (verb == "press") {
        if (!needs(1, "PATH")) return fail(error);
        c.text = words[1];
        c.kind = Kind::Press;
    } else if (verb == "tap") {
        if (!needs(2, "X Y") || !position(1, c.from.x) || !position(2, c.from.y)) return fail(error);
        c.kind = Kind::Tap;
    } else if (verb == "drag") {
        // Read from left to right, so the error names the first bad number.
        if (!needs(5, "X0 Y0 X1 Y1 SECONDS") || !position(1, c.from.x) || !position(2, c.from.y) ||
            !position(3, c.to.x) || !position(4, c.to.y) || !bounded(5, c.seconds, kDragSeconds))
            return fail(error);
        c.kind = Kind::Drag;
    } else if (verb == "down") {
        // `down` and `move` put their point in `from`, which is where Driver::Execute reads it.
        if (!needs(2, "X Y") || !position(1, c.from.x) || !position(2, c.from.y)) return fail(error);
        c.kind = Kind::Down;
    } else if (verb == "move") {
        if (args != 2 && args != 3) return fail("move takes X Y [SECONDS]");
        if (!position(1, c.from.x) || !position(2, c.from.y)) return fail(error);
        // Without a third argument the command keeps its default seconds.
        if (args == 3 && !bounded(3, c.seconds, kDragSeconds)) return fail(error);
        c.kind = Kind::Move;
    } else if (verb == "up") {
        if (!needs(0, "no arguments")) return fail(error);
        c.kind = Kind::Up;
    } else if (verb == "state") {
        if (!needs(0, "no arguments")) return fail(error);
        c.kind = Kind::State;
    } else if (verb == "screenshot") {
        // The file name is one word; a name with a space counts as two arguments and is refused.
        if (!needs(1, "FILE")) return fail(error);
        c.text = words[1];
        c.kind = Kind::Screenshot;
    } else if (verb == "quit") {
        if (!needs(0, "no arguments")) return fail(error);
        c.kind = Kind::Quit;
    } else {
        return fail("unknown command '" + verb + "'");
    }
    // Reached by the branches that succeeded, each of which has set `kind` as its last step.
    return c;
}

}  // namespace content
