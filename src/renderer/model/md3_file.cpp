// Reading one MD3 file. Nothing is allocated until all of it has been checked.

#include <functional>
#include <vector>

#include "base/text.h"
#include "renderer/model/formats.h"
#include "renderer/model/md3_format.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"

namespace {

constexpr std::string_view LOADER = "R_LoadMD3";
constexpr int32_t MD3_VERSION = 15;
// Bounds the header's frame, tag and skin counts and a surface's shader count, which keeps the
// products of counts and record sizes well inside 64 bits.
constexpr uint32_t MD3_COUNT_LIMIT = 0x100000;

/// Surfaces may share arrays, but each gets a copy. This bounds the copies, as a multiple of the file's size.
constexpr int64_t ARRAY_SHARING_LIMIT = 4;

// Mirrors the bytes of the file, as do the other Stored types. The size assertions matter because
// records are read whole: padding or a changed field type would shift everything after it.
struct StoredHeader {
    std::array<char, 4> ident;
    int32_t version;
    GamePath name;
    int32_t flags;
    int32_t numFrames;
    int32_t numTags;  // In each frame.
    int32_t numSurfaces;
    int32_t numSkins;
    int32_t ofsFrames;
    int32_t ofsTags;
    int32_t ofsSurfaces;
    int32_t ofsEnd;
};
static_assert(sizeof(StoredHeader) == 108);

// The 40 bytes of ModelFrame followed by a name, which Md3File::build drops.
struct StoredFrame {
    ModelFrame frame;
    FixedString<16> name;
};
static_assert(sizeof(StoredFrame) == 56);

/// Its offsets count from its own start.
struct StoredSurface {
    int32_t ident;
    GamePath name;
    int32_t flags;
    int32_t numFrames;  // The header's count holds.
    int32_t numShaders;
    int32_t numVerts;
    int32_t numTriangles;
    int32_t ofsTriangles;
    int32_t ofsShaders;
    int32_t ofsSt;
    int32_t ofsXyzNormals;
    int32_t ofsEnd;
};
static_assert(sizeof(StoredSurface) == 108);

// Only the name is used, to look the shader up in BuildSurface; the stored index is ignored.
struct StoredShader {
    GamePath name;
    int32_t shaderIndex;
};
static_assert(sizeof(StoredShader) == 68);

/// Where a surface's arrays are in the file.
struct SurfaceArrays {
    GamePath name;
    ByteReader shaders;
    ByteReader indexes;
    ByteReader st;
    ByteReader verts;

    // ArrayOf does not report a slice that does not fit, so this has to hold before any of the
    // four arrays is read.
    bool inside() const { return !shaders.overran() && !indexes.overran() && !st.overran() && !verts.overran(); }
    int64_t size() const { return shaders.size() + indexes.size() + st.size() + verts.size(); }
};

template <typename T>
ByteReader ArrayOf(const ByteReader& data, int32_t offset, int64_t count) {
    // The multiplication is done in 64 bits, so a large count from the file cannot wrap round to a
    // small size that would seem to fit.
    return data.slice(offset, count * int64_t{sizeof(T)});
}

/// Reads the whole array onto the hunk, converting each record.
template <typename Stored, typename Convert = std::identity>
auto ReadArray(ByteReader array, Convert convert = {}) {
    using Record = std::remove_cvref_t<std::invoke_result_t<Convert, Stored>>;
    // The reader is passed by value, so reading moves a copy and leaves the caller's at its start.
    // The element type is whatever `convert` returns, which lets shader records become bare
    // handles.
    const auto records = R_HunkArray<Record>(array.size() / int64_t{sizeof(Stored)});
    for (Record& record : records) record = convert(array.read<Stored>());
    return records;
}

// An index equal to the count is already too large: with 4 vertexes, 3 passes and 4 fails. An
// empty array passes.
bool AllIndexesBelow(ByteReader indexes, int32_t count) {
    while (!indexes.atEnd()) {
        if (!IsIndex(indexes.i32(), count)) return false;
    }
    return true;
}

/// Lower case, and without an ending such as "_1": skins name a surface alike in all levels of detail.
GamePath SurfaceName(GamePath name) {
    const std::size_t length = Zx_strToLower(name).size();
    // "Torso_1" becomes "torso", but "torso_12" keeps its ending, since only one character may
    // follow the underscore. The length test leaves a bare "_1" alone and keeps the subtraction
    // from going below zero for shorter names.
    if (length > 2 && name[length - 2] == '_') name.truncate(length - 2);
    return name;
}

// Runs only on arrays that checkSurface has accepted, so it checks nothing itself.
Md3Surface BuildSurface(const SurfaceArrays& arrays) {
    Md3Surface surface;
    surface.name = SurfaceName(arrays.name);
    surface.shaders = ReadArray<StoredShader>(arrays.shaders, [](const StoredShader& stored) {
        const shader_t* shader = R_ShaderForName(GamePath(stored.name.view()), LIGHTMAPNUM_NONE, true);
        // A shader that could not be found is kept as handle 0, so the array still has one entry
        // for each stored shader and skin numbers keep their meaning.
        return shader->isDefault ? 0 : shader->handle;
    });
    surface.indexes = ReadArray<uint32_t>(arrays.indexes);
    surface.st = ReadArray<TexCoord>(arrays.st);
    surface.frameVerts = ReadArray<Md3Vertex>(arrays.verts);
    return surface;
}

// Checks a file in stages that build on one another: identity, header, surfaces, then build().
// Each stage uses what the earlier ones have proved, so the order is fixed, and build() must not
// run after a refusal.
class Md3File {
public:
    Md3File(Bytes file, std::string_view name) : data_(file), name_(name) {}

