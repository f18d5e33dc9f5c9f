// Sizes of texts that the whole engine, its modules and its peers agree on. Each counts the terminator.
#pragma once

/// A game path, such as "maps/yard.bsp".
constexpr int MAX_ZXPATH = 64;
/// A command line, a script token or an ordinary info string.
constexpr int MAX_STRING_CHARS = 1024;
/// The system info string.
constexpr int BIG_INFO_STRING = 8192;
