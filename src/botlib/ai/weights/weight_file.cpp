/*
 * Loads weight files through a list searched by file name, and finds weights by name within them.
 * A nonzero "bot_reloadcharacters" bypasses the list both ways: the file is read afresh, and the
 * result isn't stored.
 */
#include "botlib/ai/weights/weight_file.h"

#include <algorithm>

#include "botlib/ai/weights/reader.h"
#include "botlib/host.h"
#include "botlib/variables.h"

namespace {

constexpr std::size_t MAX_CACHED_WEIGHT_FILES = 128;

std::vector<std::shared_ptr<bot_weight_file_t>> weightFileList;

std::shared_ptr<bot_weight_file_t> ReadFile(std::string_view fileName) {
    auto file = BotWeightFileRead(fileName);
    return file ? std::make_shared<bot_weight_file_t>(std::move(*file)) : nullptr;
}

}  // namespace

std::shared_ptr<bot_weight_file_t> BotWeightFileLoad(std::string_view fileName) {
    if (BotVar_GetNumber("bot_reloadcharacters") != 0) return ReadFile(fileName);

    for (const auto& cached : weightFileList) {
        if (cached->fileName == fileName) return cached;
    }
    // Checked after the search, so a full list still serves its 128 files and refuses only a new
    // one.
    if (weightFileList.size() == MAX_CACHED_WEIGHT_FILES) {
        BotPrint(BOTPRINT_ERROR, "weightFileList was full trying to load %s\n", fileName);
        return nullptr;
    }
    auto file = ReadFile(fileName);
    // A failed read isn't stored, so the next call tries again.
    if (file) weightFileList.push_back(file);
    return file;
}

void BotWeightFilesShutdown() { weightFileList.clear(); }

std::optional<int> BotWeightIndex(const bot_weight_file_t& file, std::string_view name) {
    const auto found = std::ranges::find(file.weights, name, &bot_weight_t::name);
    if (found == file.weights.end()) return std::nullopt;
    return static_cast<int>(found - file.weights.begin());
}
