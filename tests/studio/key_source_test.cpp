// The schedule's key arrays in its source, and the rewrites of one key: a
// small fixture file with every written form a key takes, each rewrite
// checked as the whole file it leaves (the literal in its written form, the
// rest byte for byte), the refusals, adding and deleting keys, and the
// number literals reading back exactly as written.

#include "studio/edit/key_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "timeline/keyframe_track.h"
#include "timeline/production_clock.h"

namespace {

constexpr float kBeat = productionBeatLength;

// Every form a key is written in: seconds as an integer, a scientific float,
// a double and an integer with spaces around it; counts of beats as a
// literal and as a name; values negative, with decimals, scientific, and an
// expression; the end key.
const char* const kFixture =
    "constexpr int riseBeat = 120;\n"
    "constexpr float endKeyTime = 10000.0f;\n"
    "\n"
    "void Timeline::updateScene(float t) {\n"
    "    // const float notKeys[] = {1, 2};\n"
    "    const float fade[] = {0, 0, 1.5e1f, -5, beats(81), 0.7f, 50.0, -2.5E-1f,\n"
    "                          beats(riseBeat), 1, 130 ,  -3 , beats(300), 6.0f * t + 5.0f, endKeyTime, 0};\n"
    "    const float unused[] = {1, 2, 3, 4};\n"
    "    p.fade = KEYED(fade, t, drives(&SceneParameters::sceneFade));\n"
    "}\n";

const char* const kFile = "timeline/fixture.cpp";

KeySource fixture() { return parseKeySource("", kFile, kFixture); }

// The fixture with `from` (which occurs once) replaced by `to`.
std::string fixtureWith(const std::string& from, const std::string& to) {
    std::string text = kFixture;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(KeySource, FindsTheArraysAFunctionEvaluatesAndReadsEachKeysForm) {
    const KeySource source = fixture();
    ASSERT_EQ(source.arrays.size(), 1u) << "only fade is evaluated with KEYED";
    EXPECT_TRUE(source.problems.empty());
    const KeyArray& fade = source.arrays[0];
    EXPECT_EQ(fade.function, "updateScene");
    EXPECT_EQ(fade.name, "fade");
    EXPECT_EQ(fade.line, 6);
    ASSERT_EQ(fade.keys.size(), 8u);
    EXPECT_TRUE(fade.keys[2].time.inBeats);
    EXPECT_EQ(fade.keys[4].time.kind, LiteralKind::name);
    EXPECT_EQ(fade.keys[4].time.definedAt, "timeline/fixture.cpp:1");
    EXPECT_EQ(fade.keys[4].time.line, 7);
    EXPECT_EQ(fade.keys[6].value.kind, LiteralKind::expression);

    // The times a drag keeps a key between.
    float before = 0.0f, after = 0.0f;
    ASSERT_TRUE(neighbourTimes(fade, 2, kBeat, before, after));
    EXPECT_EQ(before, 1.5e1f);
    EXPECT_EQ(after, static_cast<float>(50.0));
    ASSERT_TRUE(neighbourTimes(fade, 0, kBeat, before, after));
    EXPECT_EQ(before, -INFINITY);
    ASSERT_TRUE(neighbourTimes(fade, 7, kBeat, before, after));
    EXPECT_EQ(before, 300.0f * kBeat);
    EXPECT_EQ(after, endKeyTime);
    EXPECT_FALSE(neighbourTimes(fade, 8, kBeat, before, after));

    // The keys as the compiler makes them, where they are all numbers.
    std::vector<float> keys;
    EXPECT_FALSE(evaluateKeys(fade, kBeat, keys)) << "an expression cannot be evaluated";
    const float expected[] = {0.0f, 0.0f, 1.5e1f, -5.0f, 81.0f * kBeat, 0.7f, static_cast<float>(50.0),
                              -2.5E-1f, 120.0f * kBeat, 1.0f, 130.0f, -3.0f};
    for (size_t k = 0; k < 6; ++k) {
        const float time = fade.keys[k].time.inBeats ? fade.keys[k].time.value * kBeat : fade.keys[k].time.value;
        EXPECT_EQ(time, expected[2 * k]) << "time of key " << k;
        EXPECT_EQ(fade.keys[k].value.value, expected[2 * k + 1]) << "value of key " << k;
    }
}

TEST(KeySource, RewritesOneLiteralInItsWrittenFormAndLeavesEveryOtherByte) {
    struct Case {
        const char* what;
        int key;
        KeyChange change;
        const char* from;  // "" for a refusal
        const char* to;    // the refusal's words when from is ""
    };
    auto time = [](double seconds) {
        KeyChange c;
        c.setTime = true;
        c.seconds = seconds;
        return c;
    };
    auto value = [](float v) {
        KeyChange c;
        c.setValue = true;
        c.value = v;
        return c;
    };
    KeyChange both = time(82 * static_cast<double>(kBeat));
    both.setValue = true;
    both.value = 0.5f;
    const Case cases[] = {
        {"a count of beats stays a count", 2, time(82 * static_cast<double>(kBeat)), "beats(81)", "beats(82)"},
        {"a count between beats", 2, time((81.0 + 12.0 / 24.0) * kBeat), "beats(81)", "beats(81.5f)"},
        {"a count on a grid step", 2, time((81.0 + 5.0 / 24.0) * kBeat), "beats(81)", "beats(81.208336f)"},
        // A drag hands over a grid frame's time as the transport has it, in
        // float seconds, whose rounding grows with the time: the count is
        // the grid's all the same.
        {"a dragged whole beat", 2, time(frameTime(82 * seekFramesPerBeat, seekFramesPerSecond)), "beats(81)",
         "beats(82)"},
        {"a dragged half beat", 2, time(frameTime(81 * seekFramesPerBeat + 12, seekFramesPerSecond)), "beats(81)",
         "beats(81.5f)"},
        {"a dragged grid step", 2, time(frameTime(81 * seekFramesPerBeat + 5, seekFramesPerSecond)), "beats(81)",
         "beats(81.208336f)"},
        {"a dragged whole beat late on", 6, time(frameTime(277 * seekFramesPerBeat, seekFramesPerSecond)),
         "beats(300)", "beats(277)"},
        {"a dragged half beat late on", 6, time(frameTime(271 * seekFramesPerBeat + 12, seekFramesPerSecond)),
         "beats(300)", "beats(271.5f)"},
        {"an integer of seconds takes decimals", 0, time(0.02), "{0, 0,", "{0.02f, 0,"},
        {"scientific stays scientific", 1, time(16.0), "1.5e1f", "1.6e1f"},
        {"a negative integer", 1, value(-7.0f), "-5,", "-7,"},
        {"a negative integer turned positive", 1, value(2.0f), "-5,", "2,"},
        {"an f suffix and its decimals", 2, value(0.25f), "0.7f", "0.25f"},
        {"a double stays a double", 3, time(51.5), "50.0,", "51.5,"},
        {"a negative scientific value", 3, value(-0.125f), "-2.5E-1f", "-1.25E-1f"},
        {"spacing around a literal", 5, value(-4.0f), "130 ,  -3 ,", "130 ,  -4 ,"},
        {"spacing around a time", 5, time(131.0), "130 ,  -3 ,", "131 ,  -3 ,"},
        {"time and value at once", 2, both, "beats(81), 0.7f", "beats(82), 0.5f"},
        {"the end key's value", 7, value(1.0f), "endKeyTime, 0}", "endKeyTime, 1}"},
        {"the same time leaves the literal", 2, time(81 * static_cast<double>(kBeat)), "", ""},
        {"a name", 4, time(57.0), "", "the name riseBeat, defined at timeline/fixture.cpp:1"},
        {"an expression", 6, value(3.0f), "", "the expression 6.0f * t + 5.0f at timeline/fixture.cpp:7"},
        {"the end key's time", 7, time(200.0), "", "the name endKeyTime, defined at timeline/fixture.cpp:2"},
        {"passing the next key", 1, time(40.0), "", "would pass a neighbouring key"},
        {"passing the previous key", 2, time(14.0), "", "would pass a neighbouring key"},
        {"landing on a neighbour", 3, time(81 * static_cast<double>(kBeat)), "", "would pass a neighbouring key"},
    };
    const KeySource source = fixture();
    for (const Case& c : cases) {
        std::string text, problem;
        const bool ok = rewriteKey(source, source.arrays[0], c.key, c.change, kBeat, text, problem);
        if (std::strlen(c.from) > 0) {
            EXPECT_TRUE(ok) << c.what << ": " << problem;
            EXPECT_EQ(text, fixtureWith(c.from, c.to)) << c.what;
        } else if (std::strlen(c.to) == 0) {
            EXPECT_TRUE(ok) << c.what << ": " << problem;
            EXPECT_EQ(text, kFixture) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(problem.find(c.to), std::string::npos) << c.what << ": " << problem;
        }
    }
}

TEST(KeySource, TheRewrittenKeyReadsBackAsTheTimeAndValueAsked) {
    // A key moved onto each grid step of a beat: the file, read again, holds
    // a count of beats whose time is the count times the beat length, within
    // a float's rounding of the grid moment.
    const KeySource source = fixture();
    for (int step = 0; step < 24; ++step) {
        const double seconds = (80.0 + step / 24.0) * static_cast<double>(kBeat);
        KeyChange change;
        change.setTime = true;
        change.seconds = seconds;
        std::string text, problem;
        ASSERT_TRUE(rewriteKey(source, source.arrays[0], 2, change, kBeat, text, problem)) << problem;
        const KeySource again = parseKeySource("", kFile, text);
        const KeyLiteral& written = again.arrays[0].keys[2].time;
        ASSERT_EQ(written.kind, LiteralKind::number) << text;
        EXPECT_TRUE(written.inBeats);
        EXPECT_EQ(written.value, static_cast<float>(80.0 + step / 24.0)) << "step " << step;
        EXPECT_NEAR(written.value * kBeat, seconds, 1e-5) << "step " << step;
    }
}

TEST(KeySource, AddsAKeyWrittenLikeItsNeighbourOnTheCurveAndDeletesOne) {
    // A key is added on the curve, which needs every key as a number.
    const std::string numbers = fixtureWith("6.0f * t + 5.0f", "2");
    const KeySource source = parseKeySource("", kFile, numbers);
    const KeyArray& fade = source.arrays[0];
    {
        std::string text, problem;
        int index = -1;
        EXPECT_FALSE(insertKey(fixture(), fixture().arrays[0], 10.0, kBeat, text, index, problem));
        EXPECT_NE(problem.find("cannot read"), std::string::npos) << problem;
    }
    struct Insertion {
        const char* what;
        double seconds;
        const char* after;     // the text the new key follows
        const char* inserted;  // the new key's time as written, after ", "
        int index;
    };
    const Insertion insertions[] = {
        {"after a count of beats", 82 * static_cast<double>(kBeat), "beats(81), 0.7f", "beats(82)", 3},
        {"after seconds", 10.0, "{0, 0", "10", 1},
        {"after a double", 52.0, "50.0, -2.5E-1f", "52.0", 4},
    };
    for (const Insertion& c : insertions) {
        std::string text, problem;
        int index = -1;
        ASSERT_TRUE(insertKey(source, fade, c.seconds, kBeat, text, index, problem)) << c.what << ": " << problem;
        EXPECT_EQ(index, c.index) << c.what;
        const KeySource again = parseKeySource("", kFile, text);
        ASSERT_EQ(again.arrays.size(), 1u) << text;
        const KeyArray& added = again.arrays[0];
        ASSERT_EQ(added.keys.size(), fade.keys.size() + 1) << c.what;
        const KeyLiteral& time = added.keys[static_cast<size_t>(index)].time;
        const KeyLiteral& value = added.keys[static_cast<size_t>(index)].value;
        const std::string pair = text.substr(time.begin, value.end - time.begin);
        EXPECT_EQ(pair.substr(0, pair.find(',')), c.inserted) << c.what;
        // Nothing else moved: the file with the new pair taken out again.
        std::string without = text;
        without.erase(time.begin - 2, value.end - time.begin + 2);
        EXPECT_EQ(without, numbers) << c.what;
        EXPECT_EQ(text.find(c.after) + std::strlen(c.after) + 2, time.begin) << c.what;

        // The value is the curve's at that time, computed from the keys
        // before the insertion (a Catmull-Rom curve passes through its keys,
        // so the curve keeps its shape there).
        std::vector<float> before;
        ASSERT_TRUE(evaluateKeys(fade, kBeat, before));
        const float at = time.inBeats ? time.value * kBeat : time.value;
        float expected = 0.0f;
        evaluateTrack(before.data(), static_cast<int>(before.size() / 2), 1, at, &expected);
        EXPECT_EQ(value.value, expected) << c.what;
    }

    std::string text, problem;
    int index = -1;
    EXPECT_FALSE(insertKey(source, fade, 81 * static_cast<double>(kBeat), kBeat, text, index, problem));
    EXPECT_NE(problem.find("already stands"), std::string::npos) << problem;

    struct Deletion {
        const char* what;
        int key;
        const char* from;  // "" for a refusal
        const char* to;
    };
    const KeySource withExpression = fixture();
    const Deletion deletions[] = {
        {"the first key", 0, "{0, 0, 1.5e1f", "{1.5e1f"},
        {"a key inside", 2, "-5, beats(81), 0.7f, 50.0", "-5, 50.0"},
        {"the last key of a line", 3, "0.7f, 50.0, -2.5E-1f,\n", "0.7f,\n"},
        {"a key written with a name", 4, "", "the name riseBeat"},
        {"a key with an expression", 6, "", "the expression"},
        {"the end key", 7, "", "the end key"},
    };
    for (const Deletion& c : deletions) {
        const bool ok = deleteKey(withExpression, withExpression.arrays[0], c.key, text, problem);
        if (std::strlen(c.from) > 0) {
            EXPECT_TRUE(ok) << c.what << ": " << problem;
            EXPECT_EQ(text, fixtureWith(c.from, c.to)) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(problem.find(c.to), std::string::npos) << c.what << ": " << problem;
        }
    }
    // A key that starts a line takes the separator after it: the line break stays.
    const KeySource plain = parseKeySource("", kFile, fixtureWith("beats(riseBeat)", "beats(120)"));
    ASSERT_TRUE(deleteKey(plain, plain.arrays[0], 4, text, problem)) << problem;
    EXPECT_EQ(text, fixtureWith("beats(riseBeat), 1, 130", "130"));
}

TEST(KeySource, TwoArraysOfOneNameInAFunctionAreNeitherEdited) {
    const std::string text =
        "void Timeline::updateScene(float t) {\n"
        "    if (t < 1) { const float motion[] = {0, 1, endKeyTime, 1}; p.a = KEYED(motion, t, 1); }\n"
        "    else { const float motion[] = {0, 2, endKeyTime, 2}; p.a = KEYED(motion, t, 1); }\n"
        "    const float odd[] = {0, 1, endKeyTime};\n"
        "    p.b = KEYED(odd, t, 2);\n"
        "}\n";
    const KeySource source = parseKeySource("", kFile, text);
    EXPECT_TRUE(source.arrays.empty());
    ASSERT_EQ(source.problems.size(), 2u);
    EXPECT_NE(source.problems[0].find("timeline/fixture.cpp:3: updateScene declares a second key array named motion"),
              std::string::npos)
        << source.problems[0];
    EXPECT_NE(source.problems[1].find("timeline/fixture.cpp:4: updateScene's odd"), std::string::npos)
        << source.problems[1];
}

TEST(NumberLiteral, TheShortestTextReadsBackAsExactlyTheValueInEveryForm) {
    struct Form {
        const char* what;
        const char* like;
    };
    const Form forms[] = {{"integer", "1"}, {"f suffix", "0.5f"}, {"double", "0.5"}, {"scientific", "1e3f"},
                          {"two decimals", "0.25f"}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wide(-1000.0f, 1000.0f);
    for (const Form& f : forms) {
        float unused = 0.0f;
        NumberForm form;
        ASSERT_TRUE(readNumberLiteral(f.like, unused, form)) << f.what;
        for (int i = 0; i < 2000; ++i) {
            const float value = i < 3 ? std::vector<float>{0.0f, 1.0f, -3.0f}[static_cast<size_t>(i)] : wide(random);
            const std::string text = writeNumberLiteral(value, form);
            float read = 0.0f;
            NumberForm readForm;
            ASSERT_TRUE(readNumberLiteral(text, read, readForm)) << f.what << ": " << text;
            ASSERT_EQ(read, value) << f.what << ": " << text;
            if (readForm.scientific != form.scientific) ADD_FAILURE() << f.what << " lost its form: " << text;
        }
    }
    // Forms the studio leaves to the compiler.
    for (const char* text : {"0x10", "010", "1'000", "1.0L", "12f", "1e", "-", "2.0ff"}) {
        float value = 0.0f;
        NumberForm form;
        EXPECT_FALSE(readNumberLiteral(text, value, form)) << text;
    }
}

}  // namespace
