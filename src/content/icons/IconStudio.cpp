#include "content/icons/IconStudio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "content/prefabs/ArcherSkinModel.h"
#include "content/prefabs/ArrowPrefab.h"
#include "content/prefabs/BowPrefab.h"
#include "duel/Arrow.h"
#include "duel/BowController.h"
#include "foundation/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Rigidbody.h"

namespace content {
namespace {

using engine::CameraView;
using engine::Picture;

// A colour none of the models is painted in: whatever is not it is the model.
constexpr std::uint8_t kKey[3] = {255, 0, 255};
// Drawn this many times larger, then averaged down, for smooth edges.
constexpr int kSupersample = 3;
constexpr int kShotPixels = kIconPixels * kSupersample;
// Share of the square the model's larger side fills.
constexpr float kFill = 0.88f;

bool IsKey(const Picture& picture, int x, int y) {
    const std::uint8_t* p = &picture.pixels[static_cast<std::size_t>((y * picture.width + x) * 4)];
    return std::abs(p[0] - kKey[0]) + std::abs(p[1] - kKey[1]) + std::abs(p[2] - kKey[2]) < 24;
}

struct Bounds {
    int left, top, right, bottom;  // inclusive, rows from the top
    bool empty() const { return right < left; }
};

Bounds BoundsOf(const Picture& picture) {
    Bounds b{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!IsKey(picture, x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The large shot averaged down, the key made transparent (colour weighted by coverage, so edges keep
// the model's colour rather than the key's).
Picture Shrink(const Picture& shot) {
    Picture icon;
    icon.width = icon.height = kIconPixels;
    icon.pixels.assign(static_cast<std::size_t>(kIconPixels * kIconPixels * 4), 0);
    for (int y = 0; y < kIconPixels; ++y)
        for (int x = 0; x < kIconPixels; ++x) {
            int sum[3] = {0, 0, 0}, covered = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    int px = x * kSupersample + sx, py = y * kSupersample + sy;
                    if (IsKey(shot, px, py)) continue;
                    const std::uint8_t* p =
                        &shot.pixels[static_cast<std::size_t>((py * shot.width + px) * 4)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                    ++covered;
                }
            if (!covered) continue;
            std::uint8_t* out = &icon.pixels[static_cast<std::size_t>((y * kIconPixels + x) * 4)];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(sum[c] / covered);
            out[3] = static_cast<std::uint8_t>((255 * covered) / (kSupersample * kSupersample));
        }
    return icon;
}

class Studio {
public:
    bool Open(std::string& error) {
        surface_ = engine::OffscreenSurface::Create(kShotPixels, kShotPixels);
        if (!surface_) {
            error = "no GL ES 3 context for drawing icons";
            return false;
        }
        surface_->Bind();
        renderer_ = std::make_unique<engine::Renderer>();
        engine::Color key{kKey[0] / 255.0f, kKey[1] / 255.0f, kKey[2] / 255.0f, 1};
        renderer_->skyTop = renderer_->skyHorizon = key;
        return true;
    }

    // A camera `distance` in front of `target` (looking along +z), moved and brought nearer or
    // farther until the model fills the square around its middle.
    Picture Portrait(engine::Vector3 target, float distance) {
        CameraView view;
        view.fieldOfView = 30;
        view.position = target - engine::Vector3(0, 0, distance);
        for (int pass = 0; pass < 3; ++pass) {
            Bounds b = BoundsOf(Shoot(view));
            if (b.empty()) break;
            // Metres per pixel at the target's depth.
            float metres = 2 * distance * std::tan(glm::radians(view.fieldOfView * 0.5f)) / kShotPixels;
            float cx = 0.5f * static_cast<float>(b.left + b.right + 1) - kShotPixels * 0.5f;
            float cy = 0.5f * static_cast<float>(b.top + b.bottom + 1) - kShotPixels * 0.5f;
            view.position.x += cx * metres;
            view.position.y -= cy * metres;
            float size = static_cast<float>(std::max(b.right - b.left + 1, b.bottom - b.top + 1));
            float nearer = size / (kFill * kShotPixels);
            view.position.z = target.z - (target.z - view.position.z) * nearer;
            distance *= nearer;
        }
        return Shrink(Shoot(view));
    }

private:
    Picture Shoot(const CameraView& view) {
        surface_->Bind();
        renderer_->DrawScene(view, kShotPixels, kShotPixels);
        return renderer_->ReadPixels(kShotPixels, kShotPixels);
    }

    std::unique_ptr<engine::OffscreenSurface> surface_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// Shows only `shown` of `stands` while `draw` runs.
template <class Draw>
void Alone(const std::vector<engine::GameObject*>& stands, engine::GameObject* shown, Draw&& draw) {
    for (engine::GameObject* stand : stands)
        stand->SetActive(stand == shown);
    draw();
}

}  // namespace

std::vector<IconPicture> DrawCatalogueIcons(engine::HeadlessHost& host, const Catalogue& catalogue,
                                            const DuelAssets& duel, std::string& error) {
    std::vector<IconPicture> icons;
    Studio studio;
    if (!studio.Open(error)) return icons;

    std::vector<engine::GameObject*> stands;
    auto stand = [&](const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        stands.push_back(object);
        return object;
    };

    // Skins: the archer turned a little from the front, so its profile shows.
    std::vector<std::pair<const ArcherSkinConfigData*, engine::GameObject*>> skins;
    if (catalogue.archerSkins)
        for (const auto& record : catalogue.archerSkins->_data) {
            engine::GameObject* object = stand("SkinStand");
            BuildArcherSkinModel(record.Type(), object->transform(), duel.archerController);
            object->transform().SetEulerAngles({0, 210, 0});
            skins.emplace_back(&record, object);
        }
    // Bows from the side, as the duel shows them, without a nocked arrow.
    BowController* bow = BuildBow(nullptr);
    bow->ChangeArrowSkin(-1);
    bow->transform().SetEulerAngles({0, 90, 0});
    stands.push_back(&bow->gameObject());
    host.RunFor(0.5f);  // into the idle pose, the bow's string drawn

    // Named, not a structured binding: Clang 14 cannot capture a binding in a lambda.
    for (const auto& skin : skins) {
        const auto* record = skin.first;
        Alone(stands, skin.second, [&] {
            icons.push_back({record->Icon(), studio.Portrait({0, 0.9f, 0}, 5)});
        });
    }
    if (catalogue.bowSkins)
        for (const auto& record : catalogue.bowSkins->_data)
            Alone(stands, &bow->gameObject(), [&] {
                bow->ChangeBowSkin(static_cast<int>(record.Type()));
                host.RunFrames(1);
                icons.push_back({record.Icon(), studio.Portrait({0, 0, 0}, 3.5f)});
            });

    // Arrows rising to the right, as they leave the bow.
    Arrow* arrow = engine::Instantiate(ArrowPrefab("Player"));
    arrow->_rb->SetIsKinematic(true);
    arrow->transform().SetEulerAngles({-40, 90, 0});
    stands.push_back(&arrow->gameObject());
    if (catalogue.arrows)
        for (const auto& record : catalogue.arrows->_data)
            Alone(stands, &arrow->gameObject(), [&] {
                arrow->SetSkin(static_cast<int>(record.Skin));
                icons.push_back({record.Icon, studio.Portrait(arrow->transform().position(), 2)});
            });
    return icons;
}

std::filesystem::path IconFile(const std::filesystem::path& assetsRoot, const std::string& icon) {
    return assetsRoot / (icon + ".png");
}

}  // namespace content
