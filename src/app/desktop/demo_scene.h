#pragma once
// A small scene that shows every part of the desktop front end at work: boxes, wheels and a road
// on the ground, a camera circling them, texts in Chinese and English, bars and a dial, a button
// that counts its clicks (with the keyboard/controller focus on it), a level map that scrolls,
// and a panel that fades as one with a turned, wobbling badge on it.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class SceneManager;
class Image;
class ScrollBar;
class Text;
}  // namespace engine

namespace vortelo::app {

// The name the scene is registered under.
inline constexpr std::string_view kDemoScene = "Demo";

// Registers the demo scene's recipe.
void register_demo_scene(engine::SceneManager& scenes);

// Circles the camera round a point at a steady rate of game time, always looking at it.
class DemoOrbit : public engine::Behaviour {
 public:
  engine::Vec3 center{0.0f, 3.0f, 0.0f};  // the point looked at
  float radius = 42.0f;                   // distance across the ground from the centre
  float height = 16.0f;                   // above the ground
  float degrees_per_second = 12.0f;       // how fast it goes round

  std::string_view type_name() const override { return "DemoOrbit"; }

 protected:
  void start() override { place(); }
  void late_update() override { place(); }

 private:
  void place();
};

// Drives a box car round the road and turns its wheels.
class DemoDriver : public engine::Behaviour {
 public:
  float half_length = 34.0f;      // the oval's half extent along z
  float half_width = 24.0f;       // the oval's half extent along x
  float laps_per_second = 0.04f;  // speed round the oval

  std::string_view type_name() const override { return "DemoDriver"; }

 protected:
  void update() override;
};

// The interface's live parts: the click counter and the dial.
class DemoPanel : public engine::Behaviour {
 public:
  engine::Handle<engine::Text> counter;  // shows the clicks
  engine::Handle<engine::Image> dial;    // a dial that fills round once every four seconds
  int clicks = 0;                        // clicks so far

  std::string_view type_name() const override { return "DemoPanel"; }
  const engine::Operations& operations() const override;

  // The button's click binding.
  void OnClick();

 protected:
  void start() override;
  void update() override;

 private:
  void show();
};

}  // namespace vortelo::app
