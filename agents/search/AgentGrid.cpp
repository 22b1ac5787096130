#include "agents/search/AgentGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Members per cell on average: small cells keep the members looked at in a search few, large
// ones the cells stepped through (measured on uniform states of 10,000 and 100,000 agents).
constexpr std::size_t membersPerCell = 4;

// Free places per cell for members that arrive, births and risings.
constexpr std::uint32_t roomPerCell = 1;

// The moment sums gather rounding error with every change, and the cells fit the members'
// spread of the layout: both are renewed now and then, however little the members move.
constexpr std::uint32_t passesPerLayout = 64;

// Squared distance from a point to a box, infinite when the box is empty: the nearest of some
// boxes is found by its square, and one root taken.
double squaredDistanceToBox(double x, double y, double x0, double y0, double x1, double y1) {
    if (x0 > x1 || y0 > y1)
        return infinity;
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return dx * dx + dy * dy;
}

}  // namespace

void AgentGrid::layOut(const std::vector<Member>& members) {
    Extent extent;
    members_.clear();
    members_.reserve(members.size());
    for (const Member& m : members) {
        extent.widen(m.x, m.y);
        members_.push_back(stored(m));
    }
    arrange(static_cast<std::uint32_t>(members.size()), extent);
}

// The members still present are first gathered at the front, in their order: those in the
// cells' room, then those of the overflow, which lies after all room.
void AgentGrid::layOutAgain() {
    Extent extent;
    std::uint32_t kept = 0;
    auto keep = [&](std::uint32_t i) {
        const Stored m = members_[i];
        if (m.tag() == removedTag)
            return;
        extent.widen(m.x, m.y);
        members_[kept++] = m;
    };
    for (const Cell& cell : cells_) {
        for (std::uint32_t i = cell.start; i < cell.start + cell.fill; ++i)
            keep(i);
    }
    for (auto i = roomEnd_; i < members_.size(); ++i)
        keep(i);
    arrange(kept, extent);
}

void AgentGrid::layOutAgainIfWorn() {
    ++passes_;
    // A spill makes every search look at more cells; a layout costs about as much as looking
    // at as many cells as the grid has room for.
    const bool spilled = spill_ > 0.5 * geometry_.cellSize && cellsVisited_ > roomEnd_;
    if (spilled || removed_ > 32 + roomEnd_ / 8 || passes_ >= passesPerLayout)
        layOutAgain();
}

// In the memory the members hold, in three sweeps: count them by cell; sort them into their
// cells by swapping each into the next free place of its cell (a sort by distribution, in
// place); and spread the cells apart, from the last, to open their room.
void AgentGrid::arrange(std::uint32_t count, const Extent& extent) {
    extent_ = count == 0 ? Extent{0.0f, 0.0f, 0.0f, 0.0f} : extent;
    const auto cellsWanted =
        static_cast<std::uint32_t>(std::max<std::size_t>(count / membersPerCell, 1));
    geometry_ = GridGeometry::covering(extent_.x0, extent_.y0, extent_.x1, extent_.y1, cellsWanted);
    tilesWide_ = static_cast<std::uint32_t>(geometry_.width + 3) / 4;
    const std::uint32_t tilesHigh = static_cast<std::uint32_t>(geometry_.height + 3) / 4;
    cells_.assign(tilesWide_ * tilesHigh * cellsPerTile, Cell());

    for (std::uint32_t i = 0; i < count; ++i)
        ++cells_[cellOf(members_[i].x, members_[i].y)].fill;
    // Each cell's place in the sorted members, with `end` as the next free place.
    std::uint32_t at = 0;
    for (Cell& cell : cells_) {
        cell.start = at;
        cell.end = at;
        at += cell.fill;
    }
    for (Cell& cell : cells_) {
        const std::uint32_t last = cell.start + cell.fill;
        while (cell.end < last) {
            const Stored m = members_[cell.end];
            Cell& home = cells_[cellOf(m.x, m.y)];
            if (&home == &cell) {
                ++cell.end;
            } else {
                members_[cell.end] = members_[home.end];
                members_[home.end++] = m;
            }
        }
    }

    // Room after each cell of the grid (none for the places that fill out the edge tiles).
    roomEnd_ = 0;
    for (std::uint32_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        const std::uint32_t room =
            columnOf(i) < geometry_.width && rowOf(i) < geometry_.height ? roomPerCell : 0;
        cell.overflow = cell.start;  // where its members lie until they are spread
        cell.start = roomEnd_;
        cell.end = roomEnd_ + cell.fill + room;
        roomEnd_ = cell.end;
    }
    members_.resize(roomEnd_);
    for (std::uint32_t i = static_cast<std::uint32_t>(cells_.size()); i-- > 0;) {
        Cell& cell = cells_[i];
        if (cell.fill != 0 && cell.overflow != cell.start) {
            std::memmove(&members_[cell.start], &members_[cell.overflow],
                         cell.fill * sizeof(Stored));
        }
        cell.overflow = none;
    }

    overflowNext_.clear();
    for (Place& place : places_)
        place.cell = none;
    counts_.fill(0);
    for (std::uint32_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        for (std::uint32_t m = cell.start; m < cell.start + cell.fill; ++m) {
            const Stored& s = members_[m];
            cell.box.widen(s.x, s.y);
            if (s.slot() >= places_.size())
                places_.resize(s.slot() + 1, Place());
            places_[s.slot()].cell = i;
            ++counts_[s.tag()];
        }
    }

    spill_ = 0.0;
    removed_ = 0;
    passes_ = 0;
    cellsVisited_ = 0;
    momentsTaken_ = false;
}

