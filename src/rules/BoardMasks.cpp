/*
 * Derives point sets, jump lists and step distances from a neighbour table, so that move questions
 * can be answered without walking the table. Build makes three passes over the points: steps and
 * jumps first, then the sets that depend on them, then a breadth-first search from each point.
 * MasksOf builds the result once per table and hands out references to masks that it keeps.
 */
#include "rules/BoardMasks.h"

#include <deque>
#include <mutex>

namespace rules {
namespace {

BoardMasks Build(const NeighbourTable& table) {
    BoardMasks masks;
    masks.pointCount = table.pointCount;
    for (int p = 0; p < table.pointCount; ++p) {
        masks.all.Add(p);
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int over = table.Neighbour(p, d);
            if (over == NO_POINT) continue;
            masks.step[p].Add(over);
            int landing = table.Neighbour(over, d);
            if (landing == NO_POINT) continue;
            // Should two directions give the same over and landing, the jump is listed once.
            bool known = false;
            for (int k = 0; k < masks.jumpCount[p]; ++k)
                known = known || (masks.jumps[p][k].over == over && masks.jumps[p][k].landing == landing);
            if (known) continue;
            masks.jumps[p][masks.jumpCount[p]++] =
                Jump{static_cast<int8_t>(over), static_cast<int8_t>(landing)};
            // The same jump seen from the point jumped over: where it starts and where it lands.
            Threat threat{static_cast<int8_t>(p), static_cast<int8_t>(landing)};
            if (masks.threatCount[over] < 2 * DIRECTION_COUNT)
                masks.threats[over][masks.threatCount[over]++] = threat;
        }
    }
    // A second pass, because the symmetry test reads the step sets of other points, which are
    // complete only now.
    for (int p = 0; p < table.pointCount; ++p) {
        for (int k = 0; k < masks.jumpCount[p]; ++k) {
            const Jump& jump = masks.jumps[p][k];
            masks.landings[p].Add(jump.landing);
            // Landings are split over two 64-bit words: landing 70 is bit 6 of viaHi.
            if (jump.landing < 64)
                masks.viaLo[p][jump.over] |= uint64_t{1} << jump.landing;
            else
                masks.viaHi[p][jump.over] |= uint64_t{1} << (jump.landing - 64);
        }
        if ((masks.landings[p] & masks.step[p]).Any()) masks.landingMayBeStep = true;
        for (PointSet next = masks.step[p]; next.Any();)
            if (!masks.step[next.PopLowest()].Has(p)) masks.symmetric = false;
        // influence[p] collects p itself and the points that can step or jump to p.
        masks.influence[p].Add(p);
        for (PointSet reached = masks.step[p] | masks.landings[p]; reached.Any();)
            masks.influence[reached.PopLowest()].Add(p);
    }
    for (int from = 0; from < table.pointCount; ++from) {
        uint8_t* row = masks.distance[from];
        for (int p = 0; p < MAX_POINTS; ++p) row[p] = UNREACHABLE;
        // A point is queued only when first reached, so MAX_POINTS places are enough.
        int queue[MAX_POINTS];
        int head = 0, tail = 0;
        row[from] = 0;
        queue[tail++] = from;
        while (head < tail) {
            int p = queue[head++];
            for (PointSet next = masks.step[p]; next.Any();) {
                int q = next.PopLowest();
                if (row[q] != UNREACHABLE) continue;
                row[q] = static_cast<uint8_t>(row[p] + 1);
                queue[tail++] = q;
            }
        }
    }
    return masks;
}

}  // namespace

const BoardMasks& MasksOf(const NeighbourTable& table) {
    static const BoardMasks MASKS_37 = Build(PossibleMoves());
    static const BoardMasks MASKS_49 = Build(PossibleMoves2());
    static const BoardMasks MASKS_73 = Build(PossibleMoves3());
    static const BoardMasks MASKS_25 = Build(PossibleMoves4());
    static const BoardMasks MASKS_33 = Build(PossibleMoves5());
    // The built-in tables are told apart by address, so a copy of one goes through the list below.
    if (&table == &PossibleMoves()) return MASKS_37;
    if (&table == &PossibleMoves2()) return MASKS_49;
    if (&table == &PossibleMoves3()) return MASKS_73;
    if (&table == &PossibleMoves4()) return MASKS_25;
    if (&table == &PossibleMoves5()) return MASKS_33;
    // A table of someone's own making (tests build them): derived once per distinct table and kept.
    static std::mutex mutex;
    // A deque, because emplace_back must not move entries whose references were already returned.
    static std::deque<std::pair<NeighbourTable, BoardMasks>> others;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [known, masks] : others)
        if (known.rows == table.rows && known.pointCount == table.pointCount) return masks;
    others.emplace_back(table, Build(table));
    return others.back().second;
}

}  // namespace rules
