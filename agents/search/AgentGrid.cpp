#include "agents/search/AgentGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Members per cell on average. Small cells keep the members looked at in a search few, large
// ones the cells stepped through; a cell's 32 bytes are a share of every member's memory. The
// instructions and first-level misses of city and explosion passes come out the same at 4, 6
// and 8 (under cachegrind): 8 costs least memory.
constexpr std::size_t membersPerCell = 8;

// Free places per cell for members that arrive, births and risings.
constexpr std::uint32_t roomPerCell = 1;

// The moment sums gather rounding error with every change, and the cells fit the members'
// spread of the layout: both are renewed now and then, however little the members move.
constexpr std::uint32_t passesPerLayout = 64;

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
    const Extent box = count == 0 ? Extent{0.0f, 0.0f, 0.0f, 0.0f} : extent;
    const auto cellsWanted =
        static_cast<std::uint32_t>(std::max<std::size_t>(count / membersPerCell, 1));
    geometry_ = GridGeometry::covering(box.x0, box.y0, box.x1, box.y1, cellsWanted);
    perCell_ = 1.0 / geometry_.cellSize;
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
        place = Place();
    counts_.fill(0);
    for (std::uint32_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        for (std::uint32_t m = cell.start; m < cell.start + cell.fill; ++m) {
            const Stored& s = members_[m];
            cell.box.widen(s.x, s.y);
            if (s.slot() >= places_.size())
                places_.resize(s.slot() + 1, Place());
            places_[s.slot()] = {m, i};
            ++counts_[s.tag()];
        }
    }

    spill_ = 0.0;
    removed_ = 0;
    passes_ = 0;
    cellsVisited_ = 0;
    momentsTaken_ = false;
}

