// The batches that the back end hands the driver, kept as they stand when each is drawn.
#pragma once

#include <vector>

#include "base/function.h"
#include "renderer/backend/batch.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"

struct DrawnBatch {
    std::vector<Vec3> xyz;
    std::vector<Vec3> normals;
    std::vector<TexCoord> coords;
    std::vector<Rgba> colors;
    std::vector<uint32_t> indexes;
    GLuint texture = 0;

    /// Of its triangles, counted as negative where they run anticlockwise from `front`.
    float areaSeenFrom(Vec3 front) const {
        float area = 0;
        for (std::size_t i = 0; i < indexes.size(); i += 3) {
            const Vec3 first = xyz.at(indexes[i]);
            area += Dot(Cross(xyz.at(indexes[i + 2]) - first, xyz.at(indexes[i + 1]) - first), front) / 2;
        }
        return area;
    }
};

/// What the latest `DrawnBatchesOf` kept, in the order of drawing.
inline std::vector<DrawnBatch> drawnBatches;

/// Runs `draw` with the fake driver keeping every batch that it is given.
inline const std::vector<DrawnBatch>& DrawnBatchesOf(FunctionRef<void()> draw) {
    drawnBatches.clear();
    gl.DrawElements = [](GLenum /*mode*/, GLsizei count, GLenum /*type*/, const void* indexes) {
        const auto firstOf = [](const auto& array) {
            return std::vector(array.begin(), array.begin() + tess.numVertexes);
        };
        const auto vectorsOf = [](const auto& array) {
            return std::vector<Vec3>(array.begin(), array.begin() + tess.numVertexes);
        };
        const auto* first = static_cast<const uint32_t*>(indexes);
        drawnBatches.push_back({vectorsOf(tess.xyz),
                                vectorsOf(tess.normal),
                                firstOf(std::span(tess.stageTexCoordPtr[0], SHADER_MAX_VERTEXES)),
                                firstOf(tess.stageColors),
                                {first, first + count},
                                glState.boundTexture[0]});
    };
    draw();
    return drawnBatches;
}
