/*
 * Builds game objects from JSON scene files, following includes, and reports problems as a
 * SceneError naming the file and object. SceneLoader checks the requested name and hands the work
 * to a fresh SceneBuilder, which works in two passes. The first reads files and creates objects
 * and components depth first, queueing component field values; the second sets those values, once
 * every object exists for references to find. The queue points into parsed documents, file names
 * and components, so the builder keeps all of them alive and in place until the end.
 */
#include "runtime/core/SceneLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>

#include "platform/JsonFile.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"

namespace haul {

namespace {

// A key starting with "//" is a note in the scene file. Searching backwards from position 0 tests
// just the start of the key, so "a//b" is an ordinary key.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused once open anyway.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opens `name` under `root` in one call where the kernel keeps the whole path beneath `root`
// (links followed only while they stay inside, none absolute): -1 when it cannot or will
// not, and the caller looks for itself.
int openBeneath(const std::filesystem::path& root, const std::string& name) {
#if defined(SYS_openat2) && !defined(__EMSCRIPTEN__)
    const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    // Zeroed in full, because the kernel refuses a request with stray values in fields that do not
    // apply to it.
    open_how how{};
    how.flags = kOpenFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // A kernel without this call returns -1 as well, so the caller treats "not supported" and
    // "refused" alike and takes its slower path.
    const int fd = int(::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how));
    ::close(dir);
    return fd;
#else
    (void)root, (void)name;
    return -1;
#endif
}

// What a scene file may be: a regular file of a sane size inside the scene folder, symbolic
// links resolved. The text of `name` (a path under `root`, itself resolved) goes to `text`;
// the result says why it cannot be read, empty when it was. No filesystem error escapes.
std::string readSceneFile(const std::filesystem::path& root, const std::string& name, std::size_t maxBytes,
                          std::string& text) {
    namespace fs = std::filesystem;
    int fd = openBeneath(root, name);
    if (fd < 0) {
        // The kernel could not open it beneath the folder (no such call, no such file, a link
        // it does not follow there, ...): the path resolved here says what it is.
        std::error_code ec;
        // Resolves links in the part of the path that exists and keeps the rest as written, so a
        // missing file still gets through to open() and is reported as "no such file".
        const fs::path file = fs::weakly_canonical(root / name, ec);
        if (ec) return "cannot be read: " + ec.message();
        const fs::path inside = file.lexically_relative(root);
        // With root /g/scenes, a link to /g/other/a.json resolves to the relative path
        // ../other/a.json, whose first part is ".." and is refused. An empty result means the two
        // paths cannot be related.
        if (inside.empty() || *inside.begin() == ".." || inside.is_absolute()) return "leads out of assets/scenes";
        // The path has its links resolved already, so a link in last place now means the file was
        // swapped since; O_NOFOLLOW makes the open fail then.
        fd = ::open(file.c_str(), kOpenFlags | O_NOFOLLOW);
        if (fd < 0) return errno == ENOENT ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
    }
    // Asks the open descriptor and not the path, so the answers are about the very file that is
    // read below.
    struct stat info {};
    std::string problem;
    if (fstat(fd, &info) != 0) problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) problem = "not a regular file";
    else if (std::uint64_t(info.st_size) > maxBytes) problem = "larger than " + std::to_string(maxBytes) + " bytes";
    text.clear();
    char buffer[65536];
    while (problem.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it took anything; that is not a failure, so try
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
        // Checked again while reading, because a file can grow after its size was taken. At most
        // one buffer beyond the limit is held before the loop stops.
        if (text.size() > maxBytes) problem = "larger than " + std::to_string(maxBytes) + " bytes";
    }
    ::close(fd);
    return problem;
}

// A field value to set once every object exists. It points into the parsed file, which the
// build holds; the text naming its place is made only for an error.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Json* value;
    GameObject* fileRoot;  // nullptr: the scene's own file
    const std::string* file;
    std::size_t object;  // the object's "object 'A/B'" in the build's list
    const std::string* typeName;
};

