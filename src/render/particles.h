#pragma once
// The particles of the scene's emitters: tyre smoke, dust thrown up off the road, sparks and the
// win's confetti. The game only says where an emitter is, which effect it shows and whether it
// is emitting (engine::ParticleEmitter); the particles themselves are looks, so they live here,
// beside the renderer, moved on by the frame's time. Nothing here touches GL, and the same
// frames give the same particles: each emitter draws its randomness from its own seeded source.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/math.h"
#include "engine/widgets.h"

namespace render {

// How an effect's particles are born, move and fade.
struct ParticleLook {
  float rate = 0.0f;              // particles a second at a size multiplier of 1
  float life = 1.0f;              // seconds each lives
  float size_from = 0.3f;         // metres across when born
  float size_to = 1.0f;           // and when it dies
  engine::Vec3 velocity;          // birth velocity in the emitter's space, metres a second
  float spread = 1.0f;            // random speed added in any direction, metres a second
  float gravity = 0.0f;           // metres a second squared, down (negative: rises)
  float drag = 0.0f;              // share of the velocity lost per second
  engine::Color colour;           // at birth; the alpha fades to 0 over the life
  bool glows = false;             // bright by itself (sparks): not fogged away, not shaded
  bool many_colours = false;      // each particle a colour of its own (confetti)
  bool scales_with_size = false;  // the emitter's size multiplier also scales rate and opacity
  int most = 160;                 // the most alive at once from one emitter
};

// The look of an effect by its name; an effect without a look emits nothing.
const ParticleLook* particle_look(const std::string& effect);

struct Particle {
  engine::Vec3 position;                   // world space
  engine::Vec3 velocity;                   // metres a second
  float age = 0.0f;                        // seconds since birth
  float life = 1.0f;                       // seconds it lives
  float size = 1.0f;                       // multiplier of the look's sizes
  engine::Color colour;                    // its own colour at birth
  bool glows = false;                      // from the look
  float size_from = 0.3f, size_to = 1.0f;  // from the look, times size

  float share() const { return age / life; }
  float current_size() const { return size_from + (size_to - size_from) * share(); }
  float alpha() const { return colour.a * (1.0f - share()); }
};

class ParticleSystem {
 public:
  // Moves every particle on by `dt` seconds and lets each emitter in `emitters` make new ones
  // while it emits; emitters no longer listed keep nothing (their particles go with them).
  // `where` gives each emitter's world pose (position, rotation).
  struct EmitterAt {
    const engine::ParticleEmitter* emitter;  // the game's emitter
    engine::Vec3 position;                   // its place in the world
    engine::Quat rotation;                   // and its turn
  };
  // `share` (0.1 to 1, the graphics choice's) makes that share of each effect's particles; a
  // cloud's fewer puffs are each denser by its inverse square root.
  void step(const std::vector<EmitterAt>& emitters, float dt, float share = 1.0f);

  // Every particle alive, for drawing.
  template <class Visit>
  void each(const Visit& visit) const {
    for (const auto& [emitter, state] : states_)
      for (const Particle& p : state.particles) visit(p);
  }
  size_t count() const;

 private:
  struct State {
    std::vector<Particle> particles;  // alive
    float owed = 0.0f;                // particles due but not yet born (fractions carry over)
    uint32_t seed = 1;                // the emitter's random source
    engine::Vec3 last_position;       // where it was last frame, for its own velocity
    bool seen = false;                // listed this step
    bool placed = false;              // last_position is known
  };
  std::map<const engine::ParticleEmitter*, State> states_;  // by the emitter they come from
  uint32_t next_seed_ = 12345;                              // for the next emitter first seen
};

}  // namespace render
