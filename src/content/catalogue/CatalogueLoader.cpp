/*
 * Builds the catalogue from six JSON files and throws at the first problem, so a caller gets a
 * complete catalogue or none. Each loader parses its file, reads objects through a strict field
 * reader that records the names asked for, and then refuses names nobody asked for. Files that
 * hold one record per enum value get a further check that no value is missing or doubled. A small
 * location value travels with the reading, so that an error can name the file and the entry.
 */
#include "content/catalogue/CatalogueLoader.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/catalogue/CatalogueError.h"
#include "foundation/EnumNames.h"
#include "platform/files/AssetFiles.h"

namespace content {
namespace {

using nlohmann::json;

// Names a place in the data for error lines: the file, then the entry.
struct Where {
    std::string file;
    std::string entry;

    // With an entry the message reads "file: entry 3 (name): problem". With an empty entry that
    // part and its separator drop out, which suits files that are one single object.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw CatalogueError(file + (entry.empty() ? "" : ": " + entry) + ": " + problem);
    }
};

const char* TypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a fractional number";
        // Signed and unsigned integers are separate types in the library, and both end here.
        default:
            return "an integer";
    }
}

json ReadFile(const std::filesystem::path& folder, const std::string& name, std::string& shownPath) {
    std::filesystem::path path = folder / name;
    // Handed back to the caller, which uses the same path in its own error lines.
    shownPath = path.string();
    std::string text, error;
    if (!engine::AssetFiles::Read(path.string(), text, error)) throw CatalogueError(error);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Also a number past the double range (1e400), which the library reports as out of range.
        throw CatalogueError(shownPath + ": not valid JSON: " + e.what());
    }
}

// Reads the fields of one object, refusing missing, mistyped and unknown fields.
class Fields {
public:
    // A value that is not an object is refused here, so the readers below can look up fields
    // without checking again.
    Fields(const json& object, Where where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object()) where_.Fail(std::string("expected an object, found ") + TypeName(object_));
    }

    const json& Field(const std::string& name) {
        // Noted as seen on every request, since RefuseUnknown compares the object's keys with this
        // set. A field that is present but null is not missing; its type is judged by the reader
        // that asked for it.
        seen_.insert(name);
        auto it = object_.find(name);
        if (it == object_.end()) where_.Fail("field \"" + name + "\" is missing");
        return *it;
    }
    [[noreturn]] void Fail(const std::string& name, const std::string& problem) const {
        where_.Fail("field \"" + name + "\": " + problem);
    }

    std::string String(const std::string& name, bool allowEmpty = false) {
        const json& value = Field(name);
        if (!value.is_string()) Fail(name, std::string("expected a string, found ") + TypeName(value));
        std::string text = value.get<std::string>();
        if (!allowEmpty && text.empty()) Fail(name, "must not be empty");
        return text;
    }
    // The key itself must be present, and null is the way to say "none". An empty string is
    // refused, so there is one spelling for it.
    std::optional<std::string> OptionalString(const std::string& name) {
        const json& value = Field(name);
        if (value.is_null()) return std::nullopt;
        if (!value.is_string() || value.get<std::string>().empty())
            Fail(name, std::string("expected a name or null, found ") + TypeName(value));
        return value.get<std::string>();
    }
    std::int32_t Int(const std::string& name, std::int64_t minimum = 0) {
        const json& value = Field(name);
        // Goes by how the number is written: 3 is an integer, but 3.0 is a fractional number and
        // is refused.
        if (!value.is_number_integer())
            Fail(name, std::string("expected an integer, found ") + TypeName(value));
        // The library keeps large positive numbers as unsigned 64-bit. They are capped before the
        // cast, as 18446744073709551615 would otherwise turn into -1. The capped value then fails
        // the range test below, as it should.
        std::int64_t number =
            value.is_number_unsigned()
                ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX))
                : value.get<std::int64_t>();
        if (number < minimum || number > std::numeric_limits<std::int32_t>::max())
            Fail(name,
                 std::to_string(number) + " is out of range (" + std::to_string(minimum) + " to 2147483647)");
        return static_cast<std::int32_t>(number);
    }
    float Float(const std::string& name, float minimum = 0) {
        const json& value = Field(name);
        if (!value.is_number()) Fail(name, std::string("expected a number, found ") + TypeName(value));
        double number = value.get<double>();
        // Whole numbers are accepted too. The test is made on the double, before narrowing: 1e39
        // is a valid double but lies beyond the float range, so it is refused here instead of
        // being converted. The negated comparison would also refuse a NaN.
        if (!(number >= minimum) || number > std::numeric_limits<float>::max())
            Fail(name,
                 std::to_string(number) + " is out of range (at least " + std::to_string(minimum) + ")");
        return static_cast<float>(number);
    }
    template <class E>
    E Enum(const std::string& name) {
        // An empty name is already refused by String, so the lookup gets real text.
        std::string text = String(name);
        auto value = EnumFromName<E>(text);
        if (!value) Fail(name, "unknown name \"" + text + "\"");
        return *value;
    }
    // Unknown fields are most often misspelt ones; refusing them keeps a typo from going unnoticed.
    void RefuseUnknown() const {
        // Call this after the last field has been read, because a known field not yet asked for
        // would be reported as unknown.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.count(it.key())) where_.Fail("unknown field \"" + it.key() + "\"");
    }

