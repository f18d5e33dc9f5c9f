#include "core/cvar.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/limits.h"
#include "base/number.h"
#include "base/text.h"
#include "core/command.h"
#include "core/config_line.h"
#include "core/cvar_commands.h"
#include "core/cvar_validation.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/print.h"
#include "core/zone.h"

namespace {

constexpr int MAX_CVARS = 2048;
constexpr uint32_t HASH_SIZE = 256;
constexpr int GROUP_COUNT = CVAR_GROUP_SERVER + 1;

struct Registry {
    std::array<cvar_t, MAX_CVARS> records;
    int cvarIndexCount = 0;
    std::array<cvar_t*, HASH_SIZE> buckets{};
    std::array<cvar_t*, MAX_CVARS> hashNext{};
    std::array<cvar_t*, MAX_CVARS> list{};  // Filled from the back, so that the newest comes first.
    std::size_t liveCount = 0;
    bool cvarSortPending = false;
    std::array<bool, GROUP_COUNT> cvarGroupChanged{};

    std::span<cvar_t*> live() { return std::span(list).last(liveCount); }
};

Registry registry;
cvar_t* cheats = nullptr;

/// The link that points at the named variable, or the null one that ends its bucket.
cvar_t*& LinkTo(std::string_view name) {
    uint32_t hash = 0;
    for (uint32_t i = 0; i < name.size(); ++i) hash += static_cast<uint8_t>(ToLower(name[i])) * (119 + i);
    cvar_t** link = &registry.buckets[hash % HASH_SIZE];
    while (*link && !EqualsNoCase((*link)->name, name)) link = &registry.hashNext[Cvar_IndexOf(**link)];
    return *link;
}

std::string_view CheckedName(std::string_view name) {
    const auto isAllowed = [](char c) { return c >= '!' && c <= '}' && !Contains("\"%;\\", c); };
    if (!name.empty() && name.size() < MAX_STRING_CHARS - 1 && std::ranges::all_of(name, isAllowed)) return name;
    Com_Print("invalid cvar name string: %s\n", name);
    return "BADNAME";
}

/// Copies before it frees: the new text may be a view of the old.
void Store(const char*& field, CvarValue text) {
    const char* const old = std::exchange(field, text ? Z_CopyString(*text) : nullptr);
    if (old) Z_Free(old);
}

void Store(std::string_view& field, CvarValue text) {
    const char* stored = field.data();
    Store(stored, text);
    field = stored ? stored : std::string_view();
}

CvarValue Optional(const char* text) { return text ? CvarValue(text) : std::nullopt; }

/// The flags by which a variable says that no restricted source may set or register it.
constexpr cvarFlags DENIED_TO_RESTRICTED = CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES;

/// Whether text written into the variable now runs restricted. A default keeps the mark of whoever gave it, so that a
/// reset by the player does not lend it the player's trust. A protected variable's text comes from the engine alone,
/// even while a restricted source's line runs.
bool WritesRestricted(const cvar_t& variable, bool isDefault) {
    if (Cvar_IsDeniedToRestricted(variable)) return false;
    return isDefault ? variable.restrictedDefault : Cmd_IsRestricted();
}

/// Whoever asks for the value that a variable has makes it theirs, so a user's restores its trust. A reset makes it
/// the default's, though the text is the same.
void Reassert(cvar_t& variable, bool isDefault) {
    const bool restricted = WritesRestricted(variable, isDefault);
    variable.restrictedValue = isDefault ? restricted : variable.restrictedValue && restricted;
}

void Apply(cvar_t& variable, std::string_view value, bool isDefault) {
    Store(variable.string, value);
    variable.value = Zx_atofFinite(variable.string);
    variable.integer = ParseInt(variable.string);
    variable.modified = true;
    variable.modificationCount = WrappingAdd(variable.modificationCount, 1);
    variable.restrictedValue = WritesRestricted(variable, isDefault);
    registry.cvarGroupChanged[variable.group] = true;
}

/// A default that a module, a server or a set gives is theirs; the engine's registrations give their own.
void StoreDefault(cvar_t& variable, std::string_view value, bool byEngine) {
    Store(variable.resetString, value);
    variable.restrictedDefault = !byEngine && Cmd_IsRestricted() && !Cvar_IsDeniedToRestricted(variable);
}

bool IsEngineRegistration(cvarFlags flags) { return !(flags & (CVAR_MODULE_CREATED | CVAR_FROM_SERVER)); }

cvar_t* Create(std::string_view name, std::string_view value, cvarFlags flags, bool byEngine) {
    const auto slot = std::ranges::find_if(registry.records, [](const cvar_t& record) { return record.name.empty(); });
    if (slot == registry.records.end()) {
        if (com_inErrorHandler) return nullptr;
        Com_RaiseError(ERR_FATAL, "Error: Too many cvars, cannot create a new one!");
    }
    cvar_t& variable = *slot;
    Store(variable.name, name);
    variable.flags = flags;
    StoreDefault(variable, value, byEngine);
    Apply(variable, value, true);
    if (Zx_strstrNoCase(name, PASSWORD_NAME_MARK)) variable.flags |= SECRET_FLAG;  // Whoever created it.
    cvarModifiedMask |= flags;

    registry.cvarIndexCount = std::max(registry.cvarIndexCount, Cvar_IndexOf(variable) + 1);
    LinkTo(name) = &variable;
    ++registry.liveCount;
    registry.live().front() = &variable;
    registry.cvarSortPending = true;
    return &variable;
}

/// Settles who owns a variable that is registered again, and returns the flags that may be added to it.
cvarFlags SettleOwnership(cvar_t& variable, std::string_view newDefault, cvarFlags flags) {
    const bool byModule = (flags & CVAR_MODULE_CREATED) != 0;
    if (!byModule) variable.flags &= ~CVAR_MODULE_CREATED;
    if (!(variable.flags & (CVAR_MODULE_CREATED | CVAR_USER_CREATED))) flags &= ~CVAR_MODULE_CREATED;

    if (variable.flags & CVAR_USER_CREATED) {
        variable.flags &= ~CVAR_USER_CREATED;
        StoreDefault(variable, newDefault, IsEngineRegistration(flags));
        const bool wasNotTheUsersToSet = (flags & CVAR_ROM) || ((flags & CVAR_DEVELOPER_ONLY) && !Com_IsDeveloper());
        if (wasNotTheUsersToSet) {
            Store(variable.latchedString, newDefault);
            variable.restrictedLatch = variable.restrictedDefault;
        }
    }

    if (!(variable.flags & CVAR_FROM_SERVER)) return flags & ~CVAR_FROM_SERVER;
    if (flags & CVAR_FROM_SERVER) return flags;
    variable.flags &= ~CVAR_FROM_SERVER;
    if (byModule) {
        variable.flags &= ~CVAR_ROM;
        StoreDefault(variable, newDefault, false);
        Store(variable.latchedString, newDefault);
        variable.restrictedLatch = variable.restrictedDefault;
    }
    return flags;
}

void RegisterAgain(cvar_t& variable, std::string_view defaultValue, cvarFlags flags) {
    const ZonePtr<const char> validated(Z_CopyString(Cvar_Validate(variable, defaultValue, false)));
    const std::string_view newDefault = validated.get();
    const bool byEngine = IsEngineRegistration(flags);
    flags = SettleOwnership(variable, newDefault, flags);
    variable.flags |= flags;

    if (variable.resetString.empty()) {
        StoreDefault(variable, newDefault, byEngine);
    } else if (!newDefault.empty() && newDefault != variable.resetString && Com_IsDeveloper()) {
        Cvar_PrintValueLine(
            variable, Formatted<MAX_STRING_CHARS>("^5Warning: cvar \"%s\"", variable.name),
            Formatted<MAX_PRINT_CHARS>(" given initial values: \"%s\" and \"%s\"", variable.resetString, newDefault));
    }
    if (const ZonePtr<const char> pending{std::exchange(variable.latchedString, nullptr)}) {
        const CommandSourceScope writer(variable.restrictedLatch ? CommandSource::Restricted : CommandSource::Trusted);
        Cvar_SetCore(variable.name, pending.get(), true);
    }
    cvarModifiedMask |= flags;
}

/// What of console text may be shown: all of it, or what comes up to the end of its first mention of a secret.
std::string_view ShownPart(std::string_view text) {
    return text.substr(0, Cvar_SecretMentionEnd(text).value_or(text.size()));
}

/// What stands in for the rest of `text` that `shown` leaves out.
std::string_view HiddenMark(std::string_view shown, std::string_view text) {
    return shown.size() < text.size() ? " ..." : "";
}

/// A saved value that a restricted source sets must come back at the next start as it was set, with its mark, or it
/// would be lost there, or run as something else. The player's own keep the rule of the file: too long a value is
/// left out of it with a warning.
bool RefusesUnkeptValue(const cvar_t& variable, CvarValue value) {
    if (!value || !(variable.flags & CVAR_ARCHIVE) || !Cmd_IsRestricted()) return false;
    const ConfigLine line =
        Com_ConfigLine(CommandSource::Restricted, std::string("seta ").append(variable.name), *value);
    return Com_RefusesConfigLine(line, *value, Formatted<MAX_STRING_CHARS>("%s was not set", variable.name), "value");
}

/// The one rule of what a restricted source may not change. The refusal names the variable, and shows no part of a
/// secret: neither a secret's value nor what a value says after it mentions one.
bool RefusesSource(const cvar_t& variable, CvarValue value) {
    if (!Cvar_IsProtectedFromSource(variable)) return RefusesUnkeptValue(variable, value);
    if (!value) {
        Com_Print("^3Restricted source tried to modify \"%s\"\n", variable.name);
    } else if (Cvar_IsSecret(variable.name)) {
        Com_Print("^3Restricted source tried to set \"%s\" ...\n", variable.name);
    } else {
        Com_Print("^3Restricted source tried to set \"%s\" to \"%s\"\n", variable.name,
                  Cvar_HideSecrets(*value).view());
    }
    return true;
}

/// A module may also set a read-only variable, since the game's modules own some: the number of player slots.
bool RefusesUser(const cvar_t& variable, bool byModule = false) {
    if ((variable.flags & CVAR_ROM) && !byModule) {
        Com_Print("%s is read only.\n", variable.name);
    } else if (variable.flags & CVAR_WRITE_PROTECT) {
        Com_Print("%s is write protected.\n", variable.name);
    } else if ((variable.flags & CVAR_CHEAT_PROTECT) && !IsEnabled(cheats)) {
        Com_Print("%s is cheat protected.\n", variable.name);
    } else if ((variable.flags & CVAR_DEVELOPER_ONLY) && !Com_IsDeveloper()) {
        Com_Print("%s can be set only in developer mode.\n", variable.name);
    } else {
        return false;
    }
    return true;
}

/// Asking for the value a variable already has changes nothing, so no protection needs to refuse it. A pending value
/// would be cancelled, which is a change.
bool LeavesAsItIs(const cvar_t& variable, CvarValue value) {
    return !variable.latchedString && value.value_or(variable.resetString) == variable.string;
}

void Change(cvar_t& variable, std::string_view value, bool force, bool isDefault) {
    if (value == variable.string) {
        if (!force) Reassert(variable, isDefault);
        return Store(variable.latchedString, std::nullopt);
    }
    const bool latches = !force && (variable.flags & CVAR_LATCHED);
    if (latches && variable.latchedString && value == variable.latchedString) return;

    cvarModifiedMask |= variable.flags;
    if (latches) {
        Store(variable.latchedString, value);
        variable.restrictedLatch = WritesRestricted(variable, isDefault);
        variable.modified = true;  // Its owner watches this to learn that a restart is due.
        Com_Print("%s will be changed upon restarting.\n", variable.name);
    } else {
        Apply(variable, value, isDefault);
        Store(variable.latchedString, std::nullopt);
    }
}

}  // namespace

