#pragma once
// How a surface looks: a shading model, a colour, a main texture and named float parameters.
// Materials are assets: loaded by name from assets/materials/<name>.json (see Parse) or made in
// code and added with Assets::Add. Renderers share a material unless they ask for their own
// copy (MeshRenderer::material()), which is an asset of its own that lives as long as the World.
#include "engine/core/Asset.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class Shading {
    Lit,         // diffuse + a little specular, directional light with shadows, sky ambient
    Unlit,       // colour x texture
    Transparent, // unlit, alpha-blended, drawn after the opaque scene from far to near
    Water,       // animated waves and ripples, sky reflection, slightly transparent
    Sprite,      // unlit, alpha-blended, both sides visible
};

const char* ShadingName(Shading s);
/// "Lit", "Unlit", "Transparent", "Water", "Sprite" (case-sensitive); false if unknown.
bool ParseShading(const std::string& name, Shading& out);

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material : public Asset {
public:
    Material() = default;
    explicit Material(Shading s, const Color& c = Color::White()) : shading(s), color(c) {}

    static MaterialPtr Create(Shading s = Shading::Lit, const Color& c = Color::White()) {
        return std::make_shared<Material>(s, c);
    }
    /// A material from its JSON text:
    ///   {"shading": "Lit", "color": [r, g, b, a] or "#RRGGBB[AA]", "texture": "file.png",
    ///    "textureScale": [x, y], "textureOffset": [x, y], "floats": {"_Name": 0.5},
    ///    "fill": "_Name", "worldUV": 2, "sideColor": [r, g, b, a], "wrap": "Repeat" or "Clamp"}
    /// A texture path is relative to `baseDir`. Null with a message naming `name` on a bad value.
    static std::unique_ptr<Material> Parse(const std::string& jsonText, const std::string& name,
                                           const std::string& baseDir, std::string* error);
    /// Reads and parses a material file; null with a message naming the file on failure.
    static std::unique_ptr<Material> Load(const std::string& path, std::string* error);

    Shading shading = Shading::Lit;
    Color color = Color::White();
    TexturePtr mainTexture; // null: plain colour
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    /// Metres of the world one texture tile covers: the texture is laid over the surface from
    /// the world position (top-down on floors, sideways on walls) instead of the mesh's own
    /// coordinates, so slabs of any size share one texel density. 0: the mesh's coordinates.
    float worldUV = 0;
    /// With worldUV: the tint of the surface's steep faces (a slab's sides), so that a grass top
    /// can have earthen sides. White: none.
    Color sideColor = Color::White();
    /// Name of a float parameter that cuts the surface off beyond that fraction of its width
    /// (texture u > value): how progress and health bars show their fill. Empty: no cut.
    std::string fillParameter;

    void SetFloat(const std::string& key, float v) { floats_[key] = v; }
    float GetFloat(const std::string& key, float fallback = 0) const;
    bool HasFloat(const std::string& key) const { return floats_.count(key) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }

    /// The fill fraction the renderer applies (1 when no fill parameter is set).
    float Fill() const { return fillParameter.empty() ? 1.f : GetFloat(fillParameter, 1.f); }
    bool IsTransparent() const {
        return shading == Shading::Transparent || shading == Shading::Water || shading == Shading::Sprite;
    }

    /// A copy of this material with its own parameters (same texture), named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;
    /// Clone() kept in the current World's assets; the pointer stays valid as long as the World.
    Material* Instantiate() const;
    /// The material used when a renderer has none.
    static const MaterialPtr& Default();

private:
    std::map<std::string, float> floats_;
};

} // namespace engine
