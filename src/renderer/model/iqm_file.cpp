// Reading one IQM file. The whole file is checked, and the size of what it needs measured, before anything is
// allocated; the records are then built on the hunk.

#include <bit>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "renderer/model/formats.h"
#include "renderer/model/iqm.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/shader.h"

namespace {

constexpr std::string_view LOADER = "R_LoadIQM";
constexpr uint32_t IQM_VERSION = 2;

/// What one model may take of the hunk. A file at its size limit needs far less, whatever it holds.
constexpr int64_t IQM_BLOCK_LIMIT = 4 * IQM_FILE_LIMIT;

// Numbered as in the file, and used as indexes into `ARRAY_RULES`, `found` and `formats_`, so the
// order must not change. Types from IQM_ARRAY_TYPES_READ on are checked for their range in the
// file and then passed over.
enum IqmArrayType : uint32_t {
    IQM_POSITION,
    IQM_TEXCOORD,
    IQM_NORMAL,
    IQM_TANGENT,
    IQM_BLENDINDEXES,
    IQM_BLENDWEIGHTS,
    IQM_COLOR,
    IQM_ARRAY_TYPES_READ,
};

// The file's own numbers. ComponentBytes answers 0 for the ones left out, such as 2 or 6, and
// checkArrays then refuses the file.
enum IqmComponentFormat : uint32_t { IQM_BYTE = 0, IQM_UBYTE = 1, IQM_INT = 4, IQM_UINT = 5, IQM_FLOAT = 7 };

/// What each type of array that is read must hold: a format (or two) and the components of a vertex.
struct ArrayRule {
    IqmComponentFormat format;
    // The same as `format` where only one is accepted.
    IqmComponentFormat otherFormat;
    uint32_t size;
};
// One row for each IqmArrayType, in its order.
constexpr std::array<ArrayRule, IQM_ARRAY_TYPES_READ> ARRAY_RULES{{
    {IQM_FLOAT, IQM_FLOAT, 3},
    {IQM_FLOAT, IQM_FLOAT, 2},
    {IQM_FLOAT, IQM_FLOAT, 3},
    {IQM_FLOAT, IQM_FLOAT, 4},
    {IQM_UBYTE, IQM_INT, 4},
    {IQM_UBYTE, IQM_FLOAT, 4},
    {IQM_UBYTE, IQM_UBYTE, 4},
}};

constexpr int CHANNEL_COUNT = 10;  // Translation, rotation and scale of a pose.

// This and the structs below are read straight from the file's bytes, so the order and width of
// their fields are fixed. The asserts catch padding or a changed field: here 16 bytes of magic and
// 27 numbers of 4 bytes make 124.
struct StoredHeader {
    std::array<char, 16> magic;
    uint32_t version;
    uint32_t filesize;
    uint32_t flags;
    uint32_t num_text, ofs_text;
    uint32_t num_meshes, ofs_meshes;
    uint32_t num_vertexarrays, num_vertexes, ofs_vertexarrays;
    uint32_t num_triangles, ofs_triangles, ofs_adjacency;
    uint32_t num_joints, ofs_joints;
    uint32_t num_poses, ofs_poses;
    uint32_t num_anims, ofs_anims;
    uint32_t num_frames, num_framechannels, ofs_frames, ofs_bounds;
    uint32_t num_comment, ofs_comment;
    uint32_t num_extensions, ofs_extensions;
};
static_assert(sizeof(StoredHeader) == 124);

struct StoredMesh {
    uint32_t name, material;  // In the text.
    uint32_t first_vertex, num_vertexes;
    uint32_t first_triangle, num_triangles;
};
static_assert(sizeof(StoredMesh) == 24);

struct StoredArray {
    uint32_t type, flags, format, size, offset;
};
static_assert(sizeof(StoredArray) == 20);

struct StoredJoint {
    uint32_t name;
    int32_t parent;
    Vec3 translate;
    Quaternion rotate;
    Vec3 scale;
};
static_assert(sizeof(StoredJoint) == 48);

// Channels 0 to 2 are the translation, 3 to 6 the rotation and 7 to 9 the scale. Bit c of `mask`
// says that channel c has a value in every frame; without it the channel stays at its offset.
struct StoredPose {
    int32_t parent;
    uint32_t mask;
    std::array<float, CHANNEL_COUNT> channeloffset;
    std::array<float, CHANNEL_COUNT> channelscale;
};
static_assert(sizeof(StoredPose) == 88);

struct StoredBounds {
    Bounds box;
    float xyRadius, radius;
};
static_assert(sizeof(StoredBounds) == 32);

int64_t ComponentBytes(uint32_t format) {
    switch (format) {
        case IQM_BYTE:
        case IQM_UBYTE: return 1;
        case IQM_INT:
        case IQM_UINT:
        case IQM_FLOAT: return 4;
        default: return 0;
    }
}

/// How a vertex's blend is compared with the others of its mesh: the joint bytes and the weights' bits, with -0 as 0.
/// Weights that are not numbers make a blend equal to none.
struct BlendKey {
    std::array<uint8_t, 4> joints;
    // Compared as bits because a map needs a strict order, which `<` on floats does not give once
    // one of them is not a number.
    std::array<uint32_t, 4> weightBits;
    friend bool operator<(const BlendKey& a, const BlendKey& b) {
        return std::tie(a.joints, a.weightBits) < std::tie(b.joints, b.weightBits);
    }
};

struct Blend {
    BlendKey key;
    IqmInfluence influence;
    // False if any weight is not a number; groupBlends then gives the vertex an influence of its
    // own.
    bool comparable;
};

// What is kept of a mesh until it is built. `vertexInfluence` stays empty until groupBlends fills
// it, and for a model without joints.
struct Mesh {
    GamePath name;
    GamePath material;
    StoredMesh stored;
    std::vector<uint16_t> vertexInfluence;
};

// The reader must span a whole number of records, as the loop stops only when its end is reached.
// Both `table` and the length check in checkArrays see to that.
template <typename T>
std::vector<T> ReadAll(ByteReader array) {
    std::vector<T> records;
    while (!array.atEnd()) records.push_back(array.read<T>());
    return records;
}

// Loads in four steps that must run in this order: checkHeader, checkMeshes, checkSkeleton, build.
// The checks fill the vectors below and stop at the first thing wrong; build only copies and
// derives, relying on every count, index and text offset having been checked. The object keeps a
// view of the file's bytes, not a copy, so the bytes must outlive it, while the model it builds
// must not point into them.
class IqmFile {
public:
    IqmFile(Bytes file, std::string_view name) : data_(file), name_(name) {}