void Cvar_Init() {
    std::construct_at(&registry);
    cvarModifiedMask = 0;
    comVars = {};
    cheats = Cvar_Get("sv_cheats", "1", CVAR_ROM | CVAR_SYSTEMINFO);
    comVars.developer = Cvar_Get("developer", "0", CVAR_TRANSIENT);
    Cvar_RegisterCommands();
}

cvar_t* Cvar_Find(std::string_view name) { return LinkTo(name); }

bool Cvar_IsSecret(std::string_view name) {
    if (const cvar_t* variable = name.empty() ? nullptr : Cvar_Find(name)) return variable->flags & SECRET_FLAG;
    return Zx_strstrNoCase(name, PASSWORD_NAME_MARK).has_value();
}

std::optional<std::size_t> Cvar_SecretMentionEnd(std::string_view text) {
    // Every password's name holds the mark, and the engine's hidden variables have names of these characters alone.
    const auto isNameCharacter = [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; };
    for (auto start = text.begin(); start != text.end();) {
        start = std::find_if(start, text.end(), isNameCharacter);
        const auto end = std::find_if_not(start, text.end(), isNameCharacter);
        if (Cvar_IsSecret(std::string_view(start, end))) return static_cast<std::size_t>(end - text.begin());
        start = end;
    }
    return std::nullopt;
}