// Scene files as parsed, once per process while the text stays the same: scenes include the
// same files many times, and are loaded again and again. (Reading a file costs little next to
// parsing it; its time of change could not tell two writes within one tick apart.)
struct ParsedFile {
    // The whole text is kept as the test for change: the document is reused when a fresh read
    // gives exactly the same bytes.
    std::string text;
    // Shared with the builds that use it, so replacing this entry after the file changed does not
    // pull the document from under a build still pointing into it.
    std::shared_ptr<const Json> doc;
};

std::map<std::filesystem::path, ParsedFile>& parsedFiles() {
    static std::map<std::filesystem::path, ParsedFile> files;
    return files;
}

}  // namespace

// One builder serves one load: its counters, queue and name lists start empty and are not reset.
// Objects belong to it, or to the call making them, until they are returned, so an exception
// destroys whatever was built so far.
class SceneBuilder {
public:
    // A root is level 1, so 100 nested levels are accepted and the 101st is refused.
    static constexpr int kMaxDepth = 100;

    // Keeps a reference to dir, which must outlive the builder. The resolved form is what files
    // are checked against; if resolving fails, the folder is used as given.
    SceneBuilder(Engine& engine, const std::filesystem::path& dir) : engine_(engine), dir_(dir) {
        std::error_code ec;
        root_ = std::filesystem::weakly_canonical(dir_, ec);
        if (ec) root_ = dir_;
    }

    std::vector<std::unique_ptr<GameObject>> build(const std::string& sceneName) {
        // The string in files_ is used from here on, not a copy: queued fields store its address,
        // and location() and readFile() tell the top file by address.
        const std::string& file = files_.emplace_back(sceneName + ".json");
        const Json& doc = readFile(file);
        // The order of these tests matters: indexing a const document with a key it lacks is not
        // allowed, so contains() has to come before the lookup.
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw SceneError(location(file) + ": expected { \"objects\": [ ... ] }");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && !isComment(k)) throw SceneError(location(file) + ": unknown key '" + k + "'");
        for (auto& entry : doc["objects"]) roots_.push_back(makeObject(entry, nullptr, file, nullptr));
        // Waits until all roots are finished, so a field in the first object can refer to one in
        // the last. It also runs after includes have applied their overrides, so paths must use
        // the final names.
        resolvePending();
        return std::move(roots_);
    }

    // The one object of a file, as an include makes it; with a folder, the file is read from
    // beneath it. References from the root resolve in the loaded scene.
    std::unique_ptr<GameObject> buildObject(const std::string& fileName, const std::filesystem::path& folder) {
        const std::string& file = files_.emplace_back(fileName);
        inWorld_ = true;
        if (!folder.empty()) {
            std::error_code ec;
            topRoot_ = std::filesystem::weakly_canonical(folder, ec);
            if (ec) topRoot_ = folder;
            // Marks this one file as coming from the given folder. Files it includes are still
            // read from the scene folder, even one with the same name.
            topFile_ = &file;
        }
        const Json& body = readFile(file);
        if (!body.is_object()) throw SceneError(location(file) + ": expected one object");
        if (body.contains("include"))
            throw SceneError(location(file) + ": an included file holds one object, not an include");
        // Puts the file on the stack like any include, so that a child including it again is
        // caught as a cycle.
        includeStack_.push_back(file);
        // A depth above zero makes makeObject treat this object as the root of its file, the one
        // "." refers to.
        ++includeDepth_;
        auto obj = makeObject(body, nullptr, file, nullptr);
        --includeDepth_;
        includeStack_.pop_back();
        resolvePending();
        return obj;
    }