// Where in members_ the member of `slot` lies, in its cell or the cell's overflow.
std::uint32_t AgentGrid::indexOf(std::uint32_t slot, std::uint32_t cell) const {
    const Cell& c = cells_[cell];
    for (std::uint32_t i = c.start; i < c.start + c.fill; ++i) {
        if (members_[i].slot() == slot)
            return i;
    }
    std::uint32_t i = c.overflow;
    while (members_[i].slot() != slot)
        i = overflowNext_[i - roomEnd_];
    return i;
}

void AgentGrid::place(const Member& member) {
    if (member.slot >= places_.size())
        places_.resize(member.slot + 1, Place());
    const std::uint32_t cell = places_[member.slot].cell;
    if (cell == none) {
        // An arrival: it lies inside the bounds of the cell it goes to.
        extent_.widen(member.x, member.y);
        const std::uint32_t home = cellOf(member.x, member.y);
        putInCell(member, home);
        if (momentsTaken_ && keepsMoments(member.tag)) {
            moments_[member.tag].add(momentColumnOf(home), momentRowOf(home),
                                     member.x - geometry_.originX, member.y - geometry_.originY);
        }
        if (members_.size() - roomEnd_ > 32 + roomEnd_ / 8)
            layOutAgain();
        return;
    }
    const std::uint32_t index = indexOf(member.slot, cell);
    const Stored& m = members_[index];
    if (m.tag() != member.tag)
        retag(index, cell, member.tag);
    if (m.x != member.x || m.y != member.y)
        moveWithinCell(index, cell, member.x, member.y);
}

void AgentGrid::remove(std::uint32_t slot) {
    if (slot >= places_.size() || places_[slot].cell == none)
        return;
    const std::uint32_t cell = places_[slot].cell;
    retag(indexOf(slot, cell), cell, removedTag);
    places_[slot].cell = none;
    ++removed_;
}

// In the cell's free room if it has any, else at the end, in the cell's overflow chain.
void AgentGrid::putInCell(const Member& member, std::uint32_t cell) {
    Cell& c = cells_[cell];
    const std::uint32_t index = c.start + c.fill;
    if (index < c.end) {
        ++c.fill;
        members_[index] = stored(member);
    } else {
        overflowNext_.push_back(c.overflow);
        c.overflow = static_cast<std::uint32_t>(members_.size());
        members_.push_back(stored(member));
    }
    c.box.widen(member.x, member.y);
    places_[member.slot].cell = cell;
    ++counts_[member.tag];
}

void AgentGrid::retag(std::uint32_t index, std::uint32_t cell, std::uint8_t tag) {
    Stored& m = members_[index];
    const std::uint8_t was = m.tag();
    if (was != removedTag)
        --counts_[was];
    if (tag != removedTag)
        ++counts_[tag];
    if (momentsTaken_) {
        const double x = m.x - geometry_.originX;
        const double y = m.y - geometry_.originY;
        if (keepsMoments(was))
            moments_[was].subtract(momentColumnOf(cell), momentRowOf(cell), x, y);
        if (keepsMoments(tag))
            moments_[tag].add(momentColumnOf(cell), momentRowOf(cell), x, y);
    }
    m.slotTag = m.slot() | static_cast<std::uint32_t>(tag) << 29;
}

