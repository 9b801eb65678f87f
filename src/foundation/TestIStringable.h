#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/IStringable.h"

/// A record nothing in the game creates, kept to exercise record encoding with a float and a list.
/// Text: "<int>_<float>_<int list>", e.g. "7_1.5_1|2|3".
class TestIStringable : public IStringable {
public:
    TestIStringable() { SeparatorForArrays = u'*'; }

    std::int32_t IntValue = 0;
    float FloatValue = 0;
    std::vector<std::int32_t> IntList;

    std::string ConvertToString() const override;
    /// The int is read strictly (StringParseError when it is not a decimal integer), the float and
    /// the list as their lenient decoders do.
    void FillFromString(const std::string& text) override;
};
