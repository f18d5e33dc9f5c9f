/*
 * Walks the search path from front to back and gathers the file names that a directory, an
 * extension or a pattern selects. `FS_ListFiltered` does the work for the other listing calls: it
 * narrows the flags for a pure server, then lets one `Listing` collect from each archive and
 * directory that they admit. A name seen again is dropped, so the spelling from the earliest place
 * wins. The remaining functions turn that list into a module's buffer, a sorted display list or a
 * series of callbacks.
 */
#include "filesystem/listing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "base/wildcard.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"
#include "platform/files.h"

namespace {

/// An archive's listing of a directory takes in its sub-directories, but not theirs.
constexpr int LISTED_LEVELS = 2;

// Shared by all listings until it is replaced or set back to null.
ListFilter fsListFilter = nullptr;

/// FNV-1a of the name in lower case, so that names that differ only in case meet.
uint32_t HashNoCase(std::string_view name) {
    constexpr uint32_t FNV_OFFSET = 2166136261U;
    constexpr uint32_t FNV_PRIME = 16777619U;
    uint32_t hash = FNV_OFFSET;
    // Has to fold case as `EqualsNoCase` does, or two spellings of a name would land in different
    // chains and both be listed. The product wraps at 32 bits, as FNV-1a expects.
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(ToLower(c))) * FNV_PRIME;
    return hash;
}

// Measures depth: "maps/a.bsp" gives 1, "maps/sub/a.bsp" gives 2.
int CountSeparators(std::string_view path) { return static_cast<int>(std::ranges::count_if(path, IsPathSeparator)); }

/// Shader scripts change how everything looks, so that on a pure server even loose ones are hidden.
int NarrowForPureServer(int flags, std::string_view extension) {
    constexpr std::array SHADER_EXTENSIONS{".shader", ".shaderx", ".mtr"};
    if (!FS_IsPure() || (flags & FSLIST_IGNORE_PURE)) return flags;
    const bool listsShaders =
        std::ranges::any_of(SHADER_EXTENSIONS, [&](const char* shader) { return EqualsNoCase(extension, shader); });
    // Without `FSLIST_ALL_PACKS` an archive is listed only through `FSLIST_PACKS`, which in
    // `FS_ListFiltered` also asks whether the pure list allows it.
    return flags & ~(listsShaders ? FSLIST_ALL_PACKS | FSLIST_DIRS : FSLIST_ALL_PACKS);
}

/// Gathers the names of one listing from archives and directories.
class Listing {
public:
    Listing(std::string_view directory, std::string_view extension, std::string_view pattern)
        : directory_(directory),
          extension_(extension),
          pattern_(pattern),
          extensionHasWildcard_(Com_HasWildcard(extension)),
          maxSeparators_(CountSeparators(directory) + LISTED_LEVELS) {
        // With the separator gone, `directory_.size()` is the index of the '/' that must follow
        // the directory in an entry's name, and one more is where the listed name begins.
        if (!directory_.empty() && IsPathSeparator(directory_.back())) directory_.remove_suffix(1);
        // `hasExtension` matches wildcards against the text after the last dot, so ".sh*" has to
        // become "sh*" to match "shader".
        if (extensionHasWildcard_ && extension_.starts_with('.')) extension_.remove_prefix(1);
    }

    void addFrom(const fsDir_t& dir) {
        const OSPath osPath = FS_MakeOSPath(dir.root, dir.name, directory_);
        if (osPath.view().ends_with("..")) return;  // An overlong name may have been cut to this.
        for (const std::string& name : Sys_ScanDirectory(osPath, extension_, pattern_, false)) {
            if (!fsListFilter || fsListFilter(name)) FS_AddUniqueName(name);
        }
    }

    void addFrom(const fsPak_t& pak) {
        for (const fsPakEntry_t& entry : pak.entries) {
            // A pattern is matched against the entry's whole path and replaces the tests for
            // directory, extension and filter.
            if (!pattern_.empty()) {
                if (Com_PathPatternMatch(pattern_, entry.name)) FS_AddUniqueName(entry.name);
            } else if (isInDirectory(entry.name) &&
                       (fsListFilter ? fsListFilter(entry.name) : hasExtension(entry.name))) {
                // For the directory "maps", "maps/a.bsp" is cut after 4 + 1 characters and listed
                // as "a.bsp".
                FS_AddUniqueName(entry.name.substr(directory_.empty() ? 0 : directory_.size() + 1));
            }
        }
    }

    // Moves the names out while `seen_` still holds indices into them, so nothing may be added
    // afterwards.
    FileList take() { return std::move(names_); }

private:
    bool isInDirectory(std::string_view path) const {
        // Asking for the '/' keeps "maps2/a.bsp" out of the directory "maps".
        const bool isBelow =
            directory_.empty() || (CharAt(path, directory_.size()) == '/' && StartsWithNoCase(path, directory_));
        // For "maps" the limit is 0 + 2: "maps/sub/a.bsp" has two separators and is listed,
        // "maps/sub/deep/a.bsp" has three and is not.
        return isBelow && CountSeparators(path) <= maxSeparators_;
    }

    bool hasExtension(std::string_view path) const {
        // A plain suffix, so an empty extension takes every name.
        if (!extensionHasWildcard_) return EndsWithNoCase(path, extension_);
        const std::size_t dot = path.rfind('.');
        return path.size() >= extension_.size() && dot != std::string_view::npos &&
               Com_WildcardMatch(extension_, path.substr(dot + 1));
    }

