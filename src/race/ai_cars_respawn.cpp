#include "race/ai_cars_respawn.h"

#include <vector>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"

namespace vortelo {

namespace {

// The track's checkpoints in driving order: the children of the object tagged "Triggers",
// leaving out the last child (which is no checkpoint). The same list the wrong-way rules keep.
std::vector<engine::GameObject*> checkpoints(engine::Engine& engine) {
  std::vector<engine::GameObject*> list;
  engine::GameObject* triggers = engine.find_with_tag("Triggers");
  if (triggers == nullptr || triggers->child_count() == 0) return list;
  for (size_t i = 0; i + 1 < triggers->child_count(); ++i) list.push_back(triggers->child(i));
  return list;
}

bool is_obstacle(const engine::Collision& collision) {
  return collision.other != nullptr && collision.other->compare_tag("hurdels");
}

}  // namespace

const engine::Operations& OpponentRespawn::operations() const {
  static const auto table = engine::Operations::of<OpponentRespawn>({
      {"respawnCarPostion", &OpponentRespawn::respawnCarPostion},
  });
  return table;
}

const engine::Fields& ai_cars_respawn::fields() const {
  static const auto table = engine::Fields::of<ai_cars_respawn>({
      {"wait", &OpponentRespawn::wait},
      {"counter", &ai_cars_respawn::counter},
  });
  return table;
}

const engine::Fields& AICarsRespawn::fields() const {
  static const auto table = engine::Fields::of<AICarsRespawn>({
      {"wait", &OpponentRespawn::wait},
      {"aiCounter", &AICarsRespawn::aiCounter},
  });
  return table;
}

void OpponentRespawn::on_trigger_enter(engine::GameObject& other) {
  if (other.compare_tag("forward") || other.compare_tag("back")) ++checkpoint_count();
  if (other.compare_tag("indicator")) checkpoint_count() = 0;
}

void OpponentRespawn::on_collision_stay(const engine::Collision& collision) {
  if (!is_obstacle(collision)) return;
  // Counting goes on during the delay: a car that stays stuck is put back again later.
  if (++wait > threshold()) {
    invoke("respawnCarPostion", delay());
    wait = 0;
  }
}

void OpponentRespawn::on_collision_exit(const engine::Collision& collision) {
  if (is_obstacle(collision)) wait = 0;
}

void ai_cars_respawn::respawnCarPostion() {
  const auto list = checkpoints(engine());
  const int n = static_cast<int>(list.size());
  engine::Transform* own = transform();
  if (own == nullptr || n == 0 || counter > n) return;  // beyond the list: stays where it is
  const engine::GameObject* target = list[static_cast<size_t>(counter == 0 ? 0 : counter - 1)];
  own->set_rotation(target->transform().rotation());
  own->set_position(target->transform().position());
}

void AICarsRespawn::respawnCarPostion() {
  const auto list = checkpoints(engine());
  const int n = static_cast<int>(list.size());
  engine::Transform* own = transform();
  if (own == nullptr || aiCounter < 1 || aiCounter > n) return;
  const engine::GameObject* target = list[static_cast<size_t>(aiCounter - 1)];
  const int k = engine().random().range(1, 4);  // 1 to 3 units beside it, along world x
  own->set_rotation(target->transform().rotation());
  own->set_position(target->transform().position() + engine::Vec3{static_cast<float>(k), 0, 0});
}

}  // namespace vortelo
