#pragma once
// A GLSL ES 3.00 program built from a vertex and a fragment shader.

#include <cstdint>
#include <string>
#include <string_view>

namespace render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Compiles and links; on failure the program is empty and error() says what the driver said.
  ShaderProgram(std::string_view name, const char* vertex_source, const char* fragment_source);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }
  void use() const;
  // Location of a uniform (-1, which GL ignores, when the program has no such uniform).
  int uniform(const char* name) const;

 private:
  uint32_t program_ = 0;  // GL program object
  std::string error_;     // why building failed
};

}  // namespace render
