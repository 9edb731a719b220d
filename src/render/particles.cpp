#include "render/particles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace render {

using engine::Vec3;

namespace {

struct NamedLook {
  const char* effect;
  ParticleLook look;
};

// Smoke billows back and up from the tyres, thin while the car just drives and thick in a drift
// (the car's behaviour sets the size multiplier: about 0.5 and 1.6); dust is thrown up where the
// car leaves the road; sparks fly off a hit; confetti bursts over the car that made the podium.
const NamedLook kLooks[] = {
    {"smoke",
     {.rate = 26.0f,
      .life = 1.3f,
      .size_from = 0.35f,
      .size_to = 2.4f,
      .velocity = {0, 0.7f, -1.2f},
      .spread = 0.5f,
      .gravity = -0.3f,
      .drag = 0.9f,
      .colour = {0.86f, 0.86f, 0.88f, 0.34f},
      .scales_with_size = true,
      .most = 60}},
    {"rocks",
     {.rate = 34.0f,
      .life = 1.0f,
      .size_from = 0.4f,
      .size_to = 2.0f,
      .velocity = {0, 1.6f, -1.8f},
      .spread = 1.0f,
      .gravity = 1.5f,
      .drag = 1.2f,
      .colour = {0.58f, 0.47f, 0.32f, 0.55f},
      .most = 50}},
    {"sparks",
     {.rate = 160.0f,
      .life = 0.35f,
      .size_from = 0.16f,
      .size_to = 0.05f,
      .velocity = {0, 0.5f, 0},
      .spread = 5.5f,
      .gravity = 9.0f,
      .colour = {1.0f, 0.78f, 0.30f, 1.0f},
      .glows = true,
      .most = 60}},
    {"confetti",
     {.rate = 90.0f,
      .life = 2.6f,
      .size_from = 0.3f,
      .size_to = 0.26f,
      .velocity = {0, 7.5f, 0},
      .spread = 3.5f,
      .gravity = 4.0f,
      .drag = 0.8f,
      .colour = {1, 1, 1, 1},
      .glows = true,
      .many_colours = true,
      .most = 240}},
};

constexpr engine::Color kConfetti[] = {
    {1.0f, 0.80f, 0.10f, 1},  {0.95f, 0.25f, 0.30f, 1}, {0.20f, 0.70f, 1.0f, 1},
    {0.35f, 0.90f, 0.40f, 1}, {0.95f, 0.45f, 0.95f, 1}, {1, 1, 1, 1},
};

// A small deterministic random source: the next value in 0..1.
float next_unit(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / 16777216.0f;
}

Vec3 random_in_ball(uint32_t& seed) {
  for (int tries = 0; tries < 8; ++tries) {
    const Vec3 v{next_unit(seed) * 2 - 1, next_unit(seed) * 2 - 1, next_unit(seed) * 2 - 1};
    if (v.sqr_length() <= 1.0f) return v;
  }
  return {};
}

}  // namespace

const ParticleLook* particle_look(const std::string& effect) {
  for (const NamedLook& named : kLooks) {
    if (effect == named.effect) return &named.look;
  }
  return nullptr;
}

size_t ParticleSystem::count() const {
  size_t n = 0;
  for (const auto& [emitter, state] : states_) n += state.particles.size();
  return n;
}

void ParticleSystem::step(const std::vector<EmitterAt>& emitters, float dt, float share) {
  share = std::clamp(share, 0.1f, 1.0f);
  const float denser = 1.0f / std::sqrt(share);
  for (auto& [emitter, state] : states_) state.seen = false;
  dt = std::clamp(dt, 0.0f, 0.1f);  // a long stall moves nothing further than a tenth of a second
  for (const EmitterAt& at : emitters) {
    if (at.emitter == nullptr) continue;
    auto [found, fresh] = states_.try_emplace(at.emitter);
    State& state = found->second;
    if (fresh) state.seed = next_seed_ = next_seed_ * 747796405u + 2891336453u;
    state.seen = true;
    const ParticleLook* look = particle_look(at.emitter->effect);

    // Move the living on, and let the old go.
    for (Particle& p : state.particles) {
      p.age += dt;
      p.velocity = p.velocity * std::max(0.0f, 1.0f - (look ? look->drag : 0.0f) * dt);
      p.velocity.y -= (look ? look->gravity : 0.0f) * dt;
      p.position = p.position + p.velocity * dt;
    }
    std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.life; });

    const Vec3 moved = state.placed && dt > 0.0f ? (at.position - state.last_position) * (1.0f / dt) : Vec3{};
    state.last_position = at.position;
    state.placed = true;
    if (look == nullptr || !at.emitter->emitting || dt <= 0.0f) {
      state.owed = 0.0f;
      continue;
    }
    const float size = look->scales_with_size ? std::max(0.0f, at.emitter->start_size_multiplier) : 1.0f;
    state.owed += look->rate * size * share * dt;
    const int most = std::max(1, static_cast<int>(std::lround(static_cast<float>(look->most) * share)));
    // The cone the game sets widens the spray; 25 degrees is the look's own width.
    const float cone = std::clamp(at.emitter->cone_angle / 25.0f, 0.3f, 2.0f);
    while (state.owed >= 1.0f) {
      state.owed -= 1.0f;
      if (static_cast<int>(state.particles.size()) >= most) continue;
      Particle p;
      // Born somewhere along this frame's path, so a fast car leaves a trail and not clumps.
      const float when = next_unit(state.seed);
      p.position = at.position - moved * (when * dt) + random_in_ball(state.seed) * 0.15f;
      // Particles start with a share of the emitter's own motion, so they do not appear to
      // shoot backwards from a car at speed.
      p.velocity = at.rotation * look->velocity + moved * 0.25f + random_in_ball(state.seed) * (look->spread * cone);
      p.life = look->life * (0.75f + 0.5f * next_unit(state.seed));
      p.age = when * dt;
      p.size = look->scales_with_size ? std::clamp(size, 0.3f, 2.0f) : 1.0f;
      p.size_from = look->size_from * p.size;
      p.size_to = look->size_to * p.size;
      p.colour = look->colour;
      // A car that only drives leaves a faint wisp; a drift (about 1.6) the full cloud.
      if (look->scales_with_size) p.colour.a *= std::clamp((size - 0.3f) / 1.3f, 0.1f, 1.0f);
      if (look->many_colours) {
        p.colour = kConfetti[static_cast<size_t>(next_unit(state.seed) * 5.999f)];
      } else if (!look->glows) {
        p.colour.a = std::min(1.0f, p.colour.a * denser);
      }
      p.glows = look->glows;
      state.particles.push_back(p);
    }
  }
  std::erase_if(states_, [](const auto& item) { return !item.second.seen; });
}

}  // namespace render
