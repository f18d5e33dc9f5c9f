// The files that image_variants.py wrote for a test program, with the pixels that another program finds in them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ImageVariant {
    std::string name;
    std::string file;
    int width = 0;
    int height = 0;
    std::string pixels;  // Red, green, blue and alpha bytes, in rows from the top.
};

inline std::vector<ImageVariant> LoadImageVariants(const std::string& folder) {
    const auto read = [&](const std::string& name) {
        return (std::ostringstream() << std::ifstream(folder + "/" + name, std::ios::binary).rdbuf()).str();
    };
    std::vector<ImageVariant> variants;
    std::istringstream index(read("index.txt"));
    for (ImageVariant variant; index >> variant.name >> variant.width >> variant.height;) {
        variant.file = read(variant.name);
        variant.pixels = read(variant.name + ".rgba");
        variants.push_back(variant);
    }
    return variants;
}