void AgentGrid::place(const Member& member) {
    if (member.slot >= places_.size())
        places_.resize(member.slot + 1, Place());
    const std::uint32_t cell = places_[member.slot].cell;
    if (cell == none) {
        // An arrival: it lies inside the bounds of the cell it goes to.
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
    const std::uint32_t index = places_[member.slot].index;
    const Stored& m = members_[index];
    if (m.tag() != member.tag)
        retag(index, cell, member.tag);
    if (m.x != member.x || m.y != member.y)
        moveWithinCell(index, cell, member.x, member.y);
}

void AgentGrid::remove(std::uint32_t slot) {
    if (slot >= places_.size() || places_[slot].cell == none)
        return;
    const Place place = places_[slot];
    retag(place.index, place.cell, removedTag);
    places_[slot] = Place();
    ++removed_;
}

// In the cell's free room if it has any, else at the end, in the cell's overflow chain.
void AgentGrid::putInCell(const Member& member, std::uint32_t cell) {
    Cell& c = cells_[cell];
    std::uint32_t index = c.start + c.fill;
    if (index < c.end) {
        ++c.fill;
        members_[index] = stored(member);
    } else {
        index = static_cast<std::uint32_t>(members_.size());
        overflowNext_.push_back(c.overflow);
        c.overflow = index;
        members_.push_back(stored(member));
    }
    c.box.widen(member.x, member.y);
    places_[member.slot] = {index, cell};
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

    // How far the member now lies outside the bounds of its cell (edge cells reach outwards
    // without end); nothing to work out while it is clearly inside.
    const std::int32_t column = columnOf(cell);
    const std::int32_t row = rowOf(cell);
    const double u = (x - geometry_.originX) * perCell_ - column;
    const double v = (y - geometry_.originY) * perCell_ - row;
    if (u > 1e-3 && u < 1.0 - 1e-3 && v > 1e-3 && v < 1.0 - 1e-3)
        return;
    spill_ = std::max(spill_, std::sqrt(squaredDistanceToCell(column, row, x, y)));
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

AgentGrid::Likely AgentGrid::likelyCells(float x, float y) const {
    const auto u = static_cast<float>((x - geometry_.originX) * perCell_);
    const auto v = static_cast<float>((y - geometry_.originY) * perCell_);
    Likely likely;
    if (!(u >= 0.0f && v >= 0.0f && u < static_cast<float>(geometry_.width) &&
          v < static_cast<float>(geometry_.height)))
        return likely;
    const auto column = static_cast<std::int32_t>(u);
    const auto row = static_cast<std::int32_t>(v);
    const std::int32_t c1 = u - static_cast<float>(column) > 0.5f ? column + 1 : column - 1;
    const std::int32_t r1 = v - static_cast<float>(row) > 0.5f ? row + 1 : row - 1;
    const bool otherColumn = c1 >= 0 && c1 < geometry_.width;
    const bool otherRow = r1 >= 0 && r1 < geometry_.height;
    likely.cells[likely.count++] = cellAt(column, row);
    if (otherColumn)
        likely.cells[likely.count++] = cellAt(c1, row);
    if (otherRow)
        likely.cells[likely.count++] = cellAt(column, r1);
    if (otherColumn && otherRow)
        likely.cells[likely.count++] = cellAt(c1, r1);
    return likely;
}

void AgentGrid::prefetchCells(const Likely& likely) const {
    for (std::uint32_t i = 0; i < likely.count; ++i)
        __builtin_prefetch(cells_.data() + likely.cells[i]);
}

// The grid may have been laid out again since the cells were found.
void AgentGrid::prefetchMembers(const Likely& likely) const {
    for (std::uint32_t i = 0; i < likely.count; ++i) {
        if (likely.cells[i] >= cells_.size())
            continue;
        const Cell& cell = cells_[likely.cells[i]];
        if (i == 0 && momentsTaken_) {
            for (const MomentPyramid& moments : moments_)
                moments.prefetch(momentColumnOf(likely.cells[0]), momentRowOf(likely.cells[0]));
        }
        if (cell.fill != 0) {
            const char* first = reinterpret_cast<const char*>(&members_[cell.start]);
            __builtin_prefetch(first);
            __builtin_prefetch(first + cell.fill * sizeof(Stored) - 1);
        }
    }
}

// Rings of cells around the cell of `from` until one holds a wanted member; then the cells of
// the square that a disc of the best distance (with the margins and the spill) around `from`
// touches, which in a city of spread-out agents are one to three more.
//
// Single-precision distances carry relative errors near 1e-7, as do the bounds worked out in
// single precision: every bound keeps a margin of 1e-5 and 1e-3 pixels, so that no member
// left out can come out equal to the best.
AgentGrid::Nearest AgentGrid::nearest(const Vector3& from, const Ranks& ranks) const {
    Nearest best;
    std::uint32_t wanted = 0;
    for (std::uint8_t tag = 0; tag < tags; ++tag)
        wanted += ranks[tag] == excluded ? 0 : counts_[tag];
    if (wanted == 0)
        return best;
    const Query query{from, ranks};
    const std::int32_t column = geometry_.column(from.x);
    const std::int32_t row = geometry_.row(from.y);
    std::int32_t radius = 0;
    scanCell(cellAt(column, row), query, best);
    while (best.slot == none) {
        if (column - radius <= 0 && row - radius <= 0 && column + radius >= geometry_.width - 1 &&
            row + radius >= geometry_.height - 1)
            return best;
        visitRing(column, row, ++radius, query, best);
    }
    // The cells' numbers are rounded too: a little more slack for them.
    const double slack = 1e-9 * (std::fabs(from.x - geometry_.originX) +
                                 std::fabs(from.y - geometry_.originY) + geometry_.cellSize);
    const double reach = best.distance * (1.0 + 1e-5) + 1e-3 + spill_ + slack;
    const std::int32_t c0 = geometry_.column(from.x - reach);
    const std::int32_t c1 = geometry_.column(from.x + reach);
    const std::int32_t r0 = geometry_.row(from.y - reach);
    const std::int32_t r1 = geometry_.row(from.y + reach);
    if (c0 >= column - radius && c1 <= column + radius && r0 >= row - radius &&
        r1 <= row + radius)
        return best;
    for (std::int32_t r = r0; r <= r1; ++r) {
        const bool ringRow = r >= row - radius && r <= row + radius;
        for (std::int32_t c = c0; c <= c1; ++c) {
            if (!ringRow || c < column - radius || c > column + radius)
                visitCell(c, r, query, best);
        }
    }
    return best;
}

// The cells at `radius` (in the larger of columns and rows) from (column, row).
void AgentGrid::visitRing(std::int32_t column, std::int32_t row, std::int32_t radius,
                          const Query& query, Nearest& best) const {
    const std::int32_t left = column - radius, right = column + radius;
    const std::int32_t top = row - radius, bottom = row + radius;
    const std::int32_t c0 = std::max(left, 0), c1 = std::min(right, geometry_.width - 1);
    if (top >= 0) {
        for (std::int32_t c = c0; c <= c1; ++c)
            visitCell(c, top, query, best);
    }
    if (bottom < geometry_.height) {
        for (std::int32_t c = c0; c <= c1; ++c)
            visitCell(c, bottom, query, best);
    }
    const std::int32_t r0 = std::max(top + 1, 0), r1 = std::min(bottom - 1, geometry_.height - 1);
    if (left >= 0) {
        for (std::int32_t r = r0; r <= r1; ++r)
            visitCell(left, r, query, best);
    }
    if (right < geometry_.width) {
        for (std::int32_t r = r0; r <= r1; ++r)
            visitCell(right, r, query, best);
    }
}

// Skips the cell when even the nearest point of its bounds (widened by the spill), which needs
// no read of memory, lies clearly beyond the best so far; else scans it.
void AgentGrid::visitCell(std::int32_t column, std::int32_t row, const Query& query,
                          Nearest& best) const {
    if (best.slot != none) {
        const double within = best.distance * (1.0 + 1e-5) + 1e-3 + spill_;
        if (squaredDistanceToCell(column, row, query.from.x, query.from.y) > within * within)
            return;
    }
    scanCell(cellAt(column, row), query, best);
}

// Skips the cell when the nearest point of its box lies clearly beyond the best so far; else
// considers each member.
void AgentGrid::scanCell(std::uint32_t cell, const Query& query, Nearest& best) const {
    const Cell& c = cells_[cell];
    ++cellsVisited_;
    const float fx = query.from.x;
    const float fy = query.from.y;
    if (best.slot != none) {
        const float dx = std::max(std::max(c.box.x0 - fx, fx - c.box.x1), 0.0f);
        const float dy = std::max(std::max(c.box.y0 - fy, fy - c.box.y1), 0.0f);
        const float reach = best.distance * (1.0f + 1e-5f) + 1e-3f;
        if (dx * dx + dy * dy > reach * reach)
            return;
    }
    const Stored* m = &members_[c.start];
    for (const Stored* end = m + c.fill; m != end; ++m)
        consider(*m, query, best);
    for (std::uint32_t i = c.overflow; i != none; i = overflowNext_[i - roomEnd_])
        consider(members_[i], query, best);
}

// The walk's distance, (member - from).length(), and its rule: replace only when strictly
// nearer; among equals, the lowest rank, then the lowest slot.
inline void AgentGrid::consider(const Stored& m, const Query& query, Nearest& best) {
    const std::uint8_t rank = query.ranks[m.tag()];
    if (rank == excluded)
        return;
    const float d = (Vector3(m.x, m.y, 0.0f) - query.from).length();
    if (best.slot == none || d < best.distance ||
        (d == best.distance &&
         (rank < best.rank || (rank == best.rank && m.slot() < best.slot)))) {
        best.slot = m.slot();
        best.distance = d;
        best.rank = rank;
    }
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