private:
    // Sets the queued values in the order they were met. FieldError knows just the value's
    // problem; the file, object, component and field are added here.
    void resolvePending() {
        for (auto& p : pending_) {
            FileResolver resolver(*this, p.fileRoot);
            try {
                p.field->set(*p.component, *p.value, resolver);
            } catch (const FieldError& e) {
                throw SceneError(location(*p.file) + ": " + objectWhere_[p.object] + ": component " + *p.typeName +
                                 ": field '" + p.field->name + "': " + e.what());
            }
        }
    }

    // Resolves paths as seen from one file. In an included file "Body/Gun" starts below that
    // file's root and "/Tank/Body" at the scene roots; in the scene's own file, which has no such
    // root, both forms start at the scene roots.
    class FileResolver : public RefResolver {
    public:
        FileResolver(SceneBuilder& b, GameObject* root) : b_(b), root_(root) {}
        GameObject* resolve(std::string_view path) const override {
            if (path.empty()) return nullptr;
            if (path == ".") return root_;
            if (path.front() == '/' || !root_) return b_.findFromRoots(path.front() == '/' ? path.substr(1) : path);
            return findBelow(root_, path);
        }

    private:
        SceneBuilder& b_;
        GameObject* root_;
    };

    // Follows the path one name at a time, taking the first child that matches and not returning
    // to try a later one of the same name. An empty path gives the starting object, a missing part
    // nullptr.
    static GameObject* findBelow(GameObject* from, std::string_view path) {
        GameObject* cur = from;
        while (cur && !path.empty()) {
            auto s = path.find('/');
            std::string_view part = path.substr(0, s);
            GameObject* next = nullptr;
            for (GameObject* c : cur->children())
                if (c->name() == part) {
                    next = c;
                    break;
                }
            cur = next;
            path = s == std::string_view::npos ? std::string_view() : path.substr(s + 1);
        }
        return cur;
    }

    // Among roots sharing a name, the first that holds the rest of the path wins: for "A/B", a
    // first A without a B is passed over for a second A that has one. The loaded scene is asked
    // last, and just when building into it.
    GameObject* findFromRoots(std::string_view path) {
        auto s = path.find('/');
        std::string_view first = path.substr(0, s);
        for (auto& r : roots_) {
            if (r->name() != first) continue;
            if (s == std::string_view::npos) return r.get();
            if (GameObject* f = findBelow(r.get(), path.substr(s + 1))) return f;
        }
        // Objects of the file being built may not be in roots_ yet: search the stack too.
        for (GameObject* r : building_) {
            if (r->name() != first) continue;
            if (s == std::string_view::npos) return r;
            if (GameObject* f = findBelow(r, path.substr(s + 1))) return f;
        }
        return inWorld_ ? engine_.findByPath(path) : nullptr;
    }

    // Compares addresses, not texts, so callers must pass on the reference they got from files_; a
    // copy of the top file's name would be reported as lying in assets/scenes.
    std::string location(const std::string& file) const {
        return &file == topFile_ ? (topRoot_ / file).string() : "assets/scenes/" + file;
    }

    // The parsed file, held by the build until it ends.
    const Json& readFile(const std::string& file, const std::string& includedFrom = {}) {
        std::string text;
        const bool top = &file == topFile_;
        if (std::string problem = readSceneFile(top ? topRoot_ : root_, file, SceneLoader::kMaxFileBytes, text);
            !problem.empty())
            throw SceneError(includedFrom.empty() ? location(file) + ": " + problem
                                                  : location(includedFrom) + ": include '" + file + "': " + problem);
        // Counts each read, cached or not: a 1000-byte file included 50 times adds 50000 bytes to
        // the total.
        bytesRead_ += text.size();
        if (bytesRead_ > SceneLoader::limits().loadBytes)
            throw SceneError(location(file) + ": the scene reads more than " +
                             std::to_string(SceneLoader::limits().loadBytes) + " bytes of files in all");
        const std::filesystem::path path = (top ? topRoot_ : dir_) / file;
        ParsedFile& cached = parsedFiles()[path];
        if (!cached.doc || cached.text != text) {
            try {
                cached.doc = std::make_shared<const Json>(parseJsonText(text));
            } catch (const std::runtime_error& e) {
                // Drops the entry, which holds either no document or one for an older text. The
                // reference to it is dead after this line.
                parsedFiles().erase(path);
                throw SceneError(location(file) + ": not valid JSON: " + e.what());
            }
            cached.text = std::move(text);
        }
        // Keeps the document alive for the queued fields. The reference returned is to the
        // document itself, so it stays good when held_ grows.
        held_.push_back(cached.doc);
        return *held_.back();
    }

    // Builds one object with its components and, by recursion, its children. A null parent means a
    // root; a null fileRoot means the scene's own file or the top object of an included one.
    std::unique_ptr<GameObject> makeObject(const Json& j, GameObject* parent, const std::string& file,
                                           GameObject* fileRoot) {
        if (!j.is_object())
            throw SceneError(location(file) + ": object under '" + (parent ? parent->path() + "/?" : std::string("?")) +
                             "': expected an object");
        int depth = 1;
        // Walks the parent links, so levels add up across includes: an included object counts from
        // where it is placed, not from the top of its file.
        for (const GameObject* p = parent; p; p = p->parent_) ++depth;
        // Far deeper than any scene needs, and before the cost of building grows out of hand.
        if (depth > kMaxDepth)
            throw SceneError(location(file) + ": object under '" + parent->path() + "': objects nest deeper than " +
                             std::to_string(kMaxDepth) + " levels");
        if (j.contains("include")) return includeObject(j, parent, file);

        // An include entry has already been passed on above, so it is not counted here; the object
        // its file holds is, when makeObject is called for it.
        if (++objects_ > SceneLoader::limits().objects)
            throw SceneError(location(file) + ": object under '" + (parent ? parent->path() : std::string("/")) +
                             "': the scene builds more than " + std::to_string(SceneLoader::limits().objects) +
                             " objects");
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
        if (name.empty())
            throw SceneError(location(file) + ": object under '" + (parent ? parent->path() : std::string("/")) +
                             "': needs a \"name\"");
        auto obj = std::unique_ptr<GameObject>(new GameObject(name, engine_));
        // Set before any child is made, because the children's depth count climbs this link. The
        // parent's own list gets the object later, once its whole subtree is built.
        obj->parent_ = parent;
        std::string where = "object '" + obj->path() + "'";
        applyCommon(*obj, j, file, where, /*allowInclude=*/false);
        // True for the first object made from an included file. Its children receive it as
        // fileRoot, which is no longer null, so they do not become roots themselves.
        bool isFileRoot = fileRoot == nullptr && includeDepth_ > 0 && !currentFileRoot_;
        if (isFileRoot) currentFileRoot_ = obj.get();
        GameObject* root = isFileRoot ? obj.get() : fileRoot;

        if (!parent) building_.push_back(obj.get());
        if (auto components = j.find("components"); components != j.end()) {
            if (!components->is_array())
                throw SceneError(location(file) + ": " + where + ": \"components\" must be an array");
            for (auto& cj : *components) addComponent(*obj, cj, file, where, root);
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array())
                throw SceneError(location(file) + ": " + where + ": \"children\" must be an array");
            for (auto& cj : *children) obj->children_.push_back(makeObject(cj, obj.get(), file, root));
        }
        if (!parent) building_.pop_back();
        return obj;
    }

    // Applies the keys that any object may have. For an included object it runs twice, first with
    // the file's own body and then with the including entry, so the entry's values win and keys it
    // leaves out keep the file's values.
    void applyCommon(GameObject& obj, const Json& j, const std::string& file, const std::string& where,
                     bool allowInclude) {
        using namespace std::string_view_literals;
        static constexpr std::string_view keys[] = {"name"sv,     "tag"sv,   "active"sv,     "position"sv,
                                                    "rotation"sv, "scale"sv, "components"sv, "children"sv};
        NullResolver none;
        // A vector of the file, over what the object holds now.
        auto decoded = [&](const Json& v, Vec3 value) {
            // Works on a copy, so a value that fails to decode leaves the object's transform as it
            // was.
            Codec<Vec3>::decode(v, value, none);
            return value;
        };
        for (auto& [key, v] : j.items()) {
            const std::string_view k = key;
            if (isComment(key) || (allowInclude && k == "include"sv)) continue;
            if (std::find(std::begin(keys), std::end(keys), k) == std::end(keys))
                throw SceneError(location(file) + ": " + where + ": unknown key '" + key + "'");
            // Known keys, but not handled here: makeObject builds them after this call, and
            // includeObject refuses them.
            if (k == "components"sv || k == "children"sv) continue;
            try {
                if (k == "name") {
                    if (!v.is_string() || v.get<std::string>().empty()) throw FieldError("expected a name");
                    obj.name_ = v.get<std::string>();
                } else if (k == "tag") {
                    if (!v.is_string()) throw FieldError("expected a text");
                    obj.tag_ = v.get<std::string>();
                } else if (k == "active") {
                    Codec<bool>::decode(v, obj.activeSelf_, none);
                } else if (k == "position") {
                    obj.transform_.setLocalPosition(decoded(v, obj.transform_.localPosition()));
                } else if (k == "rotation") {
                    obj.transform_.setLocalEulerAngles(decoded(v, obj.transform_.localEulerAngles()));
                } else if (k == "scale") {
                    obj.transform_.setLocalScale(decoded(v, obj.transform_.localScale()));
                }
            } catch (const FieldError& e) {
                throw SceneError(location(file) + ": " + where + ": field '" + key + "': " + e.what());
            }
        }
    }

    std::unique_ptr<GameObject> includeObject(const Json& j, GameObject* parent, const std::string& file) {
        if (!j["include"].is_string()) throw SceneError(location(file) + ": \"include\" must be a file name");
        const std::string& inc = files_.emplace_back(j["include"].get<std::string>());
        // Tests the text alone, before any file is touched, and refuses ".." anywhere in it, even
        // inside a name such as "a..b.json". Links that lead outside are caught when the file is
        // opened.
        if (inc.empty() || inc.front() == '/' || inc.find("..") != std::string::npos ||
            inc.find('\\') != std::string::npos)
            throw SceneError(location(file) + ": include '" + inc + "': must be a path inside assets/scenes");
        // The stack holds just the files now being built, so a.json including b.json including
        // a.json is refused, while two includes of b.json side by side are fine.
        if (std::find(includeStack_.begin(), includeStack_.end(), inc) != includeStack_.end())
            throw SceneError(location(file) + ": include '" + inc + "' includes itself");
        if (++includes_ > SceneLoader::limits().includes)
            throw SceneError(location(file) + ": include '" + inc + "': the scene includes more than " +
                             std::to_string(SceneLoader::limits().includes) + " files in all");
        const Json& body = readFile(inc, file);
        if (body.contains("include"))
            throw SceneError(location(inc) + ": an included file holds one object, not an include");
        includeStack_.push_back(inc);
        // Cleared so that the included object becomes the root of its own file, and put back
        // afterwards for the rest of the file around it.
        GameObject* savedRoot = currentFileRoot_;
        currentFileRoot_ = nullptr;
        ++includeDepth_;
        auto obj = makeObject(body, parent, inc, nullptr);
        --includeDepth_;
        currentFileRoot_ = savedRoot;
        includeStack_.pop_back();
        // Comes after the subtree is built, so a new name given here does not alter the object
        // names already recorded for error messages.
        applyCommon(*obj, j, file, "include '" + inc + "'", /*allowInclude=*/true);
        if (j.contains("components") || j.contains("children"))
            throw SceneError(location(file) + ": include '" + inc +
                             "': components and children belong in the included file");
        return obj;
    }

    // Creates the component and checks its field names at once, but leaves the values in the
    // queue, since a value may refer to an object not built yet.
    void addComponent(GameObject& obj, const Json& cj, const std::string& file, const std::string& where,
                      GameObject* fileRoot) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw SceneError(location(file) + ": " + where + ": a component needs a \"type\"");
        // Refers to the text inside the document, not to a local copy, because the queued fields
        // keep its address.
        const std::string& typeName = cj["type"].get_ref<const std::string&>();
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) throw SceneError(location(file) + ": " + where + ": unknown component type '" + typeName + "'");
        if (!type->create) throw SceneError(location(file) + ": " + where + ": " + typeName + " is not a component");
        auto comp = type->create();
        comp->owner_ = &obj;
        comp->type_ = type;
        comp->hooks_ = type->hooks;
        for (auto& [k, v] : cj.items()) {
            if (k == "type" || isComment(k)) continue;
            // Decoded straight away: a plain boolean needs no other object, and it belongs to each
            // component rather than to the type's field list.
            if (k == "enabled") {
                NullResolver none;
                try {
                    Codec<bool>::decode(v, comp->enabled_, none);
                } catch (const FieldError& e) {
                    throw SceneError(location(file) + ": " + where + ": component " + typeName +
                                     ": field 'enabled': " + e.what());
                }
                continue;
            }
            const FieldInfo* field = type->field(k);
            if (!field)
                throw SceneError(location(file) + ": " + where + ": component " + typeName + ": unknown field '" + k +
                                 "'");
            if (lastWhereObject_ != &obj) {  // one entry per object, whatever its number of fields
                objectWhere_.push_back(where);
                lastWhereObject_ = &obj;
            }
            // The component's address stays the same when its unique_ptr moves into the object's
            // list below, so the queue can keep the raw pointer.
            pending_.push_back({comp.get(), field, &v, fileRoot, &file, objectWhere_.size() - 1, &typeName});
        }
        obj.components_.push_back(std::move(comp));
    }

    // For values that hold no references, where the codec still asks for a resolver.
    class NullResolver : public RefResolver {
    public:
        GameObject* resolve(std::string_view) const override { return nullptr; }
    };

    Engine& engine_;
    const std::filesystem::path& dir_;
    std::filesystem::path root_;  // dir_ with its links resolved: no file is read outside it
    std::size_t objects_ = 0;
    std::size_t includes_ = 0;
    std::size_t bytesRead_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> building_;
    std::vector<PendingField> pending_;
    std::deque<std::string> objectWhere_;  // stable places for the pending fields' objects
    const GameObject* lastWhereObject_ = nullptr;
    std::vector<std::shared_ptr<const Json>> held_;
    // A deque, because adding names at the end leaves references to the earlier ones valid; a
    // vector would move them.
    std::deque<std::string> files_;  // the names of the files read, for the pending fields  // the parsed files the
                                     // pending fields point into
    std::vector<std::string> includeStack_;
    GameObject* currentFileRoot_ = nullptr;
    int includeDepth_ = 0;
    bool inWorld_ = false;           // building one object into the loaded scene
    std::filesystem::path topRoot_;  // the folder of topFile_, when not the scene folder
    const std::string* topFile_ = nullptr;
};

