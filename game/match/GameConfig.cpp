/*
 * Builds the configuration asset from JSON. ReadJson walks the four top-level sections with
 * ReadObject and ReadArray, which check the shape, refuse unknown keys and keep ctx.fieldPath at
 * the value being read, so that an error names its place. Template names are resolved to objects,
 * materials and flag textures are made on the spot, and plain values go to ReadValue. A key that
 * is absent leaves its field at the default. The code counts on ctx.Fail not returning, since it
 * uses the checked values right after.
 */
#include "game/match/GameConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Reflection.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterTemplates.h"

using engine::Json;
using engine::LoadContext;

// For the listed types the result refers to this object's own list, so nothing is copied and the
// reference lives no longer than the configuration.
const std::vector<engine::Material*>& GameConfig::CharacterSkinData::ForType(CharacterPart::Type type) const {
    switch (type) {
    case CharacterPart::Type::Hat:
        return hats;
    case CharacterPart::Type::Shirt:
        return shirts;
    case CharacterPart::Type::Pant:
        return pants;
    case CharacterPart::Type::Gloves:
        return gloves;
    case CharacterPart::Type::Overall:
        return overalls;
    case CharacterPart::Type::Skin:
        return skins;
    }
    // Returned by reference, so the empty list must outlive the call. Only a type outside the
    // cases above gets here.
    static const std::vector<engine::Material*> none;
    return none;
}

namespace {

// Walks one JSON object: every key must be one of `known`, and each present key is handed to
// `read` with the field path set for error messages.
template <class F>
void ReadObject(const Json& j, LoadContext& ctx, std::initializer_list<const char*> known, F&& read) {
    if (!j.is_object()) ctx.Fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        // Pushed before the check, so that an unknown key is named in its own error.
        ctx.fieldPath.push_back(it.key());
        if (!ok) ctx.Fail("unknown field");
        read(it.key(), it.value());
        ctx.fieldPath.pop_back();
    }
}

// Passes each element with its index and adds that index to the path, so the third hat is reported
// under characterSkinData, hats, [2].
template <class F>
void ReadArray(const Json& j, LoadContext& ctx, F&& read) {
    if (!j.is_array()) ctx.Fail("expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
        read(j[i], i);
        ctx.fieldPath.pop_back();
    }
}

// Makes one material per entry, in list order. An entry without a string name is named after its
// list and index: an unnamed third entry of hats becomes "hats 2".
std::vector<engine::Material*> ReadMaterials(const Json& j, LoadContext& ctx, const std::string& list) {
    std::vector<engine::Material*> out;
    ReadArray(j, ctx, [&](const Json& e, size_t i) {
        std::string error;
        const std::string name = e.is_object() && e.contains("name") && e["name"].is_string()
                                     ? e["name"].get<std::string>()
                                     : list + " " + std::to_string(i);
        Json body = e;
        // The name is taken out of a copy, as j is const and Parse gets the name as its own
        // argument.
        if (body.is_object()) body.erase("name");
        auto m = engine::Material::Parse(body.dump(), name, engine::AssetsDir(), &error);
        if (!m) ctx.Fail(error);
        m->name = name;
        // The list holds plain pointers and does not own the materials, which are handed to Assets
        // here.
        out.push_back(engine::Assets::Add(std::move(m)));
    });
    return out;
}

} // namespace

