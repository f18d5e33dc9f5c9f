/*
 * Refuses to vouch for any certificate: the session and host are ignored.
 */
#include "platform/tls.h"

std::optional<std::string> Sys_TlsPeerProblem(const void*, std::string_view) {
    return "this system has no security context to judge";
}
