// Lets a failed expectation show a vector by its components.
#pragma once

#include <ostream>

#include "base/vec3.h"

inline void PrintTo(Vec3 v, std::ostream* out) { *out << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
