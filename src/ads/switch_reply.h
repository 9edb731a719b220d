#pragma once
// The advertising switch server's reply, read as untrusted input: the body must be a JSON
// string whose content is the reply document (the server encodes it twice). Only the switch
// values of Const that the reply names change; a reply that cannot be read changes nothing.

#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace vortelo {

// What reading a reply gave.
struct SwitchReplyResult {
  bool applied = false;  // the document was read and its switches set
  std::string error;     // why the reply was refused (nothing changed then)
};

// Reads `body` and sets the switch values it names, with the game's log lines in `log`:
// "status" 1 sets adShow, then "data"'s members "1002", "1011", "1014" and "1006" in that order.
// Every number in the document is a decimal integer in a JSON string. Never throws.
SwitchReplyResult apply_switch_reply(std::string_view body, engine::Log& log);

}  // namespace vortelo
