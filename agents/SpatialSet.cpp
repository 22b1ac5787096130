/*
 * Keeps the members of one category in the cells of a grid. where_ maps each slot to its cell and
 * index, so that remove and move work by swapping with the cell's last member. reset lays out the
 * grid over the members' box and must come before any insert, remove or move; later inserts and
 * moves only widen that box. nearest walks rings of cells outward from the query's cell, skips
 * cells clearly too far, and stops once everything beyond the ring is clearly farther than the
 * best. With moments on, a MomentPyramid mirrors each change, with coordinates taken relative to
 * the grid origin.
 */
#include "SpatialSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Distance from a point to a box, infinite when the box is empty.
double distanceToBox(double x, double y, double x0, double y0, double x1, double y1) {
    if (x0 > x1 || y0 > y1)
        return infinity;
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void SpatialSet::reset(const std::vector<Member>& members, bool withMoments) {
    // An inverted box lets the first widenBox set all four bounds. With no members it would stay
    // inverted, so it becomes a single point at the origin.
    minX_ = minY_ = infinity;
    maxX_ = maxY_ = -infinity;
    for (const Member& m : members)
        widenBox(m);
    if (members.empty())
        minX_ = minY_ = maxX_ = maxY_ = 0.0;
    // About four members per cell: fewer cells to step through in a nearest search, which pays
    // for the few more distances (measured on uniform states of 10,000 and 100,000 agents).
    const auto cells = static_cast<std::uint32_t>(std::max<std::size_t>(members.size() / 4, 1));
    geometry_ = GridGeometry::covering(minX_, minY_, maxX_, maxY_, cells);

    cells_.resize(geometry_.cellCount());
    for (auto& cell : cells_)
        cell.clear();
    // Marks every known slot absent but keeps where_'s length, so contains() is false for each of
    // them until it is inserted again.
    std::fill(where_.begin(), where_.end(), Place());
    size_ = 0;
    // outgrown() compares against this: a set laid out for 100 is outgrown above 264 members or
    // below 18.
    laidOutFor_ = static_cast<std::uint32_t>(members.size());
    withMoments_ = withMoments;
    if (withMoments_)
        moments_.reset(geometry_.width, geometry_.height);
    for (const Member& m : members)
        insert(m);
}

void SpatialSet::insert(const Member& member) {
    // where_ is indexed by slot and grows to cover the highest slot seen; the slots in between
    // stay absent.
    if (member.slot >= where_.size())
        where_.resize(member.slot + 1);
    const std::uint32_t cell = geometry_.cell(geometry_.column(member.x), geometry_.row(member.y));
    // The member goes to the cell's end, so its index is the cell's size before the push.
    where_[member.slot] = {cell, static_cast<std::uint32_t>(cells_[cell].size())};
    cells_[cell].push_back(member);
    ++size_;
    // Keeps the box around members placed after the layout, which distanceOutsideSquare relies on.
    widenBox(member);
    if (withMoments_)
        addMoments(member, cell);
}

void SpatialSet::remove(std::uint32_t slot) {
    Place& place = where_[slot];
    std::vector<Member>& cell = cells_[place.cell];
    if (withMoments_)
        subtractMoments(cell[place.index], place.cell);
    // Fills the hole with the cell's last member and points that member's Place at its new index.
    // When the removed member was itself the last, both lines write to the removed slot's own
    // Place, so that Place is cleared only afterwards.
    cell[place.index] = cell.back();
    where_[cell[place.index].slot].index = place.index;
    cell.pop_back();
    place = Place();
    --size_;
}

void SpatialSet::move(const Member& member) {
    // The slot must already be in the set.
    Place& place = where_[member.slot];
    const std::uint32_t from = place.cell;
    const std::uint32_t to = geometry_.cell(geometry_.column(member.x), geometry_.row(member.y));
    if (withMoments_) {
        // The old position is read from the stored member before it is overwritten below, so the
        // moments lose what they gained at insert.
        const Member& old = cells_[from][place.index];
        const auto width = static_cast<std::uint32_t>(geometry_.width);
        moments_.move(static_cast<std::int32_t>(from % width),
                      static_cast<std::int32_t>(from / width), old.x - geometry_.originX,
                      old.y - geometry_.originY, static_cast<std::int32_t>(to % width),
                      static_cast<std::int32_t>(to / width), member.x - geometry_.originX,
                      member.y - geometry_.originY);
    }
    // Within one cell the member is overwritten in place. Otherwise it leaves by the same swap as
    // remove and is appended to its new cell.
    if (to == from) {
        cells_[to][place.index] = member;
    } else {
        std::vector<Member>& cell = cells_[from];
        cell[place.index] = cell.back();
        where_[cell[place.index].slot].index = place.index;
        cell.pop_back();
        place = {to, static_cast<std::uint32_t>(cells_[to].size())};
        cells_[to].push_back(member);
    }
    widenBox(member);
}

void SpatialSet::widenBox(const Member& member) {
    minX_ = std::min<double>(minX_, member.x);
    minY_ = std::min<double>(minY_, member.y);
    maxX_ = std::max<double>(maxX_, member.x);
    maxY_ = std::max<double>(maxY_, member.y);
}

void SpatialSet::addMoments(const Member& member, std::uint32_t cell) {
    const auto width = static_cast<std::uint32_t>(geometry_.width);
    moments_.add(static_cast<std::int32_t>(cell % width), static_cast<std::int32_t>(cell / width),
                 member.x - geometry_.originX, member.y - geometry_.originY);
}

void SpatialSet::subtractMoments(const Member& member, std::uint32_t cell) {
    const auto width = static_cast<std::uint32_t>(geometry_.width);
    moments_.subtract(static_cast<std::int32_t>(cell % width),
                      static_cast<std::int32_t>(cell / width), member.x - geometry_.originX,
                      member.y - geometry_.originY);
}

// Rings of cells around the cell of `from`, until no unvisited cell can hold a member at a
// single-precision distance equal to or below the best one found.
SpatialSet::Nearest SpatialSet::nearest(const Vector3& from, const Nearest& rival) const {
    // Starting from the rival lets its distance prune cells at once. A rival nearer than every
    // member comes back unchanged.
    Nearest best = rival;
    if (size_ == 0)
        return best;
    const std::int32_t column = geometry_.column(from.x);
    const std::int32_t row = geometry_.row(from.y);
    // Ring r is the border of the square of 2r+1 cells a side around the query's cell, clipped to
    // the grid. Ring 0 is that cell alone; later rings visit their top and bottom rows, then their
    // side columns without the corners.
    for (std::int32_t r = 0;; ++r) {
        const std::int32_t left = column - r, right = column + r;
        const std::int32_t top = row - r, bottom = row + r;
        const std::int32_t c0 = std::max(left, 0), c1 = std::min(right, geometry_.width - 1);
        if (top >= 0) {
            for (std::int32_t c = c0; c <= c1; ++c)
                visitCell(c, top, from, best);
        }
        if (r > 0 && bottom < geometry_.height) {
            for (std::int32_t c = c0; c <= c1; ++c)
                visitCell(c, bottom, from, best);
        }
        const std::int32_t r0 = std::max(top + 1, 0),
                           r1 = std::min(bottom - 1, geometry_.height - 1);
        if (r > 0 && left >= 0) {
            for (std::int32_t rr = r0; rr <= r1; ++rr)
                visitCell(left, rr, from, best);
        }
        if (r > 0 && right < geometry_.width) {
            for (std::int32_t rr = r0; rr <= r1; ++rr)
                visitCell(right, rr, from, best);
        }
        const double outside = distanceOutsideSquare(column, row, r, from.x, from.y);
        // Infinite once the square spans every column and row of the grid, so no cell is left
        // unvisited.
        if (outside == infinity)
            break;
        // Single-precision distances carry relative errors near 1e-7: keep a wide margin, so
        // that no unvisited member can come out equal to the best.
        if (best.slot != none && best.distance < outside * (1.0 - 1e-5) - 1e-3)
            break;
    }
    return best;
}

// Skips the cell when even its nearest point lies clearly beyond the best distance so far.
void SpatialSet::visitCell(std::int32_t column, std::int32_t row, const Vector3& from,
                           Nearest& best) const {
    const std::vector<Member>& members = cells_[geometry_.cell(column, row)];
    if (members.empty())
        return;
    if (best.slot != none) {
        // Border cells are taken as open on their outer side, so a member beyond the grid's
        // outermost edge lines is never skipped because of those edges.
        const double x0 = column == 0 ? -infinity : geometry_.columnEdge(column);
        const double x1 =
            column == geometry_.width - 1 ? infinity : geometry_.columnEdge(column + 1);
        const double y0 = row == 0 ? -infinity : geometry_.rowEdge(row);
        const double y1 = row == geometry_.height - 1 ? infinity : geometry_.rowEdge(row + 1);
        const double dx = std::max({x0 - from.x, 0.0, from.x - x1});
        const double dy = std::max({y0 - from.y, 0.0, from.y - y1});
        // Uses the same margin as the stopping rule in nearest. Comparing squares avoids a square
        // root.
        const double reach = best.distance * (1.0 + 1e-5) + 1e-3;
        if (dx * dx + dy * dy > reach * reach)
            return;
    }
    for (const Member& m : members) {
        const float d = (Vector3(m.x, m.y, 0.0f) - from).length();
        // On equal distances the lower slot wins, matching the first of equals in world order.
        if (best.slot == none || d < best.distance || (d == best.distance && m.slot < best.slot)) {
            best.slot = m.slot;
            best.distance = d;
        }
    }
}

// The least distance from (x, y) to a member in a cell outside the square of cells within
// `radius` of (column, row); infinite when there is none.
double SpatialSet::distanceOutsideSquare(std::int32_t column, std::int32_t row, std::int32_t radius,
                                         double x, double y) const {
    double d = infinity;
    // Each test adds the part of the member box beyond one side of the square: past column +
    // radius, before column - radius, past row + radius and before row - radius. A side already at
    // the grid's border adds nothing: with width 4, column 2 and radius 1 there is no part to the
    // right.
    if (column + radius + 1 < geometry_.width) {
        d = std::min(
            d, distanceToBox(x, y, geometry_.columnEdge(column + radius + 1), minY_, maxX_, maxY_));
    }
    if (column - radius - 1 >= 0) {
        d = std::min(
            d, distanceToBox(x, y, minX_, minY_, geometry_.columnEdge(column - radius), maxY_));
    }
    if (row + radius + 1 < geometry_.height) {
        d = std::min(d,
                     distanceToBox(x, y, minX_, geometry_.rowEdge(row + radius + 1), maxX_, maxY_));
    }
    if (row - radius - 1 >= 0) {
        d = std::min(d, distanceToBox(x, y, minX_, minY_, maxX_, geometry_.rowEdge(row - radius)));
    }
    return d;
}
