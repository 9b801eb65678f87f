// Linked into every benchmark: the assets it reads (the font among them) are the source tree's.
#include "platform/files/AssetFiles.h"

namespace {

const bool kAssetRootSet = [] {
    engine::AssetFiles::SetRoot(ARCHER_BENCH_ASSETS);
    return true;
}();

}  // namespace
