// The two entry points of a module built as a native library.
#include "runtime/module.h"

#if __has_cpp_attribute(gnu::dllexport)
#define MODULE_EXPORT extern "C" [[gnu::dllexport]]
#else
#define MODULE_EXPORT extern "C" [[gnu::visibility("default")]]
#endif

MODULE_EXPORT void dllEntry(decltype(runtime_detail::engine) engine) { runtime_detail::engine = engine; }

MODULE_EXPORT intptr_t vmMain(int32_t call, int32_t first, int32_t second, int32_t third) {
    return ModuleMain(call, first, second, third);
}
