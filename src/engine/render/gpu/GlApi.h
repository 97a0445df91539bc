#pragma once
// The OpenGL ES 2 functions the GPU backend calls, looked up once a context exists (desktop
// OpenGL 2.1 and WebGL 1 offer the same subset). Only this file and GlApi.cpp include GL.
#include <SDL_opengles2.h>

namespace engine::gl {

#define CRATERED_GL_FUNCTIONS(X)                                                                              \
  X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindTexture) X(BlendFuncSeparate)    \
  X(BufferData) X(Clear) X(ClearColor) X(ColorMask) X(CompileShader) X(CreateProgram) X(CreateShader)         \
  X(DeleteBuffers) X(DeleteProgram) X(DeleteShader) X(DeleteTextures) X(Disable) X(DisableVertexAttribArray)  \
  X(DrawArrays) X(Enable) X(EnableVertexAttribArray) X(Finish) X(GenBuffers) X(GenTextures) X(GetError)       \
  X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) X(GetString)         \
  X(GetUniformLocation) X(LinkProgram) X(PixelStorei) X(ReadPixels) X(Scissor) X(ShaderSource) X(TexImage2D)  \
  X(TexParameteri) X(TexSubImage2D) X(Uniform1i) X(Uniform1f) X(Uniform2f) X(Uniform4f) X(UseProgram)         \
  X(VertexAttribPointer) X(Viewport) X(BlendFunc)

struct Api {
#define CRATERED_GL_MEMBER(name) decltype(&gl##name) name = nullptr;
  CRATERED_GL_FUNCTIONS(CRATERED_GL_MEMBER)
#undef CRATERED_GL_MEMBER
};

// The functions of the current context; false (with an error naming the first one missing)
// when the context lacks one.
bool Load(Api& api);

}  // namespace engine::gl
