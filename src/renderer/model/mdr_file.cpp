// Reading one MDR file. The whole file is checked before anything is allocated, and it is measured as it would be
// laid out in memory, so that no count can ask for more than the block that its header declares.

#include <vector>

#include "base/text.h"
#include "renderer/model/formats.h"
#include "renderer/model/mdr.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"

namespace {

constexpr std::string_view LOADER = "R_LoadMDR";
constexpr std::array<char, 4> MDR_IDENT{'R', 'D', 'M', '5'};
constexpr int32_t MDR_VERSION = 2;

// 64-bit, so that a product with a 32-bit count from the file is worked out in 64 bits and cannot
// wrap before it is compared.
constexpr int64_t HEADER_SIZE = 104;
constexpr int64_t FRAME_SIZE = 56;  // Before its bones.
constexpr int64_t BONE_SIZE = 48;
constexpr int64_t COMPRESSED_FRAME_SIZE = 40;
constexpr int64_t COMPRESSED_BONE_SIZE = 24;
constexpr int64_t LEVEL_SIZE = 12;
constexpr int64_t SURFACE_SIZE = 168;
constexpr int64_t VERTEX_SIZE = 24;  // Before its weights.
constexpr int64_t WEIGHT_SIZE = 20;
constexpr int64_t TRIANGLE_SIZE = 12;
constexpr int64_t TAG_SIZE = 36;

// Read from the file as one record, so the order and width of the fields are the format itself: 4
// + 4 + 64 + 8 * 4 = 104 bytes. The assertion below catches a change that alters the size.
struct StoredHeader {
    std::array<char, 4> ident;
    int32_t version;
    std::array<char, 64> name;
    int32_t numFrames;
    int32_t numBones;
    int32_t ofsFrames;  // Negated for compressed frames.
    int32_t numLODs;
    int32_t ofsLODs;
    int32_t numTags;
    int32_t ofsTags;
    int32_t ofsEnd;
};
static_assert(sizeof(StoredHeader) == HEADER_SIZE);

struct StoredLevel {
    int32_t numSurfaces;
    // Counted from the start of the level record, not of the file.
    int32_t ofsSurfaces;
    int32_t ofsEnd;  // Of the next level, from this one's start.
};
static_assert(sizeof(StoredLevel) == LEVEL_SIZE);

/// Its offsets count from its own start.
struct StoredSurface {
    int32_t ident;
    std::array<char, 64> name;
    std::array<char, 64> shader;
    int32_t shaderIndex;
    int32_t ofsHeader;
    int32_t numVerts;
    int32_t ofsVerts;
    int32_t numTriangles;
    int32_t ofsTriangles;
    int32_t numBoneReferences;
    int32_t ofsBoneReferences;
    int32_t ofsEnd;
};
static_assert(sizeof(StoredSurface) == SURFACE_SIZE);

/// A surface as read, with its weights by position in the model's list.
struct ParsedSurface {
    GamePath name;
    GamePath shader;
    std::vector<Vec3> normals;
    std::vector<TexCoord> texCoords;
    // Positions and not pointers, because the shared weight list still grows while surfaces are
    // read and may move in memory.
    std::vector<std::pair<int64_t, int64_t>> weightRanges;  // First and count.
    std::vector<uint32_t> indexes;
};

struct ParsedLevel {
    std::vector<ParsedSurface> surfaces;
};

// Takes 48 bytes, row by row, and leaves the reader at the next bone.
BoneMatrix ReadBone(ByteReader& frames) {
    BoneMatrix bone;
    for (auto& row : bone.rows) {
        for (float& entry : row) entry = frames.f32();
    }
    return bone;
}

// Holds one file between checking and building. The checks run in the order header, levels, tags:
// the first sets the bone count, the block size and the cut-down data that the others rely on.
// `build` needs all three to have succeeded, since it tests nothing again.
class MdrFile {
public:
    MdrFile(Bytes file, std::string_view name) : data_(file), name_(name) {}

    /// False, having said nothing, when the file is not an MDR one.
    bool isMdr() const { return data_.slice(0, 4).read<std::array<char, 4>>() == MDR_IDENT; }

