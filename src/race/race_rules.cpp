/*
 * Holds the single hook table, built with every hook empty on first call.
 */
#include "race/race_rules.h"

namespace vortelo {

RaceRuleHooks& race_rule_hooks() {
  static RaceRuleHooks hooks;
  return hooks;
}

}  // namespace vortelo
