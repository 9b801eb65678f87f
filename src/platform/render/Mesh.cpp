#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::MeshBuilder {
namespace {

void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vector3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y: `profile` gives (radius, y) pairs from bottom to top, with
// their outward normals in the (radial, y) plane.
Mesh Revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals, int segments,
             Vector3 scale) {
    Mesh m;
    segments = std::max(segments, 3);
    auto onAxis = [&](std::size_t r) { return std::abs(profile[r].x) < 1e-6f; };
    // Every vertex is shaded once per copy drawn, so each distinct one is made once: the seam's last
    // column is its first, and a pole (a point on the axis facing along it) is a single vertex.
    // An apex keeps a vertex per segment: its normals lean outwards, each its own way.
    std::vector<std::uint32_t> rowStart, rowWidth;
    for (std::size_t r = 0; r < profile.size(); ++r) {
        const bool pole = onAxis(r) && std::abs(profileNormals[r].x) < 1e-6f;
        rowStart.push_back(static_cast<std::uint32_t>(m.positions.size()));
        rowWidth.push_back(pole ? 1u : static_cast<std::uint32_t>(segments));
        for (int s = 0; s < (pole ? 1 : segments); ++s) {
            float a = 2.0f * Math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(a), cz = std::sin(a);
            Vector3 p(profile[r].x * cx, profile[r].y, profile[r].x * cz);
            Vector3 n(profileNormals[r].x * cx, profileNormals[r].y, profileNormals[r].x * cz);
            m.positions.push_back(p * scale);
            // Normals follow the inverse scale so they stay perpendicular on stretched shapes.
            m.normals.push_back(Math::Normalized(n / scale));
        }
    }
    auto at = [&](std::size_t r, std::uint32_t s) {
        return rowStart[r] + (rowWidth[r] == 1 ? 0 : s % rowWidth[r]);
    };
    // Where a ring shrinks to a point on the axis (a pole, an apex), half of each quad has no area: it
    // is left out, as the rasteriser would still set it up before finding nothing to draw.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        const bool pointBelow = onAxis(r), pointAbove = onAxis(r + 1);
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t i0 = at(r, s), i1 = at(r, s + 1), i2 = at(r + 1, s), i3 = at(r + 1, s + 1);
            if (!pointBelow) m.indices.insert(m.indices.end(), {i0, i2, i1});
            if (!pointAbove) m.indices.insert(m.indices.end(), {i1, i2, i3});
        }
    }
    return m;
}

void AddDisc(Mesh& m, float y, float radiusX, float radiusZ, int segments, bool up) {
    auto centre = static_cast<std::uint32_t>(m.positions.size());
    Vector3 normal(0, up ? 1.0f : -1.0f, 0);
    m.positions.emplace_back(0, y, 0);
    m.normals.push_back(normal);
    for (int s = 0; s < segments; ++s) {
        float a = 2.0f * Math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.emplace_back(radiusX * std::cos(a), y, radiusZ * std::sin(a));
        m.normals.push_back(normal);
    }
    const auto rim = static_cast<std::uint32_t>(segments);
    for (std::uint32_t s = 0; s < rim; ++s) {
        std::uint32_t a = centre + 1 + s, b = centre + 1 + (s + 1) % rim;
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

}  // namespace

Mesh Box(Vector3 size) {
    Mesh m;
    Vector3 h = size * 0.5f;
    AddQuad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    AddQuad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
    AddQuad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
    AddQuad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    AddQuad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
    return m;
}

Mesh Sphere(Vector3 size, int segments, int rings) {
    rings = std::max(rings, 2);
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float phi = -Math::kPi / 2 + Math::kPi * static_cast<float>(r) / static_cast<float>(rings);
        Vector2 p(0.5f * std::cos(phi), 0.5f * std::sin(phi));
        profile.push_back(p);
        normals.push_back(p * 2.0f);
    }
    return Revolve(profile, normals, segments, size);
}

