// The advertising switch request against a switch server started by the test on the loopback
// interface (cpp-httplib), over HTTP and over HTTPS with certificates the test makes: the
// replies the game must read, the ones it must refuse, and the transfers that fail. Also the
// reply reader on its own, by a table of documents.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_manager_info.h"
#include "ads/const.h"
#include "ads/switch_reply.h"
#include "ads/switch_request.h"
#include "ads_test_support.h"
#include "engine/log.h"
#include "nlohmann/json.hpp"

namespace {

using vortelo::Const;
using vortelo::SwitchRequest;
using vortelo::SwitchServer;

// The example document, encoded once more as the server sends it.
std::string twice(const std::string& document) { return nlohmann::json(document).dump(); }

// Statuses and rates are strings here, not numbers. By the tables below, the rate of 1006 ends in
// table_screen_rate, the rate of 1014 in table_screen_rate1, and 1011 sets forceToExit.
const std::string kExample =
    R"({"status":"1","data":{"1002":{"status":"1"},"1011":{"status":"1"},"1014":{"status":"1","rate":"30"},"1006":{"status":"1","rate":"70"}}})";

// --- the reader alone ---

struct Values {
  // The tables fill this struct by position, so the field order must match their rows and now().
  // The defaulted comparison covers every field, so a switch changed by mistake fails a case that
  // never mentions it.
  bool adShow, permanent_banner, table_screen;
  int table_screen_rate, table_screen_rate1;
  bool forceToExit, autoVedio;
  bool operator==(const Values&) const = default;
};
// Copies the static switches, so the result survives the reset_switches() call that follows in
// ask().
Values now() {
  return {Const::adShow,
          Const::permanent_banner,
          Const::table_screen,
          Const::table_screen_rate,
          Const::table_screen_rate1,
          Const::forceToExit,
          Const::autoVedio};
}
// The state reset_switches() must leave: everything off, but both rates at 50 rather than zero. A
// refused reply is recognised by this state being untouched.
const Values kDefaults{false, false, false, 50, 50, false, false};

TEST(SwitchReply, SetsExactlyTheValuesTheDocumentNames) {
  struct Case {
    const char* what;
    std::string body;
    bool applied;
    Values after;
  };
  // Refusal is all or nothing: in "a rate that is no number" a valid 1002 comes before the bad
  // rate, yet no switch may change. An entry with status 0 still delivers its rate: "switches off"
  // ends with table_screen_rate 10 while table_screen_rate1 keeps 50. The huge rate, 99999999999,
  // does not fit a 32-bit int.
  const std::vector<Case> cases = {
      {"the example", twice(kExample), true, {true, true, true, 70, 30, true, true}},
      {"status 1 without data", twice(R"({"status":"1"})"), true, {true, false, false, 50, 50, false, false}},
      {"status 0", twice(R"({"status":"0","data":{"1002":{"status":"1"}}})"), false, kDefaults},
      {"no status", twice(R"({"data":{"1002":{"status":"1"}}})"), false, kDefaults},
      {"status as a number", twice(R"({"status":1})"), false, kDefaults},
      {"switches off",
       twice(R"({"status":"1","data":{"1002":{"status":"0"},"1006":{"status":"0","rate":"10"}}})"),
       true,
       {true, false, false, 10, 50, false, false}},
      {"only 1011",
       twice(R"({"status":"1","data":{"1011":{"status":"1"}}})"),
       true,
       {true, false, false, 50, 50, true, false}},
      {"a rate that is no number",
       twice(R"({"status":"1","data":{"1002":{"status":"1"},"1014":{"status":"1","rate":"x"}}})"), false, kDefaults},
      {"data not an object", twice(R"({"status":"1","data":[1]})"), false, kDefaults},
      {"the document sent once", kExample, false, kDefaults},
      {"a string that is no document", R"("hello")", false, kDefaults},
      {"a number", "12", false, kDefaults},
      {"nothing", "", false, kDefaults},
      {"broken", R"("{\"status\":)", false, kDefaults},
      {"a huge rate", twice(R"({"status":"1","data":{"1006":{"status":"1","rate":"99999999999"}}})"), false, kDefaults},
  };
  for (const Case& c : cases) {
    // The switches are static, so without this each row would start from what the row before it
    // had set.
    Const::reset_switches();
    engine::Log log;
    log.capture();
    const auto result = vortelo::apply_switch_reply(c.body, log);
    EXPECT_EQ(result.applied, c.applied) << c.what << ": " << result.error;
    EXPECT_TRUE(now() == c.after) << c.what;
    // The marker line is expected for refused and empty bodies too, not just for those applied.
    EXPECT_TRUE(log.contains("===================")) << c.what;
  }
  // Leaves the defaults behind for whichever test runs next in this process.
  Const::reset_switches();
}

TEST(SwitchReply, LogsTheSwitchesAsItReadsThem) {
  Const::reset_switches();
  engine::Log log;
  log.capture();
  vortelo::apply_switch_reply(twice(kExample), log);
  // The numbers at the ends come from the example document: 30 is the rate of 1014 and 70 the rate
  // of 1006.
  for (const char* line : {"statusStr ========1", "table_screen_rate1 ============30", "statusStr2222222 ============1",
                           "statusStr222222222 ============1", "table_screen_rate ============70"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
  Const::reset_switches();
}

// --- certificates made by the test ---

struct Certificate {
  std::filesystem::path cert;  // PEM certificate
  std::filesystem::path key;   // PEM private key
};

// A self-signed certificate for 127.0.0.1 and localhost, written into `dir`.
Certificate make_certificate(const std::filesystem::path& dir, const std::string& name) {
  // Each call makes a new key, so two certificates from this function cannot vouch for each other.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x509 = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that may carry the
  // extensions added below.
  X509_set_version(x509, 2);
  // The mask keeps the low 31 bits of the hash, so the serial number is not negative even where
  // long has 32 bits.
  ASN1_INTEGER_set(X509_get_serialNumber(x509), static_cast<long>(std::hash<std::string>{}(name)&0x7fffffff));
  // Valid from an hour ago until a day ahead, so a small clock difference cannot make it not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509), 3600L * 24);
  X509_set_pubkey(x509, key);
  X509_NAME* subject = X509_get_subject_name(x509);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1,
                             0);
  // Issuer and subject are the same name, which makes the certificate self-signed; its own file
  // can then serve as the client's authority file.
  X509_set_issuer_name(x509, subject);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_add_ext(x509, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // The signature covers the fields and extensions set above, so signing comes last; a later
  // change would invalidate it.
  X509_sign(x509, key, EVP_sha256());
  Certificate out{dir / (name + ".crt"), dir / (name + ".key")};
  FILE* f = std::fopen(out.cert.c_str(), "w");
  PEM_write_X509(f, x509);
  std::fclose(f);
  f = std::fopen(out.key.c_str(), "w");
  // With no cipher given the key is written unencrypted, so the server can load it without a
  // passphrase.
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x509);
  EVP_PKEY_free(key);
  return out;
}

// A switch server on the loopback interface, answering the game's path by `answer`.
class LoopbackServer {
 public:
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;
  // A null `tls` gives plain HTTP. The certificate files must already exist, because the TLS
  // server loads them while it is being constructed.
  explicit LoopbackServer(Answer answer, const Certificate* tls = nullptr) {
    if (tls != nullptr) {
      server_ = std::make_unique<httplib::SSLServer>(tls->cert.c_str(), tls->key.c_str());
    } else {
      server_ = std::make_unique<httplib::Server>();
    }
    server_->Post(std::string(vortelo::kSwitchPath), [this, answer](const httplib::Request& q, httplib::Response& r) {
      // Stored on a server thread before the answer is made, so a test should read form() only
      // once its request has ended.
      form_ = q.body;
      answer(q, r);
    });
    // The system picks a free port, so tests running side by side do not collide. Binding comes
    // before the thread starts, so port_ is set before the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop() makes listen_after_bind() return; joining first would wait forever.
    server_->stop();
    thread_.join();
  }
  // The scheme must agree with how the server was built. The numeric address is the one named in
  // the test's certificates.
  std::string url(bool tls) const {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  const std::string& form() const { return form_; }

 private:
  std::unique_ptr<httplib::Server> server_;  // plain or TLS
  int port_ = 0;                             // where it listens
  std::thread thread_;                       // its accept loop
  std::string form_;                         // the last form it received
};

// Runs the bridge's request against `server` in a small advertising world and returns its log.
struct Asked {
  std::vector<std::string> log;
  Values after;
  int frames;  // frames it took
};
// The request's settings: the server, the authorities it trusts and its transfer limit.
SwitchServer server_at(std::string url, std::string ca_file = "", long timeout_ms = 10000) {
  SwitchServer server;
  server.url = std::move(url);
  server.ca_file = std::move(ca_file);
  server.timeout_ms = timeout_ms;
  return server;
}

// Drives one whole request from the outside: sets the server on the bridge, starts the request,
// runs frames until the bridge reports it finished, then copies the log and the switches before
// resetting them.
Asked ask(SwitchServer server) {
  Const::reset_switches();
  vortelo::testing::AdsWorld world(vortelo::AdsAnswer{vortelo::AdsAnswer::Mode::Refuse, 0});
  world.bridge->switch_server = std::move(server);
  // Drops the lines written while the world started, so the returned log holds only what the
  // request caused.
  world.engine.log().clear();
  world.bridge->RequestServer();
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  // The limit is wall-clock time, since the transfer runs in real time while frames advance engine
  // time by a fixed step. After 20 s the loop gives up, so a stuck request cannot hang the test.
  while (world.bridge->switch_request_running() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    world.frame();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  world.frame();
  // The values are read before the reset on the next line, which would otherwise return every
  // switch to its default.
  Asked out{world.engine.log().lines(), now(), frames};
  Const::reset_switches();
  return out;
}

bool has(const Asked& asked, const std::string& part) {
  for (const std::string& line : asked.log) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(SwitchServerLoopback, AGoodReplySetsTheSwitchesWithoutHoldingAFrame) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) {
    // With at least 2 ms of sleep per frame, this delay leaves room for up to about 100 frames. A
    // request that blocked inside a frame would not get past the check for more than 5.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    r.set_content(twice(kExample), "application/json");
  });
  const Asked asked = ask(server_at(server.url(false)));
  EXPECT_EQ(server.form(), "gameid=1106&platid=104&versionnumber=1100");
  EXPECT_TRUE(asked.after == (Values{true, true, true, 70, 30, true, true}));
  EXPECT_GT(asked.frames, 5) << "the frames went on while the server took its time";
}

TEST(SwitchServerLoopback, RepliesItMustRefuseChangeNothing) {
  struct Case {
    const char* what;
    LoopbackServer::Answer answer;
    long timeout_ms;   // the transfer's limit
    const char* line;  // part of the one warning
    Values after;
  };
  // The first row is the exception: a bare status 1 is accepted and turns adShow on, so it has no
  // warning to look for. The error status and the timeout carry a valid document, which shows that
  // the body alone is not enough. The timeout row allows 300 ms against a 1500 ms answer, and the
  // oversized body is 200002 bytes against a limit of 65536.
  const std::vector<Case> cases = {
      {"status 1 without data",
       [](const httplib::Request&, httplib::Response& r) { r.set_content(twice(R"({"status":"1"})"), "text/plain"); },
       10000,
       nullptr,
       {true, false, false, 50, 50, false, false}},
      {"a body that is no JSON string",
       [](const httplib::Request&, httplib::Response& r) { r.set_content(kExample, "application/json"); }, 10000,
       "not a JSON string", kDefaults},
      {"an error status",
       [](const httplib::Request&, httplib::Response& r) {
         r.status = 500;
         r.set_content(twice(kExample), "text/plain");
       },
       10000, "status 500", kDefaults},
      {"a timeout",
       [](const httplib::Request&, httplib::Response& r) {
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
         r.set_content(twice(kExample), "text/plain");
       },
       300, "advertising switches: ", kDefaults},
      {"an oversized body",
       [](const httplib::Request&, httplib::Response& r) {
         r.set_content("\"" + std::string(200000, 'a') + "\"", "text/plain");
       },
       10000, "longer than 65536 bytes", kDefaults},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.answer);
    const Asked asked = ask(server_at(server.url(false), "", c.timeout_ms));
    EXPECT_TRUE(asked.after == c.after) << c.what;
    if (c.line != nullptr) {
      EXPECT_TRUE(has(asked, c.line)) << c.what;
    }
  }
}

TEST(SwitchServerLoopback, ACancelledRequestEndsWithoutWaitingForTheServer) {
  // The game quitting destroys the request, which cancels it: a slow server does not hold the
  // quit for the transfer's whole limit.
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    r.set_content(twice(kExample), "text/plain");
  });
  vortelo::SwitchRequest request(server_at(server.url(false), "", 60000));
  // Gives the request time to reach the server, so the cancel arrives while the handler is still
  // sleeping.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  request.cancel();
  const auto start = std::chrono::steady_clock::now();
  while (!request.done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(request.done());
  // This error together with an empty body tells a cancelled request from one that simply waited
  // for the reply and finished.
  EXPECT_EQ(request.error(), vortelo::kCancelled);
  EXPECT_TRUE(request.body().empty());
}

TEST(SwitchServerLoopback, NoServerConfiguredAsksNothing) {
  const Asked asked = ask(server_at(""));
  EXPECT_TRUE(has(asked, "no switch server is configured"));
  EXPECT_TRUE(asked.after == kDefaults);
}

TEST(SwitchServerLoopback, NobodyListeningIsOneLineAndNoChange) {
  std::string url;
  {
    // Started only to obtain a real port; the end of the block closes it, so the address is well
    // formed but nothing answers there.
    LoopbackServer gone([](const httplib::Request&, httplib::Response&) {});
    url = gone.url(false);
  }
  const Asked asked = ask(server_at(url));
  EXPECT_TRUE(has(asked, "advertising switches: "));
  EXPECT_TRUE(asked.after == kDefaults);
}

TEST(SwitchServerLoopback, HttpsTrustsOnlyACertificateItKnows) {
  // The process id in the name keeps test processes running at once out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("vortelo-switch-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Certificate trusted = make_certificate(dir, "switch-server");
  const Certificate stranger = make_certificate(dir, "someone-else");
  LoopbackServer server(
      [](const httplib::Request&, httplib::Response& r) { r.set_content(twice(kExample), "text/plain"); }, &trusted);
  const Asked accepted = ask(server_at(server.url(true), trusted.cert.string()));
  EXPECT_TRUE(accepted.after == (Values{true, true, true, 70, 30, true, true})) << "signed by the authority it trusts";
  // Same server and same address as the accepted request; only the authority file differs, so the
  // refusal must come from the trust check.
  const Asked refused = ask(server_at(server.url(true), stranger.cert.string()));
  EXPECT_TRUE(refused.after == kDefaults) << "signed by an authority it does not trust";
  EXPECT_TRUE(has(refused, "advertising switches: "));
  // An empty ca_file leaves the client with the system's authorities.
  const Asked system = ask(server_at(server.url(true)));
  EXPECT_TRUE(system.after == kDefaults) << "a self-signed certificate is not among the system's authorities";
  std::filesystem::remove_all(dir);
}

}  // namespace
