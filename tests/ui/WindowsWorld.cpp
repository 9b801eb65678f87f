/*
 * Builds the world that the window tests run in and supplies the helpers that tap and measure it.
 * The constructor sets the screen, store and catalogue, and Boot turns them into a list of scenes,
 * loads the first and runs frames until start-up is over. The window and manager references are
 * filled in while the boot scene is built, so they can be used only after Boot. The helpers that
 * work with rectangles force a canvas layout first, then report through gtest failures or as lists
 * of readable notes, where an empty list means nothing was found.
 */
#include "WindowsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/catalogue/CatalogueLoader.h"
#include "content/prefabs/ArcherPrefab.h"
#include "content/prefabs/EffectPrefabs.h"
#include "content/windows/WindowIcons.h"
#include "foundation/ConfigSystem.h"
#include "foundation/GlobalManager.h"
#include "foundation/ManagersSystem.h"
#include "foundation/StringConvertManager.h"
#include "foundation/UIManager.h"
#include "platform/core/Prefab.h"
#include "platform/publisher/Publisher.h"
#include "platform/render/Font.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"

namespace ui_test {

WindowsWorld::WindowsWorld(int screenWidth, int screenHeight) {
    engine::Screen::SetSize(screenWidth, screenHeight);
    engine::Preferences::OpenInMemory(world.runtime);
    // Loaded here and not in Boot, which reads configs, icons and scene names from it, so a test
    // can edit the catalogue in between.
    catalogue = content::CatalogueLoader::Load(
        content::CatalogueLoader::DefaultFolder(testing_support::SourceDir() / "assets"),
        content::EffectVfxByName);
}

// The flag is read when a level scene is built, not when Boot lists it, so the call affects the
// level scenes built after it.
void WindowsWorld::WithArchers() {
    withArchers_ = true;
    assets = content::DuelAssets::Load(testing_support::SourceDir() / "assets");
}

// The scene builders capture `this` and run when their scene loads, so the WindowsWorld must stay
// alive and in place as long as a scene may load. A failed ASSERT leaves Boot only; the calling
// test goes on with the failure recorded.
void WindowsWorld::Boot() {
    std::vector<engine::SceneEntry> scenes;
    scenes.push_back({"Boot", [this] {
                          auto* root = engine::GameObject::Create("GlobalManager");
                          root->AddComponent<GlobalManager>();
                          auto* registries = engine::GameObject::Create("Registries", root->transform());
                          auto* managers = registries->AddComponent<ManagersSystem>();
                          auto* configs = registries->AddComponent<ConfigSystem>();
                          auto* windowRegistry = registries->AddComponent<UIManager>();
                          auto* holder = engine::GameObject::Create("Managers", root->transform());
                          auto* converter = holder->AddComponent<StringConvertManager>();
                          wallet = holder->AddComponent<ResourceManager>();
                          inventory = holder->AddComponent<PlayerDataManager>();
                          levels = holder->AddComponent<LevelsManager>();
                          audio = holder->AddComponent<AudioManager>();
                          // The audio manager sits on the same object but stays out of this list;
                          // the windows get it through BuildAllWindows.
                          managers->_managers = {converter, wallet.get(), inventory.get(), levels.get()};
                          configs->_configs = catalogue.Configs();

                          engine::Canvas& canvas = content::BuildWindowsCanvas();
                          canvas.transform().SetParent(&root->transform(), false);
                          windowRegistry->_parentForWindows = &canvas.transform();
                          content::RegisterIcons(content::ReadCatalogueIcons(
                              catalogue, testing_support::SourceDir() / "assets"));
                          windows = content::BuildAllWindows(canvas.transform(), catalogue, audio.get());
                      }});
    std::vector<std::string> levelNames = catalogue.scenes->Scenes();
    // The tutorial goes last: with three level scenes the list is Boot at 0, the levels at 1 to 3
    // and the tutorial at 4.
    levelNames.push_back(catalogue.scenes->TutorialScene());
    for (const std::string& name : levelNames) {
        // `name` is captured by value because levelNames is gone once Boot returns, while a level
        // may be built later.
        scenes.push_back(
            {name, [this, name] {
                 engine::GameObject::Create(name + "Ground");
                 if (!withArchers_) return;
                 auto* player = content::ArcherPrefab(content::ArcherSide::Player, assets).builder()();
                 player->transform().SetPositionAndRotation({-8, 0, 0}, engine::Math::Euler(0, 90, 0));
                 auto* enemy = content::ArcherPrefab(content::ArcherSide::Enemy, assets).builder()();
                 enemy->transform().SetPositionAndRotation({8, 0, 0}, engine::Math::Euler(0, -90, 0));
             }});
    }
    world.runtime.SetBuildList(scenes);
    ASSERT_TRUE(world.runtime.LoadSceneNow(0));
    ASSERT_TRUE(world.RunUntil([] { return engine::Publisher::IsReady(); }, 1));
    world.RunFrames(2);
}

bool Shown(const engine::GameObject* object) {
    return object && object->activeInHierarchy();
}

// After a miss the root is returned so that the caller still holds a valid reference; the test
// goes on with the failure recorded.
engine::GameObject& Find(engine::Component& root, const std::string& path) {
    engine::Transform* found = root.transform().Find(path);
    if (!found) {
        ADD_FAILURE() << "no " << path << " under " << root.gameObject().name();
        return root.gameObject();
    }
    return found->gameObject();
}

void Tap(engine::GameObject& target) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector2 point = engine::RectTransform::Require(target).screenRect().center();
    engine::GameObject* hit = engine::EventSystem::Get().Raycast(point);
    bool reachesTarget = false;
    // Walks up from the object hit, so a press that lands on a label inside a button counts as
    // reaching the button. With no hit the loop does not run and the target counts as missed.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        reachesTarget = reachesTarget || t == &target.transform();
    if (!reachesTarget) {
        ADD_FAILURE() << "tapping " << target.name() << " hits " << (hit ? hit->name() : "nothing");
        return;
    }
    engine::EventSystem::Get().PointerDown(point);
    engine::EventSystem::Get().PointerUp(point);
}