    // Looks the name up by linear probing and appends it when the probe meets a free slot. Once
    // the list holds `MAX_LISTED_FILES` names, further ones are dropped silently.
    void FS_AddUniqueName(std::string_view name) {
        if (names_.size() == MAX_LISTED_FILES) return;
        // Counts the name about to come, and also makes the first table, since 4 > 0. With 64
        // slots 48 names fit (4 * 48 = 192 = 3 * 64); the 49th doubles the table first. The loop
        // below ends only because a free slot is always left.
        if (4 * (names_.size() + 1) > 3 * seen_.size()) growSeen();
        const uint32_t hash = HashNoCase(name);
        for (std::size_t i = hash;; ++i) {
            // The mask wraps the probe round the table, which works only while the size is a power
            // of two.
            Seen& slot = seen_[i & (seen_.size() - 1)];
            if (slot.index == NOT_SEEN) {
                slot = {hash, static_cast<uint32_t>(names_.size())};
                names_.emplace_back(name);
                return;
            }
            // The stored hash spares most text comparisons, but equal hashes alone prove nothing,
            // so the names decide.
            if (slot.hash == hash && EqualsNoCase(names_[slot.index], name)) return;
        }
    }

    /// Keeps the table at most three quarters full, so that a search meets a free slot soon.
    void growSeen() {
        constexpr std::size_t FIRST_SIZE = 64;
        // The new size is worked out before the exchange, while `seen_` still has its old one.
        const std::vector<Seen> old = std::exchange(seen_, std::vector<Seen>(std::max(FIRST_SIZE, 2 * seen_.size())));
        for (const Seen& slot : old) {
            if (slot.index == NOT_SEEN) continue;
            // The old slots are known to be distinct and carry their hash, so they move without a
            // look at the names.
            std::size_t i = slot.hash;
            while (seen_[i & (seen_.size() - 1)].index != NOT_SEEN) ++i;
            seen_[i & (seen_.size() - 1)] = slot;
        }
    }

    std::string_view directory_;
    std::string_view extension_;
    std::string_view pattern_;
    bool extensionHasWildcard_;
    int maxSeparators_;
    FileList names_;

    /// The names listed so far, by a hash of their lower case: open addressing, a power of two in size.
    static constexpr uint32_t NOT_SEEN = UINT32_MAX;
    struct Seen {
        uint32_t hash = 0;
        uint32_t index = NOT_SEEN;  // Into `names_`.
    };
    std::vector<Seen> seen_;
};

}  // namespace

FileList FS_ListFiltered(std::string_view directory, std::string_view extension, std::string_view pattern, int flags) {
    FS_RequireReady();
    // A directory that could lead out of the search path gives an empty list, not an error.
    if (FS_HasTraversal(directory) || directory.ends_with("..")) return {};
    flags = NarrowForPureServer(flags, extension);

    Listing listing(directory, extension, pattern);
    for (const fsSearchNode_t* node : FS_SearchPath()) {
        if (const fsPak_t* pak = node->pak) {
            // The first flag takes any archive, the second only those that the pure list allows.
            if ((flags & FSLIST_ALL_PACKS) || ((flags & FSLIST_PACKS) && FS_PakIsAllowed(*pak))) listing.addFrom(*pak);
        } else if ((flags & FSLIST_DIRS) && node->isSearchedDirectory()) {
            listing.addFrom(*node->dir);
        }
    }
    return listing.take();
}

FileList FS_ListFilesInDir(std::string_view directory, std::string_view extension) {
    return FS_ListFiltered(directory, extension, "", FSLIST_EVERYWHERE);
}

void FS_ReleaseFileList(FileList& list) {
    FS_RequireReady();
    // Assigning a fresh list lets the memory go, where `clear()` could keep the capacity.
    list = FileList();
}

// Writes the names one behind the other. An empty listing leaves an empty string and the count 0.
int FS_ListIntoBuffer(std::string_view directory, std::string_view extension, std::span<char> buffer) {
    if (EqualsNoCase(directory, "$modlist")) return FS_BuildModList(buffer);
    if (buffer.empty()) return 0;
    buffer[0] = '\0';
    int count = 0;
    for (const std::string& name : FS_ListFilesInDir(directory, extension)) {
        // Stops at the first name that doesn't fit, even if a later one would. With 8 bytes left
        // "a.cfg" goes in (5 + 2 < 8) and takes 6 with its terminator; the 2 that remain hold no
        // further name. At least one byte is thus left for the next `subspan`.
        if (name.size() + 2 >= buffer.size()) break;
        buffer = Zx_strcpyEnd(buffer, name).subspan(1);
        ++count;
    }
    return count;
}

FileList FS_SortedForDisplay(FileList names) {
    // Sorting comes before the separators are unified, so the order is that of the names as
    // listed.
    FS_SortPaths(names);
    for (std::string& name : names) std::ranges::transform(name, name.begin(), AsGamePathCharacter);
    return names;
}

void FS_CompleteFileNames(std::string_view directory, std::string_view extension, bool stripExtension, int flags,
                          FunctionRef<void(std::string_view name)> callback) {
    // The names live in a temporary list that ends with the loop, so the callback must copy what
    // it wants to keep.
    for (const std::string_view name : FS_SortedForDisplay(FS_ListFiltered(directory, extension, "", flags))) {
        callback(stripExtension ? Com_PathStripExt(name) : name);
    }
}

void FS_SetListFilter(ListFilter filter) { fsListFilter = filter; }
