/*
 * Looks up a window by type name and casts it to the duel's interface, null if unsupported.
 */
#include "duel/DuelWindows.h"

#include "foundation/UIManager.h"

namespace duel_windows {

DuelHud* Hud(const char* typeName) {
    return dynamic_cast<DuelHud*>(UIManager::GetByTypeName(typeName));
}

DuelResultWindow* Result(const char* typeName) {
    return dynamic_cast<DuelResultWindow*>(UIManager::GetByTypeName(typeName));
}

}  // namespace duel_windows
