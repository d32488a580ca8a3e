#pragma once

#include <string>
#include <vector>

#include "core/shader_stage.h"
#include "gl/gl_functions.h"

// What one program is made of: its stages as the build embedded them (each
// naming the file it came from). Owners keep a table of these beside the
// fields that hold their programs, so that the start-up build and any tool
// that rebuilds a program from the files read the same list.
struct ProgramSource {
    const char* name;  // how tools name the program, e.g. "lattice"
    const ShaderStage* vertex;
    const ShaderStage* fragment;
    const ShaderStage* geometry = nullptr;  // the one program with a geometry stage has it
};

// A program of an owner: what it is made of and the field that holds it.
struct ProgramSlot {
    const ProgramSource* source;
    ShaderProgram* field;
};

// Builds a program from its embedded stages into the field, as
// GLFunctions::buildProgram does.
void buildProgram(GLFunctions& gl, ShaderProgram& field, const ProgramSource& source);

// Builds a new program from the texts (geometry may be null) beside any
// existing one, by GLFunctions::buildProgram's own steps, and reports every
// stage's compile status and log and the link status and log. On success
// `program` holds the new program; on failure nothing is left behind
// (program is 0), so the caller can keep running the program it had.
ProgramBuildResult buildProgramChecked(GLFunctions& gl, ShaderProgram& program, const char* vertex,
                                       const char* fragment, const char* geometry);
