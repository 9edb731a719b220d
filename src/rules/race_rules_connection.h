#pragma once
// Connects the race's hooks to the rules (see race/race_rules.h). Each hook goes through the
// static instance of the rule it reaches, so it follows whichever race is running; the rules
// call this when they start, and calling it again changes nothing.

namespace vortelo {

void connect_race_rules();

}  // namespace vortelo
