#pragma once
// The world's surface pictures: square, seamless tiles the race lays over its ground and road
// (grass, sand, marsh, paving, rock, asphalt). Each is a detail picture about mid grey, so the
// renderer multiplies the level's own ground colour by twice its value: the theme keeps its tone,
// the tile gives it blades, ripples, slabs or grain. Drawn from a noise that wraps at the tile's
// edge, so the same calls give the same bytes and no seam shows where two tiles meet.

#include <string>
#include <vector>

#include "art_generator/canvas.h"

namespace art {

// One surface picture: its file name and how it is drawn into a square canvas.
struct SurfacePicture {
  std::string name;         // surface_<kind>
  void (*draw)(Canvas&);    // fills the whole canvas
};

// Every surface picture, in the order the generator writes them.
const std::vector<SurfacePicture>& surface_pictures();

// The side of every surface picture, pixels.
inline constexpr int kSurfaceSize = 256;

}  // namespace art
