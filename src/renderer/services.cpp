/*
 * Expands a format request into fixed-size text and hands it to the engine; raising an error also
 * throws, so callers never resume.
 */
#include "renderer/services.h"

namespace {

using Message = FixedString<8192>;

Message Format(const FormatRequest& request) {
    Message text;
    FormatInto(text, request);
    return text;
}

}  // namespace

void R_PrintFormatted(PrintLevel level, const FormatRequest& request) { engine.Print(level, Format(request)); }

void R_RaiseFormatted(errorKind_t kind, const FormatRequest& request) {
    engine.RaiseError(kind, Format(request));
    throw EngineError{kind};
}
