#pragma once

// What a schedule module exports, by the names its loaders look up (the
// studio, and the checker that runs a module before the studio takes it):
// the layout stamp it was built for, and its own ScheduleCode.
constexpr const char* scheduleStampSymbol = "kalmerion_schedule_stamp";
constexpr const char* scheduleCodeSymbol = "kalmerion_schedule_code";

// How the checker's one line of verdict starts, followed by tab-separated
// NAME=VALUE fields (result=clean, frame=12, ...).
constexpr const char* scheduleCheckLinePrefix = "schedule-check\t";
