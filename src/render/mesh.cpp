/*
 * Builds triangle meshes in memory and keeps them in GL buffers for drawing. The builders return
 * plain vertices and indices; the road ribbon and its kerbs both drop repeated points first and
 * then share one calculation of the sideways directions, so their edges line up. GpuMesh uploads
 * such data, along with a bounding sphere for the whole and one for each run of triangles, so that
 * a caller can draw everything or just a range. Uploading, drawing and releasing need the GL
 * context current. A mesh without indices owns no GL objects and draws nothing.
 */
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "render/gl.h"

namespace render {

using engine::Vec3;

namespace {

// Adds a flat quad a-b-c-d (in order round its edge) with normal n.
void add_quad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Taken before the vertices go in, so the indices point at this quad's own four corners: with 4
  // vertices already there they are 4, 5, 6 and 4, 6, 7. Corners are not shared between quads,
  // which lets each keep its flat normal.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (Vec3 p : {a, b, c, d}) mesh.vertices.push_back({p, n, {}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

}  // namespace

// A cube of side 1 centred on the origin. In each row of the table the first axis crossed with the
// second gives the normal, so the faces all wind the same way seen from outside; a new or changed
// row must keep that order.
MeshData box_mesh() {
  MeshData mesh;
  const float h = 0.5f;
  // Each face: its normal and two axes spanning it.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 c = f[0] * h;
    const Vec3 u = f[1] * h;
    const Vec3 v = f[2] * h;
    add_quad(mesh, c - u - v, c + u - v, c + u + v, c - u + v, f[0]);
  }
  return mesh;
}

// A cylinder of length 1 and radius 0.5 lying along x, with flat-shaded sides. Fewer than 3
// segments are raised to 3. With 8 segments the sides take 32 vertices and each cap 9 more, since
// the caps need normals of their own and cannot reuse the side's corners.
MeshData cylinder_mesh(int segments) {
  if (segments < 3) segments = 3;
  MeshData mesh;
  const float r = 0.5f;
  auto rim = [&](int i, float x) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3{x, r * std::cos(a), r * std::sin(a)};
  };
  for (int i = 0; i < segments; ++i) {
    const Vec3 a = rim(i, -0.5f), b = rim(i + 1, -0.5f), c = rim(i + 1, 0.5f), d = rim(i, 0.5f);
    // The middle of the edge between two rim points, with x dropped, points straight out from the
    // axis, which is the normal of the flat side between them.
    const Vec3 mid = (a + b) * 0.5f;
    add_quad(mesh, a, b, c, d, Vec3{0, mid.y, mid.z}.normalized());
  }
  // The two caps, as fans round their centres.
  for (float x : {-0.5f, 0.5f}) {
    const auto center = static_cast<uint32_t>(mesh.vertices.size());
    const Vec3 n{x < 0 ? -1.0f : 1.0f, 0, 0};
    mesh.vertices.push_back({{x, 0, 0}, n, {}});
    for (int i = 0; i < segments; ++i) mesh.vertices.push_back({rim(i, x), n, {}});
    for (int i = 0; i < segments; ++i) {
      mesh.indices.push_back(center);
      mesh.indices.push_back(center + 1 + static_cast<uint32_t>(i));
      // The modulo closes the fan: the last triangle returns to the cap's first rim vertex.
      mesh.indices.push_back(center + 1 + static_cast<uint32_t>((i + 1) % segments));
    }
  }
  return mesh;
}

