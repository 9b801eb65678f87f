/*
 * Looks up the line renderer once at start and keeps it.
 */
#include "older_framework/DrawProjection.h"

#include "platform/core/GameObject.h"

namespace Orvane {

void DrawProjection::Start() {
    _lineRenderer = GetComponent<engine::LineRenderer>();
}

}  // namespace Orvane
