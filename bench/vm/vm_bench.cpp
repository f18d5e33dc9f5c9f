// The same programs as a native library, interpreted and compiled; a system call's round trip; and compiling itself.
#include <benchmark/benchmark.h>

#include <sstream>

#include "support/core_fixture.h"
#include "vm/fixtures/module_host.h"
#include "vm/fixtures/programs/programs.h"
#include "vm/fixtures/random_program.h"

namespace {

/// Runs entry calls in the way that the benchmark's argument names.
void Run(benchmark::State& state, FunctionRef<void(vmInstance_t*)> call) {
    StartCore();
    ModuleHost host;
    host.installPrograms();
    // Call 0 returns 0 and costs little beyond the round trip. Any other number returns the square
    // root of its first argument, as a float packed into the integer result.
    host.onSyscall = [](const SyscallArgs& args) {
        return args.number() == 0 ? 0 : FloatResult(std::sqrt(args.real(1)));
    };
    const auto runner = static_cast<Runner>(state.range(0));
    vmInstance_t* vm = host.load(runner);
    // Loading is done by now, so only the entry calls are timed.
    for (auto _ : state) call(vm);
    state.SetLabel((std::ostringstream() << runner).str());
}

// The seed grows with each iteration, so no two calls in a run get the same argument. Each run
// starts again at 1, which gives all runners the same sequence.
void Compute(benchmark::State& state, Program program) {
    int32_t seed = 0;
    Run(state, [&](vmInstance_t* vm) { VM_Call(vm, program, ++seed); });
    state.counters["program"] = static_cast<double>(program);  // For timing the same entry call elsewhere.
}

void ThousandSyscalls(benchmark::State& state) {
    Run(state, [](vmInstance_t* vm) { VM_Call(vm, Program::ManySyscalls, 1000); });
}

// The same program as in ThousandSyscalls, but with a count of 0. The difference between the two
// times, divided by 1000, approximates one system call.
void EntryCall(benchmark::State& state) {
    Run(state, [](vmInstance_t* vm) { VM_Call(vm, Program::ManySyscalls, 0); });
}

void LoadAndCompile(benchmark::State& state) {
    StartCore();
    ModuleHost host;
    // The first argument stays 1, so runs of one size ask for the same program.
    const ImageContents image = Assemble(RandomProgram(1, static_cast<int>(state.range(0))));
    // This load hands over the image. The timed loads below name only the runner and rely on the
    // host having the image already.
    host.load(Runner::Compiled, image);
    for (auto _ : state) {
        // A load may succeed without compiled code, and its time would then say nothing about the
        // compiler.
        if (!host.load(Runner::Compiled)->compiled) state.SkipWithError("the image was not compiled");
    }
    state.counters["instructions"] = static_cast<double>(image.code.size());
}

// DenseRange includes its upper end, so Compiled itself is measured. A runner numbered above
// Compiled would be left out, and a gap in the numbering would be cast to a Runner that does not
// exist.
void EachRunner(benchmark::internal::Benchmark* benchmark) {
    benchmark->DenseRange(0, static_cast<int>(Runner::Compiled));
}

BENCHMARK_CAPTURE(Compute, Sorting, Program::Sorting)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Hashing, Program::Hashing)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Orbits, Program::Orbits)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Queens, Program::Queens)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Callbacks, Program::Callbacks)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Projectiles, Program::Projectiles)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Text, Program::Text)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, Snapshots, Program::Snapshots)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, NameTable, Program::NameTable)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, ScriptMachine, Program::ScriptMachine)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, ThinkFunctions, Program::ThinkFunctions)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, FixedPoint, Program::FixedPoint)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, WideArithmetic, Program::WideArithmetic)->Apply(EachRunner);
BENCHMARK_CAPTURE(Compute, NarrowArithmetic, Program::NarrowArithmetic)->Apply(EachRunner);
BENCHMARK(ThousandSyscalls)->Apply(EachRunner);
BENCHMARK(EntryCall)->Apply(EachRunner);
BENCHMARK(LoadAndCompile)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
