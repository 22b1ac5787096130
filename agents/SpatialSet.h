#pragma once

#include <cstdint>
#include <vector>

#include "GridGeometry.h"
#include "MomentPyramid.h"
#include "Vector3.h"

// Agents of one category (living zombies, say) by position: a grid of cells, each listing its
// members, over the box the members filled when the set was laid out. Members are known by
// their slot, their place in world order. Positions are finite, of moderate size, with z = 0.
class SpatialSet {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    struct Member {
        float x;
        float y;
        std::uint32_t slot;
    };

    struct Nearest {
        std::uint32_t slot = none;
        float distance = 0.0f;
    };

    // Lays out a grid for `members` and fills it; `withMoments` keeps distance-sum moments too.
    void reset(const std::vector<Member>& members, bool withMoments);

    void insert(const Member& member);
    void remove(std::uint32_t slot);
    void move(const Member& member);
    bool contains(std::uint32_t slot) const {
        return slot < where_.size() && where_[slot].cell != none;
    }
    std::uint32_t size() const { return size_; }
    // The grid was laid out for a size that the set has since outgrown or shrunk far below.
    bool outgrown() const { return size_ > 2 * laidOutFor_ + 64 || 2 * size_ + 64 < laidOutFor_; }

    // The member whose single-precision distance (member - from).length() is smallest, the
    // lowest slot among equals; none when the set is empty. With `rival` (the nearest of another
    // set) the answer is the nearer of the two by the same rule, found with fewer cells looked at.
    Nearest nearest(const Vector3& from, const Nearest& rival) const;
    Nearest nearest(const Vector3& from) const { return nearest(from, Nearest()); }

    const GridGeometry& geometry() const { return geometry_; }
    const MomentPyramid& moments() const { return moments_; }
    const std::vector<Member>& cellMembers(std::int32_t column, std::int32_t row) const {
        return cells_[geometry_.cell(column, row)];
    }

private:
    struct Place {
        std::uint32_t cell = none;
        std::uint32_t index = 0;
    };

    void visitCell(std::int32_t column, std::int32_t row, const Vector3& from, Nearest& best) const;
    double distanceOutsideSquare(std::int32_t column, std::int32_t row, std::int32_t radius,
                                 double x, double y) const;
    void widenBox(const Member& member);
    void addMoments(const Member& member, std::uint32_t cell);
    void subtractMoments(const Member& member, std::uint32_t cell);

    GridGeometry geometry_;
    std::vector<std::vector<Member>> cells_;
    std::vector<Place> where_;
    std::uint32_t size_ = 0;
    std::uint32_t laidOutFor_ = 0;
    bool withMoments_ = false;
    MomentPyramid moments_;
    // Every member lies in this box; it only grows until the next reset.
    double minX_ = 0.0, minY_ = 0.0, maxX_ = 0.0, maxY_ = 0.0;
};
