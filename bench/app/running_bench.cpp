// The whole program's use of time, watched from outside: the share of a processor that an idle dedicated server
// takes, and the rate at which the frame limiter lets a client's frames run. Each starts the Linux build on the sample
// game, bound to loopback.
//
// An idle server takes under 2% of a core ("core_%"); over 10 s the frame rate stays within 0.5% of `com_maxfps` 125
// ("error_%"). A server with bots on "yard" shows what they cost beyond the idle one: the bot library's share, and
// that of the game's and the server's work for them, which is all that its own share can be held to from outside.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_directory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto PATIENCE = std::chrono::seconds(90);
constexpr auto MEASURED = std::chrono::seconds(10);
constexpr auto SETTLING = std::chrono::seconds(2);  // Start-up leaves work behind: levels load, modules warm up.
constexpr int FRAME_RATE = 125;
constexpr auto FRAME_LENGTH = std::chrono::milliseconds(1000 / FRAME_RATE);

std::vector<std::string> CommandLine(const std::vector<std::string>& lines) {
    std::vector<std::string> words{PROGRAM};
    for (const std::string& line : lines) {
        std::istringstream stream('+' + line);
        for (std::string word; stream >> word;) words.push_back(word);
    }
    return words;
}

/// Starts the program with its standard input and output on the given descriptors; 0 when it cannot.
pid_t Spawn(std::vector<std::string> words, int input, int output, std::array<int, 2> parentEnds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    for (const int end : {input, output, parentEnds[0], parentEnds[1]})
        posix_spawn_file_actions_addclose(&actions, end);

    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, PROGRAM, &actions, nullptr, arguments.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// The engine as a child process, typed to through its standard input and read through its standard output.
class Engine {
public:
    /// Each line is one "+" line of the command line.
    explicit Engine(const std::vector<std::string>& lines) {
        std::array<int, 2> input{};
        std::array<int, 2> output{};
        if (pipe(input.data()) != 0) return;
        if (pipe(output.data()) != 0) {
            for (const int end : input) close(end);
            return;
        }
        pid_ = Spawn(CommandLine(lines), input[0], output[1], {input[1], output[0]});
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        output_ = output[0];
    }

    ~Engine() {
        if (started()) {
            send("quit");
            drainUntil(Clock::now() + std::chrono::seconds(10),
                       [&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; });
            if (kill(pid_, 0) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        for (const int end : {input_, output_}) close(end);
    }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool started() const { return pid_ > 0; }

    void send(std::string_view line) {
        const std::string text = std::string(line) + '\n';
        [[maybe_unused]] const ssize_t written = write(input_, text.data(), text.size());
    }

    /// Reads until the text printed since the last match matches; false when the engine ended or took too long.
    bool expect(const std::regex& pattern) {
        bool found = false;
        drainUntil(Clock::now() + PATIENCE, [&] {
            std::smatch match;
            found = std::regex_search(printed_.cbegin() + seen_, printed_.cend(), match, pattern);
            if (found) seen_ = match[0].second - printed_.cbegin();
            return found;
        });
        return found;
    }

    /// Reads everything printed until `deadline`, or until `done` says so after a read.
    template <typename Done>
    void drainUntil(Clock::time_point deadline, Done done) {
        for (Clock::time_point now = Clock::now(); now < deadline && !done(); now = Clock::now()) {
            pollfd watched{.fd = output_, .events = POLLIN};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            if (poll(&watched, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
            std::array<char, 4096> chunk{};
            const ssize_t count = read(output_, chunk.data(), chunk.size());
            if (count <= 0) return;
            printed_.append(chunk.data(), count);
            onRead(Clock::now());
        }
    }

    /// Called after each read with the text so far.
    std::function<void(Clock::time_point)> onRead = [](Clock::time_point) {};

    const std::string& printed() const { return printed_; }

    /// The processor time that the engine has used, from the scheduler's own account in nanoseconds.
    Seconds processorTime() const {
        std::ifstream account("/proc/" + std::to_string(pid_) + "/schedstat");
        double nanoseconds = 0;
        account >> nanoseconds;
        return Seconds(nanoseconds / 1e9);
    }

private:
    pid_t pid_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::string printed_;
    std::size_t seen_ = 0;
};

/// A loopback port that nothing is bound to now, so that benchmarks and tests running beside them do not meet.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

std::vector<std::string> Settings(const TempDirectory& home, std::string_view dedicated) {
    return {"set fs_basepath " SAMPLE, "set fs_homepath " + home.path(), "set dedicated " + std::string(dedicated),
            "set net_enabled 1",       "set net_ip 127.0.0.1",           "set net_port " + std::to_string(FreePort()),
            "set com_hunkMegs 128"};
}

void Fail(benchmark::State& state, const Engine& engine, std::string_view what) {
    const std::string& printed = engine.printed();
    const std::string tail = printed.substr(printed.size() - std::min<std::size_t>(printed.size(), 2000));
    state.SkipWithError((std::string(what) + ":\n" + tail).c_str());
}

/// The processor's share that the engine takes over the measured time, as a percentage of a core.
double CoreShare(Engine& engine) {
    const Clock::time_point start = Clock::now();
    const Seconds used = engine.processorTime();
    engine.drainUntil(start + MEASURED, [] { return false; });
    return 100 * (engine.processorTime() - used) / Seconds(Clock::now() - start);
}

void IdleDedicatedServer(benchmark::State& state) {
    const TempDirectory home;
    std::vector<std::string> lines = Settings(home, "1");
    lines.insert(lines.end(), {"map yard", "echo serving"});
    Engine engine(lines);
    if (!engine.started() || !engine.expect(std::regex("\nserving\n"))) return Fail(state, engine, "no server");
    engine.drainUntil(Clock::now() + SETTLING, [] { return false; });

    for ([[maybe_unused]] auto iteration : state) {
        const Clock::time_point start = Clock::now();
        state.counters["core_%"] = CoreShare(engine);
        state.SetIterationTime(Seconds(Clock::now() - start).count());
    }
}
BENCHMARK(IdleDedicatedServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BotsOnTheYard(benchmark::State& state) {
    constexpr std::array CHARACTERS{"ada", "brick", "cog"};
    const TempDirectory home;
    std::vector<std::string> lines = Settings(home, "1");
    lines.insert(lines.end(), {"set bot_enable 1", "set g_maxPlayers 40", "map yard", "echo serving"});
    Engine engine(lines);
    if (!engine.started() || !engine.expect(std::regex("\nserving\n"))) return Fail(state, engine, "no server");
    // One at a time: each enters in a frame of its own.
    for (int64_t bot = 0; bot < state.range(0); ++bot) {
        engine.send("addbot " + std::string(CHARACTERS[bot % CHARACTERS.size()]) + " 3");
        if (!engine.expect(std::regex(" entered the game"))) return Fail(state, engine, "a bot did not join");
    }
    engine.drainUntil(Clock::now() + SETTLING, [] { return false; });
    const std::size_t listStart = engine.printed().size();
    engine.send("status");
    engine.send("echo listed");
    if (!engine.expect(std::regex("\\nlisted\\n"))) return Fail(state, engine, "no status");
    const std::string list = engine.printed().substr(listStart);
    const std::regex botLine(" bot ");
    const auto playing = std::distance(std::sregex_iterator(list.begin(), list.end(), botLine), {});
    if (playing != state.range(0)) return Fail(state, engine, "not every bot is playing");

    for ([[maybe_unused]] auto iteration : state) {
        const Clock::time_point start = Clock::now();
        state.counters["core_%"] = CoreShare(engine);
        state.SetIterationTime(Seconds(Clock::now() - start).count());
    }
}
BENCHMARK(BotsOnTheYard)->Arg(8)->Arg(32)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void FrameLimiter(benchmark::State& state) {
    const TempDirectory home;
    std::vector<std::string> lines = Settings(home, "0");
    lines.insert(lines.end(), {"set r_fullscreen 0", "set r_mode 0", "set s_initsound 0", "set com_maxfpsUnfocused 0",
                               "set com_maxfps " + std::to_string(FRAME_RATE), "echo started"});
    Engine engine(lines);
    if (!engine.started() || !engine.expect(std::regex("\nstarted\n"))) return Fail(state, engine, "no client");
    engine.drainUntil(Clock::now() + SETTLING, [] { return false; });
    engine.send("com_speeds 1");
    if (!engine.expect(std::regex("frame:\\d+ "))) return Fail(state, engine, "no frames");

    // The time at which each frame's line arrived, against its number.
    const std::regex frameLine("frame:(\\d+) ");
    std::optional<std::pair<long, Clock::time_point>> first;
    std::pair<long, Clock::time_point> last;
    int stalls = 0;  // Frames that began more than two frame lengths late, which the limiter does not make up for.
    std::size_t parsed = engine.printed().size();
    engine.onRead = [&](Clock::time_point now) {
        const std::string& printed = engine.printed();
        const std::size_t end = printed.rfind('\n') + 1;
        if (end <= parsed) return;
        std::smatch match;
        for (auto from = printed.cbegin() + parsed; std::regex_search(from, printed.cbegin() + end, match, frameLine);
             from = match[0].second) {
            if (first && now - last.second > 2 * FRAME_LENGTH) ++stalls;
            last = {std::stol(match[1]), now};
            if (!first) first = last;
        }
        parsed = end;
    };
    for ([[maybe_unused]] auto iteration : state) {
        engine.drainUntil(Clock::now() + MEASURED, [] { return false; });
        if (!first || last.first == first->first) return Fail(state, engine, "too few frames");
        const Seconds span = last.second - first->second;
        const double rate = static_cast<double>(last.first - first->first) / span.count();
        state.SetIterationTime(span.count());
        state.counters["frames/s"] = rate;
        state.counters["error_%"] = 100 * std::abs(rate - FRAME_RATE) / FRAME_RATE;
        state.counters["stalls"] = stalls;
    }
}
BENCHMARK(FrameLimiter)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
