#pragma once
// One linked shader program, built from files of the shader folder, with its uniform
// locations looked up once. Internal to the renderer.

#include "platform/render/Gl.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace skid {

class GlProgram {
public:
    // `common` is placed after the version line of both stages (shared functions).
    static std::unique_ptr<GlProgram> Load(const std::filesystem::path& vertexFile, const std::filesystem::path& fragmentFile,
                                           const std::string& common, std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    // `name` must outlive the program (a string literal): it is remembered by address, so that
    // a draw's many look-ups cost no string work.
    GLint Location(const char* name);
    void Set(const char* name, int v) { glUniform1i(Location(name), v); }
    void Set(const char* name, float v) { glUniform1f(Location(name), v); }
    void Set(const char* name, Vector2 v) { glUniform2f(Location(name), v.x, v.y); }
    void Set(const char* name, Vector3 v) { glUniform3f(Location(name), v.x, v.y, v.z); }
    void Set(const char* name, Vector4 v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, Color c) { glUniform4f(Location(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Matrix4x4& m) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, &m.m[0][0]); }

private:
    explicit GlProgram(GLuint id) : id_(id) {}

    GLuint id_ = 0;
    std::unordered_map<const char*, GLint> locations_;
};

}  // namespace skid