void Tap(engine::Component& root, const std::string& path) {
    Tap(Find(root, path));
}

namespace {

// Empty text gives no lines and a final line break adds none, while a blank line in the middle
// counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace

std::vector<std::string> TextsThatDoNotFit(engine::GameObject& root) {
    engine::Canvas::ForceUpdateCanvases();
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    std::vector<std::string> misfits;
    for (engine::Text* text : root.GetComponentsInChildren<engine::Text>()) {
        if (text->text.empty()) continue;
        engine::Rect box = text->screenRect();
        float pixelsPerUnit = text->rectTransform().screenScale().y;
        float size = text->fontSize * pixelsPerUnit;
        std::vector<std::string> lines = Lines(text->text);
        float width = 0;
        // Font size 40 at scale 0.5 is 20 px, so ten characters need 0.6 x 20 x 10 = 120 px.
        // size() counts bytes, so a multi-byte UTF-8 character counts more than once. Wrapping is
        // not considered: the longest line must fit in full.
        for (const std::string& line : lines)
            width = std::max(width, 0.6f * size * static_cast<float>(line.size()));
        if (font) width = std::max(width, font->MeasureText(text->text, size).x);
        float height = size * static_cast<float>(lines.size());
        if (width > box.width || height > box.height + 0.01f) {
            std::ostringstream note;
            note << PathOf(text->gameObject()) << " \"" << text->text << "\" needs " << width << "x" << height
                 << " px, has " << box.width << "x" << box.height;
            misfits.push_back(note.str());
        }
    }
    return misfits;
}

// Null or hidden pieces are passed over, and each pair is compared once because j starts after i.
std::vector<std::string> Overlaps(const std::vector<engine::GameObject*>& pieces) {
    engine::Canvas::ForceUpdateCanvases();
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (!Shown(pieces[i]) || !Shown(pieces[j])) continue;
            engine::Rect a = engine::RectTransform::Require(*pieces[i]).screenRect();
            engine::Rect b = engine::RectTransform::Require(*pieces[j]).screenRect();
            // Touching edges count as apart: a box from 0 to 100 and one starting at 100 do not
            // overlap.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            if (!apart) overlaps.push_back(pieces[i]->name() + " and " + pieces[j]->name());
        }
    }
    return overlaps;
}

std::vector<std::string> GraphicsOffScreen(engine::GameObject& root) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    // Half a pixel of slack on each side absorbs rounding: a 720 wide screen accepts x from -0.5
    // to 720.5.
    screen = {-0.5f, -0.5f, screen.width + 1, screen.height + 1};
    std::vector<std::string> outside;
    for (engine::Graphic* graphic : root.GetComponentsInChildren<engine::Graphic>())
        if (!screen.Encloses(graphic->screenRect())) outside.push_back(PathOf(graphic->gameObject()));
    return outside;
}

}  // namespace ui_test
