#pragma once
// Draws the 3D world: the sky, the ground and every shown object with an enabled Renderer,
// seen from the camera in charge.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/widgets.h"
#include "render/matrix.h"
#include "render/mesh.h"
#include "render/palette.h"
#include "render/particles.h"
#include "render/shader.h"
#include "render/window.h"

namespace engine {
class Camera;
class Engine;
class Renderer;
}  // namespace engine

namespace render {

class PassTimes;
class TextureStore;

// The camera in charge: the enabled Camera on a shown object with the highest depth (the first
// in scene order among equals, the active scene before the persistent one); nullptr if none.
engine::Camera* camera_in_charge(engine::Engine& engine);

class SceneRenderer {
 public:
  // Builds the programs and meshes; needs the window's GL context current. Billboards show
  // pictures from `pictures`.
  explicit SceneRenderer(TextureStore& pictures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Empty when the programs were built; otherwise what the driver said.
  const std::string& error() const { return error_; }
  // Where the main view's passes are timed (nullptr: nowhere); it must outlive the renderer.
  void set_pass_times(PassTimes* times) { times_ = times; }

  // Draws into the whole viewport of `size` pixels. Without a camera in charge only the sky
  // is drawn, as the game has nothing to show yet.
  void draw(engine::Engine& engine, PixelSize size);
  // Draws the cameras that show into an interface object's rectangle (the mini-map), after the
  // main camera's filters, so that the nitro's blur leaves them sharp.
  void draw_insets(engine::Engine& engine, PixelSize size);

  // Runs the next of the world's programs not yet run once into the picture being drawn into
  // (`target` says which kind: the window, or an offscreen picture and its samples), on
  // triangles with no area, in the state it is drawn in. The software renderer makes a
  // program's code for each picture format and state the first time it draws with them, which
  // would stall the race's first frame by tens of milliseconds; one a frame while the menu is up,
  // they are all ready long before. Starts again when the target changes.
  void warm_next(int target);
  // Makes ready what the new scene draws (its roads' and trails' meshes, its models, its badges'
  // pictures), at the end of the frame it came in: the race's first frame then only draws.
  void prepare_scene(engine::Engine& engine);

  // Nearest and farthest distances drawn, and where distant things have faded into the sky.
  static constexpr float kNear = 0.3f;
  static constexpr float kFar = 2500.0f;
  // The kerbs along a road's edges: how wide they are and how long each stripe.
  static constexpr float kKerbWidth = 1.0f;
  static constexpr float kKerbStripe = 2.5f;
  // A shape whose radius would be less than this many pixels is not drawn.
  static constexpr float kSpeck = 1.2f;
  // Pools of light on the ground farther than this from the camera are left out.
  static constexpr float kGlowReach = 100.0f;
  // Soft shadows lie this far above the ground, over the road and its kerbs.
  static constexpr float kShadowLift = 0.07f;
  // A box drawn with this material shows black and white squares of about 0.8 m (the finish line).
  static constexpr const char* kChequered = "chequered";

 private:
  // A part of the window in pixels from its bottom-left corner.
  struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The world as `camera` sees it, into `view`: the sky, everything shown on its layers, the
  // ground, shadows and particles; an inset (a camera with a viewport, the mini-map) gets a dark
  // backdrop and only what is on its layers, without fog.
  void draw_view(engine::Engine& engine, engine::Camera& camera, ViewRect view);
  // The sky gradient behind everything, for a camera turned by `rotation`.
  void draw_sky(const palette::Sky& look, engine::Quat rotation, float fov, float aspect);

  // A road's mesh, kept while its points and width stay the same.
  struct RibbonEntry {
    std::vector<engine::Vec3> points;  // the centre line it was built from
    float width = 0.0f;                // the width it was built with
    GpuMesh mesh;                      // uploaded strip
    GpuMesh kerb_red;                  // a road's red kerb stripes (empty for other ribbons)
    GpuMesh kerb_white;                // and its white ones
    bool road = false;                 // a road: drawn as asphalt with its markings
    bool seen = false;                 // drawn (or made ready) since the frame began; unseen entries go
  };
  const RibbonEntry& ribbon_for(const engine::Renderer& renderer);

  // A model's meshes uploaded: per mesh its primitives, each with the material it is drawn in.
  struct ModelPart {
    GpuMesh mesh;           // the primitive's triangles
    engine::Color colour;   // its material's base colour
    engine::Vec3 emissive;  // its own light
    bool paint = false;     // drawn in the object's colour instead
    bool lamp = false;      // its own light follows the sky's lamps
    float gloss = 0.0f;     // shine: none for the matt materials, drawn by the plain program
  };
  using ModelMeshes = std::vector<std::vector<ModelPart>>;
  // The uploaded meshes of the model file `name`, read and uploaded on first use (none when it
  // cannot be read).
  const ModelMeshes& model_meshes(const std::string& name);

  // How the lit program shades what is drawn next.
  struct Surface {
    int mode = 0;                        // 0 plain, 1 ground, 2 road, 3 soft shadow, 4 chequered
    float gloss = 0.0f;                  // strength of the sun's shine on it
    engine::Color emissive{0, 0, 0, 0};  // light of its own (lamps, lit windows), added
    engine::Vec2 extent{0, 0};           // road: half its width; chequered: squares across and along
    int ground = 0;                      // the ground's pattern (palette::GroundPattern): 0 grass
  };
  // The lit program's forms, one per kind of surface (in the order of FORM in its source).
  enum class Form { Plain, Shiny, Ground, Road, Shadow, Chequered, Sand, Marsh, Paving, Rock, Count };
  static Form form_of(const Surface& surface);
  // One form of the lit program, built on its own, and where its uniforms are.
  struct LitForm {
    std::unique_ptr<ShaderProgram> program;      // the form's program
    int model = -1, normals = -1, colour = -1;   // the object's placement, normal turn and colour
    int extent = -1, emissive = -1, gloss = -1;  // the surface's values
    Surface surface;                             // those last given to it
    long view = -1;                              // the view whose camera and light it was last given
  };

  // A corner of a camera-facing square (particles and billboards), in the world.
  struct SpriteVertex {
    engine::Vec3 position;             // world space
    float u = 0, v = 0;                // across the square, 0..1
    float r = 1, g = 1, b = 1, a = 1;  // colour
  };
  // Adds the two triangles of a square of side `size` about `centre`, facing the camera.
  static void add_sprite(std::vector<SpriteVertex>& out, engine::Vec3 centre, engine::Vec3 right, engine::Vec3 up,
                         float size, engine::Color colour);
  // The seamless tile `name` bound for the ground or road, or plain mid grey without its picture.
  void bind_tile(const char* name);
  // Draws `vertices` with the sprite program (already in use), into the stream buffer.
  void draw_sprites(const std::vector<SpriteVertex>& vertices);

  // A solid shape to draw in a view, gathered to be drawn nearest first.
  struct SolidDraw {
    const GpuMesh* mesh;    // its triangles
    Mat4 model;             // placed
    Mat3 normals;           // and their turn
    engine::Color colour;   // drawn in
    engine::Vec3 scale;     // its size, for culling its pieces
    Surface surface;        // how it is shaded
    float distance = 0.0f;  // from the camera to its nearest side
  };
  std::vector<SolidDraw> solids_;  // this view's, kept to spare a new list every frame

  std::string error_;                                          // why drawing is impossible, if it is
  int warm_target_ = -1;                                       // the kind of picture warmed for
  size_t warmed_ = 0;                                          // programs run once for it so far
  PassTimes* times_ = nullptr;                                 // the main view's passes timed here
  TextureStore& pictures_;                                     // billboards' pictures
  std::unique_ptr<ShaderProgram> sprite_;                      // billboards
  std::unique_ptr<ShaderProgram> puff_;                        // particles
  uint32_t sprite_array_ = 0;                                  // their vertex array
  uint32_t sprite_buffer_ = 0;                                 // and the buffer streamed every frame
  ParticleSystem particles_;                                   // the emitters' particles
  std::array<LitForm, static_cast<size_t>(Form::Count)> lit_;  // shaded surfaces, by form
  long views_drawn_ = 0;                                       // views drawn so far, main and insets
  std::unique_ptr<ShaderProgram> sky_;                         // the sky gradient
  std::unique_ptr<ShaderProgram> starry_sky_;                  // and with the night's stars
  std::unique_ptr<ShaderProgram> inset_;                       // an inset's see-through plate
  GpuMesh box_;                                                // unit cube
  GpuMesh cylinder_;                                           // unit cylinder along x
  GpuMesh ground_;                                             // the ground square
  GpuMesh patch_;                                              // the square a soft shadow is drawn on
  std::unique_ptr<ShaderProgram> beam_;                        // spot lights' beams through the air
  GpuMesh beam_mesh_;                                          // the cone a beam is drawn on
  uint32_t sky_vertices_ = 0;                                  // empty vertex array for the full-screen triangle
  uint32_t dome_vertices_ = 0;                                 // the sky's dome
  uint32_t dome_buffer_ = 0;                                   // its corners
  int dome_corners_ = 0;                                       // and how many
  uint32_t plain_tile_ = 0;                                    // mid grey: a surface whose tile is missing
  std::map<const engine::Renderer*, RibbonEntry> ribbons_;     // by the component that draws them
  std::map<std::string, ModelMeshes> models_;                  // uploaded models by name
};

}  // namespace render
