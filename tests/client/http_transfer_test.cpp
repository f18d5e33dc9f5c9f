// One transfer through the library, against a web server on this machine that answers as a script says.
#include "client/download/http_transfer.h"

#include <chrono>
#include <future>
#include <thread>

#include "native_sockets.h"
#include "platform/socket.h"
#include "support/core_test.h"
#include "support/fake_clock.h"

namespace {

/// Reads one request, answers it with `response` in one piece, and hangs up.
void AnswerOnce(native::Handle listener, const std::string& response) {
    // Blocks until the client connects, which is why this runs on a thread of its own.
    const native::Handle connection = accept(listener, nullptr, nullptr);
    std::string request;
    std::array<char, 1024> piece;
    // The request has no body, so the blank line after its headers ends it. The search covers the
    // whole text because that line may be split between two pieces.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int64_t length = recv(connection, piece.data(), piece.size(), 0);
        // 0 means the other side hung up and a negative length means an error; without the break
        // the loop would never end.
        if (length <= 0) break;
        request.append(piece.data(), length);
    }
    send(connection, response.data(), static_cast<int>(response.size()), native::STREAM_SEND_FLAGS);
    native::Close(connection);
}

class HttpTransferTest : public CoreTest {
protected:
    HttpTransferTest() {
        Sys_StartSockets();
        listener.bind({AddressFamily::Ipv4, {127, 0, 0, 1}});
        // Listening starts before any request, so a connection can queue even if the server thread
        // has not reached accept yet.
        listen(static_cast<native::Handle>(listener.handle()), 1);
    }

    /// Steps until the transfer ends; none when it never does.
    std::optional<HttpOutcome> fetch(HttpRequest request, const std::string& body) {
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body;
        // With a deferred launch the server would first run at get(), after the loop that waits
        // for its answer.
        auto server =
            std::async(std::launch::async, AnswerOnce, static_cast<native::Handle>(listener.handle()), response);
        request.url = "http://127.0.0.1:" + std::to_string(listener.localAddress().port) + "/a.pk3";
        EXPECT_EQ(transfer.begin(std::move(request)), std::nullopt);
        std::optional<HttpOutcome> outcome;
        // Measured by the real clock, since the fake one moves when a test advances it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(outcome = transfer.step()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server.get();
        return outcome;
    }

    Socket listener = Socket::Tcp(AddressFamily::Ipv4);
    FakeClock clock;
    HttpTransfer transfer;
};

TEST_F(HttpTransferTest, ABodyHeldBackTillTheNextStepIsTakenOrRefusedThen) {
    const std::string body(300, 'b');
    for (const bool taken : {true, false}) {
        std::string received;
        int offers = 0;
        // Reading the headers takes up the step's time, so the body that came with them waits for the next step.
        HttpRequest request{
            .onBody =
                [&](Bytes data) {
                    ++offers;
                    received += AsText(data);
                    // Returning false refuses the data, which ends the transfer with a write
                    // error.
                    return taken;
                },
            .onProgress = [](int64_t, int64_t) { return true; },
            .onHeader =
                [&](std::string_view) {
                    clock.advance(1000);
                    return true;
                },
        };
        const std::optional<HttpOutcome> outcome = fetch(std::move(request), body);
        ASSERT_TRUE(outcome) << taken;
        EXPECT_EQ(outcome->succeeded, taken);
        // The headers came first, so the code is known even if the body is refused.
        EXPECT_EQ(outcome->responseCode, 200);
        EXPECT_EQ(outcome->error, taken ? "No error" : "Failed writing received data to disk/application");
        // All 300 bytes come in one call, and the piece held back is not offered twice.
        EXPECT_EQ(offers, 1);
        EXPECT_EQ(received, body);
        // Readies the transfer for the second round, which uses the same object.
        transfer.end();
    }
}

}  // namespace
