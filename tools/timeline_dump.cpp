// Steps the timeline through the times given on standard input (seconds, one
// per line, non-decreasing) and prints the state of each frame as one JSON
// object per line. A demo author checks the music sync with it; the tests check
// the schedule against the tables with it.
//
//   printf '0.05\n30.72\n100\n' | timeline_dump
//
// Parameters no scene has written yet print as null. A malformed or decreasing
// time stops the tool with a message on standard error and exit status 2.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "timeline/timeline.h"

namespace {

void printFloat(float value) {
    if (std::isfinite(value)) {
        std::printf("%.9g", static_cast<double>(value));
    } else {
        std::printf("null");
    }
}

void printField(const char* name, float value) {
    std::printf(",\"%s\":", name);
    printFloat(value);
}

void printVec3(const char* name, Vec3 v) {
    std::printf(",\"%s\":[", name);
    printFloat(v.x);
    std::printf(",");
    printFloat(v.y);
    std::printf(",");
    printFloat(v.z);
    std::printf("]");
}

void printMat4(const char* name, const Mat4& matrix) {
    std::printf(",\"%s\":[", name);
    for (int i = 0; i < 16; ++i) {
        if (i > 0) std::printf(",");
        printFloat(matrix.m[i]);
    }
    std::printf("]");
}

void printFrame(const Timeline& demo, float t) {
    const SceneParameters& p = demo.sceneParameters;
    std::printf("{\"t\":");
    printFloat(t);
    std::printf(",\"sceneId\":%d", static_cast<int>(demo.sceneId));
    for (const NamedSceneParameter& parameter : namedSceneParameters) printField(parameter.name, p.*parameter.field);
    printVec3("spritePosition", p.spritePosition);
    if (p.overlayTexture == CatalogueTexture::none) {
        std::printf(",\"overlayTexture\":null");
    } else {
        std::printf(",\"overlayTexture\":\"%s\"", catalogueTextureName(p.overlayTexture));
    }
    printField("fovScale", demo.fovScale);
    printVec3("cameraPosition", demo.cameraPosition);
    printVec3("cameraDirection", demo.cameraDirection);
    printVec3("cameraRight", demo.camera.right);
    printVec3("cameraUp", demo.camera.up);
    printVec3("cameraForward", demo.camera.forward);
    printVec3("cameraEye", demo.camera.position);
    printMat4("cameraMatrix", demo.cameraMatrix);
    printMat4("viewMatrix", demo.viewMatrix);
    std::printf("}\n");
}

bool isBlank(const std::string& line) {
    for (char c : line) {
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

// Parses one time; the whole line must be a finite number.
bool parseTime(const std::string& line, float& out) {
    const char* begin = line.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    if (*end != '\0') return false;
    out = value;
    return true;
}

bool readLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        // Only --help: the times come on standard input.
        const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr,
                     "usage: %s < TIMES\n"
                     "  reads times in seconds, one a line, non-decreasing, on standard input, and prints\n"
                     "  the timeline's state at each as one JSON object a line: the scene, every scene\n"
                     "  parameter (null where no scene has written it yet), the field-of-view scale,\n"
                     "  the camera's vectors and both matrices (column-major)\n"
                     "  example: printf '0.05\\n30.72\\n100\\n' | %s\n",
                     argv[0], argv[0]);
        return help ? 0 : 2;
    }
    Timeline demo;
    demo.initTimeline();
    std::string line;
    long lineNumber = 0;
    bool haveTime = false;
    float lastTime = 0.0f;

    while (readLine(stdin, line)) {
        ++lineNumber;
        if (isBlank(line)) continue;
        float t = 0.0f;
        if (!parseTime(line, t)) {
            std::fflush(stdout);
            std::fprintf(stderr, "timeline_dump: line %ld: not a time in seconds: '%s'\n", lineNumber, line.c_str());
            return 2;
        }
        if (haveTime && t < lastTime) {
            std::fflush(stdout);
            std::fprintf(stderr, "timeline_dump: line %ld: time %.9g is before the previous time %.9g\n", lineNumber,
                         static_cast<double>(t), static_cast<double>(lastTime));
            return 2;
        }
        haveTime = true;
        lastTime = t;
        demo.updateTimeline(t);
        printFrame(demo, t);
    }
    return 0;
}
