/*
 * Sends the switch form with libcurl on a thread the constructor starts, and passes the outcome
 * back through one atomic flag. The thread alone writes body_ and error_ and then stores done_
 * with release order; a reader that sees done() return true may read both without a lock.
 * Cancelling goes the other way: a flag that libcurl's progress call polls.
 */
#include "ads/switch_request.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

#include "ads/const.h"

namespace vortelo {

namespace {

// libcurl is set up once per process, before the first transfer.
void start_curl() {
  // Two requests may get here at once on their own threads; call_once makes the later one wait
  // until the set-up is finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;  // where the reply goes
  size_t max;         // its limit
  bool too_long;      // the limit was passed
};

// libcurl calls this for each piece of the body. With a limit of 65536 and 65000 bytes held, a
// piece of 600 is refused whole; reaching 65536 exactly is allowed.
size_t take(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->max) {
    sink->too_long = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body->append(data, bytes);
  return bytes;
}

// libcurl's progress call: a non-zero answer ends the transfer.
int keep_going(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::string switch_form() {
  return "gameid=" + std::to_string(Const::GAME_ID) + "&platid=" + std::to_string(Const::PLAT_ID) +
         "&versionnumber=" + std::to_string(Const::VERSION_CODE);
}

// thread_ is the last member declared, so all that run() touches is built before the thread
// starts.
SwitchRequest::SwitchRequest(SwitchServer server) : server_(std::move(server)), thread_([this] { run(); }) {}

// The join is required, since destroying a joinable std::thread ends the process; cancelling first
// keeps the wait short.
SwitchRequest::~SwitchRequest() {
  cancel();
  thread_.join();
}

void SwitchRequest::run() {
  start_curl();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    error_ = "the HTTP client could not start";
    done_.store(true, std::memory_order_release);
    return;
  }
  std::string url = server_.url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  // The path brings its own slash, hence the trailing ones were stripped: "host//" and "host" give
  // the same address.
  url += kSwitchPath;
  // libcurl does not copy POSTFIELDS, so this string must outlive the transfer.
  const std::string form = switch_form();
  Sink sink{&body_, server_.max_body, false};
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, server_.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, server_.timeout_ms);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!server_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, server_.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  // Progress calls are off by default; without this keep_going would not run and cancel() would
  // have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keep_going);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled_);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // The specific causes come first, because a body over the limit also makes code a plain write
  // error.
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    error_ = kCancelled;
  } else if (sink.too_long) {
    error_ = "the reply is longer than " + std::to_string(server_.max_body) + " bytes";
  } else if (code != CURLE_OK) {
    error_ = message[0] != '\0' ? std::string(message) : std::string(curl_easy_strerror(code));
  } else if (status < 200 || status > 299) {
    error_ = "the server answered with status " + std::to_string(status);
  }
  // Drops a partial body or the text of an error page.
  if (!error_.empty()) body_.clear();
  done_.store(true, std::memory_order_release);
}

}  // namespace vortelo
