// How this system's socket layer names an error: by its errno constant.
#include "network/network_test.h"

std::string SocketErrorName(std::string_view posix, std::string_view) { return std::string(posix); }
