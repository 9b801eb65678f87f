/*
 * Writes a record of an int, a float and an int list as one line of text and reads it back.
 * Underscores part the three fields and bars part the list items, so both directions must keep the
 * same separators and field order.
 */
#include "foundation/TestIStringable.h"

#include <algorithm>

#include "foundation/StringConvertManager.h"
#include "foundation/StringParseError.h"
#include "platform/core/NumberText.h"

// The rules below are those of StringConvertManager's IntListToString, StringToFloat and
// StringToIntList; a record has no manager at hand, so it applies them itself.

std::string TestIStringable::ConvertToString() const {
    std::string list;
    for (std::size_t i = 0; i < IntList.size(); ++i) {
        if (i > 0) list += '|';
        list += engine::NumberText::FormatInt(IntList[i]);
    }
    return engine::NumberText::Format(
        "{0}_{1}_{2}",
        {engine::NumberText::FormatInt(IntValue), engine::NumberText::FormatFloatPlain(FloatValue), list});
}

void TestIStringable::FillFromString(const std::string& text) {
    auto pieces = StringConvertManager::Split(text, u'_');
    auto intValue = engine::NumberText::ParseInt32(pieces[0]);
    if (!intValue) throw StringParseError("record \"" + text + "\": \"" + pieces[0] + "\" is not an integer");
    if (pieces.size() < 3) throw StringParseError("record \"" + text + "\" needs three fields");
    // Both throws come before this first assignment, so rejected text leaves the record as it was.
    IntValue = *intValue;
    // A decimal comma is accepted: "1,5" becomes "1.5" before parsing.
    std::string pointed = pieces[1];
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    FloatValue = engine::NumberText::ParseFloat(pointed).value_or(0.0f);
    IntList.clear();
    // An unreadable item becomes 0 and keeps its place: "1|x|3" gives 1, 0, 3.
    for (const std::string& piece : StringConvertManager::Split(pieces[2], u'|'))
        IntList.push_back(engine::NumberText::ParseInt32(piece).value_or(0));
}