    bool checkHeader() {
        // Tested before the read, which needs the whole header to be there.
        if (data_.size() < int64_t{sizeof(StoredHeader)}) return false;
        header_ = data_.read<StoredHeader>();
        if (header_.version != IQM_VERSION) {
            return R_RefuseModelFile("%s: %s is a unsupported IQM version (%d), only version %d is supported.\n",
                                     LOADER, name_, header_.version, IQM_VERSION);
        }
        if (header_.filesize > data_.size() || header_.filesize > IQM_FILE_LIMIT) return false;
        // From here on every table must lie within the size the header states; bytes behind it are
        // ignored.
        data_ = data_.slice(0, header_.filesize);
        // The limit also lets a joint index fit the single byte that IqmInfluence has for it.
        if (header_.num_joints > IQM_JOINT_LIMIT) {
            return R_RefuseModelFile("%s: %s has more than %d joints (%d).\n", LOADER, name_, IQM_JOINT_LIMIT,
                                     header_.num_joints);
        }
        text_ = data_.slice(header_.ofs_text, header_.num_text);
        // A file without text may give any offset for it. Each name looked up later then fails in
        // textAt.
        return header_.num_text == 0 || !text_.overran();
    }

    bool checkMeshes() {
        // A file may hold just a skeleton and its frames. Its vertex arrays and triangles are then
        // not looked at.
        if (header_.num_meshes == 0) return true;
        // readMeshes looks into the triangles that checkTriangles has gathered, so it comes last.
        return checkArrays() && checkTriangles() && readMeshes();
    }

