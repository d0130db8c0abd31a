#pragma once
// The working space of one generation step, kept with its world so that the
// step allocates nothing and keeps nothing of its own.
#include "simulation/padded_field.hpp"

namespace morv::simulation {

struct StepScratch {
    Plane cells;          // the current generation, the margin folded in
    Plane plainTally;     // per cell: 1 for a '1', 16 for a '2'
    Plane militaryTally;  // per cell: 1 for a '3', 16 for a '4'
    Plane plainColumn;    // the tallies of three cells, one above the other
    Plane militaryColumn;
    Plane next;             // the generation being computed
    Plane rebels;           // what an over-crowded unit turns into when nothing supports it
    Plane mobilisedColumn;  // cells a site reaches along its column; the margin stays 0
};

}  // namespace morv::simulation
