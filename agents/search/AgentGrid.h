#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "agents/GrowingArray.h"
#include "agents/search/GridGeometry.h"
#include "agents/search/MomentPyramid.h"
#include "math/Vector3.h"

// Agents by position for the nearest and average-distance searches: laid out by a sort into
// one flat array, cell after cell, then kept exact as the agents change, from pass to pass.
// Cells lie in memory by tiles of 4 by 4, row after row within a tile, so that a neighbourhood
// of cells and their members is a few lines of memory, and a tile is one square of the
// moments. A member holds only what a search compares: its position, its slot and its tag.
// A member that moves keeps its place in the cell it was laid out in, and that cell's box
// grows to take it in, so every search still bounds every cell. A member that arrives takes
// one of the few free places left in its cell, or else joins a chain of the cell's overflow;
// when the overflow grows long the grid is laid out again, in place. Members are known by
// their slot (their place in world order, below slotLimit) and carry a tag, the category a
// search asks for. Positions are finite, of moderate size, with z = 0.
class AgentGrid {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    static constexpr std::uint32_t slotLimit = std::uint32_t{1} << 29;
    // Tags 0 to 3 are the caller's; a removed member keeps its place as `removedTag` until the
    // grid is laid out again.
    static constexpr std::uint8_t tags = 4;
    static constexpr std::uint8_t removedTag = 4;
    // How a search ranks each tag on equal distances, lowest first; `excluded` never matches.
    static constexpr std::uint8_t excluded = 255;
    using Ranks = std::array<std::uint8_t, 8>;
    static constexpr Ranks ranks(std::uint8_t tag0, std::uint8_t tag1, std::uint8_t tag2,
                                 std::uint8_t tag3 = excluded) {
        return {tag0, tag1, tag2, tag3, excluded, excluded, excluded, excluded};
    }

    struct Member {
        float x;
        float y;
        std::uint32_t slot;
        std::uint8_t tag;
    };

    struct Nearest {
        std::uint32_t slot = none;
        float distance = 0.0f;
        std::uint8_t rank = excluded;
    };

    // Tags below `tagsWithMoments` keep distance-sum moments (see moments()).
    explicit AgentGrid(std::uint8_t tagsWithMoments = 0) : moments_(tagsWithMoments) {
        layOut({});
    }

    void layOut(const std::vector<Member>& members);
    // Lays the grid out again for its members where they are now, in the memory they hold.
    void layOutAgain();
    // Lays the grid out again once it has worn: members have spilled far out of the cells that
    // many searches looked in, many have left, or it has served many passes. Called at the
    // start of a pass.
    void layOutAgainIfWorn();
    // Moves, retags or adds the member of `member.slot`; nothing when it is already so.
    void place(const Member& member);
    void remove(std::uint32_t slot);
    std::uint32_t count(std::uint8_t tag) const { return counts_[tag]; }

    // Fetching ahead, in two stages, what a change of the slot's member will read: where it
    // lies, then the member and its cell.
    void prefetchPlace(std::uint32_t slot) const {
        if (slot < places_.size())
            __builtin_prefetch(&places_[slot]);
    }
    void prefetchMember(std::uint32_t slot) const {
        if (slot < places_.size() && places_[slot].index != none) {
            __builtin_prefetch(members_.data() + places_[slot].index);
            __builtin_prefetch(cells_.data() + places_[slot].cell);
        }
    }

    // The member with a wanted tag whose single-precision distance (member - from).length() is
    // smallest; among equals the lowest rank, then the lowest slot. None when there is no such
    // member.
    Nearest nearest(const Vector3& from, const Ranks& ranks) const;

    // The cells that a search from about (x, y), or a change of a member there, will most
    // likely read: the point's cell and the three neighbours towards the corner it is
    // nearest. Found roughly, for fetching ahead only.
    struct Likely {
        std::array<std::uint32_t, 4> cells;
        std::uint32_t count = 0;
    };
    Likely likelyCells(float x, float y) const;
    // Fetching ahead, changing nothing, in two stages, the second once what the first fetched
    // has arrived: the likely cells, then their members.
    void prefetchCells(const Likely& likely) const;
    void prefetchMembers(const Likely& likely) const;

    // For bounds on sums of distances: moments of the members of each tag below
    // `tagsWithMoments`, by squares of cellsPerMomentSide by cellsPerMomentSide cells (a tile),
    // kept up from when they are first taken until the grid is laid out again. Squares smaller
    // than that would cost more to take, pass after pass, than they save.
    static constexpr std::int32_t cellsPerMomentSide = 4;
    void takeMoments();
    const MomentPyramid& moments(std::uint8_t tag) const { return moments_[tag]; }
    bool keepsMoments(std::uint8_t tag) const { return tag < moments_.size(); }
    const GridGeometry& geometry() const { return geometry_; }

    // Calls visit(member) for each member of the square of cells at (column, row) of the
    // moments' lowest level, removed ones included.
    template <typename Visit>
    void forEachInMomentCell(std::int32_t column, std::int32_t row, Visit&& visit) const {
        const std::uint32_t first = (static_cast<std::uint32_t>(row) * tilesWide_ +
                                     static_cast<std::uint32_t>(column)) *
                                    cellsPerTile;
        for (std::uint32_t cell = first; cell < first + cellsPerTile; ++cell)
            forEachInCell(cell, visit);
    }

private:
    static constexpr std::uint32_t cellsPerTile = cellsPerMomentSide * cellsPerMomentSide;
    static constexpr std::uint32_t slotMask = slotLimit - 1;