FixedString<MAX_STRING_CHARS> Cvar_HideSecrets(std::string_view text) {
    const std::string_view shown = ShownPart(text);
    return Formatted<MAX_STRING_CHARS>("%s%s", shown, HiddenMark(shown, text));
}

void Cvar_PrintValueLine(const cvar_t& variable, std::string_view lead, std::string_view showingValue) {
    const std::string_view shown = Cvar_IsSecret(variable.name) ? "" : ShownPart(showingValue);
    Com_Print("%s%s%s\n", lead, shown, HiddenMark(shown, showingValue));
}

float Cvar_FloatByName(std::string_view name) {
    const cvar_t* variable = Cvar_Find(name);
    return variable ? variable->value : 0;
}

int32_t Cvar_IntByName(std::string_view name) {
    const cvar_t* variable = Cvar_Find(name);
    return variable ? variable->integer : 0;
}

std::string_view Cvar_StringByName(std::string_view name) {
    const cvar_t* variable = Cvar_Find(name);
    return variable ? variable->string : "";
}

void Cvar_CopyStringByName(std::string_view name, std::span<char> out) { Zx_strncpyz(out, Cvar_StringByName(name)); }

const cvar_t* Cvar_FindForModule(std::string_view name, cvarFlags hiddenFlags) {
    if ((hiddenFlags & CVAR_HIDDEN_FROM_MODULES) && Cvar_IsSecret(name)) return nullptr;
    const cvar_t* variable = Cvar_Find(name);
    return variable && !(variable->flags & hiddenFlags) ? variable : nullptr;
}

