#pragma once
// Models: glTF 2.0 files (the game's are in data/models/, written by the model generator or made
// in a modelling tool), read with tinygltf into plain data that the scene builders (the parts'
// names and places) and the renderer (their triangles and materials) share. A file is read once
// and kept for the rest of the run.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

// What a surface is made of.
struct ModelMaterial {
  std::string name;    // "paint" takes the object's colour; "lamp..." glows at night
  Color colour;        // base colour
  Vec3 emissive;       // light of its own
  bool paint = false;  // drawn in the object's colour (a car's paint)
  bool lamp = false;   // glows as brightly as the sky's lamps are lit
};

// Triangles of one material, with a normal per corner.
struct ModelPrimitive {
  std::vector<Vec3> positions;    // in the part's space
  std::vector<Vec3> normals;      // one per position
  std::vector<uint32_t> indices;  // three per triangle
  int material = -1;              // into ModelData::materials; -1 is a plain grey
};

// A node of the model: a named part with its place under its parent.
struct ModelNode {
  std::string name;  // found by this name (a car's "body", its wheels)
  Vec3 translation;  // from the parent
  Quat rotation;     // from the parent
  Vec3 scale{1, 1, 1};
  int mesh = -1;              // into ModelData::meshes, -1 for none
  std::vector<int> children;  // into ModelData::nodes
};

struct ModelData {
  std::vector<ModelNode> nodes;
  std::vector<int> roots;                           // the scene's top nodes, in order
  std::vector<std::vector<ModelPrimitive>> meshes;  // each mesh's primitives
  std::vector<ModelMaterial> materials;
};

// The result of reading a model: its data, or what is wrong with the file.
struct ModelLoad {
  std::shared_ptr<const ModelData> model;  // set when the file was read
  std::string error;                       // set when it was not
};

// The most a model file, or a buffer or picture it names, may hold: the shipped models are at
// most 52 KB, one from a modelling tool with its textures a few megabytes.
inline constexpr std::size_t kModelFileLimit = 64u << 20;

// Reads a glTF file (text .gltf with embedded or neighbouring buffers, or binary .glb). Only
// regular files of at most kModelFileLimit are read, the model's own and those it names.
ModelLoad read_model_file(const std::filesystem::path& file);
// The model in `file`, read on first use and then kept; safe to call from any thread.
const ModelLoad& shared_model(const std::filesystem::path& file);

}  // namespace engine
