/*
 * Turns a level's JSON text into a checked LevelData, or throws a LevelError naming the file, the
 * entry and the problem. Load fetches the text and hands it to Parse, which runs one reader per
 * section; each reader gets the JSON value together with a Where that spells its path for errors.
 * Optional keys that are absent leave the LevelData defaults alone. The checks that compare
 * sections with each other (archers against terrain and bounds, props against terrain) run last,
 * once those sections are filled. The first problem ends the parse, so a half-read level is never
 * returned. Terrain height lookup lives here too, since the placement check needs it.
 */
#include "content/levels/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/levels/LevelError.h"
#include "foundation/EnumNames.h"
#include "platform/files/AssetFiles.h"

namespace content {
namespace {

using engine::Vector2;
using engine::Vector3;
using nlohmann::json;

// A place in the data for error lines: the file, then the entry ("enemy.angleRange").
struct Where {
    // A reference, shared by the children At makes: the string given to Parse must outlive each
    // Where built from it.
    const std::string& file;
    std::string entry;

    // The root has an empty entry, so its children get no leading dot.
    Where At(const std::string& child) const { return {file, entry.empty() ? child : entry + "." + child}; }
    // Indexes count from 0, so the third box is reported as "boxes[2]".
    Where At(std::size_t index) const { return {file, entry + "[" + std::to_string(index) + "]"}; }
    // Being noreturn lets callers go on as if the check had passed, and lets ReadKind end in a
    // Fail without a return value. At the root the entry part is dropped and the message reads
    // "file: problem".
    [[noreturn]] void Fail(const std::string& problem) const {
        throw LevelError(file + (entry.empty() ? "" : ": " + entry) + ": " + problem);
    }
};

// The library keeps signed, unsigned and floating numbers as separate types; they share the
// default branch.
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
        default:
            return "a number";
    }
}

// Rejecting unknown keys matters because IfPresent passes over what it does not find: a misspelt
// "jiter" would otherwise leave the default in place without a word. The readers call this first,
// so a value that is no object is reported as such and not as a missing field.
void OnlyKeys(const json& object, const Where& where, std::initializer_list<const char*> allowed) {
    if (!object.is_object()) where.Fail(std::string("must be an object, not ") + TypeName(object));
    // A named key, not a structured binding: Clang 14 (the NDK's) cannot capture bindings in a lambda.
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
        if (!known) where.At(key).Fail("unknown field");
    }
}

// A key whose value is null counts as present; the type check of whichever reader gets it then
// rejects it. The reference points into the parsed document and lives as long as that does.
const json& Required(const json& object, const char* key, const Where& where) {
    auto it = object.find(key);
    if (it == object.end()) where.At(key).Fail("missing");
    return *it;
}

// Accepts whole and fractional numbers from -1000000 to 1000000, both ends included.
float Number(const json& value, const Where& where) {
    if (!value.is_number()) where.Fail(std::string("must be a number, not ") + TypeName(value));
    double n = value.get<double>();
    // Checked as a double, before narrowing: 1e300 is finite here but does not fit a float.
    if (!std::isfinite(n) || std::abs(n) > 1e6) where.Fail("must be a finite number of reasonable size");
    return static_cast<float>(n);
}

// A number written as 3.0 is refused, because the library stores it as floating point.
std::int32_t Integer(const json& value, const Where& where) {
    if (!value.is_number_integer()) where.Fail(std::string("must be a whole number, not ") + TypeName(value));
    // A literal from 2^63 up to 2^64 - 1 is stored unsigned and comes out negative here, so the n
    // < 0 test catches it as well.
    auto n = value.get<std::int64_t>();
    if (n < 0 || n > 1000000) where.Fail("must be a whole number from 0 to 1000000");
    return static_cast<std::int32_t>(n);
}

