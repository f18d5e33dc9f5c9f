// The words of the command line being run. Every view is terminated and lasts until the next line is tokenized,
// so a handler copies what it needs before it runs anything else.
#pragma once

#include <span>
#include <string_view>

#include "base/function.h"

/// Splits `text`, which may be a view of the current line, into words; quotes group and comments are dropped.
void Cmd_Tokenize(std::string_view text);

/// The same with the double quote as an ordinary character.
void Cmd_TokenizeNoQuotes(std::string_view text);

void Cmd_ClearArgs();

/// The number of words, the command's name included.
int Cmd_ArgCount();

/// Empty when there is no such word.
std::string_view Cmd_Arg(int index);
void Cmd_CopyArg(int index, std::span<char> out);

/// The words from `first` on, joined by blanks. The view lasts until the next call.
std::string_view Cmd_JoinArgs(int first);

/// Copies the words after the command's name.
void Cmd_CopyArgs(std::span<char> out);

/// The line as it was given.
std::string_view Cmd_RawText();

/// The line as it was given, from the start of the word `index` on; empty when there is no such word.
std::string_view Cmd_RawTextFrom(int index);

/// Whether the words from `first` on, joined by blanks, are what the line wrote from the end of the word before: no
/// byte from 128 on was taken for a blank outside quotes, and one blank parts each word from the next. False when
/// there is no word `first` - 1.
bool Cmd_ArgsAreAsWritten(int first);

/// Where the comment that tokenizing `line` drops begins, outside quotes; the line's length when it has none.
std::size_t Cmd_CommentStart(std::string_view line);

/// Hands `visit` each word that tokenizing `text` would give; the current line stays as it is.
void Cmd_ForEachWord(std::string_view text, FunctionRef<void(std::string_view word)> visit);

/// Turns each character for which `isBlanked` holds into a blank in the words from `first` on; the command's name is
/// word 0. The line as it was given stays as it is.
void Cmd_BlankArgChars(int first, FunctionRef<bool(char)> isBlanked);