void AgentGrid::moveWithinCell(std::uint32_t index, std::uint32_t cell, float x, float y) {
    Stored& m = members_[index];
    if (momentsTaken_ && keepsMoments(m.tag())) {
        moments_[m.tag()].shift(momentColumnOf(cell), momentRowOf(cell), m.x - geometry_.originX,
                                m.y - geometry_.originY, x - geometry_.originX,
                                y - geometry_.originY);
    }
    m.x = x;
    m.y = y;
    cells_[cell].box.widen(x, y);
    extent_.widen(x, y);

    // How far the member now lies outside the bounds of its cell (edge cells reach outwards
    // without end).
    spill_ = std::max(spill_, std::sqrt(squaredDistanceToCell(columnOf(cell), rowOf(cell), x, y)));
}

void AgentGrid::takeMoments() {
    if (momentsTaken_)
        return;
    const std::int32_t tilesHigh = (geometry_.height + 3) / 4;
    for (MomentPyramid& moments : moments_)
        moments.reset(static_cast<std::int32_t>(tilesWide_), tilesHigh);
    for (std::uint32_t cell = 0; cell < cells_.size(); ++cell) {
        forEachInCell(cell, [&](const Member& m) {
            if (keepsMoments(m.tag)) {
                moments_[m.tag].addToCell(momentColumnOf(cell), momentRowOf(cell),
                                          m.x - geometry_.originX, m.y - geometry_.originY);
            }
        });
    }
    for (MomentPyramid& moments : moments_)
        moments.sumLevels();
    momentsTaken_ = true;
}