// A count of 0 means any length, an empty array included; callers that pass 0 check the size
// themselves. An error in one element names its index.
std::vector<float> Numbers(const json& value, const Where& where, std::size_t count) {
    if (!value.is_array()) where.Fail(std::string("must be an array of numbers, not ") + TypeName(value));
    if (count != 0 && value.size() != count)
        where.Fail("must hold exactly " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(Number(value[i], where.At(i)));
    return out;
}

// Numbers has thrown unless there are exactly three, so the fixed indexes below always exist.
Vector3 Vec3(const json& value, const Where& where) {
    auto n = Numbers(value, where, 3);
    return {n[0], n[1], n[2]};
}

Vector2 Vec2(const json& value, const Where& where) {
    auto n = Numbers(value, where, 2);
    return {n[0], n[1]};
}

// A range (x lowest, y highest) whose ends may be equal.
Vector2 Range(const json& value, const Where& where) {
    Vector2 r = Vec2(value, where);
    // Callers rely on this order: once x <= y holds, testing x against a lower limit and y against
    // an upper one covers the whole range.
    if (r.x > r.y) where.Fail("the first value must not be above the second");
    return r;
}

// Calls read with the value and a Where that already points at the key, so a Fail inside the
// callback names the right field. An absent key means no call at all; a null value is passed on
// and has to be rejected by read.
template <class F>
void IfPresent(const json& object, const char* key, const Where& where, F&& read) {
    auto it = object.find(key);
    if (it != object.end()) read(*it, where.At(key));
}

// Reads what both archers share. The keys in extra are let through but not read: for the enemy,
// Parse passes the aiming keys here and then gives the same object to ReadEnemyAim.
LevelData::Archer ReadArcher(const json& value, const Where& where,
                             std::initializer_list<const char*> extra) {
    // Repeats the test of OnlyKeys because an initializer_list cannot be extended at run time, and
    // the permitted keys here are two lists joined.
    std::vector<const char*> keys{"position", "facing"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    if (!value.is_object()) where.Fail(std::string("must be an object, not ") + TypeName(value));
    for (const auto& item : value.items()) {
        const std::string& key = item.key();
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end())
            where.At(key).Fail("unknown field");
    }
    LevelData::Archer archer;
    archer.position = Vec3(Required(value, "position", where), where.At("position"));
    IfPresent(value, "facing", where, [&](const json& v, const Where& w) { archer.facing = Number(v, w); });
    return archer;
}

// Both authored forms end up as one flat array, row after row along x: sample (column c, row r) is
// heights[r * columns + c], which is how HeightAt reads it.
LevelData::Terrain ReadTerrain(const json& value, const Where& where) {
    OnlyKeys(value, where, {"origin", "cellSize", "rows", "profile", "heights"});
    LevelData::Terrain t;
    t.origin = Vec3(Required(value, "origin", where), where.At("origin"));
    t.cellSize = Number(Required(value, "cellSize", where), where.At("cellSize"));
    // HeightAt divides by the cell size, so 0 must not get through.
    if (t.cellSize <= 0) where.At("cellSize").Fail("must be above 0");
    bool hasProfile = value.contains("profile"), hasGrid = value.contains("heights");
    // The two flags are equal when both keys are given and also when neither is, so one test
    // covers both mistakes.
    if (hasProfile == hasGrid)
        where.Fail("needs exactly one of 'profile' (one row of heights) or 'heights' (rows)");
    if (hasProfile) {
        // One row of heights along x, the same for every row along z.
        std::vector<float> row = Numbers(value["profile"], where.At("profile"), 0);
        t.rows = Integer(Required(value, "rows", where), where.At("rows"));
        t.columns = static_cast<int>(row.size());
        // Tested before the rows are copied, so a large row count fails without filling memory.
        // With 512 rows a profile of 512 heights gives 262144 samples and just passes; 513 heights
        // give 262656 and fail. The cast widens the product beyond int.
        if (static_cast<std::size_t>(t.rows) * row.size() > LevelLoader::kMaxTerrainSamples)
            where.At("rows").Fail("times the profile's " + std::to_string(row.size()) +
                                  " heights gives more than " +
                                  std::to_string(LevelLoader::kMaxTerrainSamples) + " height samples");
        for (int r = 0; r < t.rows; ++r)
            t.heights.insert(t.heights.end(), row.begin(), row.end());
    } else {
        if (value.contains("rows"))
            where.At("rows").Fail("only goes with 'profile'; 'heights' gives its rows");
        const json& grid = value["heights"];
        Where gridWhere = where.At("heights");
        if (!grid.is_array()) gridWhere.Fail(std::string("must be an array of rows, not ") + TypeName(grid));
        t.rows = static_cast<int>(grid.size());
        for (std::size_t r = 0; r < grid.size(); ++r) {
            if (t.heights.size() > LevelLoader::kMaxTerrainSamples)
                gridWhere.Fail("holds more than " + std::to_string(LevelLoader::kMaxTerrainSamples) +
                               " height samples");
            std::vector<float> row = Numbers(grid[r], gridWhere.At(r), 0);
            // The first row fixes the width and the others must match it; a single short row would
            // shift each sample after it in the flat array.
            if (r == 0) t.columns = static_cast<int>(row.size());
            if (static_cast<int>(row.size()) != t.columns)
                gridWhere.At(r).Fail("has " + std::to_string(row.size()) + " heights; the first row has " +
                                     std::to_string(t.columns));
            t.heights.insert(t.heights.end(), row.begin(), row.end());
        }
    }
    // Two by two is the smallest grid with a cell to interpolate in. This also catches an empty
    // profile, an empty first row and a row count of 0.
    if (t.columns < 2 || t.rows < 2) where.Fail("needs at least 2 x 2 height samples");
    return t;
}

LevelData::Box ReadBox(const json& value, const Where& where) {
    OnlyKeys(value, where, {"center", "size", "rotation", "material"});
    LevelData::Box box;
    box.center = Vec3(Required(value, "center", where), where.At("center"));
    box.size = Vec3(Required(value, "size", where), where.At("size"));
    if (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0)
        where.At("size").Fail("every edge must be above 0");
    IfPresent(value, "rotation", where, [&](const json& v, const Where& w) { box.rotation = Vec3(v, w); });
    IfPresent(value, "material", where, [&](const json& v, const Where& w) {
        // A value of another type is not reported by type here; it matches neither name and gets
        // the same message as an unknown material.
        std::string name = v.is_string() ? v.get<std::string>() : "";
        // "stone" assigns nothing: it keeps the material a Box starts with, so changing that
        // default in LevelData would change what "stone" means.
        if (name == "wood")
            box.material = LevelData::Box::Material::Wood;
        else if (name != "stone")
            w.Fail("must be \"stone\" or \"wood\"");
    });
    return box;
}

LevelData::MovingObstacle ReadMoving(const json& value, const Where& where) {
    OnlyKeys(value, where, {"start", "points", "speed", "jitter"});
    LevelData::MovingObstacle m;
    m.start = Vec3(Required(value, "start", where), where.At("start"));
    const json& points = Required(value, "points", where);
    Where pointsWhere = where.At("points");
    // One point is enough. The array test comes first, so an object or a string is refused
    // whatever it holds.
    if (!points.is_array() || points.empty()) pointsWhere.Fail("must be a non-empty array of positions");
    for (std::size_t i = 0; i < points.size(); ++i)
        m.points.push_back(Vec3(points[i], pointsWhere.At(i)));
    m.speed = Number(Required(value, "speed", where), where.At("speed"));
    if (m.speed <= 0) where.At("speed").Fail("must be above 0");
    IfPresent(value, "jitter", where, [&](const json& v, const Where& w) {
        // The type is tested before get because get would throw the library's own exception, and
        // Parse turns just those of json::parse into a LevelError.
        if (!v.is_boolean()) w.Fail(std::string("must be true or false, not ") + TypeName(v));
        m.jitter = v.get<bool>();
    });
    return m;
}

// Does not check for unknown keys: ReadArcher has already done that on the same object, with these
// fields in its extra list, so a field added here must be added to that list in Parse too.
void ReadEnemyAim(const json& value, const Where& where, LevelData::Enemy& e) {
    e.angleRange = Range(Required(value, "angleRange", where), where.At("angleRange"));
    e.angleRangeToHitPlayer =
        Range(Required(value, "angleRangeToHitPlayer", where), where.At("angleRangeToHitPlayer"));
    e.powerRange = Range(Required(value, "powerRange", where), where.At("powerRange"));
    if (e.powerRange.x < 0 || e.powerRange.y > 1) where.At("powerRange").Fail("must lie within 0 to 1");
    IfPresent(value, "successPercent", where, [&](const json& v, const Where& w) {
        e.successPercent = Number(v, w);
        if (e.successPercent < 0 || e.successPercent > 1) w.Fail("must lie within 0 to 1");
    });
    IfPresent(value, "arrowType", where, [&](const json& v, const Where& w) {
        if (!v.is_string()) w.Fail(std::string("must be an arrow type name, not ") + TypeName(v));
        auto type = EnumFromName<ArrowType>(v.get<std::string>());
        if (!type) w.Fail("unknown arrow type '" + v.get<std::string>() + "'");
        e.arrowType = *type;
    });
    Vector2 hit = e.angleRangeToHitPlayer;
    // A hit range of 0 to 0 stands for one not measured yet, and the overlap check is skipped for
    // it. Otherwise angles of 20 to 50 with hits at 30 to 40 pass, since 20 lies outside, while 32
    // to 38 fail, and so do two equal ranges.
    bool measured = hit.x != 0 || hit.y != 0;
    // A missing shot draws angles until one falls outside the hit range: some of the range must.
    if (measured && e.angleRange.x >= hit.x && e.angleRange.y <= hit.y)
        where.At("angleRange").Fail("lies wholly inside angleRangeToHitPlayer: the enemy could never miss");
}

// Each field is optional and written straight into the level's camera, so an empty object is valid
// and changes nothing.
void ReadCamera(const json& value, const Where& where, LevelData::Camera& c) {
    OnlyKeys(value, where, {"point", "playerOffset", "arrowOffset", "fieldOfView", "blendTime"});
    IfPresent(value, "point", where, [&](const json& v, const Where& w) { c.point = Vec3(v, w); });
    IfPresent(value, "playerOffset", where,
              [&](const json& v, const Where& w) { c.playerOffset = Vec3(v, w); });
    IfPresent(value, "arrowOffset", where,
              [&](const json& v, const Where& w) { c.arrowOffset = Vec3(v, w); });
    IfPresent(value, "fieldOfView", where, [&](const json& v, const Where& w) {
        c.fieldOfView = Number(v, w);
        // Both limits are themselves refused: exactly 1 or 179 degrees fails.
        if (c.fieldOfView <= 1 || c.fieldOfView >= 179) w.Fail("must lie between 1 and 179 degrees");
    });
    IfPresent(value, "blendTime", where, [&](const json& v, const Where& w) {
        c.blendTime = Number(v, w);
        if (c.blendTime < 0) w.Fail("must not be below 0");
    });
}

// Takes the whole level because these values are stored directly in LevelData and not in a part of
// their own.
void ReadDuel(const json& value, const Where& where, LevelData& level) {
    OnlyKeys(value, where,
             {"rewardForWin", "rewardForLose", "enemyForceFailShootTurns", "cameraSpeed", "playerHealth"});
    IfPresent(value, "playerHealth", where, [&](const json& v, const Where& w) {
        // Authored as a whole number though stored as a float; values up to 1000000 convert
        // exactly. Zero is refused because LevelSceneBuilder::Build takes a health that is not
        // above 0 to mean that the prefab's own stays.
        level.playerHealth = static_cast<float>(Integer(v, w));
        if (level.playerHealth < 1) w.Fail("must be 1 or more");
    });
    IfPresent(value, "rewardForWin", where,
              [&](const json& v, const Where& w) { level.rewardForWin = Integer(v, w); });
    IfPresent(value, "rewardForLose", where,
              [&](const json& v, const Where& w) { level.rewardForLose = Integer(v, w); });
    IfPresent(value, "enemyForceFailShootTurns", where,
              [&](const json& v, const Where& w) { level.enemyForceFailShootTurns = Integer(v, w); });
    IfPresent(value, "cameraSpeed", where, [&](const json& v, const Where& w) {
        level.cameraSpeed = Number(v, w);
        if (level.cameraSpeed <= 0) w.Fail("must be above 0");
    });
}

void ReadAimTutorial(const json& value, const Where& where, LevelData::AimTutorial& a) {
    OnlyKeys(value, where, {"angle", "power", "angleTolerance", "powerTolerance"});
    a.angle = Number(Required(value, "angle", where), where.At("angle"));
    a.power = Number(Required(value, "power", where), where.At("power"));
    if (a.power <= 0 || a.power > 1) where.At("power").Fail("must lie above 0 and up to 1");
    IfPresent(value, "angleTolerance", where,
              [&](const json& v, const Where& w) { a.angleTolerance = Number(v, w); });
    IfPresent(value, "powerTolerance", where,
              [&](const json& v, const Where& w) { a.powerTolerance = Number(v, w); });
    // The tolerances are tested outside the callbacks, so the defaults are held to the same rule
    // as authored values.
    if (a.angleTolerance <= 0) where.At("angleTolerance").Fail("must be above 0");
    if (a.powerTolerance <= 0) where.At("powerTolerance").Fail("must be above 0");
}

using Scenery = LevelData::Scenery;

// The match is exact, capitals included: "Tree" fails. A new kind needs an entry in this table and
// its name in the message below.
Scenery::Kind ReadKind(const json& value, const Where& where) {
    static const std::pair<const char*, Scenery::Kind> kKinds[] = {
        {"tree", Scenery::Kind::Tree}, {"pine", Scenery::Kind::Pine},   {"bush", Scenery::Kind::Bush},
        {"rock", Scenery::Kind::Rock}, {"fence", Scenery::Kind::Fence}, {"grass", Scenery::Kind::Grass}};
    std::string name = value.is_string() ? value.get<std::string>() : "";
    for (const auto& [known, kind] : kKinds)
        if (name == known) return kind;
    where.Fail("must be one of \"tree\", \"pine\", \"bush\", \"rock\", \"fence\", \"grass\"");
}

float Scale(const json& value, const Where& where) {
    float scale = Number(value, where);
    // Both ends pass: an authored 0.1 is rounded by Number to the same float as 0.1f.
    if (scale < 0.1f || scale > 10) where.Fail("must lie within 0.1 to 10");
    return scale;
}

void ReadScenery(const json& value, const Where& where, Scenery& scenery) {
    OnlyKeys(value, where, {"palette", "seed", "props", "scatter"});
    IfPresent(value, "palette", where, [&](const json& v, const Where& w) {
        static const std::pair<const char*, Scenery::Palette> kPalettes[] = {
            {"morning", Scenery::Palette::Morning},
            {"noon", Scenery::Palette::Noon},
            {"dusk", Scenery::Palette::Dusk},
            {"night", Scenery::Palette::Night}};
        std::string name = v.is_string() ? v.get<std::string>() : "";
        auto it = std::find_if(std::begin(kPalettes), std::end(kPalettes),
                               [&](const auto& p) { return name == p.first; });
        // Fail does not return, so the iterator is valid on the next line.
        if (it == std::end(kPalettes)) w.Fail("must be \"morning\", \"noon\", \"dusk\" or \"night\"");
        scenery.palette = it->second;
    });
    IfPresent(value, "seed", where, [&](const json& v, const Where& w) {
        scenery.seed = static_cast<std::uint32_t>(Integer(v, w));
    });
    // One running total for both lists, with props read before scatter, so the error falls on the
    // entry that crosses the limit. After 1000 listed props a scatter of 24 just fits at 1024, and
    // one of 25 fails at its count.
    std::size_t placed = 0;
    auto count = [&](std::size_t more, const Where& w) {
        placed += more;
        if (placed > LevelLoader::kMaxProps)
            w.Fail("brings the scenery past " + std::to_string(LevelLoader::kMaxProps) + " props");
    };
    auto list = [&](const char* key, auto&& read) {
        IfPresent(value, key, where, [&](const json& v, const Where& w) {
            if (!v.is_array()) w.Fail(std::string("must be an array, not ") + TypeName(v));
            for (std::size_t i = 0; i < v.size(); ++i)
                read(v[i], w.At(i));
        });
    };
    list("props", [&](const json& v, const Where& w) {
        OnlyKeys(v, w, {"kind", "at", "scale", "turn", "collides"});
        Scenery::Prop prop;
        prop.kind = ReadKind(Required(v, "kind", w), w.At("kind"));
        // The pair is x and z on the ground: the y of this Vector2 is a world z, as CheckScenery
        // uses it.
        prop.at = Vec2(Required(v, "at", w), w.At("at"));
        IfPresent(v, "scale", w, [&](const json& s, const Where& sw) { prop.scale = Scale(s, sw); });
        IfPresent(v, "turn", w, [&](const json& t, const Where& tw) { prop.turn = Number(t, tw); });
        IfPresent(v, "collides", w, [&](const json& c, const Where& cw) {
            if (!c.is_boolean()) cw.Fail(std::string("must be true or false, not ") + TypeName(c));
            prop.collides = c.get<bool>();
        });
        count(1, w);
        scenery.props.push_back(prop);
    });
    list("scatter", [&](const json& v, const Where& w) {
        OnlyKeys(v, w, {"kind", "count", "x", "z", "scale"});
        Scenery::Scatter scatter;
        scatter.kind = ReadKind(Required(v, "kind", w), w.At("kind"));
        scatter.count = Integer(Required(v, "count", w), w.At("count"));
        // Counted by what the entry will place, not as one entry. Integer has capped the count at
        // 1000000, so the sum cannot overflow.
        count(static_cast<std::size_t>(scatter.count), w.At("count"));
        scatter.x = Range(Required(v, "x", w), w.At("x"));
        scatter.z = Range(Required(v, "z", w), w.At("z"));
        IfPresent(v, "scale", w, [&](const json& s, const Where& sw) {
            // Range goes first because it proves that there are exactly two numbers, which the
            // indexing below needs. The Scale results are dropped; the calls are there for the
            // limits, and a bad end is named by its index, such as "scale[1]".
            scatter.scale = Range(s, sw);
            Scale(s[0], sw.At(0));
            Scale(s[1], sw.At(1));
        });
        scenery.scatter.push_back(scatter);
    });
}

// Props stand on the terrain.
void CheckScenery(const LevelData& level, const Where& where) {
    const LevelData::Terrain& t = level.terrain;
    // The corner opposite the origin; together the two span the terrain in x and z.
    Vector3 far = t.origin + t.size();
    // Points on the edge count as on the terrain, unlike Inside, which refuses its edges.
    auto onTerrain = [&](float x, float z) {
        return x >= t.origin.x && x <= far.x && z >= t.origin.z && z <= far.z;
    };
    for (std::size_t i = 0; i < level.scenery.props.size(); ++i) {
        Vector2 at = level.scenery.props[i].at;
        if (!onTerrain(at.x, at.y)) where.At("props").At(i).At("at").Fail("lies outside the terrain");
    }
    for (std::size_t i = 0; i < level.scenery.scatter.size(); ++i) {
        const Scenery::Scatter& s = level.scenery.scatter[i];
        // Two opposite corners are enough: the terrain is a rectangle along the axes, so if the
        // lowest x and z and the highest x and z lie on it, the whole spread does.
        if (!onTerrain(s.x.x, s.z.x) || !onTerrain(s.x.y, s.z.y))
            where.At("scatter").At(i).Fail("spreads outside the terrain");
    }
}

// Strictly inside: a point on the edge is out. The bounds are a rectangle in x and y, so z is not
// looked at.
bool Inside(Vector3 p, Vector2 min, Vector2 max) {
    return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y;
}

// The archers must stand on the ground, inside the stage, the player on the left.
void CheckPlacement(const LevelData& level, const Where& where) {
    const LevelData::Terrain& t = level.terrain;
    Vector3 far = t.origin + t.size();
    for (auto [archer, key] : {std::pair{&level.player, "player"}, std::pair{&level.enemy, "enemy"}}) {
        Where w = where.At(key).At("position");
        Vector3 p = archer->position;
        // Must come before the height test: HeightAt clamps positions off the grid, so an archer
        // beyond the terrain would be compared with the height at its edge.
        if (p.x < t.origin.x || p.x > far.x || p.z < t.origin.z || p.z > far.z)
            w.Fail("lies outside the terrain");
        if (!Inside(p, level.boundsMin, level.boundsMax)) w.Fail("lies outside the bounds");
        float ground = t.HeightAt(p.x, p.z);
        // Authored heights may be off by a quarter of a unit: with the ground at 2, a y from 1.75
        // to 2.25 passes.
        if (std::abs(p.y - ground) > 0.25f)
            w.Fail("stands at height " + std::to_string(p.y) + " but the ground there is at " +
                   std::to_string(ground));
    }
    // An equal x fails too, so the enemy is always strictly to the right.
    if (level.player.position.x >= level.enemy.position.x)
        where.At("enemy").At("position").Fail("must lie to the right of (above the x of) the player");
    for (std::size_t i = 0; i < level.movingObstacles.size(); ++i)
        if (!Inside(level.movingObstacles[i].start, level.boundsMin, level.boundsMax))
            where.At("movingObstacles").At(i).At("start").Fail("lies outside the bounds");
}

}  // namespace