// An open cone with its apex at the origin and a base of radius 1 at z = 1. Its side slopes at 45
// degrees, hence a normal with equal parts outwards and backwards, scaled by 1/sqrt(2) to unit
// length.
MeshData beam_mesh(int segments) {
  if (segments < 3) segments = 3;
  MeshData mesh;
  // A ring of vertices at the apex and one at the base, each with the smooth normal of the
  // cone's side there, so a beam's edge can fade by how squarely it is seen.
  const float slant = 1.0f / std::sqrt(2.0f);
  // Runs one step past the last segment: the first pair of vertices is repeated with u = 1, so the
  // texture coordinate does not jump back to 0 within the closing segment.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(a), s = std::sin(a);
    const Vec3 normal{c * slant, s * slant, -slant};
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    mesh.vertices.push_back({{0, 0, 0}, normal, {u, 0}});
    mesh.vertices.push_back({{c, s, 1}, normal, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    const auto k = static_cast<uint32_t>(2 * i);
    mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
  return mesh;
}

namespace {

// The points of a line without repeats, which would have no direction.
std::vector<Vec3> without_repeats(const std::vector<Vec3>& points) {
  std::vector<Vec3> line;
  for (Vec3 p : points) {
    if (line.empty() || (p - line.back()).sqr_length() > 1e-8f) line.push_back(p);
  }
  return line;
}

// The sideways direction (to the right) at each point of a line, mitred at the corners: the
// mean of the neighbouring segments. A loop (a circuit) ends where it began, and its two ends
// mitre with each other, leaving no seam.
std::vector<Vec3> mitred_sides(const std::vector<Vec3>& line) {
  // Needs at least two points, because the last one looks back at its predecessor; both callers
  // return before this on shorter lines. A loop needs four, a triangle whose last point repeats
  // the first, and its ends may lie up to 0.01 apart.
  const size_t n = line.size();
  const bool loop = n >= 4 && (line.front() - line.back()).sqr_length() < 1e-4f;
  std::vector<Vec3> sides(n);
  for (size_t i = 0; i < n; ++i) {
    Vec3 ahead = i + 1 < n ? line[i + 1] - line[i] : line[i] - line[i - 1];
    Vec3 behind = i > 0 ? line[i] - line[i - 1] : ahead;
    // The last point stands where the first does, so the segment leading into the start begins at
    // n - 2.
    if (loop && i == 0) behind = line[0] - line[n - 2];
    if (loop && i == n - 1) ahead = line[1] - line[0];
    Vec3 along = ahead.normalized() + behind.normalized();
    // On a full turn back the two directions cancel out, and the segment ahead decides alone.
    if (along.sqr_length() < 1e-8f) along = ahead;
    // In our left-handed frame up x forward is right.
    sides[i] = engine::cross(Vec3::up(), along).normalized();
    // A vertical stretch has no sideways direction, as its cross product with up is zero; a fixed
    // one stands in for it.
    if (sides[i].sqr_length() < 1e-8f) sides[i] = Vec3::right();
  }
  return sides;
}

}  // namespace

MeshData ribbon_mesh(const std::vector<Vec3>& points, float width) {
  MeshData mesh;
  const std::vector<Vec3> line = without_repeats(points);
  // Written as a negated comparison so that a NaN width is turned away too.
  if (line.size() < 2 || !(width > 0.0f)) return mesh;
  const float half = width * 0.5f;
  const std::vector<Vec3> sides = mitred_sides(line);
  float along = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) {
    // The distance run so far becomes the second texture coordinate and the offset from the centre
    // line the first, both in world units: a road 10 wide runs from -5 to 5 across.
    if (i > 0) along += (line[i] - line[i - 1]).length();
    mesh.vertices.push_back({line[i] - sides[i] * half, Vec3::up(), {-half, along}});
    mesh.vertices.push_back({line[i] + sides[i] * half, Vec3::up(), {half, along}});
  }
  for (uint32_t i = 0; i + 1 < line.size(); ++i) {
    const uint32_t a = 2 * i;
    for (uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) mesh.indices.push_back(k);
  }
  return mesh;
}

KerbMeshes kerb_meshes(const std::vector<Vec3>& points, float road_width, float kerb_width, float stripe_length) {
  KerbMeshes kerbs;
  const std::vector<Vec3> line = without_repeats(points);
  if (line.size() < 2 || !(road_width > 0.0f) || !(kerb_width > 0.0f) || !(stripe_length > 0.0f)) return kerbs;
  const size_t n = line.size();
  // The road's sideways direction at each point, mitred as the road's ribbon is.
  const std::vector<Vec3> sides = mitred_sides(line);
  // Kerbs lie just above the road so that they win where they overlap its edge.
  const Vec3 lift{0.0f, 0.03f, 0.0f};
  const float half = road_width * 0.5f;
  const float kerb_half = kerb_width * 0.5f;
  for (const float edge : {-1.0f, 1.0f}) {
    bool red = true;
    // Carried over from one segment to the next, so stripes keep their length through the line's
    // points. With stripes of 2, a segment of 5 is cut at 2 and 4, and its last piece leaves 1 to
    // be finished on the next segment.
    float left_in_stripe = stripe_length;
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vec3 a = line[i] + sides[i] * (edge * half) + lift;
      const Vec3 b = line[i + 1] + sides[i + 1] * (edge * half) + lift;
      const float length = (b - a).length();
      float t = 0.0f;
      // A segment of no length skips the loop, and with it the divisions by `length`.
      while (t < length) {
        const float cut = std::min(length, t + left_in_stripe);
        const float u0 = t / length;
        const float u1 = cut / length;
        const Vec3 p0 = a + (b - a) * u0;
        const Vec3 p1 = a + (b - a) * u1;
        // The sideways direction is blended between the segment's ends, so neighbouring pieces
        // meet along the same cut. The kerb is centred on the road's edge, half of it lying over
        // the road.
        const Vec3 s0 = (sides[i] * (1.0f - u0) + sides[i + 1] * u0) * kerb_half;
        const Vec3 s1 = (sides[i] * (1.0f - u1) + sides[i + 1] * u1) * kerb_half;
        MeshData& mesh = red ? kerbs.red : kerbs.white;
        add_quad(mesh, p0 - s0, p1 - s1, p1 + s1, p0 + s0, Vec3::up());
        left_in_stripe -= cut - t;
        t = cut;
        // The small tolerance keeps rounding from leaving a sliver of stripe behind.
        if (left_in_stripe <= 1e-4f) {
          red = !red;
          left_in_stripe = stripe_length;
        }
      }
    }
  }
  return kerbs;
}

