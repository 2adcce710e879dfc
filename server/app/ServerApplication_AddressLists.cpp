// The program's address lists: an address added to the NG list, the reload of both lists, and the
// users they close.
#include "server/app/ServerAppShared.h"
#include "server/app/ServerApplication.h"

namespace game {

// Disconnects each connection whose address key the predicate refuses, and does nothing while the
// game center is not running; both callers here take the lock first.
void CServerApplication::CloseUsersWhere(const std::function<bool(std::uint32_t)>& refused) {
    CServerGameCenter* center = core.GetGameCenter();
    if (!center->IsRunning()) return;
    center->ForEachConnection([&](const UserPtr& user) {
        if (refused(user->AddressKey())) user->Disconnect();
    });
}

void CServerApplication::AddNgAddress(std::uint32_t key) {
    ngSet.insert(key);
    // Kept apart until a save succeeds, because the reload at the end reads NGIP.txt again and
    // would otherwise lose a key the file could not store.
    unsavedNg.insert(key);
    if (SaveNGIPList(ngSet)) {
        unsavedNg.clear();
    } else {
        dialog.Print("error NGIP.txt could not be written; " + FormatIpKey(key) +
                     " stays refused until the server ends");
    }
    {
        ScopedLock lock(*this, kLockIdNgAdded);
        CloseUsersWhere([key](std::uint32_t address) { return address == key; });
    }
    ReloadAddressLists();
}

void CServerApplication::ReloadAddressLists() {
    LoadIPList("NGIP.txt", ngSet);
    // Puts back the keys the file could not store, so they stay refused until the process ends.
    ngSet.insert(unsavedNg.begin(), unsavedNg.end());
    LoadIPList("MirrorIP.txt", mirrorSet);
    ScopedLock lock(*this, kLockIdListsReloaded);
    core.SetMirrorIpList(mirrorSet);
    CloseUsersWhere([this](std::uint32_t address) { return ngSet.count(address) != 0; });
}

}  // namespace game