    bool checkHeader() {
        header_ = data_.read<StoredHeader>();
        if (data_.overran()) return refuseStructure();
        if (header_.version != MDR_VERSION) {
            return R_RefuseModelFile("%s: %s has wrong version (%i should be %i)\n", LOADER, name_, header_.version,
                                     MDR_VERSION);
        }
        // The declared size may be smaller than the file, and what follows it is then ignored.
        if (header_.ofsEnd > data_.size()) {
            return R_RefuseModelFile("%s: Header of %s is broken. Wrong filesize declared!\n", LOADER, name_);
        }
        const int64_t frames = header_.numFrames;
        const int64_t bones = header_.numBones;
        // Tested before the sizes below are worked out, because they multiply by the bone count.
        if (bones < 0 || bones > MDR_BONE_LIMIT) return refuseStructure();
        blockSize_ = header_.ofsEnd;
        // Compressed frames are unpacked in memory, so the block grows by the difference. With 10
        // bones a frame takes 40 + 24 * 10 = 280 bytes stored and 56 + 48 * 10 = 536 unpacked; 100
        // such frames add 25600.
        if (compressed()) blockSize_ += frames * (FRAME_SIZE + BONE_SIZE * bones - frameSize());
        // For compressed files this comes to asking that the stored frames fit. In the example
        // above, 104 + 28000 stored bytes are needed, which become 53704 and just hold the header
        // and 53600 bytes of frames.
        if (blockSize_ < HEADER_SIZE + frames * (FRAME_SIZE + BONE_SIZE * bones)) return refuseStructure();
        if (frames < 1) return R_RefuseModelFile("%s: %s has no frames\n", LOADER, name_);
        // From here on offsets are checked against the declared end instead of the real one.
        data_ = data_.slice(0, header_.ofsEnd);
        // The header and frames are already known to fit, so later claims start from here.
        used_ = HEADER_SIZE + frames * (FRAME_SIZE + BONE_SIZE * bones);
        return readFrames();
    }

    // Walks the levels, and the surfaces within each, by the offsets stored in them. A model with
    // no levels passes.
    bool checkLevels() {
        if (header_.numLODs < 0) return refuseStructure();
        int64_t offset = header_.ofsLODs;
        for (int32_t i = 0; i < header_.numLODs; ++i) {
            ByteReader level = data_.slice(offset, data_.size() - offset);
            const auto stored = level.read<StoredLevel>();
            // The claim also bounds the loop. A level whose `ofsEnd` is 0 would be read again and
            // again, but 12 bytes are charged each time, so a huge `numLODs` runs out of block.
            if (level.overran() || !take(LEVEL_SIZE) || stored.numSurfaces < 0) return refuseStructure();
            // Has to come before the surfaces are checked, as `checkSurface` appends to the last
            // level.
            levels_.emplace_back();
            int64_t surfaceOffset = offset + stored.ofsSurfaces;
            for (int32_t s = 0; s < stored.numSurfaces; ++s) {
                ByteReader surface = data_.slice(surfaceOffset, data_.size() - surfaceOffset);
                int64_t next = 0;
                if (!checkSurface(surface, next)) return false;
                surfaceOffset += next;
            }
            offset += stored.ofsEnd;
        }
        return true;
    }

    bool checkTags() {
        ByteReader tags = data_.slice(header_.ofsTags, int64_t{header_.numTags} * TAG_SIZE);
        // Without tags their offset is not held against the file, wherever it points.
        if (header_.numTags < 0 || (header_.numTags > 0 && tags.overran()) ||
            !take(int64_t{header_.numTags} * TAG_SIZE)) {
            return refuseStructure();
        }
        while (!tags.atEnd()) {
            MdrTag tag{tags.i32(), {}};
            tag.name = tags.text(32);
            // Tags name a bone by index, so one outside the model's bones refuses the file.
            if (!IsIndex(tag.boneIndex, header_.numBones)) return refuseStructure();
            tags_.push_back(tag);
        }
        return true;
    }

    // Copies the parsed lists to the hunk. Nothing is allocated there until this point, so a
    // refused file leaves no remains.
    const MdrModel* build() const {
        MdrModel model;
        model.numBones = header_.numBones;
        model.frames = R_HunkCopy(std::span(frames_));
        model.bones = R_HunkCopy(std::span(bones_));
        model.tags = R_HunkCopy(std::span(tags_));
        // One array serves the whole model, and vertices take their parts of it.
        const std::span<MdrWeight> weights = R_HunkCopy(std::span(weights_));
        const std::span<MdrLevel> levels = R_HunkArray<MdrLevel>(std::ssize(levels_));
        // Stored before the surfaces are built, because they keep a pointer to the model and the
        // local one is gone on return. The levels are filled in afterwards.
        MdrModel* stored = R_HunkNew(model);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            levels[i].surfaces = buildSurfaces(levels_[i], weights, *stored);
        }
        stored->levels = levels;
        return stored;
    }

