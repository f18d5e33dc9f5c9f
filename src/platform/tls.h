// Judging the certificate that a server showed, where the system's TLS leaves that to its caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// `session` is the system's own security context of an established connection to `host`. None when the system
/// vouches for the certificate for that host; otherwise why not. The headless build's TLS library checks it during
/// the handshake, so there it is never asked.
std::optional<std::string> Sys_TlsPeerProblem(const void* session, std::string_view host);
