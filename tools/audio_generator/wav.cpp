/*
 * Lays out 16-bit samples as a complete wave file in memory, then writes the bytes to disk in one
 * go. Numbers are split into bytes by shifting, low byte first, so the output does not depend on
 * the host's byte order. The clip versions forward to the general ones with a single channel.
 */
#include "audio_generator/wav.h"

#include <fstream>

#include "audio_generator/clips.h"

namespace audio_gen {

namespace {

void put_u16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// 22050 (0x5622) becomes the bytes 22 56 00 00.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  put_u16(out, value & 0xFFFF);
  put_u16(out, value >> 16);
}

// The array size admits only four-letter literals; the closing zero is not written.
void put_tag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

// `samples` counts the values of all channels together, interleaved by frame.
std::vector<uint8_t> encode_wav(std::span<const int16_t> samples, int sample_rate, int channels) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  const auto rate = static_cast<uint32_t>(sample_rate);
  const auto frame_bytes = static_cast<uint32_t>(channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The 44 header bytes less this field and the tag before it: 22050 mono samples give 44100 data
  // bytes and 44136 here.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);  // size of the format chunk
  put_u16(out, 1);   // PCM
  put_u16(out, static_cast<uint32_t>(channels));
  put_u32(out, rate);                // frames per second
  put_u32(out, rate * frame_bytes);  // bytes per second
  put_u16(out, frame_bytes);         // bytes per frame
  put_u16(out, 16);                  // bits per sample
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (const int16_t sample : samples) put_u16(out, static_cast<uint16_t>(sample));
  return out;
}

std::vector<uint8_t> encode_wav(const Clip& clip) { return encode_wav(clip.samples, clip.sample_rate, 1); }

bool write_wav(const std::filesystem::path& path, std::span<const int16_t> samples, int sample_rate, int channels,
               std::string& error) {
  const std::vector<uint8_t> bytes = encode_wav(samples, sample_rate, channels);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered data, so the one check afterwards catches a failed open, write or
  // flush.
  file.close();
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool write_wav(const std::filesystem::path& path, const Clip& clip, std::string& error) {
  return write_wav(path, clip.samples, clip.sample_rate, 1, error);
}

}  // namespace audio_gen
