/*
 * Turns a race recording into one line of JSON and back. Writing packs the control changes and
 * sampled paths into bytes, then base64, keeps the clock and the saved floats as bit patterns, and
 * adds a check sum over the finished text. Reading runs the other way: format number, check sum,
 * then the fields one by one with their limits. The helpers throw a Refusal at the first bad
 * value, and read_recording turns it into an error text. Writer and reader must agree on field
 * names, byte order and canonical(), or recordings already written stop loading.
 */
#include "progress/race_recording.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data_file.h"
#include "progress/game.h"

namespace vortelo {

namespace {

using nlohmann::json;

// Every refusal is one of these, caught at the top with its words.
struct Refusal {
  // Begins with a verb, so that a file name can be put in front of it.
  std::string why;
};

// Being noreturn lets callers go on as if the checked condition holds, and lets take_varint end
// without a return.
[[noreturn]] void damaged(const std::string& what) { throw Refusal{"is damaged: " + what}; }

// Fills from the last digit backwards and keeps leading zeros, so 42 becomes "000000000000002a"
// and the length is 16 for any value.
std::string hex64(uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4U) out[static_cast<size_t>(i)] = kDigits[v & 0xFU];
  return out;
}

// Takes just the form hex64 writes: capitals, a prefix or a shorter text are refused. Sixteen
// digits of four bits fill the 64 bits exactly, so the shift loses nothing.
uint64_t parse_hex64(const std::string& text, const char* what) {
  if (text.size() != 16) damaged(std::string(what) + " is not 16 hexadecimal digits");
  uint64_t v = 0;
  for (char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) damaged(std::string(what) + " is not 16 hexadecimal digits");
    v = (v << 4U) | static_cast<uint64_t>(d);
  }
  return v;
}

// --- base64, for the packed tape and path ---

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits, and a short last group is filled with '='. The
// single byte 65 gives n = 0x410000, whose top two groups are both 16, so the text is "QQ==".
std::string base64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The step through uint8_t matters: where char is signed, a byte of 0x80 or more would
    // otherwise spread its sign over the higher bits.
    uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16U;
    if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8U;
    if (i + 2 < bytes.size()) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 2]));
    out += kBase64[(n >> 18U) & 63U];
    out += kBase64[(n >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kBase64[n & 63U] : '=';
  }
  return out;
}

std::string unbase64(const std::string& text, const char* what) {
  if (text.size() % 4 != 0) damaged(std::string(what) + " is cut short");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t d = 0;
      // Padding counts only as the third or fourth character of the last group, and after one '='
      // no other character may follow. "QQ==" ends with pad 2, so one byte of n is kept; pad 1
      // keeps two.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else {
        if (pad > 0) damaged(std::string(what) + " is not base64");
        const size_t at = kBase64.find(c);
        if (at == std::string_view::npos) damaged(std::string(what) + " is not base64");
        d = static_cast<uint32_t>(at);
      }
      n = (n << 6U) | d;
    }
    out += static_cast<char>((n >> 16U) & 0xFFU);
    if (pad < 2) out += static_cast<char>((n >> 8U) & 0xFFU);
    if (pad < 1) out += static_cast<char>(n & 0xFFU);
  }
  return out;
}

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80U) {
    out += static_cast<char>((v & 0x7FU) | 0x80U);
    v >>= 7U;
  }
  out += static_cast<char>(v);
}

// Moves `at` past the number it read. Five bytes carry 35 bits, enough for any 32-bit value; a
// fifth byte that still announces another is refused. The result can therefore exceed 32 bits, and
// callers must check its range.
uint64_t take_varint(const std::string& in, size_t& at) {
  uint64_t v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (at >= in.size()) damaged("the controls are cut short");
    const auto byte = static_cast<uint8_t>(in[at++]);
    v |= static_cast<uint64_t>(byte & 0x7FU) << static_cast<unsigned>(shift);
    if ((byte & 0x80U) == 0) return v;
  }
  damaged("the controls hold a number too long");
}