Mesh HalfSphere(Vector3 size, int segments, int bands) {
    segments = std::max(segments, 3);
    bands = std::max(bands, 1);
    Mesh m;
    // Each ring has vertices in step with its circumference, so the triangles are about alike in
    // size: towards the pole, where the surface turns little across the screen, fewer do as well.
    // The rim keeps them all: it is the outline.
    std::vector<std::uint32_t> start, count;
    for (int b = 0; b <= bands; ++b) {
        const float polar = 0.5f * Math::kPi * static_cast<float>(b) / static_cast<float>(bands);
        const int n =
            b == 0 ? 1
            : b == bands
                ? segments
                : std::max(3, static_cast<int>(std::lround(static_cast<float>(segments) * std::sin(polar))));
        start.push_back(static_cast<std::uint32_t>(m.positions.size()));
        count.push_back(static_cast<std::uint32_t>(n));
        // The rim lies exactly in the plane y = 0.
        const float across = b == bands ? 1.0f : std::sin(polar), up = b == bands ? 0.0f : std::cos(polar);
        for (int k = 0; k < n; ++k) {
            const float a = 2.0f * Math::kPi * static_cast<float>(k) / static_cast<float>(n);
            const Vector3 unit(across * std::cos(a), up, across * std::sin(a));
            m.positions.push_back(0.5f * unit * size);
            // Normals follow the inverse scale so they stay perpendicular on stretched shapes.
            m.normals.push_back(Math::Normalized(unit / size));
        }
    }
    // Each ring is joined to the one inside it by walking both round together, stepping on the one
    // whose next vertex comes first.
    for (std::size_t b = 1; b < start.size(); ++b) {
        const std::uint32_t inner = count[b - 1], outer = count[b];
        auto in = [&](std::uint32_t i) { return start[b - 1] + i % inner; };
        auto out = [&](std::uint32_t j) { return start[b] + j % outer; };
        for (std::uint32_t i = 0, j = 0; i < inner || j < outer;) {
            const bool stepOuter = inner == 1 || i == inner ||
                                   (j < outer && static_cast<std::uint64_t>(j + 1) * inner <=
                                                     static_cast<std::uint64_t>(i + 1) * outer);
            if (stepOuter) {
                m.indices.insert(m.indices.end(), {out(j), in(i), out(j + 1)});
                ++j;
            } else {
                m.indices.insert(m.indices.end(), {out(j), in(i), in(i + 1)});
                ++i;
            }
            if (inner == 1 && j == outer) break;
        }
    }
    return m;
}

