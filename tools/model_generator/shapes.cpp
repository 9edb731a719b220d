/*
 * Builds closed solids out of triangles and writes a finished model as glTF text. The flat-sided
 * solids hand their polygons to face(), which works out the outward normal and winding from a
 * point inside the solid, so callers may list corners in either direction; only the smooth side of
 * a drum writes its triangles directly. Each call appends to the same position, normal and index
 * arrays, so solids pile up in one mesh and indices count from the vertices already there. Shapes
 * stay in the game's axes until to_gltf() mirrors x, rounds the numbers and packs the arrays into
 * one embedded buffer.
 */
#include "model_generator/shapes.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

namespace model_gen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A small deterministic hash for the lumps of balls.
float unit_noise(unsigned seed, unsigned a, unsigned b) {
  unsigned h = seed * 374761393u + a * 668265263u + b * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 16 bits are spread over -1..1: 0 gives -1 and 65535 gives 1. The unsigned products
  // above wrap on overflow by definition, so equal inputs give equal lumps on every run.
  return static_cast<float>(h & 0xffffu) / 65535.0f * 2.0f - 1.0f;
}

// Three bytes become four digits, and a short last group is filled up with '='. Four bytes, for
// example, give eight characters ending in "==".
std::string base64(const std::vector<unsigned char>& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned>(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0u) |
                       (i + 2 < bytes.size() ? static_cast<unsigned>(bytes[i + 2]) : 0u);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// Floats rounded to 1/10000, so the files do not change with the last bit of a sine.
float tidy(float v) {
  const float r = std::round(v * 10000.0f) / 10000.0f;
  // Negative zero compares equal to zero, so this turns it into plain 0 and keeps "-0.0" out of
  // the file.
  return r == 0.0f ? 0.0f : r;
}

}  // namespace

// The corners must go round a flat, convex outline, because the polygon is cut into a fan from its
// first corner: five corners give triangles 0-1-2, 0-2-3 and 0-3-4. Vertices are not shared with
// neighbouring faces, which keeps the edges between them sharp.
void Mesh::face(const std::vector<Vec3>& corners, Vec3 inside) {
  if (corners.size() < 3) return;
  Vec3 n = engine::cross(corners[1] - corners[0], corners[2] - corners[0]);
  // If the first three corners lie on a line, later corners are tried for a usable normal. The
  // edge from corner 0 to corner 1 is part of every attempt, so those two must differ or the face
  // is dropped.
  for (size_t i = 3; n.sqr_length() < 1e-12f && i < corners.size(); ++i)
    n = engine::cross(corners[1] - corners[0], corners[i] - corners[0]);
  // Faces without area add nothing, which lets callers pass collapsed ones. The limit is on the
  // squared cross product: two edges of 0.001 at right angles give 1e-6, squared 1e-12, so much
  // smaller faces vanish too.
  if (n.sqr_length() < 1e-12f) return;
  n = n.normalized();
  Vec3 centre;
  for (Vec3 c : corners) centre = centre + c * (1.0f / static_cast<float>(corners.size()));
  // A normal pointing back towards the inside point is reversed, and the winding below is reversed
  // with it; the two must change together.
  const bool flip = engine::dot(n, centre - inside) < 0.0f;
  if (flip) n = n * -1.0f;
  const auto base = static_cast<uint32_t>(positions.size());
  for (Vec3 c : corners) {
    positions.push_back(c);
    normals.push_back(n);
  }
  for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
    if (flip) {
      indices.insert(indices.end(), {base, base + i + 1, base + i});
    } else {
      indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
  }
}

// frustum() is centred on x = 0, so the box is built there and then moved. For x from 1 to 3, h is
// 1 and cx is 2: the corners land at -1..1 and are shifted to 1..3. Starting at `first` leaves
// earlier solids in place, and normals do not change when a shape is moved.
void Mesh::box(Vec3 low, Vec3 high) {
  const float h = (high.x - low.x) * 0.5f;
  const float cx = (high.x + low.x) * 0.5f;
  const size_t first = positions.size();
  frustum(low.y, high.y, h, low.z, high.z, h, low.z, high.z);
  for (size_t i = first; i < positions.size(); ++i) positions[i].x += cx;
}