// Lowest byte first whatever the machine's own order, so 1.0f (0x3F800000) is stored as 00 00 80
// 3F.
void put_float(std::string& out, float f) {
  const auto bits = std::bit_cast<uint32_t>(f);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8U * static_cast<unsigned>(i))) & 0xFFU);
}

// Does not check the length: the caller must make sure four bytes are left at `at`.
float take_float(const std::string& in, size_t& at) {
  uint32_t bits = 0;
  for (unsigned i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(in[at++])) << (8U * i);
  return std::bit_cast<float>(bits);
}

// The changes: for each, the input steps since the one before, the control, the effect.
std::string pack_changes(const std::vector<engine::ControlChange>& changes) {
  std::string out;
  uint32_t last = 0;
  for (const engine::ControlChange& c : changes) {
    // Frames must not decrease along the list, since the difference is unsigned. Frames 10, 10,
    // 200 are stored as 10, 0, 190, which keeps most steps short.
    put_varint(out, c.frame - last);
    put_varint(out, c.control);
    out += static_cast<char>(c.effect);
    last = c.frame;
  }
  return out;
}

// Reads until the bytes run out, as no count is stored; empty input gives no changes. `controls`
// and `frames` are the exclusive limits for control numbers and frames.
std::vector<engine::ControlChange> unpack_changes(const std::string& bytes, size_t controls, uint32_t frames) {
  std::vector<engine::ControlChange> changes;
  size_t at = 0;
  uint64_t frame = 0;
  while (at < bytes.size()) {
    // Added up in 64 bits, so an oversized step cannot wrap round to a frame that looks valid; the
    // check against `frames` below catches it.
    frame += take_varint(bytes, at);
    const uint64_t control = take_varint(bytes, at);
    if (at >= bytes.size()) damaged("the controls are cut short");
    const auto effect = static_cast<uint8_t>(bytes[at++]);
    if (effect > static_cast<uint8_t>(engine::ControlEffect::KeyUp)) damaged("the controls name an unknown change");
    // Relies on the order of ControlEffect: from KeyDown up to KeyUp the number is a key, below
    // KeyDown it is an index into the recording's list of control names. The two have different
    // limits.
    const bool key = effect >= static_cast<uint8_t>(engine::ControlEffect::KeyDown);
    if (key ? control >= engine::kKeyCount : control >= controls) damaged("the controls name a control there is not");
    if (frame >= frames) damaged("the controls go on past the race's end");
    changes.push_back({static_cast<uint32_t>(frame), static_cast<uint16_t>(control),
                       static_cast<engine::ControlEffect>(effect)});
  }
  return changes;
}

// Eight floats, 32 bytes a sample, with no count in front. unpack_samples reads them in this same
// order.
std::string pack_samples(const std::vector<GhostSample>& samples) {
  std::string out;
  for (const GhostSample& s : samples) {
    for (float f : {s.time, s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z,
                    s.rotation.w}) {
      put_float(out, f);
    }
  }
  return out;
}

std::vector<GhostSample> unpack_samples(const std::string& bytes, const char* what) {
  constexpr size_t kSampleBytes = 8 * 4;
  // Whole samples only; this is what allows take_float to read without checking the length.
  if (bytes.size() % kSampleBytes != 0) damaged(std::string(what) + " is cut short");
  std::vector<GhostSample> samples;
  size_t at = 0;
  while (at < bytes.size()) {
    GhostSample s;
    s.time = take_float(bytes, at);
    // Braces evaluate their items from left to right, so x, y and z are read in the stored order.
    // Function arguments in parentheses would give no such promise.
    s.position = {take_float(bytes, at), take_float(bytes, at), take_float(bytes, at)};
    s.rotation = {take_float(bytes, at), take_float(bytes, at), take_float(bytes, at), take_float(bytes, at)};
    for (float f : {s.time, s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z,
                    s.rotation.w}) {
      if (!std::isfinite(f)) damaged(std::string(what) + " holds a number that is no number");
    }
    // Comes after the finite check, because comparisons with a NaN are false and would let it
    // through. Equal times in a row are accepted.
    if (s.time < 0 || (!samples.empty() && s.time < samples.back().time))
      damaged(std::string(what) + " goes back in time");
    samples.push_back(s);
  }
  return samples;
}

