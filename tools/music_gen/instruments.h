#pragma once

// The instruments: each renders one note (or one sweep) into a bus. Noisy
// instruments take a seed, so that the piece is the same on every run.

#include <cstdint>
#include <vector>

#include "song.h"

void kick(Stereo& bus, double beat, float gain);
void clap(Stereo& bus, double beat, float gain, uint32_t seed);
void hat(Stereo& bus, double beat, float gain, float decay, float pan, uint32_t seed);
void crash(Stereo& bus, double beat, float gain, uint32_t seed);
// Rising noise into a section change.
void riser(Stereo& bus, double fromBeat, double toBeat, float gain, uint32_t seed);
void bassNote(Stereo& bus, double beat, double beats, int midi, float gain, float cutoff, float drive);
// Three detuned saws a voice, slow attack and release, spread in stereo.
void padChord(Stereo& bus, double beat, double beats, const std::vector<int>& notes, float gain, float cutoff);
// A plucked saw for arpeggios and a singing square-saw lead with vibrato.
void pluck(Stereo& bus, double beat, int midi, float gain, float pan, float cutoff);
void leadNote(Stereo& bus, double beat, double beats, int midi, float gain);
