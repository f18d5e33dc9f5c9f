/*
 * Fetches the words of the running command, and joins those from `first` on with single spaces.
 */
#include "shared/engine.h"

Text Arg(int index) {
    Text word;
    Syscall(COMMON_CALLS.arg, index, word.buffer().data(), word.buffer().size());
    return word;
}

Text JoinArgs(int first) {
    Text words;
    for (int index = first; index < ArgCount(); ++index) {
        if (index > first) words += ' ';
        words += Arg(index);
    }
    return words;
}
