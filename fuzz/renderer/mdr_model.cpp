// Any file as an MDR model.
#include "model_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzModelFile("fuzzed.mdr", {data, size});
    return 0;
}
