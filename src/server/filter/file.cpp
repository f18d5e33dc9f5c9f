#include "server/filter/file.h"

#include <optional>
#include <string>
#include <utility>

#include "core/print.h"
#include "filesystem/handles/write_rules.h"
#include "filesystem/locations.h"
#include "server/filter/check.h"
#include "server/filter/syntax.h"

namespace {

struct LoadedFile {
    FilterNode* rules = nullptr;
    OSPath path;
    std::optional<FileStatus> status;  // None for a file that does not exist.
    bool isUnderstood = true;          // Otherwise it holds rules that `rules` lacks.
};
LoadedFile loaded;

void DropRules() { FilterListDeleter()(std::exchange(loaded, {}).rules); }

bool IsLoaded(const OSPath& path) { return loaded.path == path && loaded.status == Sys_StatFile(path); }

std::optional<std::string> ReadText(std::string_view path) {
    const StreamPtr stream = OpenStream(path, "rb");
    const int64_t size = stream ? StreamSize(stream.get()) : -1;
    if (!IsIndex(size, MAX_FILE_LENGTH)) return std::nullopt;
    std::string text(size, '\0');
    return ReadExactly(stream.get(), BytesOfArray(std::span(text))) ? std::optional(std::move(text)) : std::nullopt;
}

void Load(std::string_view name, const OSPath& path) {
    DropRules();
    loaded.path = path;
    loaded.status = Sys_StatFile(path);
    if (!loaded.status) return;

    const std::optional<std::string> text = ReadText(path);
    std::optional<FilterList> rules = text ? Filter_ParseFile(name, *text) : std::nullopt;
    // The parser stops at a NUL, such as those of a file saved in UTF-16.
    loaded.isUnderstood = rules && text->find('\0') == std::string::npos;
    if (rules) loaded.rules = rules->release();
}

/// Through a second file, so that a full disk or a crash leaves the old one whole.
bool ReplaceFile(std::string_view path, std::string_view text) {
    const std::string draft = std::string(path) + ".tmp";
    StreamPtr stream = FS_CreateStream(draft, "w");
    if (!stream) return false;
    const bool isWritten = WriteExactly(stream.get(), AsBytes(text));
    if (std::fclose(stream.release()) == 0 && isWritten && Sys_RenameFile(draft, path)) return true;
    Sys_RemoveFile(draft);
    return false;
}

/// After a failure the rules stay in force as they are in memory, until the file changes.
void Save(std::string_view name) {
    if (!loaded.isUnderstood) {
        Com_Print("^3WARNING: '%s' could not be read and is left as it is: the change is not saved\n", name);
    } else if (!ReplaceFile(loaded.path, Filter_ToText(loaded.rules))) {
        Com_Print("^3WARNING: '%s' could not be written: the change is not saved\n", name);
    } else {
        DropRules();
    }
}

void Prepend(FilterList rules) {
    FilterNode* last = rules.get();
    while (last->next) last = last->next;
    last->next = std::exchange(loaded.rules, rules.release());
}

}  // namespace

void SV_InitFilter() { loaded = {}; }

const FilterNode* SV_FilterRules() { return loaded.rules; }

void SV_ReloadFilterFile(std::string_view name) { SV_UpdateFilterFile(name, nullptr); }

void SV_UpdateFilterFile(std::string_view name, FilterList newRules) {
    if (name.empty()) return DropRules();
    // Any module can set the name.
    const OSPath path = FS_MakeOSPath(FS_HomeOrBasePath(), FS_ActiveGameDir(), name);
    if (!FS_IsChangeable(path, Archives::Refused)) {
        Com_Print("^3WARNING: '%s' is not allowed as the filter file\n", name);
        return DropRules();
    }

    const bool hasNewRules = newRules != nullptr;
    if (hasNewRules || Filter_CountNodes(loaded.rules, &FilterNode::isEndDate) > 0) {
        if (!IsLoaded(path)) Load(name, path);
        if (hasNewRules) Prepend(std::move(newRules));
        if (Filter_MarkExpired(loaded.rules) || hasNewRules) Save(name);
    }
    if (IsLoaded(path)) return;
    Load(name, path);
    if (loaded.status) Com_Print("...%i filter nodes loaded from '%s'\n", Filter_CountNodes(loaded.rules), name);
}