MeshData ground_mesh(float size) {
  MeshData mesh;
  const float h = size * 0.5f;
  add_quad(mesh, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, Vec3::up());
  return mesh;
}

MeshData patch_mesh() {
  MeshData mesh;
  const float h = 0.5f;
  // The texture coordinates run from -1 to 1 with 0 in the middle, so their length tells how far a
  // spot is from the centre.
  mesh.vertices = {{{-h, 0, -h}, Vec3::up(), {-1, -1}},
                   {{-h, 0, h}, Vec3::up(), {-1, 1}},
                   {{h, 0, h}, Vec3::up(), {1, 1}},
                   {{h, 0, -h}, Vec3::up(), {1, -1}}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// Cuts the index list into runs of at most `triangles` triangles, each with a sphere round its
// corners. First and count are in indices: 10 triangles in pieces of 4 give 0/12, 12/12 and 24/6.
std::vector<MeshPiece> mesh_pieces(const MeshData& data, int triangles) {
  std::vector<MeshPiece> pieces;
  const size_t per_piece = static_cast<size_t>(std::max(1, triangles)) * 3;
  std::vector<Vec3> corners;
  for (size_t first = 0; first + 2 < data.indices.size(); first += per_piece) {
    // Rounded down to whole triangles, so one or two stray indices at the end belong to no piece.
    const size_t count = std::min(per_piece, (data.indices.size() / 3) * 3 - first);
    corners.clear();
    for (size_t k = first; k < first + count; ++k) {
      const uint32_t index = data.indices[k];
      if (index < data.vertices.size()) corners.push_back(data.vertices[index].position);
    }
    pieces.push_back({static_cast<int>(first), static_cast<int>(count), sphere_around(corners)});
  }
  return pieces;
}

GpuMesh::GpuMesh(const MeshData& data) {
  if (data.indices.empty()) return;
  std::vector<Vec3> positions;
  positions.reserve(data.vertices.size());
  for (const Vertex& v : data.vertices) positions.push_back(v.position);
  bounds_ = sphere_around(positions);
  pieces_ = mesh_pieces(data, kPieceTriangles);
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(2, buffers_);
  // The vertex array records the index buffer and the attribute layout set while it is bound, so
  // it is bound first and let go last. Each attribute pointer also takes the array buffer bound at
  // that moment.
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  index_count_ = static_cast<int>(data.indices.size());
}

GpuMesh::~GpuMesh() { release(); }

GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vertex_array_(std::exchange(other.vertex_array_, 0)),
      buffers_{std::exchange(other.buffers_[0], 0), std::exchange(other.buffers_[1], 0)},
      index_count_(std::exchange(other.index_count_, 0)),
      bounds_(std::exchange(other.bounds_, Sphere{})),
      pieces_(std::exchange(other.pieces_, {})) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  // Without this check a self-move would release the very objects it is about to take over.
  if (this != &other) {
    release();
    vertex_array_ = std::exchange(other.vertex_array_, 0);
    buffers_[0] = std::exchange(other.buffers_[0], 0);
    buffers_[1] = std::exchange(other.buffers_[1], 0);
    index_count_ = std::exchange(other.index_count_, 0);
    bounds_ = std::exchange(other.bounds_, Sphere{});
    pieces_ = std::exchange(other.pieces_, {});
  }
  return *this;
}

void GpuMesh::release() {
  if (vertex_array_ != 0) glDeleteVertexArrays(1, &vertex_array_);
  // Both buffers are generated together, so the first one's name answers for the two. Zeroing
  // everything afterwards makes a second release harmless.
  if (buffers_[0] != 0) glDeleteBuffers(2, buffers_);
  vertex_array_ = 0;
  buffers_[0] = buffers_[1] = 0;
  index_count_ = 0;
  bounds_ = {};
  pieces_.clear();
}

void GpuMesh::draw_range(int first, int count) const {
  // `first` counts indices, while GL takes a byte offset into the index buffer: 12 becomes 48. The
  // range is not checked against the mesh, so it should come from its pieces.
  if (count <= 0 || vertex_array_ == 0) return;
  glBindVertexArray(vertex_array_);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
  glBindVertexArray(0);
}

void GpuMesh::update(const MeshData& data) {
  // A mesh never uploaded has no objects to refill, and empty data must leave none, so both go
  // through a fresh GpuMesh.
  if (vertex_array_ == 0 || data.indices.empty()) {
    *this = GpuMesh(data);
    return;
  }
  std::vector<Vec3> positions;
  positions.reserve(data.vertices.size());
  for (const Vertex& v : data.vertices) positions.push_back(v.position);
  bounds_ = sphere_around(positions);
  pieces_ = mesh_pieces(data, kPieceTriangles);
  // Bound before the index buffer, which would otherwise be attached to whatever vertex array was
  // current. The buffers keep their names, so the attribute layout from the constructor still
  // holds.
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_DYNAMIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  index_count_ = static_cast<int>(data.indices.size());
}

void GpuMesh::draw() const {
  if (index_count_ == 0) return;
  glBindVertexArray(vertex_array_);
  glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace render
