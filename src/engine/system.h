#pragma once
// A part of the engine that needs its own moments in the frame (physics, widget input, tweens,
// the renderer). Systems run in the order they were added.

namespace engine {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Frame step 2: input and widget clicks.
  virtual void on_input(Engine& /*engine*/) {}
  // Frame step 4: one physics step of `dt` scaled seconds, after the behaviours' fixed updates;
  // raises the trigger and contact callbacks.
  virtual void on_physics_step(Engine& /*engine*/, float /*dt*/) {}
  // Frame step 5, after the behaviours' updates (tweens).
  virtual void on_update(Engine& /*engine*/) {}
  // Frame step 8: drawing; reads engine state only.
  virtual void on_render(Engine& /*engine*/) {}
  // Frame step 10, after deferred destruction and any scene switch.
  virtual void on_frame_end(Engine& /*engine*/) {}
  // Whether this system shows the frames it draws (the renderer of a window): with none, the
  // engine runs headless, and work that only the picture needs can be left undone.
  virtual bool draws_frames() const { return false; }
};

}  // namespace engine
