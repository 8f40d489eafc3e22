/*
 * Builds game objects from YAML scenes and turns binding texts such as Foo.Bar(1) into callables.
 * LoadFile and LoadString parse the text and hand its tree to LoadRoot, which runs the recursive
 * LoadNode between BeginLoad and EndLoad of the World. LoadNode finds a reader for each component
 * type in one process-wide table, and Bind finds operations in another, so both must be filled
 * before a scene that uses them is loaded. Errors share one slot, mError: the first message stays,
 * and the field helpers record a problem but still return a default, so a load counts as good only
 * if the slot is still empty at the end.
 */
#include "engine/io/SceneLoader.h"

#include <charconv>
#include <cstdlib>

#include "engine/io/FileRead.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Filled at start-up, read-only afterwards.
std::map<std::string, Operation>& Operations() {
    // A local static is constructed at the first call, so code that registers during static
    // initialisation finds a ready map whatever order the source files are initialised in.
    static std::map<std::string, Operation> ops;
    return ops;
}
std::map<std::string, SceneLoader::ComponentReader>& Readers() {
    static std::map<std::string, SceneLoader::ComponentReader> readers;
    return readers;
}
constexpr int MAX_DEPTH = 64;  // guards against include cycles and runaway nesting

// Strips only spaces and tabs, so a line break at either end stays. A blank text gives an empty
// string; " a b " has b = 1 and e = 3 and gives the three characters "a b".
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The dot counts as part of a name, so Foo.Bar is one key in the table and not a lookup in two
// steps.
bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Returns -1 for anything that is not a hex digit, which callers must test before doing arithmetic
// with the result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// ---- Operation arguments and registry ----

int OperationArgs::Int(size_t i, int def) const {
    if (i >= values.size()) return def;
    int v = def;
    const std::string& s = values[i];
    // The whole text must be consumed: "12" gives 12, while "12px", "+5", " 5" and a number beyond
    // the range of int give def.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : def;
}

float OperationArgs::Float(size_t i, float def) const {
    if (i >= values.size()) return def;
    char* end = nullptr;
    float v = std::strtof(values[i].c_str(), &end);
    // Requiring end to have moved rejects an empty text, for which strtof stops at once on the
    // terminator and would otherwise pass as 0.
    return end && *end == '\0' && end != values[i].c_str() ? v : def;
}

const std::string& OperationArgs::String(size_t i) const {
    // Gives the missing argument something to refer to, since the function returns a reference.
    // For an argument that exists the reference points into values and lasts no longer than it
    // does.
    static const std::string empty;
    return i < values.size() ? values[i] : empty;
}

// Registering a name again replaces the earlier operation, also for bindings already made, because
// they look the name up at each call.
void OperationRegistry::Register(const std::string& name, Operation op) { Operations()[name] = std::move(op); }

void OperationRegistry::Unregister(const std::string& name) { Operations().erase(name); }

// Null for an unknown name. The pointer survives the registration of other names, as map nodes do
// not move, but not the removal of its own.
const Operation* OperationRegistry::Find(const std::string& name) {
    auto it = Operations().find(name);
    return it == Operations().end() ? nullptr : &it->second;
}

