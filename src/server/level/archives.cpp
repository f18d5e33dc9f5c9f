#include "server/level/archives.h"

#include <string>

#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/print.h"
#include "filesystem/references.h"
#include "server/clients/gamestate.h"
#include "server/variables.h"

namespace {

/// What the list of checksums needs in an info string besides itself.
constexpr std::string_view PURE_LIST_KEY = "\\sv_paks\\";

/// The server never opens these, but every client needs them.
void MarkClientModules() {
    FS_MarkPakReference("vm/cgame.zvm");
    FS_MarkPakReference("vm/ui.zvm");
}

void PublishReferencedArchives() {
    MarkClientModules();
    const bool publish = !svVars.noReferencedPaks->enabled();
    // An excluded archive may have been the one with the modules, which then come from the next.
    if (publish && FS_ApplyReferenceExclusions()) MarkClientModules();
    Cvar_ForceSet("sv_referencedPakNames", publish ? FS_ReferencedNameList() : "");
    Cvar_ForceSet("sv_referencedPaks", publish ? FS_ReferencedChecksumList() : "");
}

/// Without the list clients may use any archive, which is better than a gamestate that none of them can receive.
void PublishPureList() {
    bool overflowed = false;
    const std::string checksums = FS_PakChecksumList(&overflowed);
    const int64_t needed = std::ssize(checksums) + std::ssize(PURE_LIST_KEY);
    const int32_t spaceLeft = SV_GamestateSpaceLeft();
    bool truncated = false;
    const int64_t systemInfoLength = std::ssize(Cvar_BuildBigInfoString(CVAR_SYSTEMINFO, &truncated));
    if (truncated) Com_Print("^3WARNING: truncated systeminfo!\n");

    if (overflowed || needed > spaceLeft || needed + systemInfoLength >= BIG_INFO_STRING) {
        Com_DevPrint("^3WARNING: skipping sv_paks setup to avoid gamestate overflow\n");
        return;
    }
    Cvar_ForceSet("sv_paks", checksums);
    if (checksums.empty()) Com_Print("^3WARNING: sv_pure set but no PK3 files loaded\n");
}

}  // namespace

void SV_PublishArchiveLists() {
    PublishReferencedArchives();
    Cvar_ForceSet("sv_paks", "");
    Cvar_ForceSet("sv_pakNames", "");
    if (svVars.pure->enabled()) PublishPureList();
}
