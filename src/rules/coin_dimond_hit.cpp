/*
 * Plays the two pickup sounds; the operations table lets the scene call each handler by its text
 * name, and a handler whose sound handle is empty does nothing.
 */
#include "rules/coin_dimond_hit.h"

#include "engine/widgets.h"

namespace vortelo {

const engine::Operations& coinDimondHit::operations() const {
  static const auto table = engine::Operations::of<coinDimondHit>({
      {"coin_hit", &coinDimondHit::coin_hit},
      {"dimond_hit", &coinDimondHit::dimond_hit},
  });
  return table;
}

void coinDimondHit::coin_hit() {
  if (engine::AudioSource* sound = coinHit.get()) sound->play();
}

void coinDimondHit::dimond_hit() {
  if (engine::AudioSource* sound = dimondHit.get()) sound->play();
}

}  // namespace vortelo