// The bottom and top rectangles have half widths bh and th in x and their own z ranges. A th of
// zero closes the top into a ridge: the top rectangle has no area, so face() drops it, and two of
// the sides become triangles.
void Mesh::frustum(float y0, float y1, float bh, float bz0, float bz1, float th, float tz0, float tz1) {
  const Vec3 b[4] = {{-bh, y0, bz0}, {bh, y0, bz0}, {bh, y0, bz1}, {-bh, y0, bz1}};
  const Vec3 t[4] = {{-th, y1, tz0}, {th, y1, tz0}, {th, y1, tz1}, {-th, y1, tz1}};
  const Vec3 inside{0, (y0 + y1) * 0.5f, (bz0 + bz1 + tz0 + tz1) * 0.25f};
  face({b[0], b[1], b[2], b[3]}, inside);
  face({t[0], t[1], t[2], t[3]}, inside);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    face({b[i], b[j], t[j], t[i]}, inside);
  }
}

void Mesh::post(Vec3 base, float height, float r0, float r1, int segments, float depth) {
  const Vec3 inside = base + Vec3{0, height * 0.5f, 0};
  auto rim = [&](int i, float r, float y) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vec3{r * std::cos(a), y, r * depth * std::sin(a)};
  };
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < segments; ++i) {
    const Vec3 a0 = rim(i, r0, 0), a1 = rim(i + 1, r0, 0), c0 = rim(i, r1, height), c1 = rim(i + 1, r1, height);
    if (r1 > 1e-4f) {
      face({a0, a1, c1, c0}, inside);
    } else {
      face({a0, a1, base + Vec3{0, height, 0}}, inside);
    }
    bottom.push_back(a0);
    top.push_back(c0);
  }
  face(bottom, inside);
  if (r1 > 1e-4f) face(top, inside);
}

// The axle runs along x and the width is split evenly about the centre. With smooth set, the side
// is shaded as round while its outline keeps the given number of segments; the two end discs stay
// flat either way.
void Mesh::drum(Vec3 centre, float radius, float width, int segments, bool smooth) {
  auto rim = [&](int i, float x) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return centre + Vec3{x, radius * std::cos(a), radius * std::sin(a)};
  };
  auto out_of_axle = [&](int i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3{0, std::cos(a), std::sin(a)};
  };
  const float h = width * 0.5f;
  std::vector<Vec3> left, right;
  for (int i = 0; i < segments; ++i) {
    if (smooth) {
      // face() would give all four corners one normal. Here each corner gets the direction
      // straight out from the axle, so neighbouring quads agree along their shared edge and the
      // shading runs on without a crease.
      const auto base = static_cast<uint32_t>(positions.size());
      for (const auto& [p, n] : {std::pair{rim(i, -h), out_of_axle(i)}, std::pair{rim(i + 1, -h), out_of_axle(i + 1)},
                                 std::pair{rim(i + 1, h), out_of_axle(i + 1)}, std::pair{rim(i, h), out_of_axle(i)}}) {
        positions.push_back(p);
        normals.push_back(n);
      }
      // Wound as face() winds a quad seen from outside.
      const Vec3 flat = engine::cross(rim(i + 1, -h) - rim(i, -h), rim(i + 1, h) - rim(i, -h));
      if (engine::dot(flat, out_of_axle(i)) >= 0.0f) {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      } else {
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    } else {
      face({rim(i, -h), rim(i + 1, -h), rim(i + 1, h), rim(i, h)}, centre);
    }
    left.push_back(rim(i, -h));
    right.push_back(rim(i, h));
  }
  face(left, centre);
  face(right, centre);
}

