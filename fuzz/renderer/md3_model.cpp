// Any file as an MD3 model.
#include "model_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzModelFile("fuzzed.md3", {data, size});
    return 0;
}
