// Stands in for ffmpeg, of which there is no Windows build here. It prints its arguments, one a line, and stores its
// input under the last. Given the codec "none" it ends at once, as an encoder that fails does.

#include <fcntl.h>
#include <io.h>

#include <fstream>
#include <iostream>
#include <span>
#include <string_view>

int main(int count, char** arguments) {
    for (const std::string_view argument : std::span(arguments, count).subspan(1)) {
        if (argument == "none") return 1;
        std::cerr << argument << '\n';
    }
    _setmode(_fileno(stdin), _O_BINARY);
    std::ios::sync_with_stdio(false);
    std::ofstream(arguments[count - 1], std::ios::binary) << std::cin.rdbuf();
}