// --- strict reading of the document's fields ---

const json& field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) damaged(std::string("it has no ") + name);
  return *it;
}

int int_field(const json& object, const char* name, int low, int high) {
  const json& v = field(object, name);
  if (!v.is_number_integer()) damaged(std::string(name) + " is not a whole number");
  const auto n = v.get<int64_t>();
  // Compared in 64 bits before narrowing: 4294967297 cast to an int first would typically turn
  // into 1 and pass. Both limits are allowed values.
  if (n < low || n > high) damaged(std::string(name) + " is " + std::to_string(n) + ", outside " +
                                   std::to_string(low) + ".." + std::to_string(high));
  return static_cast<int>(n);
}

// Whole JSON numbers are accepted too, and both limits are allowed. The range is checked on the
// double, before it is narrowed.
float float_field(const json& object, const char* name, float low, float high) {
  const json& v = field(object, name);
  if (!v.is_number()) damaged(std::string(name) + " is not a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < low || d > high) damaged(std::string(name) + " is out of range");
  return static_cast<float>(d);
}

std::string string_field(const json& object, const char* name) {
  const json& v = field(object, name);
  if (!v.is_string()) damaged(std::string(name) + " is not a text");
  return v.get<std::string>();
}

// The document as text, the same for the same values; a text that is not UTF-8 (a saved name
// gone wrong) is written with replacement characters rather than refused.
std::string canonical(const json& doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

// Doubles and floats by their bits, so the clock and the saved floats come back exactly.
std::string bits(double d) { return hex64(std::bit_cast<uint64_t>(d)); }
// The 32 bits are widened, so the first eight digits are zeros: 1.0f gives "000000003f800000".
// Readers cast back to 32 bits.
std::string bits(float f) { return hex64(std::bit_cast<uint32_t>(f)); }

json saved_values(const engine::PrefValues& values) {
  // In key order, so the same values always give the same document.
  std::map<std::string, json> ints, floats, texts;
  // Each kind gets its own table, because a float written as hex digits is a JSON string and could
  // not be told from a text otherwise.
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) ints[key] = *i;
    if (const auto* f = std::get_if<float>(&value)) floats[key] = bits(*f);
    if (const auto* s = std::get_if<std::string>(&value)) texts[key] = *s;
  }
  return {{"ints", ints}, {"floats", floats}, {"texts", texts}};
}

engine::PrefValues read_saved(const json& saved) {
  if (!saved.is_object()) damaged("saved is not a table");
  engine::PrefValues values;
  // The table a key stands in decides its kind, and the values assigned below are given exactly
  // that type, so a float does not come back as an int.
  for (const char* part : {"ints", "floats", "texts"}) {
    const json& table = field(saved, part);
    if (!table.is_object()) damaged(std::string("saved ") + part + " is not a table");
    for (const auto& [key, v] : table.items()) {
      if (std::string_view(part) == "ints") {
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
          damaged("saved " + key + " is not a whole number");
        values[key] = static_cast<std::int32_t>(v.get<int64_t>());
      } else if (std::string_view(part) == "floats") {
        if (!v.is_string()) damaged("saved " + key + " is not a number");
        values[key] = std::bit_cast<float>(static_cast<uint32_t>(parse_hex64(v.get<std::string>(), "a saved number")));
      } else {
        if (!v.is_string()) damaged("saved " + key + " is not a text");
        values[key] = v.get<std::string>();
      }
    }
  }
  return values;
}

