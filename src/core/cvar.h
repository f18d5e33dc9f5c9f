// Console variables: finding, registering and setting them. Names ignore case.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "api/cvar.h"
#include "base/fixed_string.h"
#include "base/function.h"
#include "base/limits.h"
#include "core/command.h"

/// The flags of every variable created, changed or unset since whoever acts on a bit last cleared it.
inline cvarFlags cvarModifiedMask = 0;

/// A value to set; none stands for the variable's default.
using CvarValue = std::optional<std::string_view>;

/// Forgets all variables, and registers `sv_cheats`, `developer` and the variable commands.
void Cvar_Init();

/// Null when there is no such variable; the readers below then give 0 or an empty text.
cvar_t* Cvar_Find(std::string_view name);
float Cvar_FloatByName(std::string_view name);
int32_t Cvar_IntByName(std::string_view name);
std::string_view Cvar_StringByName(std::string_view name);
void Cvar_CopyStringByName(std::string_view name, std::span<char> out);

/// The variable as a module finds it: none with any of `hiddenFlags`, and, when they hold `CVAR_HIDDEN_FROM_MODULES`,
/// no secret (`Cvar_IsSecret`) either, as if it were missing. Every call that gives a module a value asks this.
const cvar_t* Cvar_FindForModule(std::string_view name, cvarFlags hiddenFlags);

/// The text of `Cvar_FindForModule`, empty for none.
void Cvar_CopyStringUnlessFlags(std::string_view name, std::span<char> out, cvarFlags hiddenFlags);

/// The flags with `CVAR_FLAG_MODIFIED` when it applies, or `CVAR_FLAG_MISSING` alone.
cvarFlags Cvar_FlagsByName(std::string_view name);

/// What the name of every variable or info key that holds a password has in it. A variable of such a name is
/// created secret.
constexpr std::string_view PASSWORD_NAME_MARK = "password";

/// The flag that makes a variable a secret: its value is kept from modules and logs, and no restricted source may set
/// it. Ask for it through `Cvar_IsSecret`.
constexpr cvarFlags SECRET_FLAG = CVAR_HIDDEN_FROM_MODULES;

/// The user info key with which a player sends a server the password that it asks of those who join. It is the one
/// secret that user info carries.
constexpr std::string_view JOIN_PASSWORD = "password";

/// Whether the value of the variable of this name, or of the info key, is kept from modules and logs: whether the
/// variable has `SECRET_FLAG`, or for a name that no variable has, whether it holds `PASSWORD_NAME_MARK`. Every
/// question whether something is secret is asked here.
bool Cvar_IsSecret(std::string_view name);

/// Where the first mention in console text of a secret (`Cvar_IsSecret`) ends; none when there is none. The text is
/// taken apart more finely than commands are, so that no way of writing a command escapes.
std::optional<std::size_t> Cvar_SecretMentionEnd(std::string_view text);

inline bool Cvar_MentionsSecret(std::string_view text) { return Cvar_SecretMentionEnd(text).has_value(); }

/// Console text to show or log: cut after its first mention of a secret, with " ..." for what followed.
FixedString<MAX_STRING_CHARS> Cvar_HideSecrets(std::string_view text);

/// Prints a line about the variable: `lead`, which names it, then `showingValue`, the rest of the line, which shows
/// its value. For a secret " ..." takes the rest's place, and any other rest is cut as `Cvar_HideSecrets` cuts, since
/// a value may itself set a secret. Every print of a value goes through here, so that no listing shows what the echo
/// of a typed line would hide.
void Cvar_PrintValueLine(const cvar_t& variable, std::string_view lead, std::string_view showingValue);

/// Every live variable, newest first until sorted. A walk over it may unset the variable that it stands on.
std::span<cvar_t* const> Cvar_All();

/// Whether a module or a server may create another. A full table is fatal, so they must leave the engine some room.
bool Cvar_HasRoomForOutsiders();

/// Every name that completion offers.
void Cvar_ForEachName(FunctionRef<void(std::string_view)> visit);

/// Orders `Cvar_All` by name.
void Cvar_Sort();

/// Creates the variable, or adds `flags` to it and lets a latched value take effect.
/// Null only when the table is full while an error is being handled.
cvar_t* Cvar_Get(std::string_view name, std::string_view defaultValue, cvarFlags flags);

/// `Cvar_Get` with the rule, help and group of each row.
void Cvar_Register(std::span<const CvarDefinition> table);

/// Attaches a rule and applies it to the current value. A null bound is open.
void Cvar_SetValidation(cvar_t* variable, const char* min, const char* max, cvarValidation_t kind);
void Cvar_SetHelp(cvar_t* variable, std::string_view text);

void Cvar_SetGroup(cvar_t* variable, cvarGroup group);
bool Cvar_GroupChanged(cvarGroup group);
void Cvar_ClearGroupChanged(cvarGroup group, bool clearModified);

/// What every setter ends in. It creates an unknown variable; `force` overrides protections and latching.
cvar_t* Cvar_SetCore(std::string_view name, CvarValue value, bool force);

/// The engine's own sets.
void Cvar_ForceSet(std::string_view name, std::string_view value);
void Cvar_ForceSetInt(std::string_view name, int32_t value);
void Cvar_SetNumber(std::string_view name, float value);
void Cvar_ForceReset(std::string_view name);

/// Sets that honour protections and latching, and the restrictions of the source that runs now. A protected variable
/// is refused with a message only when the value asked for is not the one it has.
void Cvar_UserSet(std::string_view name, std::string_view value);
void Cvar_UserReset(std::string_view name);

/// Whether the variable's flags keep every restricted source from setting, resetting or registering it.
bool Cvar_IsDeniedToRestricted(const cvar_t& variable);

/// Whether the source that runs now may not change the variable: a restricted source, a variable denied to it.
bool Cvar_IsProtectedFromSource(const cvar_t& variable);

/// The source as which the variable's text runs as commands: a restricted one when such a source set the value, or
/// when one runs now.
CommandSource Cvar_RunSource(const cvar_t& variable);

/// For modules: refused for restricted and hidden variables, and for those that the player could not set either but
/// read-only ones; otherwise forced, so latching waits for nothing. The value runs restricted wherever it runs as
/// commands.
void Cvar_RestrictedSet(std::string_view name, CvarValue value);
void Cvar_RestrictedSetFloat(std::string_view name, float value);

/// For a server's system info, which imposes its values on the player's protections: refused only for restricted
/// and hidden variables. The value runs restricted.
void Cvar_ServerSet(std::string_view name, std::string_view value);

/// False when there is no such variable.
bool Cvar_SetModifiedFlag(std::string_view name, bool modified);

/// Returns every cheat-protected variable to its default.
void Cvar_ResetCheatVars();

/// Removes the user's variables, and the modules' when asked; resets the rest unless they are protected.
void Cvar_ResetAll(bool dropModuleCreated);

/// Removes the variable. Pointers to it must not be used again.
void Cvar_Unset(cvar_t* variable);

/// A number as variables hold it: without decimals when it is whole.
FixedString<64> Cvar_NumberText(float value);

/// Modules know a variable by its record's index, which is below `Cvar_IndexCount`. A free record has no name.
int Cvar_IndexOf(const cvar_t& variable);
const cvar_t& Cvar_AtIndex(int index);
int Cvar_IndexCount();
