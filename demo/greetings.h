#pragma once

// The title line and the greetings shown over the metaballs. The greetings
// are 27 invented names, one per line; characters outside A to Z (spaces,
// digits) draw as blank advances.
constexpr char titleText[] = "KALMERION   CELEBRATING TWENTY YEARS";
constexpr int titleLength = 36;

constexpr char greetingsText[] =
    "AURELIX\n"
    "BRANTOVE\n"
    "CINDRELL\n"
    "DELTRAX 9\n"
    "EMBER\n"
    "FERRONIQ\n"
    "GLISSENT\n"
    "HALCYRE\n"
    "IRONKLE\n"
    "JADRIMA\n"
    "KRYPTOL\n"
    "LUMAVEX\n"
    "MOIRELLE\n"
    "NEONIRA\n"
    "OCTAVIM 7\n"
    "ORBITEL\n"
    "PIXHERON\n"
    "QUIETRA\n"
    "RASTOR\n"
    "SYLVA\n"
    "TANGRIX\n"
    "ULTRAVEN\n"
    "VAPORNIK\n"
    "WAVE 808\n"
    "XENOBRI\n"
    "YONDRAL\n"
    "ZORVAN MERIDIX";
constexpr int greetingsLength = 230;

static_assert(sizeof(titleText) - 1 == titleLength, "the title line is 36 characters");
static_assert(sizeof(greetingsText) - 1 == greetingsLength, "27 names, 230 characters");
