/*
 * Builds shader programs through GLFunctions, either from a ProgramSource's embedded stage texts
 * or from raw texts with a reported status that leaves program 0 on failure.
 */
#include "gl/program_source.h"

void buildProgram(GLFunctions& gl, ShaderProgram& field, const ProgramSource& source) {
    const bool hasGeometry = source.geometry != nullptr;
    gl.buildProgram(field, source.vertex->text, source.fragment->text, hasGeometry ? source.geometry->text : nullptr,
                    hasGeometry);
}

ProgramBuildResult buildProgramChecked(GLFunctions& gl, ShaderProgram& program, const char* vertex,
                                       const char* fragment, const char* geometry) {
    ProgramBuildResult result;
    program = 0;
    gl.buildProgram(program, vertex, fragment, geometry, geometry != nullptr, result);
    if (!result.ok()) {
        // Deletes the partly built program, so a failed build leaves no GL object behind.
        gl.glDeleteProgram(program);
        program = 0;
    }
    return result;
}
