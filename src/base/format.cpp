/*
 * Formats printf-style text from typed arguments instead of a C argument list. `Formatter` copies
 * the plain text, parses each conversion and takes its argument in turn; it lays out text itself
 * and leaves numbers to `snprintf`. All output goes through `put`, which counts everything but
 * stores only what fits. The public functions differ in where the text goes and in what they do
 * when it is too long.
 */
#include "base/format.h"

#include <cstdio>
#include <cstdlib>

#include "base/error.h"
#include "base/text.h"

namespace {

constexpr std::size_t WORK_BUFFER_SIZE = 32000;
constexpr int MAX_NUMBER_FIELD = 100;

struct Conversion {
    FixedString<8> flags;
    int width = 0;
    // Negative means that no precision was given.
    int precision = -1;
    char letter = '\0';
};

class Formatter {
public:
    Formatter(std::span<char> buffer, const FormatRequest& request)
        : buffer_(buffer), format_(request.format), nextArg_(request.args.begin()) {}

    std::size_t run() {
        for (std::size_t percent; (percent = format_.find('%')) != std::string_view::npos;) {
            put(format_.substr(0, percent));
            format_.remove_prefix(percent + 1);
            convert(readConversion());
        }
        put(format_);
        // Cut text is still terminated, but the length returned is that of the whole text, so
        // callers can tell that it was cut.
        if (!buffer_.empty()) buffer_[std::min(length_, buffer_.size() - 1)] = '\0';
        return length_;
    }

private:
    char take() {
        const char c = format_.front();
        format_.remove_prefix(1);
        return c;
    }

    bool nextIsOneOf(std::string_view set) const { return set.find(format_.front()) != std::string_view::npos; }

    int readCount() {
        if (nextIsOneOf("*")) {
            take();
            // A `*` takes its count from the next argument, which may be negative, so the order of
            // reading here must match the order of the arguments.
            return static_cast<int>(nextArg_++->integer);
        }
        int count = 0;
        while (IsDigit(format_.front())) count = count * 10 + (take() - '0');
        return count;
    }

    Conversion readConversion() {
        Conversion conversion;
        while (nextIsOneOf("-+ #0")) conversion.flags += take();
        conversion.width = readCount();
        if (nextIsOneOf(".")) {
            take();
            conversion.precision = readCount();
        }
        while (nextIsOneOf("lhz")) take();
        // Length modifiers are skipped because each argument already carries its own type.
        conversion.letter = take();
        return conversion;
    }

    void convert(const Conversion& conversion) {
        // `%%` must leave before an argument is taken, or all later conversions would be off by
        // one.
        if (conversion.letter == '%') return put("%");
        const FormatArg& arg = *nextArg_++;
        const auto bits = static_cast<unsigned long long>(arg.bits);
        const auto character = static_cast<char>(arg.integer);
        switch (conversion.letter) {
            // A precision of -1 becomes the largest `size_t`, which keeps the whole text.
            case 's': return putText(conversion, arg.text.substr(0, static_cast<std::size_t>(conversion.precision)));
            case 'c': return putText(conversion, {&character, 1});
            // Sixteen digits with leading zeros, whatever flags or width were written: 0x1234
            // gives 0000000000001234.
            case 'p': return putNumber({.precision = 16, .letter = 'X'}, "ll", bits);
            case 'd':
            case 'i': return putNumber(conversion, "ll", static_cast<long long>(arg.integer));
            default:
                // The argument's own kind decides here, not the letter, so the type handed to
                // `snprintf` always matches the length modifier.
                return arg.kind == FormatArg::Kind::Real ? putNumber(conversion, "", arg.real)
                                                         : putNumber(conversion, "ll", bits);
        }
    }

    // A negative width, which only `*` can give, aligns left as the `-` flag does. With `%5s`,
    // "ab" gets three spaces before it; with `%-5s`, after it.
    void putText(const Conversion& conversion, std::string_view text) {
        const bool leftAligned = conversion.width < 0 || Contains(conversion.flags, '-');
        if (leftAligned) put(text);
        for (auto padding = std::abs(conversion.width) - std::ssize(text); padding > 0; --padding) put(" ");
        if (!leftAligned) put(text);
    }

    template <typename Number>
    void putNumber(const Conversion& conversion, std::string_view lengthModifier, Number number) {
        // Rebuilds the conversion with width and precision as arguments: `%05d` becomes `%0*.*lld`
        // with 5 and -1. Seven flags at most, `%`, `*.*`, `ll` and the letter fill at most 14 of
        // the 15 characters.
        FixedString<16> format("%");
        (((format += conversion.flags) += "*.*") += lengthModifier) += conversion.letter;
        std::array<char, 512> digits;  // The largest double has 309 digits before its point.
        // With the precision capped at 100, the longest `%f` is a sign, 309 digits, a point and
        // 100 decimals: 411 characters.
        std::snprintf(digits.data(), digits.size(), format.c_str(), std::min(conversion.width, MAX_NUMBER_FIELD),
                      std::min(conversion.precision, MAX_NUMBER_FIELD), number);
        put(digits.data());
    }

    void put(std::string_view text) {
        if (length_ < buffer_.size()) text.copy(&buffer_[length_], buffer_.size() - length_);
        length_ += text.size();
    }

    std::span<char> buffer_;
    std::string_view format_;
    const FormatArg* nextArg_;
    std::size_t length_ = 0;
};

}  // namespace

std::size_t FormatInto(std::span<char> buffer, const FormatRequest& request) {
    return Formatter(buffer, request).run();
}

// A result equal to the buffer's size means that the text was cut: in 8 bytes, 7 characters return
// 7, and 12 return 8.
int Zx_vsnprintfz(std::span<char> buffer, const FormatRequest& request) {
    return static_cast<int>(std::min(FormatInto(buffer, request), buffer.size()));
}

int Com_vsprintf(std::span<char> buffer, const FormatRequest& request) {
    if (!buffer.data()) Base_RaiseError(ERR_FATAL, "Com_sprintf: NULL dest");
    // The text is built apart from the destination, so an argument may point into the destination
    // itself.
    std::array<char, WORK_BUFFER_SIZE> work;
    const std::size_t length = FormatInto(work, request);
    if (length >= work.size()) Base_RaiseError(ERR_FATAL, "Com_sprintf: overflowed bigbuffer");
    // Outgrowing the caller's buffer is only reported and the text is cut, whereas outgrowing the
    // work buffer ends the program.
    if (length >= buffer.size()) Base_Print("^3Com_sprintf: overflow of %i in %i\n", length, buffer.size());
    return Zx_strncpyz(buffer, std::string_view(work.data(), length));
}

// Two buffers take turns, so a result lasts through one more call and is overwritten by the one
// after. Longer text is cut to 31999 characters.
std::string_view Com_vFormatTemp(const FormatRequest& request) {
    static std::array<std::array<char, WORK_BUFFER_SIZE>, 2> buffers;
    static std::size_t turn = 0;
    auto& buffer = buffers[turn++ % buffers.size()];
    return {buffer.data(), std::min(FormatInto(buffer, request), buffer.size() - 1)};
}
