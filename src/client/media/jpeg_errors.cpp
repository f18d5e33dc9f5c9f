/*
 * Records the JPEG library's messages and turns its fatal errors into a false result. `attempt`
 * runs the calls inside `completes`; a fatal error stores its text and jumps back there, and the
 * messages are printed afterwards.
 */
#include "client/media/jpeg_errors.h"

#include "core/print.h"

JpegErrors::JpegErrors() : jpeg_error_mgr{} {
    jpeg_std_error(this);
    output_message = [](j_common_ptr codec) {
        codec->err->format_message(codec, static_cast<JpegErrors*>(codec->err)->warning_.buffer().data());
    };
    error_exit = [](j_common_ptr codec) {
        codec->err->format_message(codec, static_cast<JpegErrors*>(codec->err)->error_.buffer().data());
        abandon(codec->err);
    };
}

bool JpegErrors::attempt(FunctionRef<void()> calls) {
    warning_.clear();
    error_.clear();
    const bool completed = completes(calls);
    if (!warning_.empty()) Com_Print("%s\n", warning_);
    if (!error_.empty()) Com_Print("Error: %s", error_);
    return completed;
}

void JpegErrors::abandon(jpeg_error_mgr* errors) { std::longjmp(static_cast<JpegErrors*>(errors)->recovery_, 1); }

bool JpegErrors::completes(FunctionRef<void()> calls) {
    // Gives 0 at first and 1 after a jump. The calls run within this frame because a jump into a
    // finished function is undefined.
    if (setjmp(recovery_) != 0) return false;
    calls();
    return true;
}