// Splits Foo.Bar(1, "a,b") into the name Foo.Bar and the values 1 and a,b; the values stay text
// until an operation converts them. On false, name and args may be partly filled and must not be
// used.
bool OperationRegistry::Parse(const std::string& binding, std::string& name, OperationArgs& args) {
    args.values.clear();
    std::string text = Trim(binding);
    size_t open = text.find('(');
    // Without a bracket open is npos, and substr then takes the whole text as the name.
    name = Trim(std::string_view(text).substr(0, open));
    if (name.empty()) return false;
    for (char c : name)
        if (!IsIdentifierChar(c)) return false;
    if (open == std::string::npos) return true;
    if (text.back() != ')') return false;
    // Drops both brackets: "Foo(1)" has size 6 and open 3, leaving 6 - 3 - 2 = 1 character. The
    // length cannot wrap below zero, because the last character is known to be a closing bracket
    // and so lies after open.
    std::string_view inner = std::string_view(text).substr(open + 1, text.size() - open - 2);
    if (Trim(inner).empty()) return true;
    // Arguments are numbers, words or double-quoted strings separated by commas.
    size_t i = 0;
    // The bound includes the end so that a trailing comma is refused: for "1," the second round
    // starts at i = 2, the size, and finds an empty argument. With a plain less-than it would be
    // accepted.
    while (i <= inner.size()) {
        while (i < inner.size() && inner[i] == ' ') ++i;
        std::string value;
        if (i < inner.size() && inner[i] == '"') {
            // There are no escapes: the text runs to the next quote, so it can hold commas but no
            // quote.
            size_t close = inner.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            value = std::string(inner.substr(i + 1, close - i - 1));
            i = close + 1;
            while (i < inner.size() && inner[i] == ' ') ++i;
        } else {
            size_t comma = inner.find(',', i);
            value = Trim(inner.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
            // An empty argument has to be written as "", so "1,,2" is malformed.
            if (value.empty()) return false;
            i = comma == std::string_view::npos ? inner.size() : comma;
        }
        args.values.push_back(std::move(value));
        if (i >= inner.size()) break;
        // Catches text left over after a closing quote, as in "a" b.
        if (inner[i] != ',') return false;
        ++i;
    }
    return true;
}

std::function<void()> OperationRegistry::Bind(GameObject& self, const std::string& binding, std::string& error) {
    std::string name;
    OperationArgs args;
    if (!Parse(binding, name, args)) {
        error = "malformed binding \"" + binding + "\"";
        return {};
    }
    // The name must already be registered when the binding is made, so a misspelled one fails the
    // load and not the later call.
    if (!Find(name)) {
        error = "unknown operation \"" + name + "\"";
        return {};
    }
    // The callable keeps a plain pointer to the object and must not be called once that object is
    // gone. Name and arguments are copied into it.
    GameObject* target = &self;
    // Looked up at call time so that an operation registered later in start-up still binds.
    return [target, name, args] {
        if (const Operation* op = Find(name)) (*op)(*target, args);
    };
}

// ---- Loader ----

void SceneLoader::RegisterComponent(const std::string& type, ComponentReader reader) { Readers()[type] = std::move(reader); }

bool SceneLoader::HasComponentType(const std::string& type) { return Readers().count(type) > 0; }

void SceneLoader::Fail(const YAML::Node& node, const std::string& message) {
    if (!mError.empty()) return;  // the first problem is the useful one
    // Appended piece by piece: GCC 12 warns falsely on chained string concatenation here.
    mError = mSource;
    // YAML marks count lines from 0, hence the + 1. A node that is undefined or has no position
    // gets a message without a line number.
    if (node.IsDefined() && node.Mark().line >= 0) mError.append(":").append(std::to_string(node.Mark().line + 1));
    mError.append(": ").append(message);
}

// Writes mError directly, without Fail, because mSource may still name the file that holds the
// include and not the one being read.
bool SceneLoader::ReadYamlFile(const std::filesystem::path& file, YAML::Node& out) {
    std::string text;
    ReadResult read = ReadFileCapped(file, MAX_FILE_BYTES, text);
    if (!read.Ok()) {
        if (mError.empty()) mError = file.string() + ": cannot read the file: " + read.reason;
        return false;
    }
    try {
        out = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        if (mError.empty()) mError = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

// On failure the objects already built stay in the world; those made directly under parent are
// switched off, and that must happen before EndLoad. The work count starts again here, so one
// budget covers the scene with all its includes.
bool SceneLoader::LoadRoot(const YAML::Node& root, GameObject* parent, const std::filesystem::path& dir) {
    World::Scope scope(mWorld);
    mWork = 0;
    mLoadParent = parent;
    mMadeTop.clear();
    mWorld.BeginLoad();
    bool ok = true;
    if (root.IsSequence()) {
        // The short circuit stops building at the first object that fails.
        for (const auto& n : root) ok = ok && LoadNode(n, parent, dir, 0);
    } else {
        ok = LoadNode(root, parent, dir, 0);
    }
    ok = ok && mError.empty();
    // Half a scene must not come to life: a component of it could start work the failed part bounded.
    if (!ok)
        for (GameObject* o : mMadeTop) o->SetActive(false);
    mMadeTop.clear();
    mWorld.EndLoad();
    return ok;
}

bool SceneLoader::LoadFile(const std::filesystem::path& file, GameObject* parent) {
    mError.clear();
    mSource = file.string();
    YAML::Node root;
    if (!ReadYamlFile(file, root)) return false;
    return LoadRoot(root, parent, file.parent_path());
}

bool SceneLoader::LoadString(const std::string& yaml, GameObject* parent, const std::string& sourceName) {
    mError.clear();
    mSource = sourceName;
    YAML::Node root;
    try {
        root = YAML::Load(yaml);
    } catch (const YAML::Exception& e) {
        mError = sourceName + ": " + e.what();
        return false;
    }
    // A text has no folder of its own, so its relative includes start from the working folder.
    return LoadRoot(root, parent, std::filesystem::current_path());
}

// Counts map keys as well as values, so {a: 1} is three nodes and passes a limit of 3 but not of
// 2. An aliased node counts at each place it is used, and the walk stops as soon as the limit is
// passed.
bool SceneLoader::NodeCountWithin(const YAML::Node& node, long limit) {
    // A stack of its own, not recursion: the tree may be as deep as it is wide.
    std::vector<YAML::Node> pending{node};
    long count = 0;
    while (!pending.empty()) {
        YAML::Node n = pending.back();
        pending.pop_back();
        if (++count > limit) return false;
        if (n.IsSequence()) {
            for (const auto& c : n) pending.push_back(c);
        } else if (n.IsMap()) {
            for (auto it = n.begin(); it != n.end(); ++it) {
                pending.push_back(it->first);
                pending.push_back(it->second);
            }
        }
    }
    return true;
}

// The depth limit alone does not bound a scene: a list that repeats an alias ten times, nested
// nine levels deep, would make 10^9 objects. An include costs one unit itself, besides those of
// the objects it brings in.
bool SceneLoader::CountWork(const YAML::Node& node) {
    if (++mWork <= MAX_WORK) return true;
    Fail(node, "the scene builds more than " + std::to_string(MAX_WORK) +
                   " objects and components (aliases counted each time they are used)");
    return false;
}

// Either replaces an include by the content of its file, or creates one object and then fills in
// its transform, components and children, in that order. A false return means that mError is set
// and the caller must stop.
bool SceneLoader::LoadNode(const YAML::Node& node, GameObject* parent, const std::filesystem::path& dir, int depth) {
    if (depth > MAX_DEPTH) {
        Fail(node, "scene nested too deeply (an include cycle?)");
        return false;
    }
    if (!node.IsMap()) {
        Fail(node, "an object must be a mapping");
        return false;
    }
    if (!CountWork(node)) return false;
    try {
        // An include stands alone: other fields of the same mapping, such as name or position, are
        // not looked at. Its path is relative to the folder of the file that contains it, and an
        // absolute path replaces that folder.
        if (node["include"]) {
            std::filesystem::path file = dir / node["include"].as<std::string>();
            YAML::Node included;
            if (!ReadYamlFile(file, included)) {
                // Named where the include stands, so the user sees which line asked for it.
                std::string reason = mError;
                // Fail ignores a message while one is stored, so the slot has to be emptied before
                // the reason is recorded again with its new position.
                mError.clear();
                Fail(node["include"], reason);
                return false;
            }
            std::string saved = mSource;
            // Errors inside the include then carry its file name beside its line numbers. The old
            // name returns afterwards for the siblings that follow the include.
            mSource = file.string();
            bool ok = true;
            if (included.IsSequence()) {
                // Included objects hang under the same parent as the include itself, while their
                // own includes resolve from the included file's folder.
                for (const auto& n : included) ok = ok && LoadNode(n, parent, file.parent_path(), depth + 1);
            } else {
                ok = LoadNode(included, parent, file.parent_path(), depth + 1);
            }
            if (ok) mSource = saved;
            return ok;
        }
        if (!node["name"] || !node["name"].IsScalar()) {
            Fail(node, "an object needs a name");
            return false;
        }
        GameObject& o = mWorld.CreateObject(RepairUtf8(node["name"].as<std::string>()), parent);
        // The object exists before its fields are checked, so it is noted at once for LoadRoot to
        // switch off on failure. Objects from a top-level include have the same parent and are
        // noted too.
        if (parent == mLoadParent) mMadeTop.push_back(&o);
        if (node["tag"]) o.SetTag(RepairUtf8(node["tag"].as<std::string>()));
        o.SetLocalPosition(GetVector3(node, "position", {}));
        o.SetLocalRoll(GetFloat(node, "roll", 0));
        Vector3 scale = GetVector3(node, "scale", {1, 1, 1});
        if (node["scale"] && node["scale"].IsSequence() && node["scale"].size() == 2) scale.z = 1;
        o.SetLocalScale(scale);
        if (const YAML::Node comps = node["components"]) {
            if (!comps.IsSequence()) {
                Fail(comps, "components must be a list");
                return false;
            }
            for (const auto& c : comps) {
                if (!CountWork(c)) return false;
                if (!c.IsMap() || !c["type"]) {
                    Fail(c, "a component needs a type");
                    return false;
                }
                std::string type = c["type"].as<std::string>();
                auto it = Readers().find(type);
                if (it == Readers().end()) {
                    Fail(c, "unknown component type \"" + type + "\"");
                    return false;
                }
                // A reader may add no component or several. Comparing the counts keeps "enabled"
                // from touching a component added earlier; if several were added, it applies to
                // the last one.
                size_t before = o.Components().size();
                it->second(o, c, *this);
                // Readers report trouble through the loader they are given, so its error state is
                // what tells whether the component was built.
                if (Failed()) return false;
                // Any component may start disabled, whoever reads the rest of its fields.
                if (c["enabled"] && o.Components().size() > before)
                    o.Components().back()->SetEnabled(GetBool(c, "enabled", true));
                if (Failed()) return false;
            }
        }
        // Children come after the components, so the parent already has its own when theirs are
        // read.
        if (const YAML::Node children = node["children"]) {
            if (!children.IsSequence()) {
                Fail(children, "children must be a list");
                return false;
            }
            for (const auto& c : children)
                if (!LoadNode(c, &o, dir, depth + 1)) return false;
        }
        // Deactivate last, so that the object's children are built under it first.
        if (!GetBool(node, "active", true)) o.SetActive(false);
    } catch (const YAML::Exception& e) {
        // Conversions throw when a value has the wrong shape, such as a list as the name. Nested
        // calls catch their own exceptions, so the message points at the innermost object.
        Fail(node, e.what());
        return false;
    }
    // The position, roll, scale and active helpers do not stop on a bad value, so their errors
    // surface only here.
    return !Failed();
}

// Returns an empty function on failure, with the error recorded; calling it would throw, so
// readers have to test it or give up.
std::function<void()> SceneLoader::Bind(GameObject& self, const YAML::Node& node) {
    if (!node || !node.IsScalar()) {
        Fail(node, "a binding must be a text such as Foo.Bar(1)");
        return {};
    }
    std::string error;
    auto f = OperationRegistry::Bind(self, node.as<std::string>(), error);
    if (!f) Fail(node, error);
    return f;
}

// ---- Field helpers ----

bool SceneLoader::CheckFields(const YAML::Node& n, const std::vector<std::string_view>& known) {
    for (auto it = n.begin(); it != n.end(); ++it) {
        if (!it->first.IsScalar()) {
            Fail(it->first, "a field name must be a text");
            return false;
        }
        const std::string key = it->first.Scalar();
        if (key == "type" || key == "enabled") continue;
        bool found = false;
        for (std::string_view k : known) found = found || k == key;
        if (!found) {
            std::string type = n["type"] && n["type"].IsScalar() ? n["type"].Scalar() : "component";
            Fail(it->first, "unknown field \"" + key + "\" of " + type);
            return false;
        }
    }
    return true;
}

// A missing field gives def without an error. A field that is present but unusable also gives def,
// but fails the load; a key with nothing after it counts as present.
float SceneLoader::GetFloat(const YAML::Node& n, const char* key, float def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        return v.as<float>();
    } catch (const YAML::Exception&) {
        Fail(v, std::string(key) + " must be a number");
        return def;
    }
}

int SceneLoader::GetInt(const YAML::Node& n, const char* key, int def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        // A fraction such as 2.5 does not convert and is reported, not rounded.
        return v.as<int>();
    } catch (const YAML::Exception&) {
        Fail(v, std::string(key) + " must be an integer");
        return def;
    }
}

bool SceneLoader::GetBool(const YAML::Node& n, const char* key, bool def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        return v.as<bool>();
    } catch (const YAML::Exception&) {
        Fail(v, std::string(key) + " must be true or false");
        return def;
    }
}

