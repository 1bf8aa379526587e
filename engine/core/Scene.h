#pragma once
// A scene: a named set of root objects. The World holds the active scene, the scene of objects
// that survive scene loads, and a store of templates (prefabs) that never run.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;

class Scene {
public:
    Scene(std::string name, int buildIndex, bool live)
        : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Live scenes run lifecycle handlers; the template store does not.
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    /// The first root object with this name, or null.
    Object* FindRoot(const std::string& name) const;

private:
    friend class Object;
    friend class World;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<Object>> roots_;
};

} // namespace engine
