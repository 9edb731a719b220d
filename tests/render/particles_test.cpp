// The emitters' particles: born only while an emitter emits, as many as its effect's rate asks
// (thicker smoke in a drift), moving as their effect says, gone after their life or with their
// emitter, and the same for the same frames.

#include "render/particles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "support/race_game.h"

namespace {

using engine::Vec3;
using render::Particle;
using render::ParticleSystem;

constexpr float kDt = 1.0f / 70.0f;

// An emitter on an object of its own, and its place for the particle system.
struct Emitter {
  engine::Engine engine;
  engine::ParticleEmitter* emitter = nullptr;
  explicit Emitter(const char* effect, float size = 1.0f, bool emitting = true) {
    emitter = &engine.active_scene().create("emitter").add_component<engine::ParticleEmitter>();
    emitter->effect = effect;
    emitter->start_size_multiplier = size;
    emitter->emitting = emitting;
  }
  ParticleSystem::EmitterAt at(Vec3 position = {}) const { return {emitter, position, engine::Quat::identity()}; }
};

std::vector<Particle> alive(const ParticleSystem& system) {
  std::vector<Particle> all;
  system.each([&](const Particle& p) { all.push_back(p); });
  return all;
}

TEST(Particles, EmittersMakeWhatTheirEffectAndStateAsk) {
  struct Case {
    const char* effect;
    float size;        // the game's size multiplier
    bool emitting;     // the game's switch
    size_t low, high;  // particles alive after half a second
  };
  const Case cases[] = {
      {"smoke", 0.5f, true, 4, 12},   // driving: a thin trail
      {"smoke", 1.6f, true, 14, 30},  // drifting: thick smoke
      {"smoke", 0.0f, true, 0, 0},    // no gas, no smoke
      {"smoke", 1.6f, false, 0, 0},   // switched off
      {"rocks", 1.0f, true, 12, 22},  // dust off the road
      {"rocks", 1.0f, false, 0, 0},
      {"sparks", 1.0f, true, 40, 60},  // a hit's burst, capped at the most one emitter keeps
      {"confetti", 1.0f, true, 40, 50},
      {"", 1.0f, true, 0, 0},  // an emitter without an effect shows nothing
      {"no such effect", 1.0f, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effect << " size " << c.size << (c.emitting ? " on" : " off"));
    Emitter e(c.effect, c.size, c.emitting);
    ParticleSystem system;
    for (int i = 0; i < 35; ++i) system.step({e.at()}, kDt);
    EXPECT_GE(system.count(), c.low);
    EXPECT_LE(system.count(), c.high);
  }
}

TEST(Particles, TheGraphicsChoiceMakesAShareOfTheParticlesAndThickensTheCloudsForIt) {
  // Drifting smoke for two seconds (past the cap of the whole look) and a burst of sparks.
  struct Counted {
    size_t smoke, sparks;
    float smoke_alpha, spark_alpha;
  };
  const auto run = [](float share) {
    Emitter smoke("smoke", 1.6f), sparks("sparks");
    ParticleSystem system;
    for (int i = 0; i < 140; ++i) system.step({smoke.at(), sparks.at({50, 0, 0})}, kDt, share);
    Counted out{0, 0, 0.0f, 0.0f};
    system.each([&](const Particle& p) {
      const bool spark = p.glows;
      (spark ? out.sparks : out.smoke) += 1;
      const float born = p.colour.a;
      (spark ? out.spark_alpha : out.smoke_alpha) = std::max(spark ? out.spark_alpha : out.smoke_alpha, born);
    });
    return out;
  };
  const Counted all = run(1.0f), half = run(0.5f), least = run(0.0f);
  EXPECT_GT(all.smoke, 30u);
  EXPECT_NEAR(static_cast<float>(half.smoke), all.smoke * 0.5f, all.smoke * 0.15f);
  EXPECT_NEAR(static_cast<float>(half.sparks), all.sparks * 0.5f, all.sparks * 0.15f);
  EXPECT_NEAR(half.smoke_alpha, all.smoke_alpha * std::sqrt(2.0f), 0.01f) << "fewer puffs, each denser";
  EXPECT_FLOAT_EQ(half.spark_alpha, all.spark_alpha) << "sparks glow as they are";
  EXPECT_GE(least.smoke, 1u) << "a share below a tenth still makes a tenth";
  EXPECT_LT(least.smoke, half.smoke);
}

TEST(Particles, SmokeRisesSparksFallAndEveryParticleGoesAfterItsLife) {
  struct Case {
    const char* effect;
    bool rises;  // where the particles are after a while, against where they were born
  };
  const Case cases[] = {{"smoke", true}, {"sparks", false}, {"confetti", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    Emitter e(c.effect, 1.6f);
    ParticleSystem system;
    for (int i = 0; i < 5; ++i) system.step({e.at({0, 1, 0})}, kDt);
    e.emitter->emitting = false;
    ASSERT_GT(system.count(), 0u);
    for (int i = 0; i < 8; ++i) system.step({e.at({0, 1, 0})}, kDt);
    float height = 0.0f;
    for (const Particle& p : alive(system)) height += p.position.y - 1.0f;
    EXPECT_EQ(height > 0.0f, c.rises) << height;
    for (const Particle& p : alive(system)) {
      EXPECT_GT(p.alpha(), 0.0f);
      EXPECT_LT(p.alpha(), p.colour.a) << "fading as it ages";
    }
    // Four seconds on, every particle of the burst has lived its life.
    for (int i = 0; i < 4 * 70; ++i) system.step({e.at({0, 1, 0})}, kDt);
    EXPECT_EQ(system.count(), 0u);
  }
}

TEST(Particles, AnEmitterThatGoesTakesItsParticlesAndTheSameFramesGiveTheSameParticles) {
  Emitter smoke("smoke", 1.6f), dust("rocks");
  ParticleSystem one, two;
  for (int i = 0; i < 20; ++i) {
    const Vec3 moving{0, 0, 0.5f * static_cast<float>(i)};  // a car driving on
    one.step({smoke.at(moving), dust.at(moving)}, kDt);
    two.step({smoke.at(moving), dust.at(moving)}, kDt);
  }
  const std::vector<Particle> a = alive(one), b = alive(two);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position.x, b[i].position.x);
    EXPECT_EQ(a[i].position.z, b[i].position.z);
  }
  // Born along the car's path, not in one clump at its last place.
  float least = 1e9f, most = -1e9f;
  for (const Particle& p : a) {
    least = std::min(least, p.position.z);
    most = std::max(most, p.position.z);
  }
  EXPECT_GT(most - least, 3.0f);

  const size_t both = one.count();
  one.step({dust.at()}, kDt);
  EXPECT_LT(one.count(), both);
  size_t from_dust = 0;
  one.each([&](const Particle&) { ++from_dust; });
  one.step({}, kDt);
  EXPECT_EQ(one.count(), 0u) << "no emitter shown, nothing left";
}

TEST(Particles, EveryEmitterOfTheRaceHasALook) {
  // The race's tyre smoke, dust, sparks and the win's confetti, hidden or shown.
  test::RaceGame game(2, 0);
  game.frames(1);
  int emitters = 0;
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
    for (const engine::ParticleEmitter* e : o.get_components<engine::ParticleEmitter>()) {
      ++emitters;
      EXPECT_NE(render::particle_look(e->effect), nullptr) << o.name() << " emits '" << e->effect << "'";
    }
    for (size_t i = 0; i < o.child_count(); ++i) visit(*o.child(i));
  };
  for (size_t i = 0; i < game.engine.active_scene().root_count(); ++i) visit(*game.engine.active_scene().root(i));
  EXPECT_GE(emitters, 6) << "smoke and dust at both rear wheels, sparks, confetti";
}

}  // namespace