    bool checkSkeleton() {
        // Poses and joints are paired by index in R_IQMComputePoseMats, which takes the parent and
        // the base matrices from the joint.
        if (header_.num_poses != 0 && header_.num_poses != header_.num_joints) {
            return R_RefuseModelFile("%s: %s has %d poses and %d joints, must have the same number or 0 poses\n",
                                     LOADER, name_, header_.num_poses, header_.num_joints);
        }
        // fitsBlock measures what the others have read, so it must stay at the end.
        return readJoints() && readPoses() && readBounds() && fitsBlock();
    }

    const iqmModel_t* build() const {
        iqmModel_t model;
        model.num_frames = static_cast<int>(header_.num_frames);
        model.triangles = R_HunkCopy(std::span(triangles_));
        model.positions = R_HunkCopy(std::span(positions_));
        model.normals = R_HunkCopy(std::span(normals_));
        model.texcoords = R_HunkCopy(std::span(texCoords_));
        model.colors = R_HunkCopy(std::span(colors_));
        model.influences = R_HunkCopy(std::span(influences_));
        model.jointParents = R_HunkCopy(std::span(jointParents_));
        model.jointNames = buildJointNames();
        buildJointMatrices(model);
        model.poses = R_HunkCopy(std::span(poses_));
        model.bounds = R_HunkCopy(std::span(bounds_));
        iqmModel_t* stored = R_HunkNew(model);
        // Every surface points back to its model, so the surfaces can be made only once the model
        // has its final address. Built against the local `model`, they would point at a variable
        // that is gone on return.
        stored->surfaces = buildSurfaces(*stored);
        return stored;
    }

    int64_t blockSize() const { return blockSize_; }

private:
    /// The name at an offset in the text, up to its terminator or the end of the text; none outside it.
    std::optional<std::string_view> textAt(uint32_t offset) const {
        if (offset >= header_.num_text) return std::nullopt;
        return TerminatedText(AsText(text_.rest().subspan(offset)));
    }

    /// A table of `count` records at `offset`, which must be above 0 and leave the whole table in the file.
    template <typename T>
    std::optional<ByteReader> table(uint32_t offset, int64_t count) const {
        // Worked out in 64 bits, where a 32-bit count times the size of a record cannot overflow.
        const ByteReader records = data_.slice(offset, count * int64_t{sizeof(T)});
        if (offset == 0 || records.overran()) return std::nullopt;
        return records;
    }

    bool checkArrays() {
        const auto arrays = table<StoredArray>(header_.ofs_vertexarrays, header_.num_vertexarrays);
        if (header_.num_vertexarrays == 0 || !arrays) return false;
        std::array<std::optional<ByteReader>, IQM_ARRAY_TYPES_READ> found{};
        for (const StoredArray& array : ReadAll<StoredArray>(*arrays)) {
            // The size comes first, so that the array's length is known to fit.
            if (array.size < 1 || array.size > 4 || array.offset == 0) return false;
            // At most 4 components of 4 bytes for each of 2^32 vertexes, which 64 bits hold
            // easily.
            const int64_t bytes = int64_t{array.size} * header_.num_vertexes * ComponentBytes(array.format);
            const ByteReader contents = data_.slice(array.offset, bytes);
            // A length of 0 means that there are no vertexes or that the format is unknown. Either
            // refuses the file, even for a type that is not read.
            if (bytes < 1 || contents.overran()) return false;
            if (array.type >= IQM_ARRAY_TYPES_READ) continue;
            const ArrayRule& rule = ARRAY_RULES[array.type];
            if ((array.format != rule.format && array.format != rule.otherFormat) || array.size != rule.size) {
                return false;
            }
            // If a type occurs twice, the later array wins, and its format with it.
            found[array.type] = contents;
            formats_[array.type] = array.format;
        }
        if (!found[IQM_POSITION] || !found[IQM_NORMAL] || !found[IQM_TEXCOORD]) {
            return R_RefuseModelFile("%s: %s is missing IQM_POSITION, IQM_NORMAL, and/or IQM_TEXCOORD array.\n", LOADER,
                                     name_);
        }
        positions_ = ReadAll<Vec3>(*found[IQM_POSITION]);
        normals_ = ReadAll<Vec3>(*found[IQM_NORMAL]);
        texCoords_ = ReadAll<TexCoord>(*found[IQM_TEXCOORD]);
        if (found[IQM_COLOR]) colors_ = ReadAll<Rgba>(*found[IQM_COLOR]);
        // Without joints the blend arrays are not needed. `blends_` stays empty, which later keeps
        // groupBlends from running.
        if (header_.num_joints == 0) return true;
        if (!found[IQM_BLENDINDEXES] || !found[IQM_BLENDWEIGHTS]) {
            return R_RefuseModelFile("%s: %s is missing IQM_BLENDINDEXES and/or IQM_BLENDWEIGHTS array.\n", LOADER,
                                     name_);
        }
        return readBlends(*found[IQM_BLENDINDEXES], *found[IQM_BLENDWEIGHTS]);
    }

