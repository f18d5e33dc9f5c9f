/*
 * Asks the processor for its features and its vendor's name, and keeps them as bits in
 * `com_cpuFlags` and as text in `sys_cpustring`.
 */
#include "app/processor.h"

#include <cpuid.h>

#include "base/bytes.h"
#include "base/text.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/print.h"

namespace {

struct CpuidLeaf {
    // For a leaf that the processor lacks, the call fails and the registers stay 0, so its
    // features read as absent.
    explicit CpuidLeaf(unsigned number) { __get_cpuid(number, &eax, &ebx, &ecx, &edx); }

    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
};

FixedString<64> DetectAndDescribe() {
    const CpuidLeaf features(1);
    if (features.edx & bit_MMX) com_cpuFlags |= CPU_MMX;
    if (features.ecx & bit_SSE4_1) com_cpuFlags |= CPU_SSE41;

    const CpuidLeaf identity(0);
    // Leaf 0 spells the vendor's name across the registers in this order, four letters in each.
    const std::array vendor{identity.ebx, identity.edx, identity.ecx};
    return Formatted<64>("64-bit %s%s", AsText(BytesOf(vendor)), com_cpuFlags & CPU_SSE41 ? " w/ SSE4.1" : "");
}

}  // namespace

void Com_DetectProcessor() {
    const cvar_t* description = Cvar_Get("sys_cpustring", "detect", CVAR_ROM | CVAR_KEEP_ON_RESTART | CVAR_RESTRICTED);
    if (EqualsNoCase(description->string, "detect")) {
        Com_Print("...detecting CPU, found ");
        Cvar_ForceSet(description->name, DetectAndDescribe());
    }
    Com_Print("%s\n", description->string);
}