Mesh Capsule(Vector3 size, int segments, int rings) {
    // Hemispheres of the radius at both ends of a cylinder; total height size.y.
    float radius = 0.5f;
    float halfHeight = std::max(size.y / std::max(size.x, 1e-6f) * 0.5f, radius);
    float body = halfHeight - radius;
    std::vector<Vector2> profile, normals;
    // One ring makes each cap a cone: enough for a capsule a few pixels across.
    rings = std::max(rings, 1);
    for (int r = 0; r <= rings; ++r) {
        float phi = -Math::kPi / 2 + (Math::kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
        profile.emplace_back(radius * std::cos(phi), -body + radius * std::sin(phi));
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    for (int r = 0; r <= rings; ++r) {
        float phi = (Math::kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
        profile.emplace_back(radius * std::cos(phi), body + radius * std::sin(phi));
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    // The profile is in units of the diameter; scale x and z by it, y by the same to keep the caps round.
    return Revolve(profile, normals, segments, Vector3(size.x, size.x, size.z));
}

Mesh Cylinder(Vector3 size, int segments) {
    Mesh m = Revolve({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments, size);
    m.capsFrom = m.indices.size();
    AddDisc(m, 0.5f * size.y, 0.5f * size.x, 0.5f * size.z, std::max(segments, 3), true);
    AddDisc(m, -0.5f * size.y, 0.5f * size.x, 0.5f * size.z, std::max(segments, 3), false);
    return m;
}

Mesh Cone(Vector3 size, int segments) {
    // Apex up; the side normal leans outwards by the slope.
    Vector2 slope = glm::normalize(Vector2(1.0f, 0.5f));
    Mesh m = Revolve({{0.5f, -0.5f}, {0.0f, 0.5f}}, {slope, slope}, segments, size);
    m.capsFrom = m.indices.size();
    AddDisc(m, -0.5f * size.y, 0.5f * size.x, 0.5f * size.z, std::max(segments, 3), false);
    return m;
}

Mesh Plane(Vector3 size) {
    Mesh m;
    float hx = size.x * 0.5f, hz = size.z * 0.5f;
    AddQuad(m, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {0, 1, 0});
    return m;
}

Mesh Disc(Vector3 size, int segments) {
    Mesh m;
    AddDisc(m, 0, 0.5f * size.x, 0.5f * size.z, std::max(segments, 3), true);
    return m;
}

Mesh Terrain(const std::vector<float>& heights, int width, int depth, Vector3 size) {
    width = std::max(width, 2);
    depth = std::max(depth, 2);
    auto height = [&](int x, int z) {
        std::size_t i =
            static_cast<std::size_t>(z) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        return i < heights.size() ? heights[i] : 0.0f;
    };
    const auto samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    std::vector<Vector3> positions, normals;
    positions.reserve(samples);
    normals.reserve(samples);
    float dx = size.x / static_cast<float>(width - 1), dz = size.z / static_cast<float>(depth - 1);
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            positions.emplace_back(-size.x / 2 + dx * static_cast<float>(x), height(x, z),
                                   -size.z / 2 + dz * static_cast<float>(z));
            float hl = height(std::max(x - 1, 0), z), hr = height(std::min(x + 1, width - 1), z);
            float hd = height(x, std::max(z - 1, 0)), hu = height(x, std::min(z + 1, depth - 1));
            normals.push_back(glm::normalize(Vector3((hl - hr) / (2 * dx), 1.0f, (hd - hu) / (2 * dz))));
        }
    }
    auto at = [&](int x, int z) { return static_cast<std::size_t>(z * width + x); };
    auto between = [](Vector3 a, Vector3 b, float t, Vector3 v) {
        return glm::length(a + (b - a) * t - v) <= 1e-4f * std::max(1.0f, glm::length(v));
    };
    // The lines of samples kept along one axis: a sample goes when, on every line across, its
    // position and normal lie between those of the kept neighbours, so the merged triangles draw the
    // same surface with the same shading. Most levels are one height profile extruded, whose rows
    // then merge into a single one.
    auto keptLines = [&](int count, int across, auto index) {
        std::vector<int> kept{0};
        auto spans = [&](int a, int b) {
            for (int k = 0; k < across; ++k)
                for (int i = a + 1; i < b; ++i) {
                    float t = static_cast<float>(i - a) / static_cast<float>(b - a);
                    std::size_t ia = index(a, k), ib = index(b, k), ii = index(i, k);
                    if (!between(positions[ia], positions[ib], t, positions[ii]) ||
                        !between(normals[ia], normals[ib], t, normals[ii]))
                        return false;
                }
            return true;
        };
        for (int a = 0; a < count - 1;) {
            int b = a + 1;
            while (b + 1 < count && spans(a, b + 1))
                ++b;
            kept.push_back(b);
            a = b;
        }
        return kept;
    };
    std::vector<int> columns = keptLines(width, depth, [&](int i, int k) { return at(i, k); });
    std::vector<int> rows = keptLines(depth, width, [&](int i, int k) { return at(k, i); });
    // Each merged cell must also be flat (no twist between its corners), or its two triangles would
    // fold where the full grid bends: then the grid is drawn whole.
    auto flat = [&](const std::vector<Vector3>& v, std::size_t a, std::size_t b, std::size_t c,
                    std::size_t d) {
        return glm::length(v[a] + v[d] - v[b] - v[c]) <= 1e-4f * std::max(1.0f, glm::length(v[a]));
    };
    auto cellsFlat = [&] {
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
                if (columns[c + 1] - columns[c] == 1 && rows[r + 1] - rows[r] == 1) continue;
                std::size_t a = at(columns[c], rows[r]), b = at(columns[c + 1], rows[r]),
                            d = at(columns[c], rows[r + 1]), e = at(columns[c + 1], rows[r + 1]);
                if (!flat(positions, a, b, d, e) || !flat(normals, a, b, d, e)) return false;
            }
        return true;
    };
    if (!cellsFlat()) {
        columns.resize(static_cast<std::size_t>(width));
        rows.resize(static_cast<std::size_t>(depth));
        std::iota(columns.begin(), columns.end(), 0);
        std::iota(rows.begin(), rows.end(), 0);
    }
    Mesh m;
    for (int z : rows)
        for (int x : columns) {
            m.positions.push_back(positions[at(x, z)]);
            m.normals.push_back(normals[at(x, z)]);
        }
    auto w = static_cast<std::uint32_t>(columns.size());
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(rows.size()); ++z) {
        for (std::uint32_t x = 0; x + 1 < w; ++x) {
            std::uint32_t i0 = z * w + x, i1 = i0 + 1, i2 = i0 + w, i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    }
    return m;
}

}  // namespace engine::MeshBuilder