    int64_t blockSize() const { return blockSize_; }

private:
    bool refuseStructure() const { return R_RefuseModelFile("%s: %s has broken structure.\n", LOADER, name_); }

    bool compressed() const { return header_.ofsFrames < 0; }

    int64_t frameSize() const {
        return compressed() ? COMPRESSED_FRAME_SIZE + COMPRESSED_BONE_SIZE * header_.numBones
                            : FRAME_SIZE + BONE_SIZE * header_.numBones;
    }

    /// Claims room in the block that the header declares.
    bool take(int64_t bytes) {
        used_ += bytes;
        return bytes >= 0 && used_ <= blockSize_;
    }

    bool readFrames() {
        // Widened before it is negated, since the lowest 32-bit value has no positive counterpart.
        const int64_t offset = compressed() ? -int64_t{header_.ofsFrames} : header_.ofsFrames;
        ByteReader frames = data_.slice(offset, header_.numFrames * frameSize());
        if (frames.overran()) return refuseStructure();
        for (int32_t i = 0; i < header_.numFrames; ++i) {
            frames_.push_back(frames.read<ModelFrame>());
            // A full frame has 16 bytes more than a compressed one before its bones, 56 against
            // 40.
            if (!compressed()) frames.skip(16);
            for (int32_t b = 0; b < header_.numBones; ++b) {
                // Bones go into one flat list, frame after frame, so bone b of frame f is at f *
                // numBones + b.
                bones_.push_back(compressed() ? R_MDRDecompressBone(frames.read<std::array<uint16_t, 12>>())
                                              : ReadBone(frames));
            }
        }
        return true;
    }

    /// `surface` runs from the start of the surface to the end of the model; `next` is its `ofsEnd`.
    bool checkSurface(ByteReader surface, int64_t& next) {
        const auto stored = surface.read<StoredSurface>();
        if (surface.overran() || !take(SURFACE_SIZE)) return refuseStructure();
        next = stored.ofsEnd;

        ParsedSurface parsed;
        parsed.name = TerminatedText(stored.name);
        parsed.shader = TerminatedText(stored.shader);
        // Stands in for an empty name in messages. The name is put in lower case further down,
        // after its last use here.
        const std::string_view label = parsed.name.empty() ? "a surface" : parsed.name.view();
        if (!R_SurfaceFitsBatch(LOADER, name_, label, stored.numVerts, stored.numTriangles)) return false;
        if (stored.numVerts < 0 || stored.numTriangles < 0) return refuseStructure();
        if (!readVertexes(surface.slice(stored.ofsVerts, surface.size() - stored.ofsVerts), stored.numVerts, parsed)) {
            return refuseStructure();
        }
        ByteReader triangles = surface.slice(stored.ofsTriangles, stored.numTriangles * TRIANGLE_SIZE);
        // As with tags, the offset of an empty list is not tested.
        if ((stored.numTriangles > 0 && triangles.overran()) || !take(stored.numTriangles * TRIANGLE_SIZE))
            return refuseStructure();
        while (!triangles.atEnd()) {
            const int32_t index = triangles.i32();
            // Indexes count within the surface's own vertices, so they are held against its count
            // and not the model's.
            if (!IsIndex(index, stored.numVerts)) return refuseStructure();
            parsed.indexes.push_back(static_cast<uint32_t>(index));
        }
        Zx_strToLower(parsed.name.buffer());
        levels_.back().surfaces.push_back(std::move(parsed));
        return true;
    }

