/*
 * Carries out script lines on a headless game and writes the answers. Run cuts the input into
 * lines and hands each to Execute, which has it parsed and then lets the host run, sends pointer
 * input, describes the game or draws it. The held pointer position links `down`, `move` and `up`;
 * while it is set, the commands that would start another touch are refused. The failure count
 * grows over the whole life of the object, and the drawing objects are kept from one screenshot to
 * the next.
 */
#include "content/driver/Driver.h"

#include <istream>
#include <ostream>

#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "foundation/BasicWindow.h"
#include "foundation/SimpleTypeName.h"
#include "platform/camera/Camera.h"
#include "platform/core/NumberText.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Screen.h"

namespace content {

// Made on the first screenshot: a machine without GL ES can still run every other command.
struct Driver::Pictures {
    // Declared first so that it is destroyed last: members go in reverse order, and the renderers
    // were built with this surface bound.
    std::unique_ptr<engine::OffscreenSurface> surface;
    std::unique_ptr<engine::Renderer> scene;
    std::unique_ptr<engine::UiRenderer> ui;
};

Driver::Driver(engine::HeadlessHost& host, std::ostream& out) : host_(host), out_(out), input_(host) {}

// Defined here because Pictures is complete only in this file, and the unique_ptr needs the full
// type to delete it.
Driver::~Driver() = default;

// Looks at the game as it stands and changes nothing, so `until` can test it again and again. A
// missing player or level counts as "does not hold", not as an error.
bool Driver::Holds(DriverCommand::Condition condition, const std::string& name) {
    switch (condition) {
        case DriverCommand::Condition::Window:
            // typeid on the object gives its dynamic type, so a derived window answers to its own
            // class name and not to that of its base.
            for (BasicWindow* window : engine::FindObjectsOfType<BasicWindow>())
                if (SimpleTypeName(typeid(*window)) == name) return true;
            return false;
        case DriverCommand::Condition::Scene:
            return engine::SceneManager::GetActiveScene().name() == name;
        case DriverCommand::Condition::PlayerTurn: {
            PlayerController* player = PlayerController::i.get();
            return player && player->ControlActivated();
        }
        case DriverCommand::Condition::DuelOver: {
            auto* level = engine::FindObjectOfType<LevelController>();
            return level && (level->PlayerDied() || level->EnemyDied());
        }
    }
    return false;
}

// Draws the scene and the UI over it into an offscreen surface and saves that as a PNG. On failure
// `error` holds the reason and the result is false.
bool Driver::Screenshot(const std::string& file, std::string& error) {
    int width = engine::Screen::width(), height = engine::Screen::height();
    // Tried only once. If no surface can be had, the empty Pictures stays, and each later call
    // goes straight to the error below.
    if (!pictures_) {
        pictures_ = std::make_unique<Pictures>();
        pictures_->surface = engine::OffscreenSurface::Create(width, height);
        if (pictures_->surface) {
            // Bound before the renderers are built, since OpenGL objects need a current context.
            pictures_->surface->Bind();
            pictures_->scene = std::make_unique<engine::Renderer>();
            pictures_->ui = std::make_unique<engine::UiRenderer>();
        }
    }
    if (!pictures_->surface) {
        error = "no OpenGL ES 3 context can be had on this machine for pictures";
        return false;
    }
    pictures_->surface->Bind();
    engine::CameraView view = engine::CameraView::Of(engine::Camera::main());
    // The size comes from the surface, not from the screen: the surface keeps the size it was
    // created with at the first screenshot.
    int w = pictures_->surface->width(), h = pictures_->surface->height();
    if (!pictures_->ui->HidesScene()) pictures_->scene->DrawScene(view, w, h);
    pictures_->ui->Draw(w, h);
    // Read only after the UI is drawn, so the picture holds both layers.
    if (std::string why; !pictures_->scene->ReadPixels(w, h).SavePng(file, why)) {
        error = "cannot write '" + file + "' (" + why + ")";
        return false;
    }
    return true;
}

// A failed command still returns true; only `quit` returns false. Each command that fails adds one
// to the failure count through `answer`.
bool Driver::Execute(const std::string& line) {
    std::string error;
    DriverCommand c = DriverCommand::Parse(line, error);
    // Captures `error` by reference, so the message has to be set before the call, as each branch
    // does.
    auto answer = [&](bool ok) {
        if (ok) {
            out_ << "ok\n";
        } else {
            out_ << "error: " << error << "\n";
            ++failures_;
        }
        out_.flush();
    };
    switch (c.kind) {
        // An empty error means a blank or comment line, which gets no answer at all. With an error
        // set, the line could not be parsed and counts as a failure.
        case DriverCommand::Kind::None:
            if (!error.empty()) answer(false);
            return true;
        case DriverCommand::Kind::Wait:
            host_.RunFor(c.seconds);
            answer(true);
            return true;
        // The condition is tested while the game runs, for at most the given seconds. Running out
        // of time is a failure of the command, but the script goes on.
        case DriverCommand::Kind::Until: {
            bool held = host_.RunUntil([&] { return Holds(c.condition, c.text); }, c.seconds);
            if (!held) error = "timed out after " + engine::NumberText::FormatFloat(c.seconds) + " s";
            answer(held);
            return true;
        }
        case DriverCommand::Kind::Press:
            if (held_) {
                error = "press: a pointer is held (up first)";
                answer(false);
                return true;
            }
            answer(input_.Press(c.text, error));
            return true;
        case DriverCommand::Kind::Down:
            if (held_) {
                error = "down: the pointer is already held (up first)";
                answer(false);
                return true;
            }
            input_.Hold(c.from);
            held_ = c.from;
            answer(true);
            return true;
        case DriverCommand::Kind::Move:
            if (!held_) {
                error = "move: no pointer is held (down first)";
                answer(false);
                return true;
            }
            // Starts from the last known position and then stores the new one, so moves chain:
            // down at 10 10, move to 50 10, move to 50 80 makes the last one start at 50 10.
            input_.MoveAlong(*held_, c.from, c.seconds);
            held_ = c.from;
            answer(true);
            return true;
        case DriverCommand::Kind::Up:
            if (!held_) {
                error = "up: no pointer is held (down first)";
                answer(false);
                return true;
            }
            // Released where the last `down` or `move` left the pointer. The position is cleared
            // only afterwards, as the release still needs it.
            input_.Release(*held_);
            held_.reset();
            answer(true);
            return true;
        case DriverCommand::Kind::Tap:
            if (held_) {
                error = "tap: a pointer is held (up first)";
                answer(false);
                return true;
            }
            input_.Tap(c.from);
            answer(true);
            return true;
        case DriverCommand::Kind::Drag:
            if (held_) {
                error = "drag: a pointer is held (up first)";
                answer(false);
                return true;
            }
            input_.Drag(c.from, c.to, c.seconds);
            answer(true);
            return true;
        case DriverCommand::Kind::State:
            // The JSON line is itself the answer, so no "ok" follows.
            out_ << DescribeGame(turns_) << "\n";
            out_.flush();
            return true;
        case DriverCommand::Kind::Screenshot:
            answer(Screenshot(c.text, error));
            return true;
        case DriverCommand::Kind::Quit:
            answer(true);
            return false;
    }
    return true;
}

int Driver::Run(std::istream& in) {
    // Failures from earlier calls are left out of the result: 3 before and 5 after gives 2.
    int before = failures_;
    std::streambuf* source = in.rdbuf();
    for (int number = 1;; ++number) {
        std::string line;
        // An int, because end of file is a value outside the range of a byte; in a char it could
        // be confused with a real one.
        int c = 0;
        // Capped as it is read: a source with no line ends (/dev/zero) must not grow without bound.
        while ((c = source->sbumpc()) != std::char_traits<char>::eof() && c != '\n' &&
               line.size() <= DriverCommand::kMaxLineLength)
            line.push_back(static_cast<char>(c));
        // The loop stores at most one character over the limit. That extra one tells a line that
        // is too long from one that just fits.
        if (line.size() > DriverCommand::kMaxLineLength) {
            out_ << "error: line " << number << " is longer than " << DriverCommand::kMaxLineLength
                 << " characters; the script ends there\n";
            out_.flush();
            ++failures_;
            break;
        }
        // Only an empty rest ends the script here. A last line without a line end is still carried
        // out below, and then the loop stops.
        if (c == std::char_traits<char>::eof() && line.empty()) break;
        if (!Execute(line) || c == std::char_traits<char>::eof()) break;
    }
    return failures_ - before;
}

}  // namespace content
