/*
 * Turns a glTF file into plain ModelData in the game's left-handed frame. Materials are converted
 * first, then meshes, then nodes and the scene's roots, because meshes check their material
 * numbers, and nodes their mesh numbers, against what has already been stored. The two accessor
 * readers copy numbers out of the raw buffers after bounds checks, and a file that fails a
 * required check comes back as a null model with an error text. The shared lookup puts a locked,
 * run-long cache in front of the reading.
 */
#include "engine/model_file.h"

#include <tiny_gltf.h>

#include "engine/data_file.h"

#include <cstring>
#include <string>
#include <vector>
#include <map>
#include <mutex>

namespace engine {

namespace {

// Reads `count` items of `components` floats (or unsigned indices) from an accessor.
bool read_floats(const tinygltf::Model& model, int index, int components, std::vector<float>& out) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  // Nothing is converted here: normals stored as normalized shorts, or a VEC2 where three
  // components are asked for, count as unreadable.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components)
    return false;
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) return false;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
  // A zero byteStride means tightly packed items, so three floats step by 12 bytes; positions
  // interleaved with normals would step by 24.
  const size_t stride = view.byteStride != 0 ? view.byteStride : sizeof(float) * static_cast<size_t>(components);
  const size_t start = view.byteOffset + a.byteOffset;
  // The last item needs only its own bytes, not a whole stride: 10 items of three floats at stride
  // 24 need 24 * 9 + 12 = 228 bytes after start. Testing count first keeps count - 1 from wrapping
  // round on an empty accessor.
  if (a.count > 0 &&
      start + stride * (a.count - 1) + sizeof(float) * static_cast<size_t>(components) > buffer.data.size())
    return false;
  out.resize(a.count * static_cast<size_t>(components));
  for (size_t i = 0; i < a.count; ++i)
    std::memcpy(&out[i * static_cast<size_t>(components)], &buffer.data[start + i * stride],
                sizeof(float) * static_cast<size_t>(components));
  return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits, with the same stride and bounds rules as read_floats.
// On an unsupported component type `out` is already resized, so its contents mean nothing after a
// false return.
bool read_indices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) return false;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
  const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)));
  const size_t stride = view.byteStride != 0 ? view.byteStride : size;
  const size_t start = view.byteOffset + a.byteOffset;
  if (a.count > 0 && start + stride * (a.count - 1) + size > buffer.data.size()) return false;
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = &buffer.data[start + i * stride];
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        // Copied bytewise because an offset into the buffer need not be aligned for a uint16_t.
        std::memcpy(&v, p, 2);
        out[i] = v;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

