// MD3 models as wholes: their levels of detail, tags and bounds.

#include "renderer/model/md3_format.h"

#include <algorithm>

#include "base/text.h"
#include "renderer/services.h"

namespace {

using Levels = std::array<const Md3Level*, MD3_LOD_COUNT>;

// Splits the name at the dot, so "head.md3" at level 2 becomes "head_2.md3" and at level 0 stays
// "head.md3". A name without a dot gets the extension "md3".
FixedString<MAX_ZXPATH + 20> LevelFileName(std::string_view fileName, int level) {
    std::string_view extension = fileName;
    const std::string_view base = TakeUntil(extension, '.');
    if (!Contains(fileName, '.')) extension = "md3";
    if (level == 0) return Formatted<MAX_ZXPATH + 20>("%s.%s", base, extension);
    return Formatted<MAX_ZXPATH + 20>("%s_%d.%s", base, level, extension);
}

/// Of two that are as near, the coarser.
const Md3Level* NearestLevel(const Levels& levels, int wanted) {
    for (int distance = 0; distance < MD3_LOD_COUNT; ++distance) {
        // The coarser neighbour is tried first. With level 1 wanted and only 0 and 2 loaded,
        // distance 1 looks at 2 before 0 and returns 2.
        for (const int level : {wanted + distance, wanted - distance}) {
            if (IsIndex(level, MD3_LOD_COUNT) && levels[level]) return levels[level];
        }
    }
    return nullptr;
}

/// Frame numbers are checked against level 0 alone, so every level must have at least its frames.
void CompleteLevels(model_t& model, Levels loaded) {
    // Needs at least one loaded level, since the result of NearestLevel is used unchecked;
    // R_RegisterMD3 returns before this when there is none.
    const std::size_t frameCount = NearestLevel(loaded, 0)->frames.size();
    for (const Md3Level*& level : loaded) {
        // With 10, 10 and 8 frames, level 2 is dropped here, two levels are counted, and
        // `model.md3[2]` then falls back to level 1. No entry of `model.md3` is left null.
        if (level && level->frames.size() < frameCount) level = nullptr;
        if (level) ++model.numLods;
    }
    for (int level = 0; level < MD3_LOD_COUNT; ++level) model.md3[level] = NearestLevel(loaded, level);
}

std::optional<tagOrientation_t> TagInFrame(const Md3Level& level, int frame, std::string_view name) {
    const std::size_t tagCount = level.tags.size() / level.frames.size();
    // Out of range frames take the nearest end: with 10 frames, -1 reads frame 0 and 12 reads
    // frame 9. With 3 tags a frame, frame 4 covers tags 12 to 14.
    const std::size_t clamped = std::clamp<int64_t>(frame, 0, std::ssize(level.frames) - 1);
    for (const Md3Tag& tag : level.tags.subspan(clamped * tagCount, tagCount)) {
        if (tag.name == name) return tagOrientation_t{tag.origin, tag.axis};
    }
    return std::nullopt;
}

}  // namespace

bool R_RegisterMD3(std::string_view fileName, model_t& model) {
    Levels loaded{};
    int level = MD3_LOD_COUNT - 1;
    // Goes from the coarsest level to the finest. A missing file is passed over, but one that
    // fails to load ends the search, and the finer levels are not read.
    for (; level >= 0; --level) {
        const FileBuffer file = engine.FileRead(LevelFileName(fileName, level));
        if (!file) continue;
        loaded[level] = R_LoadMD3(file.bytes(), fileName, model.dataSize);
        if (!loaded[level]) break;
    }
    if (loaded == Levels{}) {
        R_DevPrint("^3%s: couldn't load %s\n", "R_RegisterMD3", fileName);
        return false;
    }
    // A full run leaves `level` at -1, which gives 0. If level 1 is refused after level 2 has
    // loaded, this is 1, CompleteLevels raises `numLods` to 2, and all three entries share level
    // 2's data.
    const int levelsNotTried = std::max(level, 0);
    model.numLods = levelsNotTried;
    CompleteLevels(model, loaded);
    return true;
}

std::optional<tagOrientation_t> R_FindMD3Tag(const model_t& model, FrameBlend frames, std::string_view name) {
    // Both frames are looked up in the finest data, so a tag does not jump when the drawn level
    // changes.
    const auto start = TagInFrame(*model.md3[0], frames.startFrame, name);
    const auto end = TagInFrame(*model.md3[0], frames.endFrame, name);
    if (!start || !end) return std::nullopt;
    return R_BlendTags(*start, *end, frames.fraction);
}

Bounds R_MD3Bounds(const model_t& model) { return model.md3[0]->frames[0].bounds; }