void Cvar_CopyStringUnlessFlags(std::string_view name, std::span<char> out, cvarFlags hiddenFlags) {
    const cvar_t* variable = Cvar_FindForModule(name, hiddenFlags);
    Zx_strncpyz(out, variable ? variable->string : "");
}

cvarFlags Cvar_FlagsByName(std::string_view name) {
    const cvar_t* variable = Cvar_Find(name);
    if (!variable) return CVAR_FLAG_MISSING;
    return variable->flags | (variable->modified ? CVAR_FLAG_MODIFIED : 0);
}

std::span<cvar_t* const> Cvar_All() { return registry.live(); }

void Cvar_ForEachName(FunctionRef<void(std::string_view)> visit) {
    for (const cvar_t* variable : Cvar_All()) {
        if (!(variable->flags & CVAR_NO_COMPLETION)) visit(variable->name);
    }
}

void Cvar_Sort() {
    if (std::exchange(registry.cvarSortPending, false)) std::ranges::sort(registry.live(), {}, &cvar_t::name);
}

cvar_t* Cvar_Get(std::string_view name, std::string_view defaultValue, cvarFlags flags) {
    if (!name.data()) Com_RaiseError(ERR_FATAL, "Cvar_Get: NULL parameter");
    name = CheckedName(name);
    cvar_t* const variable = Cvar_Find(name);
    if (!variable) return Create(name, defaultValue, flags, IsEngineRegistration(flags));
    RegisterAgain(*variable, defaultValue, flags);
    return variable;
}

