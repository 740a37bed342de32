#pragma once
// A linked vertex + fragment program with cached uniform locations.
#include <string>
#include <unordered_map>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector.h"
#include "platform/render/gl/gl_api.h"

namespace platform {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False (with the compiler's log in the engine log) when either stage fails.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  bool Valid() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }

  // `uniform` must be a string literal (cached by address).
  // `uniform` must be a string literal: locations are cached by its address.
  GLint Location(const char* uniform);
  void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, Vector2 v) { glUniform2f(Location(uniform), v.x, v.y); }
  void Set(const char* uniform, Vector3 v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
  void Set(const char* uniform, Color c) { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
  void Set(const char* uniform, const Matrix4x4& m) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.Data());
  }
  void SetMatrix3(const char* uniform, const float* m9) {
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, m9);
  }

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<const char*, GLint> locations_;  // keyed by the literal's address
};

}  // namespace platform