    bool checkIdentity() {
        header_ = data_.read<StoredHeader>();
        // The header's fields mean nothing until the read is known to have stayed inside the file.
        if (data_.overran()) return R_RefuseModelFile("%s: truncated header for %s\n", "R_RegisterMD3", name_);
        if (!std::ranges::all_of(header_.ident, IsPrintable)) {
            return R_RefuseModelFile("%s: unknown fileid for %s\n", "R_RegisterMD3", name_);
        }
        if (header_.version != MD3_VERSION) {
            return R_RefuseModelFile("%s: %s has wrong version (%i should be %i)\n", LOADER, name_, header_.version,
                                     MD3_VERSION);
        }
        // From here on the model ends at its own `ofsEnd`, so arrays lying beyond that are refused
        // even if the file is longer. An end of 100 is refused too, being less than the 108 bytes
        // of the header.
        data_ = data_.slice(0, header_.ofsEnd);
        return data_.size() >= int64_t{sizeof(StoredHeader)} || refuseHeader();
    }

    bool checkHeader() {
        if (header_.numFrames < 1) return R_RefuseModelFile("%s: %s has no frames\n", LOADER, name_);
        // One comparison covers three counts. The OR is at least as large as each of them, and a
        // negative count sets the top bit and turns into a huge unsigned value. It is slightly
        // strict: 0x100000 frames with one tag give 0x100001 and are refused.
        if (static_cast<uint32_t>(header_.numFrames | header_.numTags | header_.numSkins) > MD3_COUNT_LIMIT) {
            return refuseHeader();
        }
        frames_ = ArrayOf<StoredFrame>(data_, header_.ofsFrames, header_.numFrames);
        // Both counts may be near 0x100000, whose square is 2 to the 40th, so the product needs 64
        // bits.
        tags_ = ArrayOf<Md3Tag>(data_, header_.ofsTags, int64_t{header_.numFrames} * header_.numTags);
        // Only the first surface header can be placed yet, because each later one is found through
        // the `ofsEnd` of the one before. A model without surfaces asks for zero bytes here.
        const ByteReader first = ArrayOf<StoredSurface>(data_, header_.ofsSurfaces, std::min(header_.numSurfaces, 1));
        return !(frames_.overran() || tags_.overran() || first.overran()) || refuseHeader();
    }