std::unique_ptr<engine::Asset> GameConfig::ReadJson(const Json& json, LoadContext& ctx) {
    // Comes before the Prefabs::Get calls below, which look up the character templates by name.
    RegisterCharacterTemplates();
    auto cfg = std::make_unique<GameConfig>();
    ReadObject(
        json, ctx, {"characterData", "characterSkinData", "playerData", "data"},
        [&](const std::string& key, const Json& v) {
            if (key == "characterData") {
                ReadObject(v, ctx, {"characters", "locomotionDatas"},
                           [&](const std::string& field, const Json& list) {
                               if (field == "locomotionDatas") {
                                   engine::ReadValue(list, cfg->characterData.locomotionDatas, ctx);
                                   return;
                               }
                               ReadArray(list, ctx, [&](const Json& e, size_t) {
                                   if (!e.is_string()) ctx.Fail("expected a character template name");
                                   std::string error;
                                   engine::Object* tpl = engine::Prefabs::Get(e.get<std::string>(), &error);
                                   if (!tpl)
                                       ctx.Fail("unknown character template '" + e.get<std::string>() +
                                                "': " + error);
                                   Character* c = tpl->GetComponent<Character>();
                                   if (!c)
                                       ctx.Fail("template '" + e.get<std::string>() +
                                                "' has no Character on its top object");
                                   // Both lists grow together, so characterNames[i] is the name
                                   // that characters[i] was found under.
                                   cfg->characterData.characters.emplace_back(c);
                                   cfg->characterData.characterNames.push_back(e.get<std::string>());
                               });
                           });
            } else if (key == "characterSkinData") {
                auto& s = cfg->characterSkinData;
                ReadObject(v, ctx, {"hats", "shirts", "pants", "overalls", "gloves", "skins"},
                           [&](const std::string& list, const Json& items) {
                               auto mats = ReadMaterials(items, ctx, list);
                               // ReadObject has already refused other names, so the last branch
                               // can only mean skins. A list added to the known names needs its
                               // own branch, or it would overwrite skins.
                               if (list == "hats")
                                   s.hats = std::move(mats);
                               else if (list == "shirts")
                                   s.shirts = std::move(mats);
                               else if (list == "pants")
                                   s.pants = std::move(mats);
                               else if (list == "overalls")
                                   s.overalls = std::move(mats);
                               else if (list == "gloves")
                                   s.gloves = std::move(mats);
                               else
                                   s.skins = std::move(mats);
                           });
            } else if (key == "playerData") {
                ReadObject(v, ctx, {"names", "flags"}, [&](const std::string& field, const Json& items) {
                    ReadArray(items, ctx, [&](const Json& e, size_t) {
                        if (!e.is_string()) ctx.Fail("expected a string");
                        if (field == "names") {
                            cfg->playerData.names.push_back(e.get<std::string>());
                            return;
                        }
                        // Flags are paths below the assets directory, and one that does not load
                        // fails the whole configuration.
                        std::string error;
                        auto tex =
                            engine::Texture::Load(engine::AssetsDir() + "/" + e.get<std::string>(), &error);
                        if (!tex) ctx.Fail(error);
                        tex->name = e.get<std::string>();
                        tex->filter = engine::TextureFilter::Point;
                        cfg->playerData.flags.push_back(std::move(tex));
                    });
                });
            } else {
                // Only "data" is left here, as ReadObject refuses other keys.
                auto& d = cfg->data;
                ReadObject(v, ctx,
                           {"wakeUpCurve", "forceY", "forceZ", "rockForceY", "rockForceZ", "waterSplash"},
                           [&](const std::string& field, const Json& e) {
                               if (field == "wakeUpCurve") {
                                   // The JSON conversion reports errors by throwing; catching them
                                   // here turns them into a Fail that carries the field path.
                                   try {
                                       d.wakeUpCurve = e.get<engine::AnimationCurve>();
                                   } catch (const std::exception& ex) {
                                       ctx.Fail(ex.what());
                                   }
                                   // A curve that converts but has no keys is refused too.
                                   if (d.wakeUpCurve.length() == 0)
                                       ctx.Fail("the curve needs at least one key");
                               } else if (field == "waterSplash") {
                                   // Null is allowed and leaves the reference empty, the same as
                                   // leaving the key out.
                                   if (e.is_null()) return;
                                   if (!e.is_string()) ctx.Fail("expected a template name");
                                   std::string error;
                                   engine::Object* tpl = engine::Prefabs::Get(e.get<std::string>(), &error);
                                   if (!tpl)
                                       ctx.Fail("unknown template '" + e.get<std::string>() + "': " + error);
                                   d.waterSplash = tpl;
                               } else {
                                   // The four remaining names each pick their float, with
                                   // rockForceZ as the last resort. A name added to the list above
                                   // without a branch here would be written into rockForceZ.
                                   float* f = field == "forceY"       ? &d.forceY
                                              : field == "forceZ"     ? &d.forceZ
                                              : field == "rockForceY" ? &d.rockForceY
                                                                      : &d.rockForceZ;
                                   engine::ReadValue(e, *f, ctx);
                               }
                           });
            }
        });
    return cfg;
}
