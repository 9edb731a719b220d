#include "scenes/save_notice.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/race_recordings.h"

namespace vortelo {

namespace {

// Shows the strip with the store's reason while it does not save, hides it while it does.
void show_status(engine::Engine& engine, engine::GameObject* strip, engine::Text* message) {
  if (strip == nullptr) return;
  // A replay plays on a store of its own: the player's store, set aside meanwhile, is the one
  // whose saving the strip tells.
  const RaceRecordings* shelf = RaceRecordings::of(engine);
  const engine::PrefStore& store = shelf != nullptr && shelf->player_store ? *shelf->player_store : engine.prefs();
  const engine::PrefStore::SaveStatus status = store.save_status();
  if (!status.saving && message != nullptr) {
    message->text = "进度未保存 Progress is not being saved: " + status.reason;
  }
  if (strip->active_self() == status.saving) strip->set_active(!status.saving);
}

}  // namespace

void SaveNotice::update() {
  if (++frames_ < kCheckEvery) return;
  frames_ = 0;
  show_status(engine(), strip.get(), message.get());
}

void add_save_notice(engine::Engine& engine) {
  engine::GameObject& holder = engine.persistent_scene().create("SaveNoticeCanvas");
  engine::GameObject& strip = holder.create_child("saveNotice");
  auto& rect = strip.add_component<engine::RectTransform>();
  rect.anchor_min = {0.0f, 1.0f};
  rect.anchor_max = {1.0f, 1.0f};
  rect.pivot = {0.5f, 1.0f};
  rect.size_delta = {0.0f, 44.0f};
  auto& plate = strip.add_component<engine::Image>();
  plate.sprite = "panel";
  plate.color = {0.55f, 0.08f, 0.06f, 0.92f};
  plate.raycast_target = false;  // the game under it stays reachable
  engine::GameObject& line = strip.create_child("saveNoticeText");
  auto& text = line.add_component<engine::Text>();
  text.font_size = 24;
  text.alignment = engine::TextAlignment::MiddleCenter;
  text.raycast_target = false;
  auto& notice = holder.add_component<SaveNotice>();
  notice.strip = &strip;
  notice.message = &text;
  show_status(engine, &strip, &text);
}

}  // namespace vortelo