    /// A blend for every vertex. Joints must be the model's; an int index is kept as its low byte, as it is compared.
    bool readBlends(ByteReader indexes, ByteReader weights) {
        const bool intIndexes = formats_[IQM_BLENDINDEXES] == IQM_INT;
        const bool floatWeights = formats_[IQM_BLENDWEIGHTS] == IQM_FLOAT;
        for (uint32_t v = 0; v < header_.num_vertexes; ++v) {
            Blend blend{{}, {}, true};
            for (std::size_t k = 0; k < 4; ++k) {
                const int64_t joint = intIndexes ? indexes.i32() : indexes.u8();
                // Tested before the cast to a byte: an int index of 256 would otherwise turn into
                // joint 0.
                if (!IsIndex(joint, header_.num_joints)) return false;
                blend.key.joints[k] = blend.influence.joints[k] = static_cast<uint8_t>(joint);
                const float weight = floatWeights ? weights.f32() : static_cast<float>(weights.u8());
                blend.comparable = blend.comparable && !std::isnan(weight);
                // Adding nothing to the blend, 0 and -0 get the same bits, so that vertexes
                // differing only in that share an influence.
                blend.key.weightBits[k] = std::bit_cast<uint32_t>(weight == 0 ? 0.0f : weight);
                // Byte weights run from 0 to 255 and become 0 to 1, so 51 becomes 0.2. The key
                // keeps the undivided value, which serves as well, since all the vertexes of a
                // model have one format.
                blend.influence.weights[k] = floatWeights ? weight : weight / 255;
            }
            blends_.push_back(blend);
        }
        return true;
    }

    bool checkTriangles() {
        const auto triangles = table<std::array<uint32_t, 3>>(header_.ofs_triangles, header_.num_triangles);
        if (header_.num_triangles == 0 || !triangles) return false;
        ByteReader indexes = *triangles;
        while (!indexes.atEnd()) {
            const uint32_t index = indexes.u32();
            // Every vertex array that is kept has `num_vertexes` entries, so this one test makes
            // the index valid for all of them.
            if (index >= header_.num_vertexes) return false;
            triangles_.push_back(index);
        }
        return true;
    }

    bool readMeshes() {
        const auto meshes = table<StoredMesh>(header_.ofs_meshes, header_.num_meshes);
        if (!meshes) return false;
        for (const StoredMesh& stored : ReadAll<StoredMesh>(*meshes)) {
            // A name outside the text refuses the file further down, but the batch check comes
            // first and needs something to print.
            const std::string_view label = textAt(stored.name).value_or("a surface");
            if (!R_SurfaceFitsBatch(LOADER, name_, label, stored.num_vertexes, stored.num_triangles)) return false;
            const auto name = textAt(stored.name);
            const auto material = textAt(stored.material);
            // The order matters: trianglesStayInMesh takes its part of `triangles_` unchecked, so
            // the ranges must have passed before it is called.
            if (!IsRange(stored.first_vertex, stored.num_vertexes, header_.num_vertexes) ||
                !IsRange(stored.first_triangle, stored.num_triangles, header_.num_triangles) || !name || !material ||
                !trianglesStayInMesh(stored)) {
                return false;
            }
            meshes_.push_back({GamePath(*name), GamePath(*material), stored, {}});
            // Room for the worst case, in which no two vertexes share an influence. Meshes may
            // overlap: two that use the same 100 vertexes count 200, as each gets influences and
            // indexes of its own.
            influenceRoom_ += header_.num_joints > 0 ? stored.num_vertexes : 0;
        }
        return true;
    }

