/*
 * Keeps a time-stamped queue of the arrow's recent positions and redraws the line from it each
 * frame, oldest point first.
 */
#include "duel/ArrowTrail.h"

#include <vector>

#include "duel/Arrow.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

void ArrowTrail::LateUpdate() {
    engine::LineRenderer* line = _line.get();
    Arrow* arrow = _arrow.get();
    if (!line || !arrow) return;
    float now = engine::Time::time();
    engine::Vector3 at = arrow->transform().position();
    if (!arrow->IsAttached() && (_points.empty() || _points.back().at != at)) _points.push_back({at, now});
    // Times rise towards the back, so trimming the front is enough; it continues once the arrow
    // sticks, which drains the streak.
    while (!_points.empty() && _points.front().time < now - _length)
        _points.pop_front();
    std::vector<engine::Vector3> positions;
    positions.reserve(_points.size());
    for (const Point& p : _points)
        positions.push_back(p.at);
    if (positions.size() < 2) positions.clear();
    line->SetPositions(std::move(positions));
}
