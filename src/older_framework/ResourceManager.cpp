/*
 * Keeps three counters in step between memory and the preference store. Awake loads them, each
 * change is saved before its event goes out, and pausing or quitting saves again. Every save
 * writes all three counters, whichever one changed.
 */
#include "older_framework/ResourceManager.h"

#include <algorithm>

#include "older_framework/SaveLoadManager.h"

namespace Orvane {

void ResourceManager::AddMoney(std::int32_t value) {
    _money += value;
    SaveData();
    OnMoneyChange.Raise(_money);
}

void ResourceManager::RemoveMoney(std::int32_t value) {
    _money -= value;
    SaveData();
    OnMoneyChange.Raise(_money);
}

void ResourceManager::AddWin() {
    _win += 1;
    SaveData();
    OnWinChange.Raise(_win);
}

void ResourceManager::AddLose() {
    _lose += 1;
    SaveData();
    OnLoseChange.Raise(_lose);
}

void ResourceManager::Awake() {
    LoadData();
}

void ResourceManager::OnApplicationPause(bool) {
    SaveData();
}

void ResourceManager::OnSingletonApplicationQuit() {
    SaveData();
}

void ResourceManager::LoadData() {
    // A missing key loads as -1, which max turns into 0; a stored balance of -30 also loads as 0.
    _money = std::max(0, SaveLoadManager::LoadInt(_moneyKey));
    _win = std::max(0, SaveLoadManager::LoadInt(_winKey));
    _lose = std::max(0, SaveLoadManager::LoadInt(_loseKey));
    // Raised once all three fields are set, so a handler may read any of them.
    OnMoneyChange.Raise(_money);
    OnLoseChange.Raise(_lose);
    OnWinChange.Raise(_win);
}

void ResourceManager::SaveData() {
    SaveLoadManager::Save(_moneyKey, _money);
    SaveLoadManager::Save(_winKey, _win);
    SaveLoadManager::Save(_loseKey, _lose);
}

}  // namespace Orvane
