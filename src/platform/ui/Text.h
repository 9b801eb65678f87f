#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace engine {

/// A text label drawn inside its rectangle. Text is UTF-8; the renderer lays it out with its font.
class Text : public Graphic {
public:
    // Authored
    std::string text;
    /// Height of a line in canvas units.
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// The renderer shrinks the font (down to `minFontSize`, up to `fontSize`) until the text fits.
    bool bestFit = false;
    float minFontSize = 10;

    /// Labels let presses through to what lies below them (a button's image) unless told otherwise.
    Text() { raycastTarget = false; }
};

}  // namespace engine
