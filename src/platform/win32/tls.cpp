/*
 * Judges the certificate that a server showed in a Schannel session, and returns a readable
 * problem, or nothing when the certificate passes. It fetches the certificate from the session,
 * has Windows build a chain from it towards a root, and tests that chain against the host name
 * under the SSL policy. Each step needs the result of the one before, and the first failure ends
 * the check with its own text.
 */
#include "platform/tls.h"

#include <windows.h>

#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <memory>

namespace {

struct CertificateFreer {
    void operator()(const CERT_CONTEXT* certificate) const { CertFreeCertificateContext(certificate); }
};
struct ChainFreer {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};

const char* Describe(DWORD error) {
    switch (error) {
        case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT): return "self-signed certificate or untrusted root";
        case static_cast<DWORD>(CERT_E_CHAINING): return "unable to get local issuer certificate";
        case static_cast<DWORD>(CERT_E_EXPIRED): return "certificate has expired";
        case static_cast<DWORD>(CERT_E_CN_NO_MATCH): return "certificate does not match the host name";
        case static_cast<DWORD>(CERT_E_REVOKED): return "certificate revoked";
        case static_cast<DWORD>(CERT_E_WRONG_USAGE): return "certificate not meant for a server";
        default: return "certificate not trusted";
    }
}

}  // namespace

std::optional<std::string> Sys_TlsPeerProblem(const void* session, std::string_view host) {
    const CERT_CONTEXT* shown = nullptr;
    auto* context = const_cast<CtxtHandle*>(static_cast<const CtxtHandle*>(session));
    if (QueryContextAttributesA(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &shown) != SEC_E_OK || !shown) {
        return "the server showed no certificate";
    }
    // The query returns a reference that must be freed here, while the session stays with whoever
    // passed it.
    const std::unique_ptr<const CERT_CONTEXT, CertificateFreer> certificate(shown);

    // The usage list takes pointers to non-const characters, so the literal is copied into an
    // array.
    char serverUsage[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverUsage};
    CERT_CHAIN_PARA request{.cbSize = sizeof(request)};
    request.RequestedUsage = {.dwType = USAGE_MATCH_TYPE_OR, .Usage = {1, usages}};
    const CERT_CHAIN_CONTEXT* built = nullptr;
    // Success means only that a chain was made. Its faults, such as an expired certificate or an
    // unknown root, are recorded in it for the policy check to find. The certificate's own store
    // supplies the intermediates that came with it.
    if (!CertGetCertificateChain(nullptr, certificate.get(), nullptr, certificate->hCertStore, &request, 0, nullptr,
                                 &built)) {
        return "the certificate's chain could not be built";
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer> chain(built);

    std::wstring name(host.begin(), host.end());  // A byte beyond ASCII fails the name test.
    HTTPSPolicyCallbackData server{};
    server.cbStruct = sizeof(server);
    server.dwAuthType = AUTHTYPE_SERVER;
    server.pwszServerName = name.data();
    CERT_CHAIN_POLICY_PARA policy{.cbSize = sizeof(policy), .pvExtraPolicyPara = &server};
    CERT_CHAIN_POLICY_STATUS status{.cbSize = sizeof(status)};
    // The return value tells whether the check could run at all; the verdict is in status.dwError,
    // where 0 is a pass.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status)) {
        return "the certificate could not be judged";
    }
    if (status.dwError == 0) return std::nullopt;
    return Describe(status.dwError);
}
