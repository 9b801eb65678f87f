#pragma once

#include <utility>

#include "foundation/MissingCatalogueRecord.h"

/// Runs `operation`; a catalogue record that is missing (already logged by the catalogue) abandons
/// it, the way a button press or a hook of the game gives up on a failed lookup.
template <class F>
void AbandonOnMissingRecord(F&& operation) {
    try {
        std::forward<F>(operation)();
    } catch (const MissingCatalogueRecord&) {
    }
}
