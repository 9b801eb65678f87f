/*
 * Turns an arrow type and its count into one short text record and back, throwing StringParseError
 * when a record cannot be read.
 */
#include "foundation/ArrowStorage.h"

#include "foundation/StringConvertManager.h"
#include "foundation/StringParseError.h"
#include "platform/core/NumberText.h"

namespace {
std::int32_t StrictInt(const std::string& piece, const std::string& text) {
    auto value = engine::NumberText::ParseInt32(piece);
    if (!value)
        throw StringParseError("arrow stock record \"" + text + "\": \"" + piece + "\" is not an integer");
    return *value;
}
}  // namespace

std::string ArrowStorage::ConvertToString() const {
    // Type number 3 with 12 arrows becomes "3_12".
    return engine::NumberText::Format("{0}_{1}",
                                      {engine::NumberText::FormatInt(static_cast<std::int32_t>(type)),
                                       engine::NumberText::FormatInt(count)});
}

void ArrowStorage::FillFromString(const std::string& text) {
    auto pieces = StringConvertManager::Split(text, u'_');
    // Pieces beyond the second are ignored, but a record without a separator is refused before its
    // number is read.
    if (pieces.size() < 2) throw StringParseError("arrow stock record \"" + text + "\" has no count");
    type = static_cast<ArrowType>(StrictInt(pieces[0], text));
    count = StrictInt(pieces[1], text);
}