private:
    // Held by reference, so the JSON document must outlive this reader. The loaders keep theirs in
    // a local variable for that reason.
    const json& object_;
    Where where_;
    std::set<std::string> seen_;
};

// Returns the same document it was given, so the caller must keep that document in a named
// variable while looping over the result.
const json& Array(const json& document, const std::string& file) {
    if (!document.is_array())
        throw CatalogueError(file + ": expected an array of records, found " + TypeName(document));
    return document;
}

// Runs before the record has been checked, so it has to cope with any JSON value: the type is
// added only if the record is an object with a text "type". Counting starts at 0, so the second
// record is "entry 1".
std::string EntryName(std::size_t index, const json& record) {
    std::string entry = "entry " + std::to_string(index);
    if (record.is_object()) {
        auto it = record.find("type");
        if (it != record.end() && it->is_string()) entry += " (" + it->get<std::string>() + ")";
    }
    return entry;
}

// Every value of E must have exactly one record: the game reaches all of them by number.
template <class E, class Record, class KeyOf>
void CheckComplete(const std::vector<Record>& records, KeyOf keyOf, const std::string& file,
                   const std::vector<std::size_t>& indices) {
    // One slot per enum value, holding the index of the record that claimed it, or -1. The value
    // is used directly as the slot number, so E must number its values from 0 without gaps.
    std::vector<int> seenAt(EnumCount<E>(), -1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto value = static_cast<std::size_t>(keyOf(records[i]));
        // If entries 0 and 3 have the same type, slot 0 is filled first and the error names entry
        // 3 as the duplicate of entry 0.
        if (seenAt[value] >= 0)
            throw CatalogueError(file + ": entry " + std::to_string(indices[i]) + " (" +
                                 std::string(EnumName(keyOf(records[i]))) + "): duplicate of entry " +
                                 std::to_string(seenAt[value]));
        seenAt[value] = static_cast<int>(indices[i]);
    }
    // Reached only without duplicates, so a slot still at -1 means that no record exists for that
    // value.
    for (std::size_t v = 0; v < seenAt.size(); ++v)
        if (seenAt[v] < 0)
            throw CatalogueError(file + ": no record for " + std::string(EnumName(static_cast<E>(v))) + " (" +
                                 std::to_string(v) + ")");
}

std::shared_ptr<ArrowsConfig> LoadArrows(const std::filesystem::path& folder) {
    std::string file;
    const json document = ReadFile(folder, "arrows.json", file);
    auto config = std::make_shared<ArrowsConfig>();
    std::vector<std::size_t> indices;
    std::size_t index = 0;
    for (const json& record : Array(document, file)) {
        // A fresh reader for each record, so that a field seen in one record does not count for
        // the next.
        Fields f(record, {file, EntryName(index, record)});
        ArrowData data;
        data.Type = f.Enum<ArrowType>("type");
        data.DefaultDamage = f.Float("defaultDamage");
        data.Effect = f.Enum<ArrowEffect>("effect");
        data.EffectDuration = f.Int("effectDuration");
        data.EffectRadius = f.Float("effectRadius");
        data.Skin = f.Enum<ArrowSkin>("skin");
        data.Icon = f.String("icon");
        data.Title = f.String("title");
        data._cost = f.Int("cost");
        // Stands after the last read and before the record is stored. A new field in ArrowData
        // needs its own read above this line, or files that carry it are refused.
        f.RefuseUnknown();
        config->_data.push_back(std::move(data));
        indices.push_back(index++);
    }
    CheckComplete<ArrowType>(
        config->_data, [](const ArrowData& d) { return d.Type; }, file, indices);
    return config;
}

// Shared by the archer and bow skins. Config needs a `_data` list whose records have `_type`,
// `_icon`, `_title` and `_cost`, and Key is the enum that must be covered completely.
template <class Config, class Key>
std::shared_ptr<Config> LoadShopItems(const std::filesystem::path& folder, const std::string& name) {
    std::string file;
    const json document = ReadFile(folder, name, file);
    auto config = std::make_shared<Config>();
    std::vector<std::size_t> indices;
    std::size_t index = 0;
    for (const json& record : Array(document, file)) {
        Fields f(record, {file, EntryName(index, record)});
        // The record type is taken from the list itself, so it does not have to be passed as a
        // third template argument.
        typename decltype(config->_data)::value_type data;
        data._type = f.Enum<Key>("type");
        data._icon = f.String("icon");
        data._title = f.String("title");
        data._cost = f.Int("cost");
        f.RefuseUnknown();
        config->_data.push_back(std::move(data));
        indices.push_back(index++);
    }
    CheckComplete<Key>(
        config->_data, [](const auto& d) { return d.Type(); }, file, indices);
    return config;
}