void Cvar_Register(std::span<const CvarDefinition> table) {
    for (const CvarDefinition& row : table) {
        cvar_t* const variable = Cvar_Get(row.name, row.defaultValue, row.flags);
        if (!variable) continue;
        if (row.record) *row.record = variable;
        if (row.rule.kind != CVAL_NONE) Cvar_SetValidation(variable, row.rule.min, row.rule.max, row.rule.kind);
        if (row.group != CVAR_GROUP_DEFAULT) Cvar_SetGroup(variable, row.group);
        Cvar_SetHelp(variable, row.help);
    }
}

void Cvar_SetValidation(cvar_t* variable, const char* min, const char* max, cvarValidation_t kind) {
    if (!IsIndex(kind, CVAL_PATH_NAME + 1)) {
        return Com_Print("^3Invalid validation type %i for %s\n", kind, variable->name);
    }
    variable->validate = kind;
    Store(variable->mins, Optional(kind != CVAL_NONE ? min : nullptr));
    Store(variable->maxs, Optional(kind != CVAL_NONE ? max : nullptr));
    if (kind != CVAL_NONE) Cvar_SetCore(variable->name, variable->string, true);
}

void Cvar_SetHelp(cvar_t* variable, std::string_view text) {
    if (!text.empty()) Store(variable->description, text);
}

void Cvar_SetGroup(cvar_t* variable, cvarGroup group) {
    if (!IsIndex(group, GROUP_COUNT)) Com_RaiseError(ERR_DROP, "Bad group index %i for %s", group, variable->name);
    variable->group = group;
}

bool Cvar_GroupChanged(cvarGroup group) { return IsIndex(group, GROUP_COUNT) && registry.cvarGroupChanged[group]; }

void Cvar_ClearGroupChanged(cvarGroup group, bool clearModified) {
    if (!IsIndex(group, GROUP_COUNT)) return;
    registry.cvarGroupChanged[group] = false;
    if (!clearModified) return;
    for (cvar_t* variable : Cvar_All()) {
        if (variable->group == group) variable->modified = false;
    }
}

cvar_t* Cvar_SetCore(std::string_view name, CvarValue value, bool force) {
    name = CheckedName(name);
    cvar_t* const variable = Cvar_Find(name);
    if (!variable) return value ? Create(name, *value, force ? 0 : CVAR_USER_CREATED, false) : nullptr;
    // Refused even when it would change nothing, so that no answer tells a restricted source what the value is.
    if (!force && RefusesSource(*variable, value)) return variable;
    if (!force && LeavesAsItIs(*variable, value)) {
        Reassert(*variable, !value);
        return variable;
    }
    if (force || !RefusesUser(*variable)) {
        Change(*variable, Cvar_Validate(*variable, value.value_or(variable->resetString), true), force, !value);
    }
    return variable;
}

void Cvar_ForceSet(std::string_view name, std::string_view value) { Cvar_SetCore(name, value, true); }
void Cvar_ForceSetInt(std::string_view name, int32_t value) { Cvar_ForceSet(name, Formatted<16>("%i", value)); }
void Cvar_SetNumber(std::string_view name, float value) { Cvar_ForceSet(name, Cvar_NumberText(value)); }
void Cvar_ForceReset(std::string_view name) { Cvar_SetCore(name, std::nullopt, true); }
void Cvar_UserSet(std::string_view name, std::string_view value) { Cvar_SetCore(name, value, false); }
void Cvar_UserReset(std::string_view name) { Cvar_SetCore(name, std::nullopt, false); }

