#include "client/download/http_transfer.h"

#include <memory>

#include "core/engine_state.h"
#include "core/print.h"
#include "platform/system.h"
#include "platform/tls.h"

// Last, since on Windows it defines the system's macros.
#include <curl/curl.h>

namespace {

constexpr long MAX_REDIRECTS = 5;
constexpr long RECEIVE_BUFFER_SIZE = 512 * 1024;
constexpr const char* PROTOCOLS = "http,https,ftp,ftps";

/// The library reads its socket once a call, which would tie a fast line to the frame rate. So while data pours in,
/// a step goes on for about a frame's time. On a slow line it ends at once. On a fast one a single call of the
/// library can read for much longer, so the body is held back once the step's time is up.
constexpr int64_t POURING_BYTES = 32 * 1024;
constexpr int32_t STEP_MSEC = 8;
constexpr int REFILL_WAIT_MSEC = 1;

}  // namespace

struct HttpTransfer::Callbacks {
    template <typename Work>
    static bool Accepts(HttpTransfer& transfer, const Work& work) {
        bool accepted = false;
        transfer.barrier_.run([&] { accepted = work(); });
        return accepted;
    }

    static std::size_t Body(char* data, std::size_t size, std::size_t count, void* context) {
        auto& transfer = *static_cast<HttpTransfer*>(context);
        const Bytes body = AsBytes({data, size * count});
        if (WrappingSub(Sys_ElapsedMsec(), transfer.stepEnd_) >= 0) {
            transfer.paused_ = true;
            return CURL_WRITEFUNC_PAUSE;  // The library delivers the same bytes again once resumed.
        }
        transfer.received_ += std::ssize(body);
        return Accepts(transfer, [&] { return transfer.request_.onBody(body); }) ? body.size() : 0;
    }

    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* context) {
        auto& transfer = *static_cast<HttpTransfer*>(context);
        const std::string_view line(data, size * count);
        return Accepts(transfer, [&] { return transfer.request_.onHeader(line); }) ? line.size() : 0;
    }

    /// Called once a connection stands and before anything is asked of it. The library leaves the certificate to
    /// the system's TLS where it uses that, and not every such system judges it; so it is judged here as well.
    static int Prerequest(void* context, char*, char*, int, int) {
        auto& transfer = *static_cast<HttpTransfer*>(context);
        const curl_tlssessioninfo* tls = nullptr;
        if (curl_easy_getinfo(transfer.easy_, CURLINFO_TLS_SSL_PTR, &tls) != CURLE_OK || !tls ||
            tls->backend != CURLSSLBACKEND_SCHANNEL || !tls->internals) {
            return CURL_PREREQFUNC_OK;
        }
        const std::optional<std::string> problem = Sys_TlsPeerProblem(tls->internals, transfer.host());
        if (!problem) return CURL_PREREQFUNC_OK;
        transfer.refusal_ = "SSL certificate problem: " + *problem;
        return CURL_PREREQFUNC_ABORT;
    }

    static int Progress(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
        auto& transfer = *static_cast<HttpTransfer*>(context);
        return Accepts(transfer, [&] { return transfer.request_.onProgress(total, received); }) ? 0 : 1;
    }
};

bool HttpTransfer::IsAvailable() {
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

std::optional<std::string> HttpTransfer::Escape(std::string_view text) {
    const std::unique_ptr<char, void (*)(void*)> escaped(curl_easy_escape(nullptr, std::string(text).c_str(), 0),
                                                         curl_free);
    return escaped ? std::optional<std::string>(escaped.get()) : std::nullopt;
}

std::optional<HttpSetupFailure> HttpTransfer::begin(HttpRequest request) {
    using enum HttpSetupFailure::Stage;
    const auto fail = [&](HttpSetupFailure::Stage stage, std::string_view reason = {}) {
        end();
        return HttpSetupFailure{stage, reason};
    };
    end();
    request_ = std::move(request);
    received_ = 0;
    paused_ = false;
    refusal_.clear();

    easy_ = IsAvailable() ? curl_easy_init() : nullptr;
    if (!easy_) return fail(EasyInit);
    configure();
    multi_ = curl_multi_init();
    if (!multi_) return fail(MultiInit);
    const CURLMcode added = curl_multi_add_handle(multi_, easy_);
    if (added != CURLM_OK) return fail(AddHandle, curl_multi_strerror(added));
    return std::nullopt;
}

void HttpTransfer::configure() {
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, Com_IsDeveloper() ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_REFERER, request_.referer.c_str());
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, std::string(ENGINE_NAME).c_str());
    curl_easy_setopt(easy_, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_SIZE);
    curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, PROTOCOLS);

    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, Callbacks::Body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, Callbacks::Progress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, Callbacks::Prerequest);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    if (request_.onHeader) {
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, Callbacks::Header);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    }
}

