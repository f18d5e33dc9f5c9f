// The filesystem in the shape in which the core asks for it.
#pragma once

/// Fills `coreFiles`, but for saving the configuration, and the completion of file names.
void FS_ConnectToCore();