// Everything but the check sum, in the order nlohmann keeps a table's keys (sorted).
json body(const RaceRecording& r) {
  // Lap times are plain JSON numbers, which nlohmann writes with enough digits to restore the
  // value. They must be finite: it writes a NaN or infinity as null, which parse refuses.
  json laps = json::array();
  for (float t : r.lap_times) laps.push_back(t);
  return {
      {"format", kRecordingFormat},
      {"level", r.level},
      {"car", r.car},
      {"car_values", {{"velocity", r.velocity}, {"acceleration", r.acceleration}, {"steering_speed", r.steering_speed}}},
      {"level_data", hex64(r.level_fingerprint)},
      {"random", hex64(r.random_state)},
      {"clock",
       {{"frame", r.clock.frame_count},
        {"time", bits(r.clock.time)},
        {"real_time", bits(r.clock.unscaled_time)},
        {"physics_owed", bits(r.clock.fixed_accumulator)},
        {"scale", bits(r.clock.time_scale)}}},
      {"saved", saved_values(r.saved)},
      {"controls", r.controls},
      {"changes", base64(pack_changes(r.changes))},
      {"frames", r.frames},
      {"position", r.position},
      {"race_time", r.race_time},
      {"lap_times", laps},
      {"drift_points", r.drift_points},
      {"finished_at", r.finished_at},
      {"ghost", base64(pack_samples(r.ghost))},
      {"checkpoints", base64(pack_samples(r.checkpoints))},
  };
}

// Throws at the first field that fails, so a caller never receives a half-filled recording.
RaceRecording parse(const json& doc) {
  RaceRecording r;
  r.level = int_field(doc, "level", 1, kLevelCount);
  r.car = int_field(doc, "car", 0, kCarCount - 1);
  const json& values = field(doc, "car_values");
  if (!values.is_object()) damaged("car_values is not a table");
  r.velocity = float_field(values, "velocity", 0, 1000);
  r.acceleration = float_field(values, "acceleration", 0, 1000);
  r.steering_speed = float_field(values, "steering_speed", 0, 1000);
  r.level_fingerprint = parse_hex64(string_field(doc, "level_data"), "level_data");
  r.random_state = parse_hex64(string_field(doc, "random"), "random");
  const json& clock = field(doc, "clock");
  if (!clock.is_object()) damaged("clock is not a table");
  const json& frame = field(clock, "frame");
  if (!frame.is_number_integer() || frame.get<int64_t>() < 0) damaged("clock frame is not a frame count");
  r.clock.frame_count = frame.get<int64_t>();
  r.clock.time = std::bit_cast<double>(parse_hex64(string_field(clock, "time"), "clock time"));
  r.clock.unscaled_time = std::bit_cast<double>(parse_hex64(string_field(clock, "real_time"), "clock real_time"));
  r.clock.fixed_accumulator =
      std::bit_cast<double>(parse_hex64(string_field(clock, "physics_owed"), "clock physics_owed"));
  r.clock.time_scale = std::bit_cast<float>(static_cast<uint32_t>(parse_hex64(string_field(clock, "scale"), "scale")));
  // Any 64 bits make some double, NaN and infinity included, so the decoded times are tested here.
  // A time scale of 0 is accepted below.
  for (double d : {r.clock.time, r.clock.unscaled_time, r.clock.fixed_accumulator}) {
    if (!std::isfinite(d) || d < 0) damaged("the clock holds a time no race could have");
  }
  if (!std::isfinite(r.clock.time_scale) || r.clock.time_scale < 0) damaged("the clock's scale is no scale");
  r.saved = read_saved(field(doc, "saved"));
  const json& controls = field(doc, "controls");
  // The limit of 256 also keeps these indices within the 16 bits a change stores them in.
  if (!controls.is_array() || controls.size() > 256) damaged("controls is not a list of names");
  for (const json& name : controls) {
    if (!name.is_string() || name.get<std::string>().empty()) damaged("controls is not a list of names");
    r.controls.push_back(name.get<std::string>());
  }
  // Read before the changes, which need both the number of controls and the number of frames as
  // limits. The maximum is 1008000, four hours at 70 frames a second, matching the 14400 seconds
  // race_time allows.
  r.frames = static_cast<uint32_t>(int_field(doc, "frames", 1, 70 * 60 * 60 * 4));
  r.changes = unpack_changes(unbase64(string_field(doc, "changes"), "changes"), r.controls.size(), r.frames);
  r.position = int_field(doc, "position", 1, 4);
  r.race_time = float_field(doc, "race_time", 0, 60 * 60 * 4);
  const json& laps = field(doc, "lap_times");
  if (!laps.is_array() || laps.size() > 64) damaged("lap_times is not a list of times");
  for (const json& t : laps) {
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0) damaged("a lap time is no time");
    r.lap_times.push_back(t.get<float>());
  }
  r.drift_points = int_field(doc, "drift_points", 0, INT32_MAX);
  r.finished_at = string_field(doc, "finished_at");
  if (r.finished_at.size() > 64) damaged("finished_at is too long");
  r.ghost = unpack_samples(unbase64(string_field(doc, "ghost"), "ghost"), "the ghost's path");
  r.checkpoints = unpack_samples(unbase64(string_field(doc, "checkpoints"), "checkpoints"), "the checkpoints");
  return r;
}

}  // namespace

