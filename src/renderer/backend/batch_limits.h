// How much geometry the back end draws at once. A model's surface must stay below both limits.
#pragma once

constexpr int SHADER_MAX_VERTEXES = 1000;
constexpr int SHADER_MAX_INDEXES = 6000;
