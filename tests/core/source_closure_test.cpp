// The code hash and the include closure the build's record of the schedule
// and the studio's live schedule share.

#include "core/source_closure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Each case pairs two texts with whether their hashes must match. Comments, indentation and blank
// lines must not change the hash. A changed token, two tokens joined, a line break that ends a
// directive, or any change inside a string, raw string or character literal must change it. The
// label names a failing case.
TEST(SourceClosure, CodeHashIgnoresCommentsAndSpacingOnly) {
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"a reworded line comment", "float x; // one\n", "float x; // two words\n", true},
        {"a block comment", "int /* x */ a;", "int a;", true},
        {"a comment over lines", "int a; /* one\n two */\nint b;", "int a;\nint b;", true},
        {"spacing and indentation", "    int  a ;\n", "int a ;\n", true},
        {"blank lines", "a;\n\n\nb;\n", "a;\nb;", true},
        {"a value", "float x = 1.0f;", "float x = 2.0f;", false},
        {"a field added", "struct T { float a; };", "struct T { float a; float b; };", false},
        {"two tokens made one", "int a b;", "int ab;", false},
        {"a line break that ends a directive", "#define A 1\nint b;", "#define A 1 int b;", false},
        {"spacing inside a string", "const char* s = \"a  b\";", "const char* s = \"a b\";", false},
        {"a comment marker inside a string", "s = \"//x\";", "s = \"//y\";", false},
        {"an escaped quote inside a string", "s = \"\\\"//x\";", "s = \"\\\"//y\";", false},
        {"a quote and a comment marker inside a raw string", "s = R\"d(a\"//x)d\";", "s = R\"d(a\"//y)d\";",
         false},
        {"a character literal", "c = ' ';", "c = '\\t';", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codeHash(c.a) == codeHash(c.b), c.same) << c.what;
    }
}

// Only the quoted includes of real directives count, in source order. The spaced "#  include" is
// kept, while the angle-bracket include, the commented-out one and the one inside a string literal
// are left out. The last directive has no newline after it.
TEST(SourceClosure, QuotedIncludesAreTheDirectivesOnly) {
    const std::string text =
        "#include \"timeline/timeline.h\"\n"
        "  #  include \"local.h\"  // spaced\n"
        "#include <vector>\n"
        "// #include \"commented.h\"\n"
        "const char* s = \"#include \\\"in_a_string.h\\\"\";\n"
        "#include \"last.h\"";
    const std::vector<std::string> expected = {"timeline/timeline.h", "local.h", "last.h"};
    EXPECT_EQ(quotedIncludes(text), expected);
}

// The expected list traces the lookup. "local.h" named by t/a.cpp is found beside it as t/local.h,
// not at the top. c/v.h reaches t/a.h and ../t/local.h again, and neither is listed twice.
// missing.h and nowhere.cpp, which the reader cannot find, are dropped without failing, and
// unused.h is never reached.
TEST(SourceClosure, FollowsIncludesBesideThenFromTheTopEachFileOnce) {
    const std::map<std::string, std::string> tree = {
        {"t/a.cpp", "#include \"t/a.h\"\n#include \"local.h\"\nint f();\n"},
        {"t/a.h", "#include <vector>\n#include \"c/v.h\"\n#include \"missing.h\"\n"},
        {"t/local.h", "// beside t/a.cpp\n"},
        {"local.h", "// at the top: not the one t/a.cpp reads\n"},
        {"c/v.h", "#include \"t/a.h\"\n#include \"../t/local.h\"\n"},
        {"unused.h", ""},
    };
    const SourceReader read = [&tree](const std::string& name, std::string& text) {
        const auto found = tree.find(name);
        if (found == tree.end()) return false;
        text = found->second;
        return true;
    };
    const std::vector<SourceFile> files = sourceClosure({"t/a.cpp", "nowhere.cpp"}, read);
    std::vector<std::string> names;
    for (const SourceFile& file : files) {
        names.push_back(file.name);
        EXPECT_EQ(file.text, tree.at(file.name));
        EXPECT_EQ(file.hash, codeHash(file.text));
    }
    const std::vector<std::string> expected = {"t/a.cpp", "t/a.h", "t/local.h", "c/v.h"};
    EXPECT_EQ(names, expected);
}

// Files are built as {name, text, hash} with empty texts, so the combined hash can rest only on
// names and hashes. Order must not matter, but a renamed file, a changed hash or a dropped file
// must change it.
TEST(SourceClosure, CombinedHashIsOfNamesAndCodeInAnyOrder) {
    const std::vector<SourceFile> files = {{"a.h", "", 1}, {"b.h", "", 2}};
    const std::vector<SourceFile> reordered = {{"b.h", "", 2}, {"a.h", "", 1}};
    const std::vector<SourceFile> renamed = {{"a.h", "", 1}, {"c.h", "", 2}};
    const std::vector<SourceFile> changed = {{"a.h", "", 1}, {"b.h", "", 3}};
    const std::vector<SourceFile> fewer = {{"a.h", "", 1}};
    EXPECT_EQ(combinedHash(files), combinedHash(reordered));
    EXPECT_NE(combinedHash(files), combinedHash(renamed));
    EXPECT_NE(combinedHash(files), combinedHash(changed));
    EXPECT_NE(combinedHash(files), combinedHash(fewer));
}

}  // namespace
