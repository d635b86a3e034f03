// Scene files as hostile input: every way a file may not be read is a SceneError naming the
// file, and nothing outside the scene folder, no special file and no unbounded amount of work
// is taken on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneLoader.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

// Each case in the table runs against one shared folder tree: its lay function writes Bad.json, a
// new loader builds "Bad", and the SceneError thrown is checked for its text, start and length.
// Files under parts stay from case to case, while Bad.json and the linked folder are cleared
// before each.
TEST(SceneFileSafety, FilesThatMayNotBeReadAreSceneErrorsNamingTheFile) {
    TempDir tmp("haul-scenes");
    const fs::path scenes = tmp.path() / "assets" / "scenes";
    const fs::path outside = tmp.path() / "outside";
    fs::create_directories(scenes / "parts");
    fs::create_directories(outside);
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a loader opens it.
    auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    // A well-formed object, so that an include reaching it fails for where it lies and not for
    // what it holds.
    write(outside / "part.json", R"({"name":"Outside"})");
    write(scenes / "parts" / "ok.json", R"({"name":"Inside"})");
    // The name is pasted in without escaping, so it must hold no quote or backslash.
    auto including = [](const std::string& name) { return R"({"objects":[{"include":")" + name + R"("}]})"; };

    struct Case {
        const char* what;
        std::function<void()> lay;  // lays out Bad.json and what it needs
        std::string expected;
    };
    // Linux allows 255 bytes for one path component, so 300 fail with the system's own error text.
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"an include name longer than a file name may be",
         [&] { write(scenes / "Bad.json", including(longName + ".json")); },
         "assets/scenes/Bad.json: include '" + longName + ".json': cannot be read: File name too long"},
        {"an include through a linked folder that leads out",
         [&] {
             fs::create_directory_symlink(outside, scenes / "linked");
             write(scenes / "Bad.json", including("linked/part.json"));
         },
         "assets/scenes/Bad.json: include 'linked/part.json': leads out of assets/scenes"},
        {"an include of a linked file outside",
         [&] {
             // The link itself lies inside the scene folder; only following it shows that the
             // target does not.
             fs::create_symlink(outside / "part.json", scenes / "parts" / "link.json");
             write(scenes / "Bad.json", including("parts/link.json"));
         },
         "assets/scenes/Bad.json: include 'parts/link.json': leads out of assets/scenes"},
        {"an include of a file linked outside by a relative path",
         [&] {
             // create_symlink throws if the name is taken, and the case before leaves its link
             // here.
             fs::remove(scenes / "parts" / "link.json");
             // A relative target counts from the link's own folder: three steps up lead from parts
             // through scenes and assets to the temporary root.
             fs::create_symlink("../../../outside/part.json", scenes / "parts" / "link.json");
             write(scenes / "Bad.json", including("parts/link.json"));
         },
         "assets/scenes/Bad.json: include 'parts/link.json': leads out of assets/scenes"},
        {"a scene that is a FIFO", [&] { ASSERT_EQ(mkfifo((scenes / "Bad.json").c_str(), 0644), 0); },
         "assets/scenes/Bad.json: not a regular file"},
        {"a scene linked to an endless device", [&] { fs::create_symlink("/dev/zero", scenes / "Bad.json"); },
         "assets/scenes/Bad.json: leads out of assets/scenes"},
        {"an included folder", [&] { write(scenes / "Bad.json", including("parts")); },
         "assets/scenes/Bad.json: include 'parts': not a regular file"},
        {"a file over the size cap",
         [&] {
             // The name alone is as long as the cap, so the JSON around it takes the file over.
             write(scenes / "Bad.json",
                   R"({"objects":[{"name":")" + std::string(SceneLoader::kMaxFileBytes, 'a') + R"("}]})");
         },
         "assets/scenes/Bad.json: larger than 1048576 bytes"},
        {"includes that fan out past the include cap",
         [&] {
             // fan0 holds fan1 twice, fan1 holds fan2 twice...: 2^17 objects from 18 small files.
             for (int i = 0; i < 17; ++i) {
                 const std::string next = "parts/fan" + std::to_string(i + 1) + ".json";
                 // Each level doubles the includes: 1 + 2 + 4 + ... + 2^17 makes 262143 in full,
                 // far past the cap of 1000.
                 write(scenes / "parts" / ("fan" + std::to_string(i) + ".json"),
                       R"({"name":"F","children":[{"include":")" + next + R"("},{"include":")" + next + R"("}]})");
             }
             // Ends the chain with a file that exists, so that a missing file cannot be the error
             // met first.
             write(scenes / "parts" / "fan17.json", R"({"name":"Leaf"})");
             write(scenes / "Bad.json", including("parts/fan0.json"));
         },
         "the scene includes more than 1000 files in all"},
        {"a scene linked to itself", [&] { fs::create_symlink("Bad.json", scenes / "Bad.json"); },
         "assets/scenes/Bad.json: cannot be read: Too many levels of symbolic links"},
        {"includes that together build past the object cap",
         [&] {
             std::string objects, includes;
             for (int i = 0; i < 1000; ++i) objects += std::string(i ? "," : "") + R"({"name":"O"})";
             write(scenes / "parts" / "thousand.json", R"({"name":"T","children":[)" + objects + "]}");
             // With a cap of 20000 this writes 21 includes of 1001 objects each (T and its
             // thousand children), 21021 in all, while staying far below the include cap.
             for (std::size_t i = 0; i <= SceneLoader::kMaxObjects / 1000; ++i)
                 includes += std::string(i ? "," : "") + R"({"include":"parts/thousand.json"})";
             write(scenes / "Bad.json", R"({"objects":[)" + includes + "]}");
         },
         "the scene builds more than 20000 objects"},
        {"a key with a NUL and an escape character",
         [&] { write(scenes / "Bad.json", R"({"objects":[{"name":"A","a\u0000b\u001b[2J":1}]})"); },
         "assets/scenes/Bad.json: object 'A': unknown key 'a\\0b\\x1b[2J'"},
        {"a byte of no UTF-8 where the JSON breaks, beside a UTF-8 name",
         [&] {
             // The literal is split after \x9f because a hex escape takes in every hex digit that
             // follows, and the "e" would be one.
             write(scenes / "Bad.json",
                   "{\"objects\":[{\"name\":\"Stra\xc3\x9f"
                   "e\"},\xff]}");
         },
         "last read: '\"Stra\xc3\x9f"
         "e\"},\\xff'"},
        {"a key of a hundred thousand bytes",
         [&] { write(scenes / "Bad.json", R"({"objects":[{"name":"A",")" + std::string(100000, 'k') + R"(":1}]})"); },
         "assets/scenes/Bad.json: object 'A': unknown key 'kkkk"},
        {"one file past the object cap",
         [&] {
             std::string objects;
             // The <= gives one object too many, 20001. At 13 bytes each they take about 260 kB,
             // so the size cap does not come first.
             for (std::size_t i = 0; i <= SceneLoader::kMaxObjects; ++i)
                 objects += std::string(i ? "," : "") + R"({"name":"O"})";
             write(scenes / "Bad.json", R"({"objects":[)" + objects + "]}");
         },
         "the scene builds more than 20000 objects"},
    };

    Engine engine(EngineConfig{tmp.path() / "assets", tmp.path(), {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Removes a link itself, not its target. A FIFO left here would block the next case's
        // write, which would wait for a reader, and a link to a device would carry the write to
        // the device.
        fs::remove(scenes / "Bad.json", ec);
        fs::remove(scenes / "linked", ec);
        c.lay();
        SceneLoader loader(engine, scenes);
        try {
            loader.build("Bad");
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It also holds the cap cases to naming a file, which their expected text leaves
            // out.
            EXPECT_EQ(what.rfind("assets/scenes/", 0), 0u) << what.substr(0, 300);
            EXPECT_NE(what.find(c.expected), std::string::npos) << what.substr(0, 300);
            EXPECT_LT(what.size(), 600u);  // a few hundred bytes of any input at most
            // The bad byte may appear only in its escaped form, four plain characters.
            EXPECT_EQ(what.find('\xff'), std::string::npos) << what.substr(0, 300);
        }
    }

    // A folder linked inside the scene folder is fine, by its full path or a relative one.
    fs::create_directory_symlink(scenes / "parts", scenes / "alias");
    fs::create_directory_symlink("parts", scenes / "near");
    for (const char* include : {"alias/ok.json", "near/ok.json"}) {
        SCOPED_TRACE(include);
        write(scenes / "Good.json", including(include));
        SceneLoader loader(engine, scenes);
        const auto roots = loader.build("Good");
        // Fatal, because the next line reads the first root.
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(roots[0]->name(), "Inside");
    }
}

TEST(SceneFileSafety, NumbersBeyondTheFloatRangeAreRefusedNotReadAsInfinities) {
    TempDir tmp("haul-scenes");
    const fs::path scenes = tmp.path() / "assets" / "scenes";
    fs::create_directories(scenes);
    Engine engine(EngineConfig{tmp.path() / "assets", tmp.path(), {}});
    struct Case {
        const char* component;
        // Null means the scene must load.
        const char* expected;
    };
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it would be lost in
    // narrowing.
    const Case cases[] = {
        {R"({"type":"RectTransform","rect":[0,0,1e39,-1e39]})",
         "component RectTransform: field 'rect': number out of 32-bit float range"},
        {R"({"type":"RectTransform","rect":[0,0,3.4028235e38,1]})", nullptr},  // the largest float itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::ofstream(scenes / "S.json") << R"({"objects":[{"name":"A","components":[)" << c.component << "]}]}";
        SceneLoader loader(engine, scenes);
        try {
            loader.build("S");
            // Reached only when build did not throw, which is right just for the case with no
            // expected error.
            EXPECT_EQ(c.expected, nullptr) << "accepted";
        } catch (const SceneError& e) {
            // Fatal, because the search below must not be handed a null pointer.
            ASSERT_NE(c.expected, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace haul
