/*
 * Turns a vertex and a fragment shader file into a linked program. Load reads both files, puts the
 * shared code in after their version lines, compiles and links; a failure at any step frees the
 * shaders and program made so far, fills `error` and returns null. Once loaded, the Set overloads
 * find their uniforms through Location, and they act on the program in use, so Use has to come
 * first.
 */
#include "platform/render/GlProgram.h"

#include <string_view>
#include <vector>

#include "platform/core/WholeFile.h"

namespace skid {

namespace {
// The reader's own message is dropped: Load reports the path instead.
bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::string error;
    return ReadWholeFile(path, text, error);
}

// The sources keep to what GLSL 3.30 core and GLSL ES 3.00 both accept; on an OpenGL ES context
// (WebGL 2 in the browser) only their version line differs, with the precisions ES asks for.
std::string VersionLine(const std::string& fileLine) {
    // Null when the query fails, for instance with no current context; the file's own version line
    // is then kept.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || !std::string_view(version).starts_with("OpenGL ES")) return fileLine;
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

// The version line stays first; the shared code goes right after it.
std::string WithCommon(const std::string& source, const std::string& common) {
    // A source that does not begin with #version, or has no line break, is returned untouched,
    // without the shared code.
    const std::size_t lineEnd = source.find('\n');
    if (source.rfind("#version", 0) != 0 || lineEnd == std::string::npos) return source;
    // The #line directive numbers what follows from 2 again, so that compile errors point at the
    // lines of the file however long the shared code is.
    return VersionLine(source.substr(0, lineEnd + 1)) + common + "\n#line 2\n" + source.substr(lineEnd + 1);
}

// Returns 0 with `error` filled when compilation fails, and leaves `error` alone otherwise; the
// caller owns the shader returned.
GLuint Compile(GLenum stage, const std::string& source, const std::string& file, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so that a driver reporting a log length of 0 still leaves an
    // empty string to append.
    std::vector<char> log(std::size_t(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = "shader '" + file + "' does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
}
}  // namespace

std::unique_ptr<GlProgram> GlProgram::Load(const std::filesystem::path& vertexFile,
                                           const std::filesystem::path& fragmentFile, const std::string& common,
                                           std::string& error) {
    std::string vertexText, fragmentText;
    // The pairs hold pointers, so the loop fills vertexText and fragmentText themselves. Both
    // files are read before anything is created on the device, so this early return has nothing to
    // free.
    for (auto [path, text] : {std::pair{&vertexFile, &vertexText}, std::pair{&fragmentFile, &fragmentText}})
        if (!ReadFile(*path, *text)) {
            error = "shader file '" + path->string() + "' cannot be read (is the assets folder there?)";
            return nullptr;
        }
    GLuint vs = Compile(GL_VERTEX_SHADER, WithCommon(vertexText, common), vertexFile.string(), error);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, WithCommon(fragmentText, common), fragmentFile.string(), error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Deleting an attached shader merely marks it: it goes when the program does, whether in the
    // failure branch below or in the destructor.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero kept.
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = "shaders '" + vertexFile.string() + "' and '" + fragmentFile.string() + "' do not link: " + log;
        glDeleteProgram(id);
        return nullptr;
    }
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<GlProgram>(new GlProgram(id));
}

// Calls OpenGL without checking for a context, so a program has to be destroyed while its context
// is still current.
GlProgram::~GlProgram() { glDeleteProgram(id_); }

// A name the program does not have gives -1, which is remembered too; glUniform calls ignore that
// location, so setting a uniform the linker removed does nothing. Locations stay valid because the
// program is not linked again after Load.
GLint GlProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint location = glGetUniformLocation(id_, name);
    locations_.emplace(name, location);
    return location;
}

}  // namespace skid