std::string SceneLoader::GetString(const YAML::Node& n, const char* key, const std::string& def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    // A key with nothing after it is null and not a scalar, so an empty text has to be written as
    // "".
    if (!v.IsScalar()) {
        Fail(v, std::string(key) + " must be a text");
        return def;
    }
    return RepairUtf8(v.as<std::string>());
}

Vector2 SceneLoader::GetVector2(const YAML::Node& n, const char* key, Vector2 def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        if (v.IsSequence() && v.size() == 2) return {v[0].as<float>(), v[1].as<float>()};
    } catch (const YAML::Exception&) {
    }
    // Reached both for a wrong shape and for an element that is not a number, since the empty
    // catch falls through to here.
    Fail(v, std::string(key) + " must be [x, y]");
    return def;
}

Vector3 SceneLoader::GetVector3(const YAML::Node& n, const char* key, Vector3 def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        // Two values keep the z of the default: a scale of [2, 3] with the default {1, 1, 1}
        // becomes {2, 3, 1}.
        if (v.IsSequence() && v.size() == 2) return {v[0].as<float>(), v[1].as<float>(), def.z};
        if (v.IsSequence() && v.size() == 3) return {v[0].as<float>(), v[1].as<float>(), v[2].as<float>()};
    } catch (const YAML::Exception&) {
    }
    Fail(v, std::string(key) + " must be [x, y] or [x, y, z]");
    return def;
}

