#pragma once
// Reading the game's data files (levels, layouts, the car catalogue, models, scenario scripts)
// so that no file can hang or exhaust the game: only a regular file is read (a folder, a FIFO,
// a socket or a device is refused at once, without waiting on it), and never more than the
// cap its kind gives.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Reads all of `file` into `bytes`. Returns empty on success, else the whole error, starting
// with the file's name: '<file>: no such file', '<file>: is a directory, not a file',
// '<file>: is 3221225472 bytes, more than the 8388608 a level file may have'. `what` names the
// kind of file for that last message ("a level file").
std::string read_data_file(const std::filesystem::path& file, std::size_t max_bytes, std::string_view what,
                           std::string& bytes);

}  // namespace engine