namespace {

void prefetchRange(const void* first, const void* last) {
    constexpr std::uintptr_t line = 64;
    auto at = reinterpret_cast<std::uintptr_t>(first) & ~(line - 1);
    for (; at <= reinterpret_cast<std::uintptr_t>(last); at += line)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

}  // namespace

// A search from a point of a city of spread-out agents mostly looks at the point's cell and
// the three neighbours towards the corner it is nearest.
AgentGrid::Block AgentGrid::likelySearched(float x, float y) const {
    const std::int32_t column = geometry_.column(x);
    const std::int32_t row = geometry_.row(y);
    const bool right = x - geometry_.columnEdge(column) > 0.5 * geometry_.cellSize;
    const bool below = y - geometry_.rowEdge(row) > 0.5 * geometry_.cellSize;
    Block b;
    b.c0 = right ? column : std::max(column - 1, 0);
    b.c1 = right ? std::min(column + 1, geometry_.width - 1) : column;
    b.r0 = below ? row : std::max(row - 1, 0);
    b.r1 = below ? std::min(row + 1, geometry_.height - 1) : row;
    return b;
}

void AgentGrid::prefetchCellsAround(float x, float y) const {
    const Block b = likelySearched(x, y);
    for (std::int32_t r = b.r0; r <= b.r1; ++r) {
        for (std::int32_t c = b.c0; c <= b.c1; ++c)
            __builtin_prefetch(&cells_[cellAt(c, r)]);
    }
}

void AgentGrid::prefetchMembersAround(float x, float y) const {
    const Block b = likelySearched(x, y);
    for (std::int32_t r = b.r0; r <= b.r1; ++r) {
        for (std::int32_t c = b.c0; c <= b.c1; ++c) {
            const Cell& cell = cells_[cellAt(c, r)];
            if (cell.fill != 0)
                prefetchRange(&members_[cell.start], &members_[cell.start + cell.fill - 1]);
        }
    }
}

namespace {

void consider(const AgentGrid::Member& m, const Vector3& from, const AgentGrid::Ranks& ranks,
              AgentGrid::Nearest& best) {
    const std::uint8_t rank = ranks[m.tag];
    if (rank == AgentGrid::excluded)
        return;
    const float d = (Vector3(m.x, m.y, 0.0f) - from).length();
    if (best.slot == AgentGrid::none || d < best.distance ||
        (d == best.distance && (rank < best.rank || (rank == best.rank && m.slot < best.slot)))) {
        best.slot = m.slot;
        best.distance = d;
        best.rank = rank;
    }
}

}  // namespace

// Rings of cells around the cell of `from`, until no unvisited cell can hold a member at a
// single-precision distance equal to or below the best one found.
AgentGrid::Nearest AgentGrid::nearest(const Vector3& from, const Ranks& ranks) const {
    Nearest best;
    std::uint32_t wanted = 0;
    for (std::uint8_t tag = 0; tag < tags; ++tag)
        wanted += ranks[tag] == excluded ? 0 : counts_[tag];
    if (wanted == 0)
        return best;
    const std::int32_t column = geometry_.column(from.x);
    const std::int32_t row = geometry_.row(from.y);
    for (std::int32_t r = 0;; ++r) {
        const std::int32_t left = column - r, right = column + r;
        const std::int32_t top = row - r, bottom = row + r;
        const std::int32_t c0 = std::max(left, 0), c1 = std::min(right, geometry_.width - 1);
        if (top >= 0) {
            for (std::int32_t c = c0; c <= c1; ++c)
                visitCell(c, top, from, ranks, best);
        }
        if (r > 0 && bottom < geometry_.height) {
            for (std::int32_t c = c0; c <= c1; ++c)
                visitCell(c, bottom, from, ranks, best);
        }
        const std::int32_t r0 = std::max(top + 1, 0),
                           r1 = std::min(bottom - 1, geometry_.height - 1);
        if (r > 0 && left >= 0) {
            for (std::int32_t rr = r0; rr <= r1; ++rr)
                visitCell(left, rr, from, ranks, best);
        }
        if (r > 0 && right < geometry_.width) {
            for (std::int32_t rr = r0; rr <= r1; ++rr)
                visitCell(right, rr, from, ranks, best);
        }
        const double outside = distanceOutsideSquare(column, row, r, from.x, from.y);
        if (outside == infinity)
            break;
        // Single-precision distances carry relative errors near 1e-7: keep a wide margin, so
        // that no unvisited member can come out equal to the best.
        if (best.slot != none && best.distance < (outside - spill_) * (1.0 - 1e-5) - 1e-3)
            break;
    }
    return best;
}

// Skips the cell when even the nearest point of its box lies clearly beyond the best so far;
// first by its bounds and the spill alone, which needs no read of memory: in a ring most cells
// lie beyond a near find.
void AgentGrid::visitCell(std::int32_t column, std::int32_t row, const Vector3& from,
                          const Ranks& ranks, Nearest& best) const {
    const double reach = best.distance * (1.0 + 1e-5) + 1e-3;
    if (best.slot != none) {
        const double within = reach + spill_;
        if (squaredDistanceToCell(column, row, from.x, from.y) > within * within)
            return;
    }
    const std::uint32_t cell = cellAt(column, row);
    const Cell& b = cells_[cell];
    ++cellsVisited_;
    if (b.fill == 0 && b.overflow == none)
        return;
    if (best.slot != none) {
        const double dx = std::max(
            {static_cast<double>(b.box.x0) - from.x, 0.0, static_cast<double>(from.x) - b.box.x1});
        const double dy = std::max(
            {static_cast<double>(b.box.y0) - from.y, 0.0, static_cast<double>(from.y) - b.box.y1});
        if (dx * dx + dy * dy > reach * reach)
            return;
    }
    forEachInCell(cell, [&](const Member& m) { consider(m, from, ranks, best); });
}

// From (x, y) to the bounds of the cell, which reach without end outwards on the grid's edges,
// squared.
double AgentGrid::squaredDistanceToCell(std::int32_t column, std::int32_t row, double x,
                                        double y) const {
    double dx = 0.0, dy = 0.0;
    if (column > 0)
        dx = std::max(dx, geometry_.columnEdge(column) - x);
    if (column < geometry_.width - 1)
        dx = std::max(dx, x - geometry_.columnEdge(column + 1));
    if (row > 0)
        dy = std::max(dy, geometry_.rowEdge(row) - y);
    if (row < geometry_.height - 1)
        dy = std::max(dy, y - geometry_.rowEdge(row + 1));
    return dx * dx + dy * dy;
}

// The least distance from (x, y) to the bounds of a cell outside the square of cells within
// `radius` of (column, row), inside the box of all members; infinite when there is none.
double AgentGrid::distanceOutsideSquare(std::int32_t column, std::int32_t row, std::int32_t radius,
                                        double x, double y) const {
    double d = infinity;
    if (column + radius + 1 < geometry_.width) {
        d = std::min(d, squaredDistanceToBox(x, y, geometry_.columnEdge(column + radius + 1),
                                             extent_.y0, extent_.x1, extent_.y1));
    }
    if (column - radius - 1 >= 0) {
        d = std::min(d, squaredDistanceToBox(x, y, extent_.x0, extent_.y0,
                                             geometry_.columnEdge(column - radius), extent_.y1));
    }
    if (row + radius + 1 < geometry_.height) {
        d = std::min(d, squaredDistanceToBox(x, y, extent_.x0, geometry_.rowEdge(row + radius + 1),
                                             extent_.x1, extent_.y1));
    }
    if (row - radius - 1 >= 0) {
        d = std::min(d, squaredDistanceToBox(x, y, extent_.x0, extent_.y0, extent_.x1,
                                             geometry_.rowEdge(row - radius)));
    }
    return std::sqrt(d);
}
