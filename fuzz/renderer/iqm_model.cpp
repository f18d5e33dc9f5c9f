// Any file as an IQM model.
#include "model_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzModelFile("fuzzed.iqm", {data, size});
    return 0;
}
