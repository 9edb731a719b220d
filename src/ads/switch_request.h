#pragma once
// The request for the advertising switches: one HTTP POST of the form "gameid=1106&platid=104&
// versionnumber=1100" to "/s/SwitchingState.aspx" on the configured server, made through
// libcurl on a thread of its own so the frame loop never waits for the network. HTTPS
// certificates are checked (against the system's authorities, or the file `ca_file` names),
// only http and https are spoken, redirects are not followed, and the connection, the whole
// transfer and the body each have a limit.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace vortelo {

// Where and how to ask.
struct SwitchServer {
  std::string url;                      // the server, "https://host[:port]" (the path is added)
  std::string ca_file;                  // authorities to trust instead of the system's (tests)
  long connect_timeout_ms = 5000;       // to make the connection
  long timeout_ms = 10000;              // for the whole transfer
  size_t max_body = size_t{64} * 1024;  // a longer reply is refused
};

// The path the form goes to.
inline constexpr std::string_view kSwitchPath = "/s/SwitchingState.aspx";
// The form the request sends.
std::string switch_form();
// The error of a cancelled request.
inline constexpr std::string_view kCancelled = "the request was cancelled";

// One request under way. Made on the frame loop; the transfer runs on its own thread; done()
// tells the frame loop when body() and error() may be read. Destroying it (the game quitting)
// cancels the transfer instead of waiting out its limits.
class SwitchRequest {
 public:
  explicit SwitchRequest(SwitchServer server);
  ~SwitchRequest();
  SwitchRequest(const SwitchRequest&) = delete;
  SwitchRequest& operator=(const SwitchRequest&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // Ends the transfer soon (libcurl asks at least once a second): it finishes with the error
  // kCancelled and no body.
  void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  // Once done: the reply's body (empty after an error) and the error text (empty on success).
  const std::string& body() const { return body_; }
  const std::string& error() const { return error_; }

 private:
  void run();

  SwitchServer server_;                 // where to ask
  std::string body_;                    // the reply, written by the transfer's thread before done_
  std::string error_;                   // what went wrong, likewise
  std::atomic<bool> done_{false};       // the transfer has ended
  std::atomic<bool> cancelled_{false};  // cancel() was called
  std::thread thread_;                  // the transfer
};

}  // namespace vortelo
