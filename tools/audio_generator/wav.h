#pragma once
// The clips' file form: a RIFF wave file of 16-bit little-endian PCM (mono for clips; the
// recordings of the audio tests are stereo).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace audio_gen {

struct Clip;

// The whole file, header and samples; `samples` interleaves the channels frame by frame.
std::vector<uint8_t> encode_wav(std::span<const int16_t> samples, int sample_rate, int channels);
std::vector<uint8_t> encode_wav(const Clip& clip);

// Writes the file to `path`; false (with `error` set) when it cannot be written.
bool write_wav(const std::filesystem::path& path, std::span<const int16_t> samples, int sample_rate, int channels,
               std::string& error);
bool write_wav(const std::filesystem::path& path, const Clip& clip, std::string& error);

}  // namespace audio_gen
