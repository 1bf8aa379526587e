/*
 * Builds materials from JSON files and makes copies of existing ones. Load reads the file, derives
 * the material's name and texture folder from the path and hands the text to Parse, which fills a
 * new Material key by key and gives up at the first bad value. Clone and Instantiate copy a
 * finished material, the latter handing the copy to Assets. Default keeps one shared grey material
 * for the whole program.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

const char* ShadingName(Shading s) {
    switch (s) {
    case Shading::Lit:
        return "Lit";
    case Shading::Unlit:
        return "Unlit";
    case Shading::Transparent:
        return "Transparent";
    case Shading::Water:
        return "Water";
    case Shading::Sprite:
        return "Sprite";
    }
    // Reached only by a value outside the enum.
    return "Lit";
}

// Compares against ShadingName, so the spellings live in one place. A new shading must be added to
// this list as well as to the switch above, or it cannot be loaded. `out` is untouched on failure.
bool ParseShading(const std::string& name, Shading& out) {
    for (Shading s : {Shading::Lit, Shading::Unlit, Shading::Transparent, Shading::Water, Shading::Sprite})
        if (name == ShadingName(s)) {
            out = s;
            return true;
        }
    return false;
}

float Material::GetFloat(const std::string& key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

Material* Material::Instantiate() const {
    // Shared by all materials and never reset, so numbers do not restart per name: "Rock (Instance
    // 1)" may be followed by "Sand (Instance 2)".
    static uint64_t counter = 0;
    auto m = Clone();
    m->name = name + " (Instance " + std::to_string(++counter) + ")";
    return Assets::Add(std::move(m));
}

const MaterialPtr& Material::Default() {
    // Built on the first call; every caller gets this same object, so a change to it shows
    // wherever it is used.
    static const MaterialPtr m = [] {
        auto d = Create(Shading::Lit, Color(0.8f, 0.8f, 0.8f));
        d->name = "Default";
        return d;
    }();
    return m;
}

namespace {
bool HexNibble(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// Accepts "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers; alpha stays 1 when left out.
// "#FF8000" gives 1, 128/255 = 0.502, 0, 1. Array numbers are taken as they are, without clamping
// to 0..1. `out` is written only once the whole value has been read.
bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // i steps over digit pairs after the '#', k over channels. The length check above
        // guarantees that s[i + 1] exists.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi, lo;
            if (!HexNibble(s[i], hi) || !HexNibble(s[i + 1], lo)) return false;
            c[k] = float(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

bool ParseVec2(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
} // namespace

// Unknown keys are errors, so a misspelt key is reported instead of silently ignored. Keys that
// are absent keep the defaults of Material.
std::unique_ptr<Material> Material::Parse(const std::string& text, const std::string& name,
                                          const std::string& baseDir, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Material> {
        if (error) *error = name + ": " + what;
        return nullptr;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("a material must be a JSON object");
    auto m = std::make_unique<Material>();
    m->name = name;
    int wrap = -1; // as the texture says, unless set
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "shading") {
            if (!v.is_string() || !ParseShading(v.get<std::string>(), m->shading))
                return fail("unknown shading " + v.dump() + " (Lit, Unlit, Transparent, Water or Sprite)");
        } else if (key == "color") {
            if (!ParseColor(v, m->color)) return fail("bad color " + v.dump());
        } else if (key == "texture") {
            if (!v.is_string()) return fail("texture must be a file name");
            std::string path = v.get<std::string>();
            // Only a leading '/' marks a path as absolute. With baseDir "assets/materials",
            // "rock.png" becomes "assets/materials/rock.png".
            if (!baseDir.empty() && !path.empty() && path[0] != '/') path = baseDir + "/" + path;
            std::string err;
            m->mainTexture = Texture::Load(path, &err);
            if (!m->mainTexture) return fail(err);
        } else if (key == "textureScale") {
            if (!ParseVec2(v, m->mainTextureScale)) return fail("textureScale must be [x, y]");
        } else if (key == "textureOffset") {
            if (!ParseVec2(v, m->mainTextureOffset)) return fail("textureOffset must be [x, y]");
        } else if (key == "floats") {
            if (!v.is_object()) return fail("floats must be an object of numbers");
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) return fail("float " + f.key() + " is not a number");
                m->SetFloat(f.key(), f.value().get<float>());
            }
        } else if (key == "worldUV") {
            if (!v.is_number() || v.get<float>() < 0)
                return fail("worldUV must be metres per texture tile (>= 0)");
            m->worldUV = v.get<float>();
        } else if (key == "sideColor") {
            if (!ParseColor(v, m->sideColor)) return fail("bad sideColor " + v.dump());
        } else if (key == "wrap") {
            // A value that is not a string compares unequal to both names, so it is rejected here
            // too.
            if (v != "Repeat" && v != "Clamp") return fail("wrap must be \"Repeat\" or \"Clamp\"");
            wrap = v == "Repeat" ? 1 : 0;
        } else if (key == "fill") {
            if (!v.is_string()) return fail("fill must name a float parameter");
            // Not checked against "floats": if the parameter is never set, Fill() falls back to 1
            // and nothing is cut.
            m->fillParameter = v.get<std::string>();
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    // Textures laid over the world tile; the material's own texture copy takes the wrap mode.
    if (m->mainTexture && (wrap == 1 || (wrap < 0 && m->worldUV > 0)))
        m->mainTexture->wrap = TextureWrap::Repeat;
    return m;
}

// "assets/materials/rock.json" gives the name "rock" and the base folder "assets/materials".
// Without a slash the base folder is empty and texture paths are used as written.
std::unique_ptr<Material> Material::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open material file";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    std::string err;
    auto m = Parse(ss.str(), name, slash == std::string::npos ? "" : path.substr(0, slash), &err);
    // Parse starts its message with the material name; that prefix is swapped for the full path,
    // so "rock: bad color 5" becomes "assets/materials/rock.json: bad color 5".
    if (!m && error)
        *error = path + ": " + err.substr(err.find(": ") == std::string::npos ? 0 : err.find(": ") + 2);
    return m;
}

} // namespace engine
