#pragma once
// The game's models, made from the car catalogue and the scenery's kinds: eight cars (a body
// part painted in the car's colour, with windows and lights, and four wheels) and one model for
// each kind of prop, obstacle and parked car the levels place.

#include <string>
#include <vector>

#include "model_generator/shapes.h"
#include "scenes/car_catalogue.h"

namespace model_gen {

// The car for `car_spec`: parts "body" (first), "wheel_front_left", "wheel_front_right",
// "wheel_rear_left", "wheel_rear_right" (each steering about its axle's centre, with the tyre that
// rolls as its one child, "<wheel>_tyre", round, with a spoked rim) and "tail_lights" (last, the
// lights the game brightens while the car brakes), in metres, the origin on the ground under its
// middle, facing +z. Its file name is car_<body kind>.
Model car_model(const vortelo::CarEntry& car_spec);

// The prop, obstacle and parked car models, each one part of unit size standing on the ground
// (x and z in -0.5..0.5, y in 0..1), scaled by the level to the size it gives; named
// prop_<kind>. Among them the themes' landmarks the race stands beside the road (canyon walls,
// mesas, dunes, hills, pools of water, fields, woods, skylines, arena stands, floodlights and
// street lights).
std::vector<Model> prop_models();

// The race's effect models, in metres: the nitro's flame plume blowing back along -z from the
// exhaust at its origin (fx_nitro_flame), and the arrow that points down at the player's car at
// the start, its tip at its origin (fx_arrow).
std::vector<Model> effect_models();

// The garage's showroom, in metres about the turntable's centre on the floor: the studio
// (set_showroom: its round backdrop, ceiling, the turntable's glowing ring, the lighting rig and
// its six spot lamps "spot_1".."spot_6", each lens at its part's origin) and the truck's loading
// base (set_truck_base), flush with the floor.
std::vector<Model> showroom_models();

// Every model the game uses: the catalogue's eight cars, the props, the effects and the showroom.
std::vector<Model> all_models(const vortelo::CarCatalogue& catalogue);

}  // namespace model_gen
