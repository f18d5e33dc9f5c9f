/*
 * Completes the last word of an edit line from the names of commands, variables, files, keys or
 * player models. `EditLine_AutoComplete` sets the target line, and `EditLine_CompleteCommand`
 * finds the partial word and either completes a name or runs the command's completer, which calls
 * back into the functions here. These feed their names through `FillIn`, which rewrites the end of
 * the line and says whether the choices need listing. The steps share the file-level variables, so
 * a completer works on whatever target and partial word were set last.
 */
#include "core/completion.h"

#include "base/limits.h"
#include "base/path.h"
#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/print.h"

namespace {

using LineText = FixedString<MAX_EDIT_LINE>;

/// Hands every name of one kind to the visitor.
using NameSource = FunctionRef<void(NameVisitor visit)>;

// Null until the first `EditLine_AutoComplete`. The functions that change the line dereference it
// unchecked, so they must run after that call.
editLine_t* complTarget = nullptr;
LineText complPartial;
FixedString<MAX_STRING_CHARS> complCommonPrefix;
// Outlives a completion: the next one reads it to tell whether the last search found a single
// name.
int complMatchCount = 0;

bool Matches(std::string_view candidate) { return StartsWithNoCase(candidate, complPartial); }

// The first match becomes the prefix, and later ones shorten it: for "ex", "exec" and "execq"
// leave "exec". Letter case follows the first match. A name visited twice counts as two matches.
void Consider(std::string_view candidate) {
    if (!Matches(candidate)) return;
    if (++complMatchCount == 1) complCommonPrefix = candidate;
    std::size_t common = 0;
    while (common < candidate.size() && ToLower(candidate[common]) == ToLower(complCommonPrefix[common]) &&
           complCommonPrefix[common] != '\0') {
        ++common;
    }
    complCommonPrefix.truncate(common);
}

void EndWord() {
    LineText& text = complTarget->buffer;
    if (!text.empty() && !text.view().ends_with(' ')) text += ' ';
    complTarget->cursor = complTarget->length();
}

/// Puts what the matching names share in place of the partial word. True when the caller should list them.
bool FillIn(NameSource names) {
    complMatchCount = 0;
    names([](std::string_view name) { Consider(name); });
    if (complMatchCount == 0) return false;

    LineText& text = complTarget->buffer;
    // The partial word is the end of the line, so cutting its length off removes it. The minimum
    // keeps the unsigned subtraction from wrapping.
    text.truncate(text.length() - std::min(text.length(), complPartial.length()));
    text += complCommonPrefix;
    complTarget->cursor = complTarget->length();
    complMatchCount == 1 ? EndWord() : Com_Print("]%s\n", Cvar_HideSecrets(text));
    return complMatchCount > 1;
}

void ListMatches(NameSource names) {
    names([](std::string_view name) {
        if (Matches(name)) Com_Print("    %s\n", name);
    });
}

// Several matches make `names` run twice, once to find the shared prefix and once to list, so it
// must be repeatable.
void CompleteFrom(NameSource names) {
    if (FillIn(names)) ListMatches(names);
}

void CompleteName(bool doCommands, bool doCvars) {
    complMatchCount = 0;
    // An empty word would match all names. The count is already zero, so no earlier result is
    // mistaken for this one.
    if (complPartial.empty()) return;
    // Both kinds go through one search, so the prefix is common to commands and variables
    // together.
    const bool ambiguous = FillIn([&](NameVisitor visit) {
        if (doCommands) Cmd_ForEachName(visit);
        if (doCvars) Cvar_ForEachName(visit);
    });
    if (ambiguous && doCommands) ListMatches([](NameVisitor visit) { Cmd_ForEachName(visit); });
    if (!ambiguous || !doCvars) return;
    Cvar_ForEachName([](std::string_view name) {
        const cvar_t* variable = Matches(name) ? Cvar_Find(name) : nullptr;
        if (!variable) return;
        Cvar_PrintValueLine(*variable, Formatted<MAX_STRING_CHARS>("    %s", name),
                            Formatted<MAX_STRING_CHARS>(" = \"%s\"", Com_TruncateMiddle(variable->string)));
    });
}

// The test yields 0 or 1, which serves as the number of characters to drop; an empty word gives 0.
std::string_view WithoutSlash(std::string_view word) { return word.substr(ContainsAnyOf(word.substr(0, 1), "\\/")); }

/// A line that begins with a backslash is a command, where another may be taken as chat. False when there is no room.
bool BeginWithBackslash(editLine_t& line) {
    if (line.buffer[0] == '/') line.buffer[0] = '\\';
    if (line.buffer.empty() || line.buffer[0] == '\\') return true;
    if (line.buffer.length() == LineText::capacity()) return false;
    line.buffer = Formatted<MAX_EDIT_LINE>("\\%s", line.buffer);
    ++line.cursor;
    return true;
}

void AppendValue(std::string_view value) {
    LineText& text = complTarget->buffer;
    // Unquoted, a ';' would end the command and make the rest of the value another one.
    const std::string_view quote = Contains(value, ';') ? "\"" : "";
    // A quote just opened at the end is replaced along with the value: `bind x "` and `+jump` give
    // `bind x +jump `. The room is checked before the cut, so a value that does not fit leaves the
    // line untouched.
    const std::size_t kept = text.length() - (text.view().ends_with(" \"") ? 1 : 0);
    if (value.empty() || kept + value.size() + 2 * quote.size() > LineText::capacity()) return;
    text.truncate(kept);
    ((text += quote) += value) += quote;
    EndWord();
}

/// "scout/icon_red" names the model "scout/red", and "scout/icon_default" plain "scout".
std::string_view ModelOfIcon(std::string_view icon) {
    constexpr std::size_t ICON_PREFIX_LENGTH = 5;
    if (icon.size() < ICON_PREFIX_LENGTH || icon.size() >= MAX_ZXPATH + ICON_PREFIX_LENGTH) return "";
    // For "scout/icon_red" this is "scout", and the tail "icon_red" without its first five
    // characters is "red".
    const std::string_view model = icon.substr(0, icon.rfind('/'));
    const std::string_view skin = TextFrom(Com_PathTail(icon), ICON_PREFIX_LENGTH);
    return EqualsNoCase(skin, "default") ? model : Com_FormatTemp("%s/%s", model, skin);
}

}  // namespace