bool Cvar_IsDeniedToRestricted(const cvar_t& variable) { return (variable.flags & DENIED_TO_RESTRICTED) != 0; }

bool Cvar_IsProtectedFromSource(const cvar_t& variable) {
    return Cmd_IsRestricted() && Cvar_IsDeniedToRestricted(variable);
}

CommandSource Cvar_RunSource(const cvar_t& variable) {
    return Cmd_Joined(Cmd_Source(), variable.restrictedValue ? CommandSource::Restricted : CommandSource::Trusted);
}

void Cvar_RestrictedSet(std::string_view name, CvarValue value) {
    const CommandSourceScope restricted(CommandSource::Restricted);
    const cvar_t* variable = Cvar_Find(name);
    if (variable && (RefusesSource(*variable, value) || RefusesUser(*variable, true))) return;
    Cvar_SetCore(name, value, true);
}

void Cvar_ServerSet(std::string_view name, std::string_view value) {
    const CommandSourceScope restricted(CommandSource::Restricted);
    const cvar_t* variable = Cvar_Find(name);
    if (variable && RefusesSource(*variable, value)) return;
    Cvar_SetCore(name, value, true);
}

void Cvar_RestrictedSetFloat(std::string_view name, float value) { Cvar_RestrictedSet(name, Cvar_NumberText(value)); }

bool Cvar_SetModifiedFlag(std::string_view name, bool modified) {
    cvar_t* const variable = Cvar_Find(name);
    if (variable) variable->modified = modified;
    return variable != nullptr;
}

void Cvar_ResetCheatVars() {
    for (cvar_t* variable : Cvar_All()) {
        if (variable->flags & CVAR_CHEAT_PROTECT) Cvar_ForceReset(variable->name);
    }
}

void Cvar_ResetAll(bool dropModuleCreated) {
    const cvarFlags dropped = CVAR_USER_CREATED | (dropModuleCreated ? CVAR_MODULE_CREATED : 0);
    for (cvar_t* variable : Cvar_All()) {
        if (variable->flags & dropped) {
            Cvar_Unset(variable);
        } else if (!(variable->flags & (CVAR_KEEP_ON_RESTART | CVAR_ROM | CVAR_WRITE_PROTECT))) {
            Cvar_UserReset(variable->name);
        }
    }
}

void Cvar_Unset(cvar_t* variable) {
    cvarModifiedMask |= variable->flags;
    LinkTo(variable->name) = std::exchange(registry.hashNext[Cvar_IndexOf(*variable)], nullptr);

    // Only the entries before it move, so a walk over the list can go on.
    const std::span<cvar_t*> live = registry.live();
    const auto position = std::ranges::find(live, variable);
    std::move_backward(live.begin(), position, position + 1);
    --registry.liveCount;

    for (std::string_view* text : {&variable->name, &variable->string, &variable->resetString}) {
        Store(*text, std::nullopt);
    }
    for (const char** text : {&variable->latchedString, &variable->mins, &variable->maxs, &variable->description}) {
        Store(*text, std::nullopt);
    }
    *variable = {};
}

FixedString<64> Cvar_NumberText(float value) {
    return Zx_isIntegral(value) ? Formatted<64>("%i", static_cast<int32_t>(value)) : Formatted<64>("%f", value);
}

int Cvar_IndexOf(const cvar_t& variable) { return static_cast<int>(&variable - registry.records.data()); }
const cvar_t& Cvar_AtIndex(int index) { return registry.records[index]; }
bool Cvar_HasRoomForOutsiders() {
    constexpr int ENGINE_RESERVE = 256;
    return registry.liveCount + ENGINE_RESERVE <= MAX_CVARS;
}
int Cvar_IndexCount() { return registry.cvarIndexCount; }