    /// A triangle of a mesh that reached another's vertexes would be drawn from whatever the batch held there.
    bool trianglesStayInMesh(const StoredMesh& mesh) const {
        const auto indexes =
            std::span(triangles_).subspan(3 * std::size_t{mesh.first_triangle}, 3 * std::size_t{mesh.num_triangles});
        return std::ranges::all_of(indexes, [&](uint32_t index) {
            // The first test keeps the unsigned subtraction from wrapping. For a mesh of 5
            // vertexes from 10 on, index 14 gives 4 and passes, while 15 gives 5 and fails.
            return index >= mesh.first_vertex && index - mesh.first_vertex < mesh.num_vertexes;
        });
    }

    bool readJoints() {
        if (header_.num_joints == 0) return true;
        const auto joints = table<StoredJoint>(header_.ofs_joints, header_.num_joints);
        if (!joints) return false;
        joints_ = ReadAll<StoredJoint>(*joints);
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            const int32_t parent = joints_[i].parent;
            // A joint is placed after its parent, so a parent must come first.
            if (parent < -1 || parent >= static_cast<int64_t>(i) || !textAt(joints_[i].name)) return false;
            jointParents_.push_back(parent);
        }
        return true;
    }

    bool readPoses() {
        if (header_.num_poses == 0) return true;
        const auto stored = table<StoredPose>(header_.ofs_poses, header_.num_poses);
        if (!stored) return false;
        const std::vector<StoredPose> poses = ReadAll<StoredPose>(*stored);
        // With no frames there is nothing to decode. `poses_` stays empty and the model is drawn
        // in its base pose.
        if (header_.num_frames == 0) return true;
        int64_t channels = 0;
        // Only the low 10 bits stand for channels. DecodePose reads a value for just these bits,
        // so the two must agree, or every later pose would be read from the wrong place.
        for (const StoredPose& pose : poses) channels += std::popcount(pose.mask & ((1u << CHANNEL_COUNT) - 1));
        // Two bytes a value: poses with 3 and 10 channels set make 13 a frame, so 30 frames take
        // 780 bytes.
        ByteReader values = data_.slice(header_.ofs_frames, channels * header_.num_frames * 2);
        const int64_t poseCount = int64_t{header_.num_frames} * header_.num_poses;
        // If no channel is set, the frames take no bytes in the file, so the file's size does not
        // limit their number. The second test does, before memory is reserved: at 40 bytes a pose,
        // 1677721 poses pass.
        if ((channels > 0 && values.overran()) || poseCount * int64_t{sizeof(IqmPose)} > IQM_BLOCK_LIMIT) return false;
        poses_.reserve(poseCount);
        // All joints of one frame, then those of the next, which is the layout that `posesOf` cuts
        // a frame from. One reader runs through all the values.
        for (uint32_t frame = 0; frame < header_.num_frames; ++frame) {
            for (const StoredPose& pose : poses) poses_.push_back(DecodePose(pose, values));
        }
        return true;
    }