    // A member as the grid keeps it: the tag in the top three bits of the slot's word.
    struct Stored {
        float x;
        float y;
        std::uint32_t slotTag;

        std::uint32_t slot() const { return slotTag & slotMask; }
        std::uint8_t tag() const { return static_cast<std::uint8_t>(slotTag >> 29); }
        Member member() const { return {x, y, slot(), tag()}; }
    };
    static Stored stored(const Member& m) {
        return {m.x, m.y, m.slot | static_cast<std::uint32_t>(m.tag) << 29};
    }

    // Where a slot's member lies: its index in members_ and its cell.
    struct Place {
        std::uint32_t index = none;
        std::uint32_t cell = none;
    };

    // The box of some members, in their own precision.
    struct Extent {
        float x0 = std::numeric_limits<float>::infinity();
        float y0 = std::numeric_limits<float>::infinity();
        float x1 = -std::numeric_limits<float>::infinity();
        float y1 = -std::numeric_limits<float>::infinity();

        void widen(float x, float y) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    };

    // A cell's members lie in its box; they fill members_ from `start`, with room up to `end`,
    // and go on in the overflow chain from `overflow`. All a search reads of a cell, in 32
    // bytes.
    struct Cell {
        Extent box;
        std::uint32_t start = 0;
        std::uint32_t fill = 0;
        std::uint32_t end = 0;
        std::uint32_t overflow = none;
    };

    // The cell at (column, row), by its place in memory.
    std::uint32_t cellAt(std::int32_t column, std::int32_t row) const {
        const auto c = static_cast<std::uint32_t>(column);
        const auto r = static_cast<std::uint32_t>(row);
        return ((r >> 2) * tilesWide_ + (c >> 2)) * cellsPerTile + ((r & 3) << 2 | (c & 3));
    }
    std::uint32_t cellOf(float x, float y) const {
        return cellAt(geometry_.column(x), geometry_.row(y));
    }
    std::int32_t columnOf(std::uint32_t cell) const {
        return static_cast<std::int32_t>(cell / cellsPerTile % tilesWide_ * 4 + (cell & 3));
    }
    std::int32_t rowOf(std::uint32_t cell) const {
        return static_cast<std::int32_t>(cell / cellsPerTile / tilesWide_ * 4 + (cell >> 2 & 3));
    }
    std::int32_t momentColumnOf(std::uint32_t cell) const {
        return static_cast<std::int32_t>(cell / cellsPerTile % tilesWide_);
    }
    std::int32_t momentRowOf(std::uint32_t cell) const {
        return static_cast<std::int32_t>(cell / cellsPerTile / tilesWide_);
    }

    // Calls visit(member) for each member of the cell, removed ones included.
    template <typename Visit>
    void forEachInCell(std::uint32_t cell, Visit&& visit) const {
        const Cell& c = cells_[cell];
        const Stored* m = &members_[c.start];
        for (const Stored* end = m + c.fill; m != end; ++m)
            visit(m->member());
        for (std::uint32_t i = c.overflow; i != none; i = overflowNext_[i - roomEnd_])
            visit(members_[i].member());
    }

    // Sorts the first `count` members, which lie in `extent`, into cells with room.
    void arrange(std::uint32_t count, const Extent& extent);
    void putInCell(const Member& member, std::uint32_t cell);
    void retag(std::uint32_t index, std::uint32_t cell, std::uint8_t tag);
    void moveWithinCell(std::uint32_t index, std::uint32_t cell, float x, float y);
    struct Query {
        const Vector3& from;
        const Ranks& ranks;
    };
    void visitRing(std::int32_t column, std::int32_t row, std::int32_t radius, const Query& query,
                   Nearest& best) const;
    void visitCell(std::int32_t column, std::int32_t row, const Query& query, Nearest& best) const;
    void scanCell(std::uint32_t cell, const Query& query, Nearest& best) const;
    static void consider(const Stored& m, const Query& query, Nearest& best);
    double squaredDistanceToCell(std::int32_t column, std::int32_t row, double x, double y) const;

    GridGeometry geometry_;
    double perCell_ = 1.0;  // cells a unit
    std::uint32_t tilesWide_ = 1;
    GrowingArray<Cell> cells_;  // by place in memory; tiles beyond the grid's edges stay empty
    // members_ from roomEnd_ on are overflow, chained by cell.
    GrowingArray<Stored> members_;
    GrowingArray<std::uint32_t> overflowNext_;  // by index into members_ less roomEnd_
    std::uint32_t roomEnd_ = 0;
    GrowingArray<Place> places_;  // by slot
    std::array<std::uint32_t, 8> counts_{};
    // Every member lies at most this far outside the bounds of its own cell.
    double spill_ = 0.0;
    std::uint32_t removed_ = 0;               // since the layout
    std::uint32_t passes_ = 0;                // since the layout
    mutable std::uint64_t cellsVisited_ = 0;  // by searches, since the layout

    bool momentsTaken_ = false;
    std::vector<MomentPyramid> moments_;  // by tag, for the tags below tagsWithMoments
};
