#pragma once
// A controller asset: parameters, clips, states (one clip, or clips blended by a float parameter) and
// the transitions between them. Immutable once loaded and shared by every animator that uses it.
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float defaultValue = 0; // bools and triggers: 0 or 1
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
        AnimatorParameterType type = AnimatorParameterType::Bool; // the parameter's, set by Prepare
    };
    struct Motion {
        int clip = -1;
        float threshold = 0; // position on the blend parameter's axis
    };
    struct State {
        std::string name;
        float speed = 1;
        int blendParameter = -1;     // -1: the state plays motions[0] alone
        std::vector<Motion> motions; // sorted by threshold
    };
    struct Transition {
        int from = -1; // -1: from any state
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;    // normalised time of the source state
        float duration = 0.1f; // cross-fade, seconds
        bool canTransitionToSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions; // any-state transitions first, then in file order
    int defaultState = 0;
    std::vector<std::string> bones;  // every bone some clip animates; clips are bound to this list
    std::vector<bool> bonePositions; // per bone: whether some clip moves its position
    /// Per state: the transitions that may leave it (indices into `transitions`, in its order).
    /// Set by Prepare.
    std::vector<std::vector<int>> stateTransitions;

    /// Parses the JSON form (see assets/animation/README.md). Clip entries that are strings are file
    /// names relative to `baseDir`. Throws std::runtime_error naming `source` and the problem.
    static AnimatorController FromJson(const nlohmann::json& j, const std::string& source,
                                       const std::string& baseDir);
    /// Derives what playback looks up every frame (the bone list, the clips' bindings, per-state
    /// transitions, condition types) from the rest. FromJson calls it; a controller put together
    /// in code calls it once complete.
    void Prepare();
    /// Loads a controller file, once per path: later calls share the loaded asset.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);

    int ParameterIndex(const std::string& name) const;
    int StateIndex(const std::string& name) const;
    int ClipIndex(const std::string& name) const;
    /// The two neighbouring motions of a state around blend value `blend` and the weight of the
    /// second (a == b and w == 0 when one motion alone plays). Indices are into the state's motions.
    struct MotionPair {
        int a = 0, b = 0;
        float w = 0;
    };
    MotionPair ActiveMotions(int state, float blend) const;
    /// Length in seconds of a state's cycle at blend value `blend` (weighted over its motions).
    float StateLength(int state, float blend) const;
};

} // namespace engine
