#pragma once
// Builds objects from the JSON scene/prefab format:
// { "objects": [ { "id": 1, "name": "Floor", "parent": 0, "tag": "Ground", "layer": 0,
//                  "active": true, "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                  "prefab": "Fighter",   (optional: a copy of a prefab instead of an empty object)
//                  "components": [ { "type": "BoxCollider", "fields": { ... } } ] } ] }
// Objects come in list order; "parent" names an earlier id (0 or absent: a root). Ref fields hold
// an object id, {"prefab": "Name"} or null. Rotation is Euler degrees.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;

class SceneLoader {
public:
    /// Builds the objects of `doc` into the World's creation scene (no handlers run: the caller
    /// activates the roots). Throws LoadError naming the file, object, component and field.
    static std::vector<Object*> Build(const nlohmann::json& doc, const std::string& file);
};

} // namespace engine
