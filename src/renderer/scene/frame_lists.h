// The lists that a frame's scenes and views share. They are allocated once and emptied after every frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "renderer/scene/scene.h"
#include "renderer/scene/sort_key.h"

constexpr int MAX_DRAW_SURFS = 0x20000;
constexpr int MAX_LIT_SURFS = 0x20000;
constexpr int MAX_SCENE_DLIGHTS = 64;
constexpr int MAX_REFENTITIES = WORLD_ENTITY_NUM;

/// Fills borrowed storage from its start, so that a record stays where it is for the whole frame.
template <typename Record>
class FrameList {
public:
    FrameList() = default;
    explicit FrameList(std::span<Record> storage) : storage_(storage) {}

    std::size_t size() const { return size_; }
    bool hasRoom(std::size_t count = 1) const { return count <= storage_.size() - size_; }

    /// These two need room.
    Record& add(const Record& record) { return storage_[size_++] = record; }
    std::span<Record> addAll(std::span<const Record> records) {
        std::ranges::copy(records, storage_.begin() + size_);
        size_ += records.size();
        return from(size_ - records.size());
    }

    std::span<Record> from(std::size_t first) const { return storage_.subspan(first, size_ - first); }
    std::span<Record> all() const { return from(0); }

    /// Remembers where the next scene's records begin.
    void startScene() { sceneStart_ = size_; }
    std::span<Record> ofScene() const { return from(sceneStart_); }

    void clear() { size_ = sceneStart_ = 0; }

private:
    std::span<Record> storage_;
    std::size_t size_ = 0;
    std::size_t sceneStart_ = 0;
};

struct frameData_t {
    FrameList<sortedSurf_t> drawSurfs;
    FrameList<litSurfLink_t> litSurfs;
    FrameList<sceneLight_t> dlights;
    FrameList<sceneEntity_t> entities;
    FrameList<scenePoly_t> polys;
    FrameList<polyVertex_t> polyVerts;
    std::span<sortedSurf_t> sortScratch;
};
inline frameData_t frameData;
