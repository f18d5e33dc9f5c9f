// How this system's socket layer names an error: by its Winsock constant.
#include "network/network_test.h"

std::string SocketErrorName(std::string_view, std::string_view winsock) { return std::string(winsock); }
