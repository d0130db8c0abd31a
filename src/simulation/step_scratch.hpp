#pragma once
// The working space of one generation step, kept with its world so that the
// step allocates nothing and keeps nothing of its own.
#include "simulation/padded_field.hpp"

namespace morv::simulation {

struct StepScratch {
    Plane cells;  // the current generation, the margin folded in
    // Three cells one above the other: the number of '1' and of '2' in the two
    // nibbles of plainColumn, of '3' and '4' in those of militaryColumn.
    Plane plainColumn;
    Plane militaryColumn;
    Plane next;    // the generation being computed
    Plane rebels;  // what an over-crowded unit turns into when nothing supports it
    // Military units that can hold a rebel: bit 1 a '3', bit 2 a '4'; then the
    // same gathered over seven cells along the column.
    Plane support;
    Plane supportColumn;
    Plane mobilisedColumn;  // cells a site reaches along its column; the margin stays 0
};

}  // namespace morv::simulation