// Blends the four samples around the point, first along x on the two nearest rows, then along z
// between the results. Positions off the grid get the height of the closest edge.
float LevelData::Terrain::HeightAt(float x, float z) const {
    // Without a full cell there is nothing to blend, and columns - 2 below would turn negative.
    if (columns < 2 || rows < 2) return origin.y;
    float fx = std::clamp((x - origin.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
    float fz = std::clamp((z - origin.z) / cellSize, 0.0f, static_cast<float>(rows - 1));
    // The cap keeps the far edge in the last cell. With 3 columns, a cell size of 2 and the origin
    // at 0, x = 4 gives fx = 2; x0 is held at 1 and tx becomes 1, which yields column 2 without
    // reading past it.
    int x0 = std::min(static_cast<int>(fx), columns - 2), z0 = std::min(static_cast<int>(fz), rows - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int cx, int cz) { return heights[static_cast<std::size_t>(cz * columns + cx)]; };
    // For example, samples 1 and 3 in the near row and 4 and 6 in the back row, with tx and tz
    // both 0.5, give near 2 and back 5, so the result is 3.5 above origin.y.
    float near = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    float back = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return origin.y + near + (back - near) * tz;
}

// The order matters at the end: the two checks read the terrain, bounds, archers, obstacles and
// scenery filled in before them. The readers use Required or their own type tests, so faults in
// the data surface as LevelError.
LevelData LevelLoader::Parse(const std::string& text, const std::string& fileName, const std::string& name) {
    Where root{fileName, ""};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Also a number past the double range (1e400), which the library reports as out of range.
        root.Fail(std::string("not valid JSON: ") + e.what());
    }
    OnlyKeys(doc, root,
             {"player", "enemy", "terrain", "bounds", "boxes", "movingObstacles", "camera", "duel",
              "aimTutorial", "scenery"});
    LevelData level;
    level.name = name;
    level.player = ReadArcher(Required(doc, "player", root), root.At("player"), {});
    const json& enemy = Required(doc, "enemy", root);
    level.enemy =
        ReadArcher(enemy, root.At("enemy"),
                   {"angleRange", "angleRangeToHitPlayer", "powerRange", "successPercent", "arrowType"});
    ReadEnemyAim(enemy, root.At("enemy"), level.enemyAim);
    level.terrain = ReadTerrain(Required(doc, "terrain", root), root.At("terrain"));

    const json& bounds = Required(doc, "bounds", root);
    Where boundsWhere = root.At("bounds");
    OnlyKeys(bounds, boundsWhere, {"min", "max"});
    level.boundsMin = Vec2(Required(bounds, "min", boundsWhere), boundsWhere.At("min"));
    level.boundsMax = Vec2(Required(bounds, "max", boundsWhere), boundsWhere.At("max"));
    // Equal ends are refused as well, since no point could then lie strictly inside as
    // CheckPlacement demands.
    if (level.boundsMin.x >= level.boundsMax.x || level.boundsMin.y >= level.boundsMax.y)
        boundsWhere.Fail("min must lie below max on both axes");

    auto list = [&](const char* key, auto&& read) {
        IfPresent(doc, key, root, [&](const json& v, const Where& w) {
            if (!v.is_array()) w.Fail(std::string("must be an array, not ") + TypeName(v));
            for (std::size_t i = 0; i < v.size(); ++i)
                read(v[i], w.At(i));
        });
    };
    list("boxes", [&](const json& v, const Where& w) { level.boxes.push_back(ReadBox(v, w)); });
    list("movingObstacles",
         [&](const json& v, const Where& w) { level.movingObstacles.push_back(ReadMoving(v, w)); });
    IfPresent(doc, "camera", root, [&](const json& v, const Where& w) { ReadCamera(v, w, level.camera); });
    IfPresent(doc, "duel", root, [&](const json& v, const Where& w) { ReadDuel(v, w, level); });
    IfPresent(doc, "aimTutorial", root, [&](const json& v, const Where& w) {
        // The presence of the section is what turns the tutorial on; LevelSceneBuilder::Build
        // tests this flag, not the values.
        level.hasAimTutorial = true;
        ReadAimTutorial(v, w, level.aimTutorial);
    });
    IfPresent(doc, "scenery", root, [&](const json& v, const Where& w) { ReadScenery(v, w, level.scenery); });
    CheckPlacement(level, root);
    // Looks the section up again so that errors carry the "scenery" path; without the section the
    // check is skipped.
    IfPresent(doc, "scenery", root, [&](const json&, const Where& w) { CheckScenery(level, w); });
    return level;
}

// The file name without its extension becomes the level's name, so "levels/Hills.json" gives
// "Hills". A failed read throws with the reader's own error text as the whole message.
LevelData LevelLoader::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!engine::AssetFiles::Read(file.string(), text, error)) throw LevelError(error);
    return Parse(text, file.string(), file.stem().string());
}

// One bad level throws and none are returned. A name listed twice is loaded twice.
std::vector<LevelData> LevelLoader::LoadAll(const std::filesystem::path& folder,
                                            const std::vector<std::string>& names) {
    std::vector<LevelData> levels;
    for (const std::string& name : names)
        levels.push_back(Load(folder / (name + ".json")));
    return levels;
}

std::filesystem::path LevelLoader::DefaultFolder(const std::filesystem::path& assetsRoot) {
    return assetsRoot / "levels";
}

}  // namespace content
