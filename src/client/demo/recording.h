// Recording the server's messages into a demo.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.h"

/// "record" and "stoprecord". The engine calls the second too, while `clConn.demorecording` is set.
void CL_Record_f();
void CL_StopRecord_f();
void CL_CompleteRecordName(std::string_view args, int argNumber);

/// Appends one message, as it follows the channel's header. A write that fails stops the recording.
void CL_WriteDemoMessage(int32_t sequence, Bytes message);

/// Stops with a warning. The demo keeps the messages that it has; without any, no file stays.
void CL_AbortRecording(std::string_view reason);
