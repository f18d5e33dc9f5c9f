// One transfer through libcurl, which advances only when it is stepped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/error_barrier.h"

/// Each callback aborts the transfer by returning false. An error that it raises is thrown once the library has
/// returned. None may end the transfer itself.
struct HttpRequest {
    std::string url;
    std::string referer;
    std::function<bool(Bytes data)> onBody;
    std::function<bool(int64_t total, int64_t received)> onProgress;  // The total is 0 while it is unknown.
    std::function<bool(std::string_view line)> onHeader;              // May be empty.
};

/// The step of setting up that failed.
struct HttpSetupFailure {
    enum class Stage { EasyInit, MultiInit, AddHandle } stage;
    std::string_view reason;  // The library's words, for the last stage.
};

struct HttpOutcome {
    bool succeeded;
    std::string_view error;
    int64_t responseCode;
};

class HttpTransfer {
public:
    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    /// Whether the library could be started.
    static bool IsAvailable();

    /// The text as one part of a URL; none when the library fails.
    static std::optional<std::string> Escape(std::string_view text);

    /// Ends the former transfer. After a failure there is none.
    std::optional<HttpSetupFailure> begin(HttpRequest request);

    /// Takes what has arrived, for a few milliseconds at most. None while there is more to come.
    std::optional<HttpOutcome> step();

    /// Frees the library's handles, finished or not.
    void end();

    bool isActive() const { return easy_ != nullptr; }
    std::string_view url() const { return request_.url; }

    /// Bytes a second, once the library knows.
    std::optional<int64_t> speed() const;

private:
    struct Callbacks;

    void configure();
    std::optional<HttpOutcome> perform();
    HttpOutcome outcomeOf(int result) const;  // The library's code for the transfer.

    /// Of the URL being fetched now, after any redirection; empty when the library cannot say.
    std::string host() const;

    HttpRequest request_;
    void* easy_ = nullptr;  // The library's header stays out of this one, since it brings the system's along.
    void* multi_ = nullptr;
    int64_t received_ = 0;
    int32_t stepEnd_ = 0;  // By `Sys_ElapsedMsec`: the body waits for the next step from then on.
    bool paused_ = false;
    std::string refusal_;  // Why the server's certificate was refused; the outcome's error refers to it.
    ErrorBarrier barrier_;
};