// glTF is right-handed and the game left-handed, both with y up and models facing +z: the
// file's x is the game's -x, so every place, normal and turn is mirrored across x on reading.
ModelLoad read_model_file(const std::filesystem::path& file) {
  tinygltf::TinyGLTF reader;
  // Every file the model reads (itself, its buffers, its pictures) goes through the data-file
  // reader: a folder or a FIFO is refused at once, and nothing past the cap is read.
  reader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath,
                         [](std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
                           std::string bytes;
                           std::string error = read_data_file(path, kModelFileLimit, "a model file", bytes);
                           if (!error.empty()) {
                             if (err != nullptr) *err += error;
                             return false;
                           }
                           out->assign(bytes.begin(), bytes.end());
                           return true;
                         },
                         &tinygltf::WriteWholeFile, nullptr});
  tinygltf::Model source;
  std::string error, warning;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? reader.LoadBinaryFromFile(&source, &error, &warning, file.string())
                         : reader.LoadASCIIFromFile(&source, &error, &warning, file.string());
  if (!ok) return {nullptr, file.string() + ": " + (error.empty() ? "not a glTF model" : error)};
  auto model = std::make_shared<ModelData>();
  const std::string where = file.string() + ": ";
  for (const tinygltf::Material& m : source.materials) {
    ModelMaterial material;
    material.name = m.name;
    const auto& c = m.pbrMetallicRoughness.baseColorFactor;
    if (c.size() >= 3)
      material.colour = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                         c.size() >= 4 ? static_cast<float>(c[3]) : 1.0f};
    if (m.emissiveFactor.size() >= 3)
      material.emissive = {static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                           static_cast<float>(m.emissiveFactor[2])};
    material.paint = m.name == "paint";
    // rfind from position 0 tests for a prefix: "lamp_left" matches, "headlamp" does not.
    material.lamp = m.name.rfind("lamp", 0) == 0;
    // Stored in file order with none skipped, so a primitive's material number needs no
    // translation.
    model->materials.push_back(material);
  }
  for (const tinygltf::Mesh& mesh : source.meshes) {
    std::vector<ModelPrimitive> primitives;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines have no surface to draw
      ModelPrimitive primitive;
      std::vector<float> positions, normals;
      const auto position = p.attributes.find("POSITION");
      if (position == p.attributes.end() || !read_floats(source, position->second, 3, positions))
        return {nullptr, where + "a mesh part of \"" + mesh.name + "\" has no readable positions"};
      for (size_t i = 0; i + 2 < positions.size(); i += 3)
        primitive.positions.push_back({-positions[i], positions[i + 1], positions[i + 2]});
      const auto normal = p.attributes.find("NORMAL");
      // Unusable normals are not an error: the list stays empty, and the size test further down
      // then builds normals from the triangles.
      if (normal != p.attributes.end() && read_floats(source, normal->second, 3, normals) &&
          normals.size() == positions.size()) {
        for (size_t i = 0; i + 2 < normals.size(); i += 3)
          primitive.normals.push_back({-normals[i], normals[i + 1], normals[i + 2]});
      }
      if (p.indices >= 0) {
        if (!read_indices(source, p.indices, primitive.indices))
          return {nullptr, where + "a mesh part of \"" + mesh.name + "\" has unreadable indices"};
      } else {
        // Without indices, each three positions in a row form a triangle, so the list is simply 0,
        // 1, 2 and so on.
        for (uint32_t i = 0; i < primitive.positions.size(); ++i) primitive.indices.push_back(i);
      }
      // This must come before the normals are built, since that step looks up positions through
      // these indices unchecked.
      for (uint32_t i : primitive.indices) {
        if (i >= primitive.positions.size())
          return {nullptr, where + "a triangle of \"" + mesh.name + "\" has no corner"};
      }
      // Without normals each triangle faces away from its winding, the glTF default.
      if (primitive.normals.size() != primitive.positions.size()) {
        // Up is the filler for positions that no triangle uses; a corner shared by several
        // triangles keeps the normal of the last one.
        primitive.normals.assign(primitive.positions.size(), Vec3::up());
        for (size_t t = 0; t + 2 < primitive.indices.size(); t += 3) {
          const Vec3 a = primitive.positions[primitive.indices[t]], b = primitive.positions[primitive.indices[t + 1]],
                     c = primitive.positions[primitive.indices[t + 2]];
          // The file's triangle (0,0,0), (1,0,0), (0,1,0) faces +z. Mirrored, b is (-1,0,0), and
          // cross(c - a, b - a) gives (0,0,1), still +z; the usual operand order would give -z.
          const Vec3 n = cross(c - a, b - a).normalized();  // mirrored: the winding turns
          for (size_t k = 0; k < 3; ++k) primitive.normals[primitive.indices[t + k]] = n;
        }
      }
      primitive.material =
          p.material >= 0 && static_cast<size_t>(p.material) < model->materials.size() ? p.material : -1;
      primitives.push_back(std::move(primitive));
    }
    // Pushed even when every primitive was skipped, so that the nodes' mesh numbers still match.
    model->meshes.push_back(std::move(primitives));
  }
  for (const tinygltf::Node& n : source.nodes) {
    ModelNode node;
    node.name = n.name;
    if (n.translation.size() == 3)
      node.translation = {-static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                          static_cast<float>(n.translation[2])};
    // Mirroring across x keeps x and w and negates y and z: a turn about y that takes +z to the
    // file's +x must take it to the game's -x. Scale below has no direction along its axes, so it
    // stays as it is.
    if (n.rotation.size() == 4)
      node.rotation = {static_cast<float>(n.rotation[0]), -static_cast<float>(n.rotation[1]),
                       -static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
    if (n.scale.size() == 3)
      node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    node.mesh = n.mesh >= 0 && static_cast<size_t>(n.mesh) < model->meshes.size() ? n.mesh : -1;
    for (int child : n.children) {
      // Compared with source.nodes because a child may come later in the file than its parent,
      // when model->nodes does not hold it yet.
      if (child < 0 || static_cast<size_t>(child) >= source.nodes.size())
        return {nullptr, where + "node \"" + n.name + "\" names a child that is not there"};
      node.children.push_back(child);
    }
    model->nodes.push_back(std::move(node));
  }
  // A negative defaultScene means the file names none; the first scene is used then.
  const int scene = source.defaultScene >= 0 ? source.defaultScene : 0;
  if (static_cast<size_t>(scene) < source.scenes.size()) {
    for (int root : source.scenes[static_cast<size_t>(scene)].nodes) {
      // A root out of range is dropped, unlike a bad child, which fails the whole file; only a
      // scene left with no roots is an error.
      if (root >= 0 && static_cast<size_t>(root) < model->nodes.size()) model->roots.push_back(root);
    }
  }
  if (model->roots.empty()) return {nullptr, where + "the model has no scene with parts"};
  return {model, ""};
}

// The lock is held during the read, so threads asking for the same path at once cause one read,
// and others wait meanwhile. Failures are kept too, so a bad file is not tried again. The returned
// reference stays valid because std::map does not move its entries and none is erased.
const ModelLoad& shared_model(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, ModelLoad> cache;
  std::lock_guard lock(mutex);
  auto found = cache.find(path);
  if (found == cache.end()) found = cache.emplace(path, read_model_file(path)).first;
  return found->second;
}

}  // namespace engine
