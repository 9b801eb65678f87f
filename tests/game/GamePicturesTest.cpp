/*
 * Plays a duel in an offscreen world and checks the rendered pixels rather than object state. Game
 * builds the world, loads its first scene and turns the current frame into a Picture. The tests
 * drive it to a known moment with GameInput or Bot, then take pictures. Visibility is judged in
 * two ways: by hiding objects and counting the pixels that change, or by counting pixels of a
 * text's colour inside its rectangle. Game can end up without a surface, so each test asserts on
 * it before taking pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Bot.h"
#include "content/driver/Driver.h"
#include "content/driver/GameInput.h"
#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/camera/Camera.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/InGameWindow.h"
#include "ui/LobbyWindow.h"
#include "ui/WinWindow.h"

using namespace engine;

namespace {

// The game as a player starts it, with pictures drawn the way the window host draws its frames.
struct Game {
    // Members are destroyed in reverse order, so the renderers go first, then the surface, and the
    // world last.
    const int kWidth, kHeight;
    testing_support::TestWorld world{7};
    std::unique_ptr<OffscreenSurface> surface;
    std::unique_ptr<Renderer> scene;
    std::unique_ptr<UiRenderer> ui;

    // A portrait phone unless asked otherwise.
    explicit Game(int width = 720, int height = 1280) : kWidth(width), kHeight(height) {
        Screen::SetSize(kWidth, kHeight);
        Preferences::Open(world.runtime, world.tempDir() / "preferences.sqlite");
        auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
        world.runtime.SetBuildList(content::BuildList(content));
        world.runtime.LoadSceneNow(0);
        surface = OffscreenSurface::Create(kWidth, kHeight);
        // Without a surface both renderers stay null, and Take dereferences all three.
        if (surface) {
            surface->Bind();
            scene = std::make_unique<Renderer>();
            ui = std::make_unique<UiRenderer>();
        }
    }

    CameraView View() const { return CameraView::Of(Camera::main()); }

    // Draws the scene first and the UI over it, then reads the result back. No world frame runs
    // here, so two calls in a row show the same moment. The picture is written under `keepAs` only
    // when ARCHER_KEEP_PICTURES names a directory.
    Picture Take(const char* keepAs) {
        surface->Bind();
        scene->DrawScene(View(), kWidth, kHeight);
        ui->Draw(kWidth, kHeight);
        Picture picture = scene->ReadPixels(kWidth, kHeight);
        if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
            picture.SavePng(std::filesystem::path(keep) / keepAs);
        return picture;
    }

    // Where a world point lands in a picture (rows from the top); false when behind the camera.
    bool OnPicture(Vector3 world, Vector2& pixel) const {
        Vector4 clip =
            Renderer::ViewProjection(View(), static_cast<float>(kWidth) / static_cast<float>(kHeight)) *
            Vector4(world, 1);
        // Dividing by a negative w would mirror a point behind the camera into the picture, and
        // zero can't be divided by. `pixel` is left untouched in this case.
        if (clip.w <= 0) return false;
        Vector3 ndc = Vector3(clip) / clip.w;
        // Maps -1..1 to pixels and flips y, because clip space points up while picture rows run
        // down. At 720x1280, ndc (0, 0) gives (360, 640), and ndc.y = 1 gives row 0.
        pixel = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(kWidth),
                 (0.5f - ndc.y * 0.5f) * static_cast<float>(kHeight)};
        // A point in front of the camera but outside the picture also returns false, though
        // `pixel` has been written by then.
        return pixel.x >= 0 && pixel.x < static_cast<float>(kWidth) && pixel.y >= 0 &&
               pixel.y < static_cast<float>(kHeight);
    }
};

// Sums the differences of the three colour channels and ignores alpha. Three channels each off by
// 0.06 add up to 0.18, which is over the 0.15 limit in Differing but under the 0.2 limit in
// Matching.
float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels within `radius` of `centre` that differ between two pictures.
int Differing(const Picture& a, const Picture& b, Vector2 centre, int radius) {
    int count = 0;
    // The area is a square, not a circle, and includes both edges: radius 30 covers 61x61 = 3721
    // pixels, radius 12 covers 25x25 = 625.
    for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
        for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x)
            if (Distance(a.At(x, y), b.At(x, y)) > 0.15f) ++count;
    return count;
}

// Pixels of a UI rectangle (screen pixels, origin bottom-left) close to `colour`.
int Matching(const Picture& p, Rect rect, Color colour) {
    int count = 0;
    // UI rectangles count y from the bottom and pictures count rows from the top, hence the flip
    // below: in a picture 1280 high, y = 0 reads row 1279.
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x)
            if (Distance(p.At(x, p.height - 1 - y), colour) < 0.2f) ++count;
    return count;
}

// Renders once as it is and once with `hide` hidden (then shown again).
int ShownBy(Game& game, const Picture& shown, const std::vector<GameObject*>& hide, Vector2 at, int radius) {
    // Pass only objects that are active, since each one is switched on afterwards whatever its
    // earlier state.
    for (GameObject* o : hide)
        o->SetActive(false);
    Picture without = game.Take("hidden.png");
    for (GameObject* o : hide)
        o->SetActive(true);
    return Differing(shown, without, at, radius);
}

}  // namespace

TEST(GamePictures, BothArchersAndTheDottedPreviewAreOnScreenWhileAimingInLandscape) {
    Game game(1280, 720);
    ASSERT_NE(game.surface, nullptr);
    bool turn = game.world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 30);
    // The driver's state is captured before the assertion so that a timeout can print it along
    // with the first logged error.
    std::ostringstream state;
    content::Driver(game.world.host, state).Execute("state");
    ASSERT_TRUE(turn) << state.str() << game.world.log.errors.size()
                      << (game.world.log.errors.empty() ? "" : game.world.log.errors[0]);
    game.world.RunFor(1.5f);  // the blend to the player camera
    content::GameInput input(game.world.host);
    // At 1280x720 the drag starts at (640, 252) and moves in ten steps to (560, 192). The pointer
    // stays down until the end of the test, so the pictures are taken in the middle of aiming.
    Vector2 from(static_cast<float>(game.kWidth) * 0.5f, static_cast<float>(game.kHeight) * 0.35f);
    input.Hold(from);
    for (int i = 1; i <= 10; ++i)
        input.MoveTo(from + Vector2(-8.0f * i, -6.0f * i));
    game.world.RunFrames(5);

    Picture shown = game.Take("aiming.png");
    for (Archer* archer : {PlayerController::i->Archer(), EnemyController::i->Archer()}) {
        SCOPED_TRACE(archer == PlayerController::i->Archer() ? "player" : "enemy");
        Vector2 at;
        // The probe is centred 0.9 units above the archer's position, and must land inside the
        // picture before pixels around it are counted.
        ASSERT_TRUE(game.OnPicture(archer->transform().position() + Vector3(0, 0.9f, 0), at));
        EXPECT_GT(ShownBy(game, shown, {&archer->gameObject()}, at, 30), 40);
    }
    std::vector<GameObject*> dots;
    Vector2 firstDot;
    // Empty slots and inactive dots are skipped, which also meets ShownBy's need for active
    // objects.
    for (Projection* projection : FindObjectsOfType<Projection>())
        for (auto& dot : projection->SpawnedDots())
            if (dot && dot->gameObject().activeInHierarchy()) dots.push_back(&dot->gameObject());
    ASSERT_GE(dots.size(), 5u) << "the preview shows while the player aims";
    // Despite its name, `firstDot` is the position of the middle collected dot: with five dots,
    // index 2. All the dots are hidden together, but only the square around this one is compared.
    ASSERT_TRUE(game.OnPicture(dots[dots.size() / 2]->transform().position(), firstDot));
    EXPECT_GT(ShownBy(game, shown, dots, firstDot, 12), 4);
    input.Release(from + Vector2(-80, -60));
}

TEST(GamePictures, TheWinWindowShowsItsRewardAfterAWin) {
    Game game;
    ASSERT_NE(game.surface, nullptr);
    ASSERT_TRUE(game.world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 30));
    // A win however it comes: the enemy's health runs out, and the duel notices when the player's
    // shot has landed.
    EnemyController::i->Archer()->GetComponent<Health>()->Damage(1000, nullptr);
    content::GameInput input(game.world.host);
    Vector2 from(360, 450);
    input.Drag(from, from + Vector2(-80, -60), 0.5f);
    ASSERT_TRUE(game.world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "WinWindow"); }, 30));
    game.world.RunFor(1.0f);  // the window's fade
    Picture shown = game.Take("win.png");
    auto* win = FindObjectOfType<WinWindow>();
    ASSERT_TRUE(win && win->_moneyRewardText);
    Text& reward = *win->_moneyRewardText;
    EXPECT_FALSE(reward.text.empty());
    // The text supplies both its rectangle and its colour, so the check holds wherever the layout
    // puts it.
    EXPECT_GT(Matching(shown, reward.screenRect(), reward.drawColor()), 20)
        << "the reward's digits are drawn";
}

TEST(GamePictures, TheLobbyShowsTheMoneyAndTheSelectedSkin) {
    Game game;
    ASSERT_NE(game.surface, nullptr);
    std::ostringstream lines;
    content::Bot bot(game.world.host, lines);
    // The bot's output is collected in `lines` and printed only if the play fails.
    ASSERT_TRUE(bot.Play(1)) << lines.str();
    ASSERT_TRUE(game.world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow"); }, 10));
    game.world.RunFor(1.0f);
    Picture shown = game.Take("lobby.png");
    auto* lobby = FindObjectOfType<LobbyWindow>();
    ASSERT_TRUE(lobby && lobby->_moneyText && lobby->_skinImage);
    Text& money = *lobby->_moneyText;
    // Any digit will do; the test doesn't depend on the exact balance.
    EXPECT_NE(money.text.find_first_of("0123456789"), std::string::npos);
    EXPECT_GT(Matching(shown, money.screenRect(), money.drawColor()), 20) << "the balance is drawn";

    // The worn skin: its title, drawn, and the "selected" state shown under it.
    ASSERT_TRUE(lobby->_skinTitle && lobby->_selectedText);
    Text& title = *lobby->_skinTitle;
    EXPECT_EQ(title.text, "Duck");
    EXPECT_GT(Matching(shown, title.screenRect(), title.drawColor()), 20) << "the skin's title is drawn";
    ASSERT_TRUE(lobby->_selectedText->activeInHierarchy());
    // The text component is looked up from the object that `_selectedText` points to, and its
    // rectangle and colour are used for the count.
    Text* selected = lobby->_selectedText->GetComponentInChildren<Text>();
    ASSERT_NE(selected, nullptr);
    EXPECT_GT(Matching(shown, selected->screenRect(), selected->drawColor()), 20)
        << "the selected state is drawn";
}

namespace {

// The window as it is, and the same over an empty scene: the level and the duel's HUD hidden.
struct CoverShots {
    Picture shown, overEmpty;
    std::vector<Rect> hud;  // screen rectangles of the HUD's shown graphics
};

// Takes the window's picture, hides the active scene's roots and the HUD, draws again, and then
// restores them. Without an InGameWindow `hud` stays empty and HudPixelsShowing returns 0, so
// callers must check that it isn't empty before trusting that zero.
CoverShots ShootCover(Game& game, const char* keepAs) {
    CoverShots shots;
    auto* hud = FindObjectOfType<InGameWindow>();
    if (hud)
        for (Graphic* g : hud->gameObject().GetComponentsInChildren<Graphic>())
            shots.hud.push_back(g->screenRect());
    shots.shown = game.Take(keepAs);
    std::vector<GameObject*> hidden;
    // Only roots that are active now are collected, so restoring them doesn't switch on one that
    // was already off.
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
        if (root->activeSelf()) hidden.push_back(root);
    if (hud && hud->gameObject().activeSelf()) hidden.push_back(&hud->gameObject());
    for (GameObject* o : hidden)
        o->SetActive(false);
    // Drawn from where the duel's camera stood, so that only what lies under the window differs.
    CameraView view = game.View();
    // The same steps as Take, but with the saved view and without writing a file.
    game.surface->Bind();
    game.scene->DrawScene(view, game.kWidth, game.kHeight);
    game.ui->Draw(game.kWidth, game.kHeight);
    shots.overEmpty = game.scene->ReadPixels(game.kWidth, game.kHeight);
    for (GameObject* o : hidden)
        o->SetActive(true);
    return shots;
}

// Pixels of the HUD's rectangles that differ at all between the two pictures.
int HudPixelsShowing(const CoverShots& shots) {
    // Zero is the only exact result: a pixel under two overlapping rectangles is counted twice.
    // Rectangles are clamped to the picture, so one starting at x = -10 is read from column 0.
    int count = 0;
    const Picture& a = shots.shown;
    for (const Rect& r : shots.hud)
        for (int y = std::max(0, static_cast<int>(r.y));
             y < std::min(a.height, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(a.width, static_cast<int>(r.x + r.width)); ++x) {
                // Four values per pixel, rows from the top. At 720x1280, x = 0 and y = 0 give
                // (1279 * 720 + 0) * 4 = 3683520.
                std::size_t i = static_cast<std::size_t>(((a.height - 1 - y) * a.width + x) * 4);
                // A channel may differ by up to 2 without counting; 3 counts. The break keeps a
                // pixel from being counted once per channel.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a.pixels[i + c] - shots.overEmpty.pixels[i + c]) > 2) {
                        ++count;
                        break;
                    }
            }
    return count;
}

}  // namespace

// After a real duel the HUD stays active under the result windows and the lobby; none of it may show.
TEST(GamePictures, TheLobbyAndTheResultWindowsCoverTheDuelsHud) {
    // Each outcome gets a fresh Game, destroyed at the end of its pass. A failed ASSERT leaves the
    // whole test, so a failure after the win skips the loss.
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "after a win" : "after a loss");
        Game game;
        ASSERT_NE(game.surface, nullptr);
        ASSERT_TRUE(game.world.RunUntil(
            [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 30));
        // Either health runs out; the duel notices once the shot in flight has landed.
        content::GameInput input(game.world.host);
        Vector2 from(360, 450);
        if (win) EnemyController::i->Archer()->GetComponent<Health>()->Damage(1000, nullptr);
        input.Drag(from, from + Vector2(-80, -60), 0.5f);
        // The player's health is emptied only after the drag, because that drag is the player's
        // own shot.
        if (!win) PlayerController::i->Archer()->GetComponent<Health>()->Damage(1000, nullptr);
        // Serves both as the window name to wait for and as the first part of the button's path,
        // such as "WinWindow/Content/Card/LobbyButton".
        const char* result = win ? "WinWindow" : "LoseWindow";
        ASSERT_TRUE(game.world.RunUntil(
            [&] { return content::Driver::Holds(content::DriverCommand::Condition::Window, result); }, 30));
        game.world.RunFor(1.0f);  // the window's fade
        CoverShots shots = ShootCover(game, win ? "win_cover.png" : "lose_cover.png");
        ASSERT_FALSE(shots.hud.empty()) << "the HUD is still there under the window";
        EXPECT_EQ(HudPixelsShowing(shots), 0) << result;

        std::string error;
        ASSERT_TRUE(input.Press(result + std::string("/Content/Card/LobbyButton"), error)) << error;
        ASSERT_TRUE(game.world.RunUntil(
            [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow"); },
            10));
        game.world.RunFor(1.0f);
        // The HUD is looked up and its rectangles gathered again, this time with the lobby open in
        // the same game.
        shots = ShootCover(game, win ? "lobby_cover.png" : "lobby_after_loss_cover.png");
        ASSERT_FALSE(shots.hud.empty());
        EXPECT_EQ(HudPixelsShowing(shots), 0) << "LobbyWindow";
    }
}
