// What every drawable record begins with, so that one sorted list can hold faces, patches, polygons and models.
#pragma once

#include <cstdint>

enum surfaceType_t : int32_t {
    SURFTYPE_BAD,
    SURFTYPE_SKIP,       // A bare `Surface` that draws nothing.
    SURFTYPE_FACE,       // `faceSurface_t`
    SURFTYPE_GRID,       // `gridSurface_t`
    SURFTYPE_TRIANGLES,  // `triSurface_t`
    SURFTYPE_POLY,       // `scenePoly_t`
    SURFTYPE_MD3,        // `Md3Surface`
    SURFTYPE_MDR,
    SURFTYPE_IQM,
    SURFTYPE_FLARE,   // `flareSurface_t`
    SURFTYPE_ENTITY,  // A bare `Surface`: the geometry follows from the current entity.
    SURFTYPE_COUNT,
};

struct Surface {
    surfaceType_t type = SURFTYPE_BAD;

    /// The whole record, when it is a `Record`; otherwise null.
    template <typename Record>
    Record* as() {
        return type == Record::TYPE ? static_cast<Record*>(this) : nullptr;
    }
    template <typename Record>
    const Record* as() const {
        return type == Record::TYPE ? static_cast<const Record*>(this) : nullptr;
    }
};

/// The base of the record that `Type` stands for.
template <surfaceType_t Type, typename Base = Surface>
struct SurfaceOfType : Base {
    static constexpr surfaceType_t TYPE = Type;
    constexpr SurfaceOfType() { this->type = Type; }
};
