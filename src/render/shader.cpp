/*
 * Builds a GL program from two shader sources in the constructor and keeps either the program or
 * the driver's message. A zero program_ stands for failure, and the destructor and uniform() both
 * go by it. Building, using and destroying all make GL calls, so a context must be current for
 * each.
 */
#include "render/shader.h"

#include <vector>

#include "render/gl.h"

namespace render {

namespace {

std::string info_log(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the closing zero in the length; keeping at least one byte makes an empty log read as
  // an empty string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, text.data())
          : glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + info_log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, const char* vertex_source, const char* fragment_source) {
  std::string error;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  // The fragment shader is skipped once the vertex shader has failed, so error still holds the
  // vertex message.
  const GLuint fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, fragment_source, error) : 0;
  if (vs != 0 && fs != 0) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
      program_ = program;
    } else {
      error = "link: " + info_log(program, true);
      glDeleteProgram(program);
    }
  }
  // The shader objects are done with whether or not linking worked; GL keeps an attached one alive
  // until its program is deleted.
  if (vs != 0) glDeleteShader(vs);
  if (fs != 0) glDeleteShader(fs);
  if (program_ == 0) error_ = std::string(name) + " program: " + error;
}

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

void ShaderProgram::use() const { glUseProgram(program_); }

int ShaderProgram::uniform(const char* name) const { return program_ != 0 ? glGetUniformLocation(program_, name) : -1; }

}  // namespace render
