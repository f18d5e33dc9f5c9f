#include "filesystem/references.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "core/command_args.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"
#include "filesystem/search/marking.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"

namespace {

constexpr std::size_t MAX_LIST_LENGTH = BIG_INFO_STRING - 1;
constexpr std::size_t MAX_OWN_PURE_SUMS = 20480;

/// Empty when there were too many to keep.
std::vector<int32_t> fsOwnPureSums;

/// False for the files that a server may read without its clients needing them.
bool FS_CountsAsReference(std::string_view name) {
    constexpr std::array EXTENSIONS{".config", ".shader", ".shaderx", ".mtr", ".arena",
                                    ".menu",   ".bot",    ".cfg",     ".txt"};
    return std::ranges::none_of(EXTENSIONS, [&](const char* extension) { return EndsWithNoCase(name, extension); }) &&
           !EqualsNoCase(name, "vm/zxgame.zvm") && !Contains(name, "levelshots");
}

bool IsReferenced(const fsPak_t& pak) {
    return !pak.excluded && (pak.refFlags != 0 || !EqualsNoCase(pak.gameName, FS_BaseGameName()));
}

std::string QualifiedName(const fsPak_t& pak) { return std::string(pak.gameName) + '/' + std::string(pak.baseName); }

fsPak_t* FirstPakHolding(std::string_view name) {
    const HashedName hashed(name);
    for (fsPak_t* pak : FS_SearchedPaks()) {
        if (!pak->excluded && FS_FindPakEntry(*pak, hashed)) return pak;
    }
    return nullptr;
}

/// A word for each archive that is not excluded, up to the first that does not fit.
std::string ListLoaded(std::string (*wordFor)(const fsPak_t&), bool* overflowed) {
    std::string list;
    if (overflowed) *overflowed = false;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (pak->excluded) continue;
        const std::string item = (list.empty() ? "" : " ") + wordFor(*pak);
        if (list.size() + item.size() > MAX_LIST_LENGTH) {
            if (overflowed) *overflowed = true;
            break;
        }
        list += item;
    }
    return list;
}

std::string Item(int32_t sum) { return std::to_string(sum) + ' '; }

/// The pure checksum of the archive that a module came from, if any.
std::string ModuleItem(uint32_t referenceBit) {
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (pak->refFlags & referenceBit) return Item(pak->pureSum);
    }
    return "";
}

}  // namespace

void FS_NoteReference(fsPak_t& pak, std::string_view name) {
    if (FS_CountsAsReference(name)) pak.refFlags |= PAKREF_GENERAL;
    if (name == "vm/cgame.zvm") pak.refFlags |= PAKREF_CGAME;
    if (name == "vm/ui.zvm") pak.refFlags |= PAKREF_UI;
}

void FS_MarkPakReference(std::string_view name) {
    if (fsPak_t* pak = FirstPakHolding(name)) FS_NoteReference(*pak, name);
}

void FS_ClearPakRefFlags(uint32_t bits) {
    for (fsPak_t* pak : FS_SearchedPaks()) pak->refFlags &= bits == 0 ? 0 : ~bits;
}

bool FS_ApplyReferenceExclusions() {
    if (!fsVars.excludeReference || fsVars.excludeReference->string.empty()) return false;
    Cmd_TokenizeNoQuotes(fsVars.excludeReference->string);
    bool anyExcluded = false;
    for (fsPak_t* pak : FS_SearchedPaks()) {
        if (pak->refFlags == 0) continue;
        const std::string name = QualifiedName(*pak);
        for (int i = 0; i < Cmd_ArgCount(); ++i) {
            if (EqualsNoCase(name, Cmd_Arg(i))) anyExcluded = pak->excluded = true;
        }
    }
    return anyExcluded;
}

std::string FS_PakChecksumList(bool* overflowed) {
    return ListLoaded([](const fsPak_t& pak) { return std::to_string(pak.sum); }, overflowed);
}

std::string FS_PakNameList() {
    return ListLoaded([](const fsPak_t& pak) { return std::string(pak.baseName); }, nullptr);
}

std::string FS_ReferencedChecksumList() {
    std::string list;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (IsReferenced(*pak)) list += Item(pak->sum);
    }
    return list.substr(0, MAX_LIST_LENGTH);
}

std::string FS_ReferencedNameList() {
    std::string list;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (IsReferenced(*pak)) list += (list.empty() ? "" : " ") + QualifiedName(*pak);
    }
    return list.substr(0, MAX_LIST_LENGTH);
}

void FS_CollectOwnPureSums() {
    fsOwnPureSums.clear();
    if (FS_SearchedPaks().size() > MAX_OWN_PURE_SUMS) {
        Com_DevPrint("WARNING: pure checksums overflowed\n");
        return;
    }
    for (const fsPak_t* pak : FS_SearchedPaks()) fsOwnPureSums.push_back(pak->pureSum);
}

bool FS_KnownPureChecksum(int32_t pureSum) {
    return fsOwnPureSums.empty() || std::ranges::find(fsOwnPureSums, pureSum) != fsOwnPureSums.end();
}

std::optional<ContainingPak> FS_PakContainingFile(std::string_view name) {
    FS_RequireReady();
    const fsPak_t* pak = FS_HasTraversal(name) ? nullptr : FirstPakHolding(Com_SkipOverSet(name, "/\\"));
    if (!pak) return std::nullopt;
    return ContainingPak{pak->pureSum, QualifiedName(*pak).substr(0, MAX_OSPATH - 1)};
}

std::optional<std::string> FS_PakHiddenByPureList(std::string_view name) {
    const HashedName hashed(name);
    std::optional<std::string> hidden;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (!FS_FindPakEntry(*pak, hashed)) continue;
        if (FS_PakIsAllowed(*pak)) return std::nullopt;
        if (!hidden) hidden = QualifiedName(*pak) + ".pk3";
    }
    return hidden;
}

std::string FS_PureValidationList(std::size_t maxLength) {
    std::string list = ModuleItem(PAKREF_CGAME) + ModuleItem(PAKREF_UI) + "@ ";
    int32_t combined = fsChecksumFeed;
    int32_t count = 0;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (!(pak->refFlags & PAKREF_GENERAL)) continue;
        list += Item(pak->pureSum);
        combined ^= pak->pureSum;
        ++count;
        if (list.size() > maxLength) break;
    }
    list += Item(combined ^ count);

    if (list.size() > maxLength) {
        Com_Print("^3WARNING: pure checksum list is too long (%i), you might be not able to play on remote server!\n",
                  list.size());
        list.resize(maxLength);
    }
    return list;
}
