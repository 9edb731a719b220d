#pragma once
// Low-poly shapes for the generated models: each face has its own vertices and normal, so every
// face reads as one shade, the look of the whole game. A model is a tree of named parts; a part
// holds one mesh per material.

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace model_gen {

using engine::Vec3;

// Triangles of one material.
struct Mesh {
  std::vector<Vec3> positions;    // three or more per face
  std::vector<Vec3> normals;      // one per position, out of its face
  std::vector<uint32_t> indices;  // three per triangle

  // A flat polygon, its corners in order round its edge (convex), facing away from `inside`.
  void face(const std::vector<Vec3>& corners, Vec3 inside);
  // A box between two corners.
  void box(Vec3 low, Vec3 high);
  // A box whose top is another rectangle: bottom and top as x half-width and z from..to, so its
  // sides slope (windscreens, roofs, wedges). `shift` moves the top sideways.
  void frustum(float y0, float y1, float bottom_half, float bottom_z0, float bottom_z1, float top_half, float top_z0,
               float top_z1);
  // A round post along y from `base`: radius r0 at the bottom, r1 at the top (0 makes a cone),
  // its depth along z `depth` times its width (props are scaled by their boxes: a tyre in a row
  // of ten along a wall is a tenth as deep as the wall is thick).
  void post(Vec3 base, float height, float r0, float r1, int segments, float depth = 1.0f);
  // A cone along -z from a ring of `radius` about `base` to its tip `length` behind (a flame).
  void plume(Vec3 base, float radius, float length, int segments);
  // A wheel-like cylinder along x about `centre`. A `smooth` one's tread is shaded round (its
  // normals point out from the axle), so a tyre reads as round rather than as a prism.
  void drum(Vec3 centre, float radius, float width, int segments, bool smooth = false);
  // A lumpy ball (tree crowns, rocks, bushes): a low sphere of radii `radii` about `centre`,
  // each corner pushed in or out by up to `lumps` of its radius, the same for the same `seed`.
  void ball(Vec3 centre, Vec3 radii, float lumps, unsigned seed, int rings = 5, int segments = 8);
};

// What a surface is made of. The game draws a material named "paint" in the car's paint colour,
// and makes materials whose names start with "lamp" glow in the evening and at night.
struct Material {
  std::string name;                      // unique within a model
  float r = 1, g = 1, b = 1;             // base colour
  float er = 0, eg = 0, eb = 0;          // light of its own
  float metallic = 0, roughness = 0.8f;  // for a modelling tool; the game uses its own shading
};

// A named part: a node of the model with its meshes by material and the parts under it.
struct Part {
  std::string name;                      // found by this name in the game
  Vec3 translation{};                    // from its parent
  std::map<std::string, Mesh> meshes{};  // by material name
  std::vector<Part> children{};          // parts under it

  Mesh& with(const std::string& material) { return meshes[material]; }
};

struct Model {
  std::string name;                 // file name without .gltf
  std::vector<Material> materials;  // every material its parts use
  std::vector<Part> parts{};        // the top parts, in order
};

// The model as a glTF 2.0 file (JSON with its one buffer embedded), byte for byte the same
// for the same model. glTF is right-handed with models facing +z, so the game's x (its right)
// is written as the file's -x, as a modelling tool expects.
std::string to_gltf(const Model& model);

}  // namespace model_gen
