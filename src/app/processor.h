// What the processor can do.
#pragma once

/// Fills in `com_cpuFlags` and `sys_cpustring`, unless the user has set the latter.
void Com_DetectProcessor();