Color SceneLoader::GetColor(const YAML::Node& n, const char* key, Color def) {
    const YAML::Node v = n[key];
    if (!v) return def;
    try {
        // List values are used as written, with neither scaling nor clamping; 1.0 is what ff gives
        // in the hex form.
        if (v.IsSequence() && (v.size() == 3 || v.size() == 4))
            return {v[0].as<float>(), v[1].as<float>(), v[2].as<float>(), v.size() == 4 ? v[3].as<float>() : 1.0f};
        // The hex form needs quotes in the scene, because an unquoted # after a space starts a
        // YAML comment and leaves the field null.
        if (v.IsScalar()) {
            std::string s = v.as<std::string>();
            if (s.size() == 7 || s.size() == 9) {
                if (s[0] == '#') {
                    // Alpha starts at 1 and keeps that value when the text has only six digits.
                    float c[4] = {0, 0, 0, 1};
                    bool ok = true;
                    // Each step reads the digit pair at i + 1 and i + 2 into channel i / 2.
                    // "#ff8000" gives 255, 128 and 0, so {1, 0.502, 0, 1}; with nine characters
                    // the step at i = 6 fills alpha.
                    for (size_t i = 0; i + 1 < s.size(); i += 2) {
                        int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                        if (hi < 0 || lo < 0) ok = false;
                        else c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                    }
                    if (ok) return {c[0], c[1], c[2], c[3]};
                }
            }
        }
    } catch (const YAML::Exception&) {
    }
    Fail(v, std::string(key) + " must be [r, g, b(, a)] or \"#rrggbb(aa)\"");
    return def;
}

}  // namespace engine
