// Decodes an MP3 file the way the Windows build does (Windows Media reader
// for the duration, ACM for the samples), reports the duration and the
// sizes, and writes the PCM to a file for comparison with another decoder.
//
//   mp3_decode_report <file.mp3> <out.pcm>
//
// Exit status 0 when a duration was found and the converter produced
// samples, 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/mp3_decoder.h"
#include "core/regular_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mp3_decode_report <file.mp3> <out.pcm>\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (readRegularFile(argv[1], bytes) != RegularFileRead::read) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    double seconds = 0.0;
    if (!mp3Duration(bytes.data(), bytes.size(), seconds)) {
        std::printf("duration: none\n");
        return 1;
    }
    const auto pcmBytes = static_cast<uint32_t>(176400.0 * seconds);
    std::vector<uint8_t> pcm(pcmBytes);
    size_t decoded = 0;
    if (!decodeMp3(bytes.data(), bytes.size(), pcm.data(), pcm.size(), decoded)) std::printf("decoder: none\n");
    std::printf("duration_seconds %.7f\npcm_bytes %u\ndecoded_bytes %zu\n", seconds, pcmBytes, decoded);

    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(pcm.data(), 1, pcm.size(), out) != pcm.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fclose(out);
    return decoded > 0 ? 0 : 1;
}
