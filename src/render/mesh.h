#pragma once
// The shapes 3D objects are drawn with: generated low-poly meshes with flat normals (each face
// its own vertices), so every face reads as one shade, and their upload to GL.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "render/culling.h"

namespace render {

struct Vertex {
  engine::Vec3 position;  // object space
  engine::Vec3 normal;    // unit, out of the face
  engine::Vec2 uv;        // surface coordinates: for roads across and along them in metres
};

struct MeshData {
  std::vector<Vertex> vertices;   // three or more per face
  std::vector<uint32_t> indices;  // triangles, three per
};

// A cube of side 1 about the origin: scaled by the object's scale, the size of a box.
MeshData box_mesh();
// A cylinder of diameter 1 and length 1 about the origin, its axis along x (the way a wheel's
// axle lies), with `segments` flat sides.
MeshData cylinder_mesh(int segments = 14);
// A flat strip `width` wide along the centre line `points` (object space), facing up, as roads
// are. Fewer than two points give an empty mesh; repeated points are passed over. A line that
// ends where it began (a circuit: give its first point again at the end) closes, its ends
// mitred with each other; any other line has square ends. Its surface coordinates are the
// distance from the centre line (negative on the left) and the distance along it, in metres,
// for the road's markings.
MeshData ribbon_mesh(const std::vector<engine::Vec3>& points, float width);
// Red and white kerbs along both edges of a road ribbon (the same centre line and width as
// ribbon_mesh), each `kerb_width` wide, centred on the edge and lying a little above the road,
// striped every `stripe_length` metres along the edge: the red stripes in one mesh, the white in
// the other, to be drawn in their own colours. Stripes follow the road's corners without seams.
struct KerbMeshes {
  MeshData red;    // the red stripes
  MeshData white;  // the white stripes between them
};
KerbMeshes kerb_meshes(const std::vector<engine::Vec3>& points, float road_width, float kerb_width,
                       float stripe_length);
// A square of side `size` on the ground plane (y = 0) about the origin, facing up.
MeshData ground_mesh(float size);
// A spot light's beam: the side of a cone from its apex at the origin along +z to a ring of
// radius 1 at z = 1, open at the base, with smooth normals out of its side; its surface
// coordinates run round it (u) and from the apex (v = 0) to the base (v = 1).
MeshData beam_mesh(int segments = 24);
// A square of side 1 on the ground plane about the origin, facing up, its surface coordinates
// running from -1 to 1 across it: the patch a soft shadow is drawn on.
MeshData patch_mesh();

// A run of a mesh's triangles that lie near each other, and the ball round them: a long mesh (a
// road round the whole track) is cut into such runs, so that only the ones in view are drawn.
struct MeshPiece {
  int first = 0;  // its first index
  int count = 0;  // indices in it
  Sphere bounds;  // round its vertices, in object space
};

// The mesh's triangles in runs of at most `triangles` each, in their order, each with its ball.
std::vector<MeshPiece> mesh_pieces(const MeshData& data, int triangles);

// A mesh uploaded to GL: a vertex array with position (location 0), normal (location 1) and
// surface coordinates (location 2).
class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Takes `data` in place of its triangles, into the buffers it has (a skid mark grows every
  // frame it is laid down: new buffers each time would be made and freed at the frame's rate).
  void update(const MeshData& data);
  // Draws its triangles with the program and uniforms in use.
  void draw() const;
  // Draws only the pieces of which `shows(piece.bounds)` is true, runs of neighbouring pieces in
  // one call.
  template <class Shows>
  void draw_shown(const Shows& shows) const {
    int first = 0, count = 0;
    for (const MeshPiece& piece : pieces_) {
      if (!shows(piece.bounds)) continue;
      if (count > 0 && first + count == piece.first) {
        count += piece.count;
        continue;
      }
      draw_range(first, count);
      first = piece.first;
      count = piece.count;
    }
    draw_range(first, count);
  }
  bool empty() const { return index_count_ == 0; }
  // The ball round all of it, in object space.
  const Sphere& bounds() const { return bounds_; }

  // Meshes longer than this many triangles are cut into pieces of it.
  static constexpr int kPieceTriangles = 64;

 private:
  void release();
  // Draws `count` indices from the `first`; nothing for none.
  void draw_range(int first, int count) const;

  uint32_t vertex_array_ = 0;      // GL vertex array object
  uint32_t buffers_[2] = {0, 0};   // GL vertex and index buffers
  int index_count_ = 0;            // indices drawn
  Sphere bounds_;                  // round every vertex
  std::vector<MeshPiece> pieces_;  // the runs of triangles it is drawn in when culled
};

}  // namespace render
