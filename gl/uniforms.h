#pragma once

#include "gl/gl_functions.h"

// Uniforms are looked up by name on every set, on the current program; a
// name the program lacks (or never reads) has location -1 and the set does
// nothing, which callers rely on when they set one list on several programs.
inline void setUniform(const GLFunctions& gl, ShaderProgram program, const char* name, float x) {
    gl.glUniform1f(gl.glGetUniformLocation(program, name), x);
}
inline void setUniform(const GLFunctions& gl, ShaderProgram program, const char* name, float x, float y) {
    gl.glUniform2f(gl.glGetUniformLocation(program, name), x, y);
}
inline void setUniform(const GLFunctions& gl, ShaderProgram program, const char* name, float x, float y, float z) {
    gl.glUniform3f(gl.glGetUniformLocation(program, name), x, y, z);
}
inline void setUniform(const GLFunctions& gl, ShaderProgram program, const char* name, float x, float y, float z,
                       float w) {
    gl.glUniform4f(gl.glGetUniformLocation(program, name), x, y, z, w);
}
// A column-major 4 x 4 matrix, not transposed.
inline void setUniformMatrix(const GLFunctions& gl, ShaderProgram program, const char* name, const float* matrix) {
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, name), 1, GL_FALSE, matrix);
}

// Points a sampler at a texture unit, activates that unit and binds the
// texture to the target there.
inline void bindSampler(const GLFunctions& gl, ShaderProgram program, const char* name, int unit, GLenum target,
                        GLuint texture) {
    gl.glUniform1i(gl.glGetUniformLocation(program, name), unit);
    gl.glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture);
}