std::shared_ptr<EffectsConfig> LoadEffects(const std::filesystem::path& folder,
                                           const CatalogueLoader::VfxResolver& resolveVfx) {
    std::string file;
    const json document = ReadFile(folder, "effects.json", file);
    auto config = std::make_shared<EffectsConfig>();
    std::vector<std::size_t> indices;
    std::size_t index = 0;
    for (const json& record : Array(document, file)) {
        // Kept under a name because the reader takes its own copy and the effect check below
        // reports through this one.
        Where where{file, EntryName(index, record)};
        Fields f(record, where);
        EffectData data;
        data._type = f.Enum<ArrowEffect>("type");
        data._vfxName = f.OptionalString("vfx").value_or("");
        f.RefuseUnknown();
        // An effect without a visual keeps an empty name and is not looked up. Without a resolver
        // the names are stored unchecked, so a misspelt one passes here.
        if (resolveVfx && !data._vfxName.empty()) {
            data._vfx = resolveVfx(data._vfxName);
            if (!data._vfx) where.Fail("field \"vfx\": unknown visual effect \"" + data._vfxName + "\"");
        }
        config->_data.push_back(std::move(data));
        indices.push_back(index++);
    }
    CheckComplete<ArrowEffect>(
        config->_data, [](const EffectData& d) { return d.Type(); }, file, indices);
    return config;
}

// Scene names become level file names: plain names only, so that none reaches outside the levels folder.
std::string SceneNameProblem(const std::string& name) {
    // The result is the problem as text, or an empty text if the name can be used.
    if (name.empty() || name.size() > 64) return "a scene name needs 1 to 64 characters";
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127. A name such as "../x" fails at its first dot.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return "a scene name may hold only letters, digits, '_' and '-', not '" + name + "'";
    return {};
}

std::shared_ptr<ScenesList> LoadScenes(const std::filesystem::path& folder) {
    std::string file;
    const json document = ReadFile(folder, "scenes.json", file);
    // This file is one object and not an array of records, so the entry is left empty and errors
    // name the file and the field.
    Fields f(document, {file, ""});
    auto config = std::make_shared<ScenesList>();
    const json& scenes = f.Field("scenes");
    if (!scenes.is_array()) f.Fail("scenes", std::string("expected an array, found ") + TypeName(scenes));
    // The tutorial does not count here, as it is a separate field.
    if (scenes.empty()) f.Fail("scenes", "needs at least one level scene");
    std::size_t index = 0;
    for (const json& scene : scenes) {
        Where where{file, "scenes entry " + std::to_string(index)};
        if (!scene.is_string()) where.Fail(std::string("expected a scene name, found ") + TypeName(scene));
        if (std::string problem = SceneNameProblem(scene.get<std::string>()); !problem.empty())
            where.Fail(problem);
        config->_scenes.push_back(scene.get<std::string>());
        ++index;
    }
    config->_tutorialScene = f.String("tutorialScene");
    // String has already refused an empty name, so this catches names that are too long or hold
    // other characters.
    if (std::string problem = SceneNameProblem(config->_tutorialScene); !problem.empty())
        Where{file, "tutorialScene"}.Fail(problem);
    f.RefuseUnknown();
    return config;
}

std::shared_ptr<JoystickSO> LoadJoystick(const std::filesystem::path& folder) {
    std::string file;
    const json document = ReadFile(folder, "joystick.json", file);
    Fields f(document, {file, ""});
    auto config = std::make_shared<JoystickSO>();
    // Both radii may be zero but not negative, by the default minimum of Float. They are not
    // compared with each other.
    config->_radiusInsideCircle = f.Float("radiusInsideCircle");
    config->_minActiveRadius = f.Float("minActiveRadius");
    f.RefuseUnknown();
    return config;
}

}  // namespace

Catalogue CatalogueLoader::Load(const std::filesystem::path& folder, const VfxResolver& resolveVfx) {
    Catalogue catalogue;
    catalogue.arrows = LoadArrows(folder);
    // The only file that needs the resolver, which turns effect names into templates.
    catalogue.effects = LoadEffects(folder, resolveVfx);
    catalogue.archerSkins = LoadShopItems<ArcherSkinsConfig, ArcherSkin>(folder, "archer_skins.json");
    catalogue.bowSkins = LoadShopItems<BowSkinsConfig, BowSkin>(folder, "bow_skins.json");
    catalogue.scenes = LoadScenes(folder);
    catalogue.joystick = LoadJoystick(folder);
    return catalogue;
}

std::filesystem::path CatalogueLoader::DefaultFolder(const std::filesystem::path& assetsRoot) {
    return assetsRoot / "catalogue";
}

}  // namespace content