// Times of 0 are skipped, and 0 is also the answer when there is no lap with a time: {0, 31.5,
// 30.2} gives 30.2.
float RaceRecording::best_lap() const {
  float best = 0;
  for (float t : lap_times) {
    if (t > 0 && (best == 0 || t < best)) best = t;
  }
  return best;
}

// The 64-bit FNV-1a hash: XOR with the byte, then multiply, wrapping at 64 bits. Recordings store
// its results, so changing a constant or the order of the two steps makes their sums stop
// matching. Going through uint8_t keeps the result the same whether char is signed or not.
uint64_t data_fingerprint(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string write_recording(const RaceRecording& recording) {
  json doc = body(recording);
  // Summed before "check" is added, which is why the reader removes that field first. The closing
  // newline is not part of the sum.
  doc["check"] = hex64(data_fingerprint(canonical(doc)));
  return canonical(doc) + "\n";
}

RecordingRead read_recording(std::string_view text) {
  RecordingRead out;
  // With exceptions off, text that is not JSON comes back as a discarded value, tested next.
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("format")) {
    out.error = "is not a race recording (or is damaged beyond reading)";
    return out;
  }
  const json& format = doc["format"];
  // Checked before the sum and the fields, so a recording in another format is reported as such
  // and not as damaged.
  if (!format.is_number_integer() || format.get<int64_t>() != kRecordingFormat) {
    out.error = "was written by another version of the game (recording format " +
                (format.is_number_integer() ? std::to_string(format.get<int64_t>()) : std::string("unknown")) +
                "; this game reads format " + std::to_string(kRecordingFormat) + ")";
    return out;
  }
  const auto check = doc.find("check");
  if (check == doc.end() || !check->is_string()) {
    out.error = "is damaged: it has no check sum";
    return out;
  }
  json rest = doc;
  rest.erase("check");
  // The sum is taken over the parsed values written out again, not over the text as read, so
  // spacing and the order of fields do not affect it.
  if (check->get<std::string>() != hex64(data_fingerprint(canonical(rest)))) {
    out.error = "has been changed since the game wrote it: its check sum does not match";
    return out;
  }
  try {
    // Assigned only if parse returns; after a refusal `recording` keeps its default value and
    // `error` is set.
    out.recording = parse(rest);
  } catch (const Refusal& refusal) {
    out.error = refusal.why;
  } catch (const json::exception&) {
    out.error = "is damaged: a value has the wrong kind";
  }
  return out;
}

RecordingRead read_recording_file(const std::filesystem::path& file) {
  std::string bytes;
  RecordingRead out;
  if (std::string error = engine::read_data_file(file, kMaxRecordingBytes, "a race recording", bytes); !error.empty()) {
    out.error = error;
    return out;
  }
  out = read_recording(bytes);
  // A reading error from here names no file, so the path goes in front, as in "<path>: is damaged:
  // ...". The error of read_data_file above is passed on unchanged.
  if (!out.error.empty()) out.error = file.string() + ": " + out.error;
  return out;
}

}  // namespace vortelo
