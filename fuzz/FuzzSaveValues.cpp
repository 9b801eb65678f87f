// The decoders of stored text: record decoders throw StringParseError or succeed, every other decoder
// never throws; what a list decoder reads, its encoder writes back as text that decodes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ArrowStorage.h"
#include "foundation/StringConvertManager.h"
#include "foundation/StringParseError.h"
#include "platform/core/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime runtime;
    static StringConvertManager convert;
    std::string text(reinterpret_cast<const char*>(data), size);

    auto ints = convert.StringToIntList(text);
    if (convert.StringToIntList(convert.IntListToString(ints)) != ints) std::abort();
    convert.StringToFloatList(text);
    convert.StringToBoolList(text);
    convert.StringToVector3List(text);
    convert.StringToQuaternion(text);
    convert.StringToFloat(text);
    try {
        auto records = convert.StringToIStringableList<ArrowStorage>(text);
        auto again = convert.StringToIStringableList<ArrowStorage>(convert.IStringableListToString(records));
        if (again.size() != records.size()) std::abort();
        for (std::size_t i = 0; i < records.size(); ++i)
            if (again[i].type != records[i].type || again[i].count != records[i].count) std::abort();
    } catch (const StringParseError&) {
    }
    return 0;
}