// One set of limits for the process, returned by reference so that it can be changed; builders
// read it at each check and keep no copy.
SceneLoader::Limits& SceneLoader::limits() {
    static Limits current;
    return current;
}

SceneLoader::SceneLoader(Engine& engine, std::filesystem::path dir) : engine_(engine), dir_(std::move(dir)) {}

// Without dots or slashes a name cannot reach another folder or carry its own extension: "Level 1"
// passes, "a/b" and "x.json" do not.
bool SceneLoader::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ' ';
    });
}

std::vector<std::unique_ptr<GameObject>> SceneLoader::build(std::string_view name) {
    if (!isValidName(name)) throw SceneError("Scene '" + std::string(name) + "' couldn't be loaded: not a scene name");
    std::error_code ec;
    // Looked up first so that a scene that does not exist gets its own message, apart from a
    // folder that cannot be read.
    const bool found = std::filesystem::exists(dir_ / (std::string(name) + ".json"), ec);
    if (ec) throw SceneError("assets/scenes/" + std::string(name) + ".json: cannot be read: " + ec.message());
    if (!found) throw SceneError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build");
    SceneBuilder builder(engine_, dir_);
    try {
        return builder.build(std::string(name));
    } catch (const Json::exception& e) {
        // A value of a kind no check above expected: still the file's fault, not a crash.
        throw SceneError("assets/scenes/" + std::string(name) + ".json (or a file it includes): " + e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        throw SceneError("assets/scenes/" + std::string(name) + ".json (or a file it includes): " + e.what());
    }
}

// An empty folder means the scene folder. The name goes through the same text checks as an
// include, as it too is joined to a folder.
std::unique_ptr<GameObject> SceneLoader::buildObject(std::string_view file, const std::filesystem::path& folder) {
    const std::string where = folder.empty() ? "assets/scenes/" + std::string(file) : (folder / file).string();
    if (file.empty() || file.front() == '/' || file.find("..") != std::string_view::npos ||
        file.find('\\') != std::string_view::npos)
        throw SceneError(where + ": must be a path inside its folder");
    SceneBuilder builder(engine_, dir_);
    try {
        return builder.buildObject(std::string(file), folder);
    } catch (const Json::exception& e) {
        throw SceneError(where + " (or a file it includes): " + e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        throw SceneError(where + " (or a file it includes): " + e.what());
    }
}

// A folder that cannot be opened gives an empty list, not an error. The names are sorted because
// directory order is unspecified; "level1.json" is listed as "level1".
std::vector<std::string> SceneLoader::sceneNames() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace haul