    // Vertices vary in length, so their total is not known beforehand and each is checked as it
    // comes. One with 2 weights takes 24 + 2 * 20 = 64 bytes.
    bool readVertexes(ByteReader verts, int32_t count, ParsedSurface& parsed) {
        for (int32_t i = 0; i < count; ++i) {
            parsed.normals.push_back(verts.vec3());
            parsed.texCoords.push_back(verts.read<TexCoord>());
            const int32_t numWeights = verts.i32();
            // The weights are charged before the loop that reads them, so a huge count is refused
            // at once.
            if (verts.overran() || numWeights < 0 || !take(VERTEX_SIZE + WEIGHT_SIZE * numWeights)) return false;
            // Normals, texture coordinates and ranges gain one entry per vertex and so share an
            // index, which `buildSurfaces` counts on.
            parsed.weightRanges.emplace_back(std::ssize(weights_), numWeights);
            for (int32_t w = 0; w < numWeights; ++w) {
                const MdrWeight weight = verts.read<MdrWeight>();
                if (verts.overran() || !IsIndex(weight.boneIndex, header_.numBones)) return false;
                weights_.push_back(weight);
            }
        }
        return true;
    }

    static std::span<const MdrSurface> buildSurfaces(const ParsedLevel& level, std::span<const MdrWeight> weights,
                                                     const MdrModel& model) {
        const std::span<MdrSurface> surfaces = R_HunkArray<MdrSurface>(std::ssize(level.surfaces));
        for (std::size_t s = 0; s < surfaces.size(); ++s) {
            const ParsedSurface& parsed = level.surfaces[s];
            MdrSurface& surface = surfaces[s];
            surface.name = parsed.name;
            const shader_t* shader = R_ShaderForName(parsed.shader, LIGHTMAPNUM_NONE, true);
            // A shader that came out as the default one is stored as 0 instead of its own handle.
            surface.shaderIndex = shader->isDefault ? 0 : shader->handle;
            const std::span<MdrVertex> verts = R_HunkArray<MdrVertex>(std::ssize(parsed.normals));
            for (std::size_t v = 0; v < verts.size(); ++v) {
                const auto [first, count] = parsed.weightRanges[v];
                verts[v] = {parsed.normals[v], parsed.texCoords[v], weights.subspan(first, count)};
            }
            surface.verts = verts;
            surface.indexes = R_HunkCopy(std::span(parsed.indexes));
            surface.model = &model;
        }
        return surfaces;
    }

    ByteReader data_;
    std::string_view name_;
    StoredHeader header_{};
    int64_t blockSize_ = 0;
    // Bytes of the block claimed so far; `take` keeps it from passing `blockSize_`.
    int64_t used_ = 0;
    std::vector<ModelFrame> frames_;
    std::vector<BoneMatrix> bones_;
    std::vector<ParsedLevel> levels_;
    std::vector<MdrWeight> weights_;
    std::vector<MdrTag> tags_;
};

}  // namespace

// The first three values are the translation, the last column; the other nine are the rotation by
// rows, so row 1, column 2 is value 8. Each is stored with 0x8000 standing for zero. As a
// translation 0x8040 gives 64 / 64 = 1, and the range is -512 to just under 512. As a rotation
// 0xFFFE gives 32766 / 32766 = 1.
BoneMatrix R_MDRDecompressBone(const std::array<uint16_t, 12>& stored) {
    constexpr float TRANSLATION_STEP = 1.0f / 64;
    constexpr float ROTATION_STEP = 1.0f / 32766;
    const auto value = [&](std::size_t i, float step) { return static_cast<float>(stored[i] - 0x8000) * step; };
    BoneMatrix bone;
    for (std::size_t r = 0; r < 3; ++r) {
        bone.rows[r][3] = value(r, TRANSLATION_STEP);
        for (std::size_t c = 0; c < 3; ++c) bone.rows[r][c] = value(3 + 3 * r + c, ROTATION_STEP);
    }
    return bone;
}

const MdrModel* R_LoadMDR(Bytes file, std::string_view name, int64_t& dataSize) {
    MdrFile mdr(file, name);
    if (!mdr.isMdr()) {
        // A file too short to hold the identifier is passed over without a warning.
        if (file.size() >= 4) R_PrintWarning("%s: couldn't load %s\n", "R_RegisterMDR", name);
        return nullptr;
    }
    // Stops at the first check that fails, which the later ones need, as they use what the earlier
    // ones set.
    const bool loaded = mdr.checkHeader() && mdr.checkLevels() && mdr.checkTags();
    if (!loaded) {
        R_PrintWarning("%s: couldn't load %s\n", "R_RegisterMDR", name);
        return nullptr;
    }
    // Counts the unpacked size, and only for a model that loaded.
    dataSize += mdr.blockSize();
    return mdr.build();
}
