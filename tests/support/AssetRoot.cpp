// Linked into every test program: the assets it reads are the source tree's.
#include "platform/files/AssetFiles.h"
#include "support/TestWorld.h"

namespace {

const bool kAssetRootSet = [] {
    engine::AssetFiles::SetRoot((testing_support::SourceDir() / "assets").string());
    return true;
}();

}  // namespace
