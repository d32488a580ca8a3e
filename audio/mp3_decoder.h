#pragma once

#include <cstddef>
#include <cstdint>

// The MP3 decoder behind the music player, one implementation per platform
// (libmpg123 on Linux, Windows Media on Windows). Both operations read an
// MP3 held in memory and produce the program's one PCM format
// (core/pcm_format.h), whatever the file holds.

// The track's exact duration in seconds, from the decoder's sample count with
// the encoder's delay and padding removed. False when the bytes hold no MP3
// stream or no length can be found.
bool mp3Duration(const uint8_t* bytes, size_t length, double& seconds);

// Decodes from the start into pcm, keeping at most `capacity` bytes (what
// does not fit is dropped); `written` is the number of bytes stored. Damaged
// data ends the decoding early and keeps what came before. False when the
// stream cannot be opened or rewound at all.
bool decodeMp3(const uint8_t* bytes, size_t length, uint8_t* pcm, size_t capacity, size_t& written);