std::optional<HttpOutcome> HttpTransfer::step() {
    stepEnd_ = WrappingAdd(Sys_ElapsedMsec(), STEP_MSEC);
    if (std::exchange(paused_, false)) {
        // The library hands over what it held back at once, and a refusal of it is this call's result alone: the
        // transfer would go on as though the body had been taken.
        const CURLcode resumed = curl_easy_pause(easy_, CURLPAUSE_CONT);
        barrier_.rethrow();
        if (resumed != CURLE_OK) return outcomeOf(resumed);
    }
    while (true) {
        const int64_t receivedBefore = received_;
        if (const std::optional<HttpOutcome> outcome = perform()) return outcome;
        if (received_ - receivedBefore < POURING_BYTES || WrappingSub(Sys_ElapsedMsec(), stepEnd_) >= 0) {
            return std::nullopt;
        }
        const CURLMcode waited = curl_multi_wait(multi_, nullptr, 0, REFILL_WAIT_MSEC, nullptr);
        if (waited != CURLM_OK) return HttpOutcome{false, curl_multi_strerror(waited), 0};
    }
}

std::optional<HttpOutcome> HttpTransfer::perform() {
    int count = 0;
    const CURLMcode performed = curl_multi_perform(multi_, &count);
    barrier_.rethrow();
    if (performed > CURLM_OK) return HttpOutcome{false, curl_multi_strerror(performed), 0};

    const CURLMsg* message = curl_multi_info_read(multi_, &count);
    if (!message) return std::nullopt;
    HttpOutcome outcome = outcomeOf(message->data.result);
    outcome.succeeded = outcome.succeeded && message->msg == CURLMSG_DONE;
    return outcome;
}

HttpOutcome HttpTransfer::outcomeOf(int result) const {
    long responseCode = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode);
    std::string_view error = refusal_;
    if (error.empty()) error = curl_easy_strerror(static_cast<CURLcode>(result));
    return HttpOutcome{result == CURLE_OK, error, responseCode};
}

std::string HttpTransfer::host() const {
    char* url = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
    const std::unique_ptr<CURLU, void (*)(CURLU*)> parts(curl_url(), curl_url_cleanup);
    char* host = nullptr;
    if (!url || !parts || curl_url_set(parts.get(), CURLUPART_URL, url, 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return {};
    }
    const std::unique_ptr<char, void (*)(void*)> owned(host, curl_free);
    return host;
}

void HttpTransfer::end() {
    if (!easy_) return;
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 1L);  // The library would report once more as it lets go.
    if (const CURLMcode code = multi_ ? curl_multi_remove_handle(multi_, easy_) : CURLM_OK; code != CURLM_OK) {
        Com_DevPrint("qcurl_multi_remove_handle failed: %s\n", curl_multi_strerror(code));
    }
    curl_easy_cleanup(std::exchange(easy_, nullptr));
    if (const CURLMcode code = multi_ ? curl_multi_cleanup(multi_) : CURLM_OK; code != CURLM_OK) {
        Com_DevPrint("CL_cURL_Cleanup: qcurl_multi_cleanup failed: %s\n", curl_multi_strerror(code));
    }
    multi_ = nullptr;
}

std::optional<int64_t> HttpTransfer::speed() const {
    curl_off_t speed = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK) return std::nullopt;
    return speed;
}