void Mesh::plume(Vec3 base, float radius, float length, int segments) {
  auto ring = [&](int i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return base + Vec3{radius * std::cos(a), radius * std::sin(a), 0};
  };
  const Vec3 tip = base + Vec3{0, 0, -length};
  // A quarter of the way from the ring to the tip lies on the axis within the cone, so face() can
  // tell outside from inside for both the sides and the cap.
  const Vec3 inside = base + Vec3{0, 0, -length * 0.25f};
  std::vector<Vec3> cap;
  for (int i = 0; i < segments; ++i) {
    face({ring(i), ring(i + 1), tip}, inside);
    cap.push_back(ring(i));
  }
  face(cap, inside);
}

// Each corner is pushed along its line from the centre by a factor of 1 plus or minus lumps at
// most, and the poles by half that: lumps of 0.2 gives 0.8 to 1.2, and 0.9 to 1.1 at the poles.
// Keep lumps below 1 so that no corner passes through the centre, and rings at 2 or more, since a
// single ring has only poles.
void Mesh::ball(Vec3 centre, Vec3 radii, float lumps, unsigned seed, int rings, int segments) {
  // Corners on rings of latitude; the poles are single points.
  auto corner = [&](int ring, int seg) {
    if (ring <= 0) return centre + Vec3{0, -radii.y * (1.0f + lumps * unit_noise(seed, 0, 0) * 0.5f), 0};
    if (ring >= rings) return centre + Vec3{0, radii.y * (1.0f + lumps * unit_noise(seed, 1, 0) * 0.5f), 0};
    const float lat = -kPi * 0.5f + kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float lon = 2.0f * kPi * static_cast<float>(seg % segments) / static_cast<float>(segments);
    // Taking seg modulo segments gives the last column the same noise as the first, so the seam
    // closes. The ring offset keeps these inputs apart from the 0 and 1 used for the poles.
    const float k =
        1.0f + lumps * unit_noise(seed, static_cast<unsigned>(ring + 2), static_cast<unsigned>(seg % segments));
    return centre + Vec3{radii.x * std::cos(lat) * std::cos(lon) * k, radii.y * std::sin(lat) * k,
                         radii.z * std::cos(lat) * std::sin(lon) * k};
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int seg = 0; seg < segments; ++seg) {
      const Vec3 a = corner(ring, seg), b = corner(ring, seg + 1), c = corner(ring + 1, seg + 1),
                 d = corner(ring + 1, seg);
      // Split into triangles: lumpy quads are not flat.
      if (ring == 0) {
        face({a, c, d}, centre);
      } else if (ring == rings - 1) {
        face({a, b, c}, centre);
      } else {
        face({a, b, c}, centre);
        face({a, c, d}, centre);
      }
    }
  }
}