    bool checkSurfaces() {
        int64_t offset = header_.ofsSurfaces;
        // `numSurfaces` has no upper limit of its own. Each accepted surface moves `offset` on by
        // at least 108 bytes, so a count too large for the file runs out of data and is refused.
        for (int32_t i = 0; i < header_.numSurfaces; ++i) {
            ByteReader rest = data_.slice(offset, data_.size() - offset);
            const auto stored = rest.read<StoredSurface>();
            if (!checkSurface(stored, rest)) return false;
            offset += stored.ofsEnd;
        }
        return true;
    }

    Md3Level build() const {
        Md3Level level;
        level.frames = ReadArray<StoredFrame>(frames_, [](const StoredFrame& stored) { return stored.frame; });
        level.tags = ReadArray<Md3Tag>(tags_);
        // Tags are copied just as they are stored, and a name from the file may fill its whole
        // field, so it is cut to what a GamePath can hold.
        for (Md3Tag& tag : level.tags) tag.name.truncate(GamePath::capacity());
        level.surfaces = R_HunkArray<Md3Surface>(std::ssize(surfaces_));
        // Keeps the file's order of surfaces. The hunk array was made with exactly as many entries
        // as `surfaces_`.
        std::ranges::transform(surfaces_, level.surfaces.begin(), BuildSurface);
        return level;
    }

    // The model's length by its header, which may be less than that of the file.
    int64_t size() const { return data_.size(); }

private:
    bool refuseHeader() const { return R_RefuseModelFile("%s: %s has corrupted header\n", LOADER, name_); }
    bool refuseSurface() const { return R_RefuseModelFile("%s: %s has corrupted surface header\n", LOADER, name_); }

    /// `rest` runs from the start of the surface to the end of the model.
    bool checkSurface(const StoredSurface& stored, const ByteReader& rest) {
        const SurfaceArrays arrays{
            .name = GamePath(stored.name.view()),
            .shaders = ArrayOf<StoredShader>(rest, stored.ofsShaders, stored.numShaders),
            .indexes = ArrayOf<uint32_t>(rest, stored.ofsTriangles, int64_t{stored.numTriangles} * 3),
            .st = ArrayOf<TexCoord>(rest, stored.ofsSt, stored.numVerts),
            .verts = ArrayOf<Md3Vertex>(rest, stored.ofsXyzNormals, int64_t{stored.numVerts} * header_.numFrames),
        };
        // Summed over all surfaces so far, so that many surfaces pointing at the same bytes are
        // caught. A model of 50,000 bytes may have 200,000 bytes of arrays in total.
        arrayBytes_ += arrays.size();
        // This also catches a surface header cut off by the end of the data: with fewer than 108
        // bytes left, no `ofsEnd` can be both at least 108 and within `rest`.
        if (stored.ofsEnd < int32_t{sizeof(StoredSurface)} || stored.ofsEnd > rest.size() || !arrays.inside() ||
            stored.numShaders > int32_t{MD3_COUNT_LIMIT} || arrayBytes_ > ARRAY_SHARING_LIMIT * data_.size()) {
            return refuseSurface();
        }

        const std::string_view label = arrays.name.empty() ? "a surface" : arrays.name.view();
        if (!R_SurfaceFitsBatch(LOADER, name_, label, stored.numVerts, stored.numTriangles)) return false;
        // Reads the index array, so it has to come after the test of `inside()`. Later users of
        // the indexes can then rely on them.
        if (!AllIndexesBelow(arrays.indexes, stored.numVerts)) return refuseSurface();
        // Reached only when every check has passed; build() relies on that for each entry.
        surfaces_.push_back(arrays);
        return true;
    }

    ByteReader data_;
    std::string_view name_;
    StoredHeader header_{};
    ByteReader frames_;
    ByteReader tags_;
    std::vector<SurfaceArrays> surfaces_;
    int64_t arrayBytes_ = 0;
};

}  // namespace

const Md3Level* R_LoadMD3(Bytes file, std::string_view name, int64_t& dataSize) {
    Md3File md3(file, name);
    // Stops at the first refusal, which leaves `dataSize` as it was. Once built, the level holds
    // copies, so the caller may let go of the file's bytes.
    if (!md3.checkIdentity() || !md3.checkHeader() || !md3.checkSurfaces()) return nullptr;
    dataSize += md3.size();
    return R_HunkNew(md3.build());
}