    // Moves `values` on by one number for each channel set in the mask, lowest first, so poses
    // must be decoded in the file's order.
    static IqmPose DecodePose(const StoredPose& pose, ByteReader& values) {
        std::array<float, CHANNEL_COUNT> channel = pose.channeloffset;
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            // An offset of 1 and a scale of 0.001 turn a stored 500 into 1.5.
            if (pose.mask & (1u << c)) channel[c] += static_cast<float>(values.u16()) * pose.channelscale[c];
        }
        // Channels rebuilt from 16-bit steps rarely give a length of exactly 1, which
        // R_IQMJointToMatrix relies on, so the rotation is normalized.
        const Quaternion rotate{channel[3], channel[4], channel[5], channel[6]};
        return {{channel[0], channel[1], channel[2]}, R_IQMQuatNormalize(rotate), {channel[7], channel[8], channel[9]}};
    }

    bool readBounds() {
        // Stored boxes are one a frame, so a file that has them must have frames.
        if (header_.ofs_bounds != 0) {
            const auto stored = table<StoredBounds>(header_.ofs_bounds, header_.num_frames);
            if (header_.num_frames == 0 || !stored) return false;
            for (const StoredBounds& bounds : ReadAll<StoredBounds>(*stored)) bounds_.push_back(bounds.box);
        } else if (header_.num_meshes != 0 && header_.num_frames == 0) {
            Bounds box = Bounds_Reset();
            for (const Vec3 position : positions_) Bounds_Include(box, position);
            bounds_.push_back(box);
        }
        return true;
    }

    /// Groups the blends of each mesh into influences, and checks that the model fits its block.
    bool fitsBlock() {
        // Must follow what build takes from the hunk, term by term: an array added there needs its
        // term here. The 2 beside an influence is a vertex's index to it, the 4 beside the
        // matrices a joint's parent. Since influences are counted at their worst case, the sum may
        // be more than is used.
        blockSize_ =
            int64_t{sizeof(iqmModel_t)} + std::ssize(meshes_) * int64_t{sizeof(iqmSurface_t)} +
            std::ssize(triangles_) * 4 + std::ssize(positions_) * int64_t{2 * sizeof(Vec3) + sizeof(TexCoord)} +
            std::ssize(colors_) * 4 + influenceRoom_ * int64_t{sizeof(IqmInfluence) + 2} +
            std::ssize(joints_) * int64_t{2 * sizeof(BoneMatrix) + 4 + sizeof(std::string_view)} + header_.num_text +
            std::ssize(poses_) * int64_t{sizeof(IqmPose)} + std::ssize(bounds_) * int64_t{sizeof(Bounds)};
        if (blockSize_ > IQM_BLOCK_LIMIT) return false;
        // Grouping waits until the size has passed, because it can add as many influences as the
        // sum allowed for.
        if (!blends_.empty()) groupBlends();
        return true;
    }

    void groupBlends() {
        for (Mesh& mesh : meshes_) {
            firstInfluences_.push_back(static_cast<int>(influences_.size()));
            // A new map for each mesh, so equal blends in two meshes are stored twice. That keeps
            // the influences of a surface in one unbroken run, which a first index and a count can
            // describe.
            std::map<BlendKey, int> seen;
            for (uint32_t v = mesh.stored.first_vertex; v < mesh.stored.first_vertex + mesh.stored.num_vertexes; ++v) {
                const Blend& blend = blends_[v];
                // Vertexes with blends A, B, A get the indexes 0, 1, 0, and two influences are
                // stored.
                const auto [found, added] = seen.try_emplace(blend.key, static_cast<int>(influences_.size()));
                // A blend that cannot be compared may still find its own bits in the map. It is
                // stored again all the same, and the entry is moved on so that this vertex gets
                // the new one.
                if (added || !blend.comparable) {
                    found->second = static_cast<int>(influences_.size());
                    influences_.push_back(blend.influence);
                }
                // Counted from the mesh's first influence, which keeps it small: it is below the
                // mesh's vertex count, and R_SurfaceFitsBatch has kept that below
                // SHADER_MAX_VERTEXES.
                mesh.vertexInfluence.push_back(static_cast<uint16_t>(found->second - firstInfluences_.back()));
            }
        }
    }

    std::span<const std::string_view> buildJointNames() const {
        // The names are views, so the text they point into is copied to the hunk first. The file's
        // bytes are gone once R_RegisterIQM returns.
        const std::span<char> text = R_HunkArray<char>(header_.num_text);
        std::ranges::copy(AsText(text_.rest()), text.begin());
        const std::span<std::string_view> names = R_HunkArray<std::string_view>(std::ssize(joints_));
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            const std::size_t offset = joints_[i].name;
            names[i] = TerminatedText(text.subspan(offset));
        }
        return names;
    }

    void buildJointMatrices(iqmModel_t& model) const {
        const std::span<BoneMatrix> mats = R_HunkArray<BoneMatrix>(std::ssize(joints_));
        const std::span<BoneMatrix> inverses = R_HunkArray<BoneMatrix>(std::ssize(joints_));
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            const StoredJoint& joint = joints_[i];
            const BoneMatrix m = R_IQMJointToMatrix(R_IQMQuatNormalize(joint.rotate), joint.scale, joint.translate);
            BoneMatrix inverse;
            for (std::size_t k = 0; k < 3; ++k) {
                const Vec3 column = m.column(k);
                // With equal scales the columns are at right angles, and each divided by its
                // squared length is a row of the inverse: at a scale of 2 a column of length 2
                // becomes a row of length 1/2.
                const Vec3 row = column / LengthSquared(column);
                // The last entry undoes the translation as seen through the inverted axes.
                inverse.rows[k] = {row.x, row.y, row.z, -Dot(row, m.translation())};
            }
            if (joint.parent < 0) {
                mats[i] = m;
                inverses[i] = inverse;
            } else {
                // The parent's matrices are complete, as readJoints lets only earlier joints be
                // parents.
                mats[i] = Bone_Product(mats[joint.parent], m);
                // The inverse of a product is the product of the inverses in reverse order. For a
                // joint 5 along x from a parent at 10, the base matrix moves by 15 and this one by
                // -15.
                inverses[i] = Bone_Product(inverse, inverses[joint.parent]);
            }
        }
        model.jointMats = mats;
        model.jointInvMats = inverses;
    }

    std::span<const iqmSurface_t> buildSurfaces(const iqmModel_t& model) const {
        const std::span<iqmSurface_t> surfaces = R_HunkArray<iqmSurface_t>(std::ssize(meshes_));
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            const Mesh& mesh = meshes_[i];
            iqmSurface_t& surface = surfaces[i];
            surface.name = mesh.name;
            Zx_strToLower(surface.name.buffer());
            const shader_t* shader = R_ShaderForName(mesh.material, LIGHTMAPNUM_NONE, true);
            // A material that yields no shader of its own is drawn with the standard default
            // shader.
            surface.shader = shader->isDefault ? standardShaders.defaultShader : shader;
            surface.model = &model;
            surface.first_vertex = static_cast<int>(mesh.stored.first_vertex);
            surface.num_vertexes = static_cast<int>(mesh.stored.num_vertexes);
            surface.first_triangle = static_cast<int>(mesh.stored.first_triangle);
            surface.num_triangles = static_cast<int>(mesh.stored.num_triangles);
            // Empty for a model without joints, whose surfaces keep no influences and no vertex
            // indexes.
            if (!firstInfluences_.empty()) {
                surface.first_influence = firstInfluences_[i];
                // A mesh's run ends where the next one's begins, or at the end of the list: with
                // runs starting at 0 and 7 and 12 influences in all, the counts are 7 and 5.
                const std::size_t next = i + 1 < firstInfluences_.size() ? firstInfluences_[i + 1] : influences_.size();
                surface.num_influences = static_cast<int>(next) - surface.first_influence;
                surface.vertexInfluence = R_HunkCopy(std::span(mesh.vertexInfluence));
            }
        }
        return surfaces;
    }

    // Cut to the header's `filesize` by checkHeader.
    ByteReader data_;
    std::string_view name_;
    StoredHeader header_{};
    ByteReader text_;
    // The format found for each type of array; it means something only for a type that the file
    // has.
    std::array<uint32_t, IQM_ARRAY_TYPES_READ> formats_{};
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<TexCoord> texCoords_;
    std::vector<Rgba> colors_;
    std::vector<Blend> blends_;
    std::vector<uint32_t> triangles_;
    std::vector<Mesh> meshes_;
    int64_t influenceRoom_ = 0;
    std::vector<StoredJoint> joints_;
    std::vector<int32_t> jointParents_;
    std::vector<IqmPose> poses_;
    std::vector<Bounds> bounds_;
    // One entry a mesh, in the order of `meshes_`, or none at all when there are no blends.
    std::vector<int> firstInfluences_;
    std::vector<IqmInfluence> influences_;
    int64_t blockSize_ = 0;
};

}  // namespace

const iqmModel_t* R_LoadIQM(Bytes file, std::string_view name, int64_t& dataSize) {
    IqmFile iqm(file, name);
    // Each check relies on those before it, and `||` stops at the first that fails. A refused file
    // leaves `dataSize` as it was and has asked for no shaders, since that happens in build.
    if (!iqm.checkHeader() || !iqm.checkMeshes() || !iqm.checkSkeleton()) return nullptr;
    dataSize += iqm.blockSize();
    return iqm.build();
}