std::string to_gltf(const Model& model) {
  using nlohmann::json;
  std::vector<unsigned char> buffer;
  json accessors = json::array(), views = json::array(), meshes = json::array(), nodes = json::array();
  std::map<std::string, int> material_index;
  json materials = json::array();
  for (const Material& m : model.materials) {
    // Parts refer to materials by name, but glTF wants their position in the list. If a name
    // occurs twice, the later entry is the one used.
    material_index[m.name] = static_cast<int>(materials.size());
    json entry = {{"name", m.name},
                  {"pbrMetallicRoughness",
                   {{"baseColorFactor", {tidy(m.r), tidy(m.g), tidy(m.b), 1.0}},
                    {"metallicFactor", tidy(m.metallic)},
                    {"roughnessFactor", tidy(m.roughness)}}}};
    if (m.er > 0 || m.eg > 0 || m.eb > 0) entry["emissiveFactor"] = {tidy(m.er), tidy(m.eg), tidy(m.eb)};
    materials.push_back(entry);
  }
  // Appends raw bytes and returns the number of the new view. Accessor data must start on a
  // multiple of its component size, hence the padding to 4 for floats and 32-bit indices. Bytes
  // are copied as they lie in memory, and glTF expects them little-endian.
  auto add_view = [&](const void* data, size_t bytes, int target) {
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    const size_t offset = buffer.size();
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}, {"target", target}});
    return static_cast<int>(views.size()) - 1;
  };
  // Takes a copy because it mirrors and rounds the values in place. The bounds are gathered after
  // rounding so they match the stored numbers exactly; glTF requires them for positions, not for
  // normals.
  auto add_vectors = [&](std::vector<Vec3> values, bool with_bounds) {
    std::vector<float> flat;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (Vec3& v : values) {
      // glTF is right-handed: the game's right (+x) is the file's -x.
      v = {tidy(-v.x), tidy(v.y), tidy(v.z)};
      flat.insert(flat.end(), {v.x, v.y, v.z});
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const int view = add_view(flat.data(), flat.size() * sizeof(float), 34962);
    json accessor = {{"bufferView", view}, {"componentType", 5126}, {"count", values.size()}, {"type", "VEC3"}};
    if (with_bounds) {
      accessor["min"] = {lo.x, lo.y, lo.z};
      accessor["max"] = {hi.x, hi.y, hi.z};
    }
    accessors.push_back(accessor);
    return static_cast<int>(accessors.size()) - 1;
  };
  // Nodes depth first; each part's children follow their parent's number in the list.
  std::function<int(const Part&)> add_part = [&](const Part& part) {
    // The node's place is reserved before its children are added, so a parent with one child takes
    // 1, the child 2 and the next sibling 3. The list grows during the recursion, so the place is
    // kept as an index and filled in at the end; a reference could dangle.
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(json::object());
    json node = {{"name", part.name}};
    if (part.translation.x != 0 || part.translation.y != 0 || part.translation.z != 0)
      node["translation"] = {tidy(-part.translation.x), tidy(part.translation.y), tidy(part.translation.z)};
    json primitives = json::array();
    for (const auto& [material, mesh] : part.meshes) {
      // glTF does not allow empty accessors or a mesh without primitives, so empty meshes are
      // skipped. A part left with none still becomes a node, keeping its translation and children.
      if (mesh.indices.empty()) continue;
      const int position = add_vectors(mesh.positions, true);
      const int normal = add_vectors(mesh.normals, false);
      // Mirrored, the triangles keep their outward winding with two corners swapped.
      std::vector<uint32_t> indices = mesh.indices;
      for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
      const int view = add_view(indices.data(), indices.size() * sizeof(uint32_t), 34963);
      accessors.push_back(
          {{"bufferView", view}, {"componentType", 5125}, {"count", mesh.indices.size()}, {"type", "SCALAR"}});
      // A material name missing from the model makes at() throw, so no file text is returned.
      primitives.push_back({{"attributes", {{"POSITION", position}, {"NORMAL", normal}}},
                            {"indices", static_cast<int>(accessors.size()) - 1},
                            {"material", material_index.at(material)}});
    }
    if (!primitives.empty()) {
      node["mesh"] = static_cast<int>(meshes.size());
      meshes.push_back({{"name", part.name}, {"primitives", primitives}});
    }
    json children = json::array();
    for (const Part& child : part.children) children.push_back(add_part(child));
    if (!children.empty()) node["children"] = children;
    nodes[static_cast<size_t>(index)] = node;
    return index;
  };
  json roots = json::array();
  for (const Part& part : model.parts) roots.push_back(add_part(part));
  // The geometry is embedded as a base64 data URI, so the text needs no separate binary file.
  // byteLength counts the raw bytes before encoding.
  json file = {{"asset", {{"version", "2.0"}, {"generator", "vortelo model_generator"}}},
               {"scene", 0},
               {"scenes", {{{"name", model.name}, {"nodes", roots}}}},
               {"nodes", nodes},
               {"meshes", meshes},
               {"materials", materials},
               {"accessors", accessors},
               {"bufferViews", views},
               {"buffers",
                {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + base64(buffer)}}}}};
  // The JSON library keeps object keys sorted, so the same model gives the same text each time.
  return file.dump(1) + "\n";
}

}  // namespace model_gen
