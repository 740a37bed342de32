/*
 * Compiles and links shader pairs, logging the driver's message on failure, and remembers uniform
 * locations. Build has to succeed before Use, and Use has to precede Set, because glUniform writes
 * to the program currently in use.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {
GLuint Compile(GLenum stage, const char* source, const std::string& name) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so the log prints as an empty string when the driver has nothing
    // to say.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") failed to compile: " + log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  name_ = name;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name_);
  // Both stages are compiled before either is checked, so one run reports the errors of both.
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name_);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Once linked, the program no longer needs the shader objects.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Error("Shader '" + name_ + "' failed to link: " + log.data());
    glDeleteProgram(p);
    return false;
  }
  // The old program is replaced only after a successful link, and its cached locations go with it.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  locations_.clear();
  return true;
}

GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // An unknown uniform gives -1, which is cached too; glUniform ignores that location.
  GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace platform