void EditLine_AutoComplete(editLine_t& line) {
    complTarget = &line;
    EditLine_CompleteCommand(line.buffer, true, true);
}

void EditLine_CompleteCommand(std::string_view text, bool doCommands, bool doCvars) {
    const LineText copy(Com_SkipOverSet(text, " \""));  // `text` lies in the line that is about to change.
    text = copy;
    // Quotes stay in the words, so the length of the partial word matches what `FillIn` must cut
    // from the line.
    Cmd_TokenizeNoQuotes(text);
    // A blank at the end starts a new, empty word: "exec fo" and "exec " both give 2, with "fo"
    // and "" as the partial word.
    const int wordCount = Cmd_ArgCount() + (text.ends_with(' ') ? 1 : 0);
    complPartial = Cmd_Arg(wordCount - 1);
    if (!BeginWithBackslash(*complTarget)) return;

    if (wordCount <= 1) {
        complPartial = WithoutSlash(complPartial);
        return CompleteName(doCommands, doCvars);
    }
    // Goes on with what follows the first ';', again and again until the last command is reached.
    // The view stays valid because `copy` lives through the nested call.
    if (Contains(text, ';')) return EditLine_CompleteCommand(text.substr(text.find(';') + 1), true, true);

    const bool isCommand = Cmd_CompleteArgs(WithoutSlash(Cmd_Arg(0)), text, wordCount);
    // For a variable's name this relies on the previous completion: one request completes the name
    // and leaves a count of 1, and the next, finding a blank after it, appends the value.
    if (!doCvars || !(isCommand || complMatchCount == 1)) return;
    // The completer may have tokenized another text, so the words are taken again from the copy.
    Cmd_Tokenize(text);
    const std::string_view name = WithoutSlash(Cmd_Arg(0));
    if (Cmd_Arg(1).empty() && !Cvar_IsSecret(name)) AppendValue(Cvar_StringByName(name));
}

void EditLine_CompleteFileName(std::string_view directory, std::string_view extension, bool stripExtension,
                               int listingFlags) {
    CompleteFrom([&](NameVisitor visit) {
        completionHooks.forEachFileName(directory, extension, stripExtension, listingFlags, visit);
    });
}

void EditLine_CompleteKeyName() {
    CompleteFrom([](NameVisitor visit) { completionHooks.forEachKeyName(visit); });
}

void EditLine_CompletePlayerModel() {
    // The partial word is compared with the model's name, not with the icon's file name.
    CompleteFrom([](NameVisitor visit) {
        completionHooks.forEachFileName("models/players", "", true, FSLIST_EVERYWHERE | FSLIST_IGNORE_PURE,
                                        [&](std::string_view icon) { visit(ModelOfIcon(icon)); });
    });
}

void EditLine_AppendKeyBinding(std::string_view binding) { AppendValue(binding); }

void Cvar_CompleteName(std::string_view args, int argNumber) {
    // A comment separates words too, and then there is no shorter text to go on with.
    if (argNumber == 2 && Contains(args, ' ')) EditLine_CompleteCommand(Com_SkipWords(args, 1, " "), false, true);
}

void Cmd_CompleteScriptName(std::string_view, int argNumber) {
    if (argNumber == 2) EditLine_CompleteFileName("", "cfg", false, FSLIST_EVERYWHERE | FSLIST_IGNORE_PURE);
}
