/*
 * Turns a controller's JSON into tables linked by index and answers lookups on them. Load reads a
 * file once per path and hands the JSON to FromJson, which reads parameters, clips, states and
 * transitions in that order because each section resolves names through the ones before it.
 * Prepare then derives the shared bone list and the transitions leaving each state. Bad input ends
 * in a std::runtime_error that starts with the file or the place in it.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace engine {

namespace {

// Throws a runtime_error, which the JSON handler in FromJson does not catch, so a specific message
// reaches the caller unwrapped. Being noreturn, it can also end ParseType without a return value.
[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw std::runtime_error(source + ": " + what);
}

nlohmann::json ReadJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the file");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown with the path, so a broken clip file is reported under its own name and not as
        // a malformed controller.
        throw std::runtime_error(path + ": not valid JSON: " + e.what());
    }
}

AnimatorParameterType ParseType(const std::string& s, const std::string& src) {
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    Fail(src, "unknown parameter type \"" + s + "\" (float, int, bool or trigger)");
}

// Matches a condition's word to its parameter type: ifNot needs a bool, greater and less need a
// number, equals and notEqual need an int. Floats thus have no equality test.
AnimatorController::ConditionMode ParseMode(const std::string& s, AnimatorParameterType type,
                                            const std::string& where) {
    using M = AnimatorController::ConditionMode;
    using T = AnimatorParameterType;
    const bool flag = type == T::Bool || type == T::Trigger;
    if (s == "if") return M::If;
    if (s == "ifNot" && type == T::Bool) return M::IfNot;
    if (!flag) {
        if (s == "greater") return M::Greater;
        if (s == "less") return M::Less;
    }
    if (type == T::Int) {
        if (s == "equals") return M::Equals;
        if (s == "notEqual") return M::NotEqual;
    }
    throw std::runtime_error(where + ": condition \"" + s + "\" does not fit the parameter's type");
}

} // namespace

// Returns the first match or -1. FromJson relies on the -1 both to reject unknown names and to
// detect duplicates before adding an entry.
int AnimatorController::ParameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ClipIndex(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Picks the motions on either side of `blend`, with w as the share of the second. Expects a valid
// state index and a non-empty motion list in ascending threshold order, which FromJson ensures.
AnimatorController::MotionPair AnimatorController::ActiveMotions(int state, float blend) const {
    const State& s = states[state];
    const auto& m = s.motions;
    const int last = static_cast<int>(m.size()) - 1;
    // The negated comparison also sends a NaN blend to the first motion. A state that plays a
    // single clip always ends here.
    if (last == 0 || s.blendParameter < 0 || !(blend > m.front().threshold)) return {0, 0, 0};
    if (blend >= m.back().threshold) return {last, last, 0};
    for (int i = 0; i < last; ++i) {
        if (blend < m[i + 1].threshold) {
            // With thresholds 0, 2 and 6 and a blend of 3, the pair is motions 1 and 2 and the
            // weight is (3 - 2) / 4 = 0.25.
            const float span = m[i + 1].threshold - m[i].threshold;
            return {i, i + 1, span > 0 ? (blend - m[i].threshold) / span : 1.f};
        }
    }
    return {last, last, 0};
}

float AnimatorController::StateLength(int state, float blend) const {
    const auto& m = states[state].motions;
    const MotionPair p = ActiveMotions(state, blend);
    // Clip lengths are mixed with the pose weight: 1 s and 2 s at w = 0.25 give 1.25 s. The
    // state's speed is not applied here.
    return clips[m[p.a].clip].length * (1 - p.w) + clips[m[p.b].clip].length * p.w;
}

AnimatorController AnimatorController::FromJson(const nlohmann::json& j, const std::string& source,
                                                const std::string& baseDir) {
    AnimatorController c;
    try {
        if (!j.is_object()) Fail(source, "a controller must be a JSON object");

        for (const nlohmann::json& p : j.value("parameters", nlohmann::json::array())) {
            Parameter par;
            par.name = p.at("name").get<std::string>();
            par.type = ParseType(p.at("type").get<std::string>(), source);
            if (p.contains("default")) {
                const nlohmann::json& d = p["default"];
                // Defaults of every type share one float field, so true becomes 1 and false 0.
                par.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.f : 0.f) : d.get<float>();
            }
            if (c.ParameterIndex(par.name) >= 0)
                Fail(source, "parameter \"" + par.name + "\" is declared twice");
            c.parameters.push_back(par);
        }

        if (!j.contains("clips") || !j["clips"].is_array() || j["clips"].empty())
            Fail(source, "needs a non-empty \"clips\" list");
        for (const nlohmann::json& e : j["clips"]) {
            if (e.is_string()) {
                // Clip paths are relative to baseDir; joining with an absolute path yields that
                // path alone.
                const std::string path = (std::filesystem::path(baseDir) / e.get<std::string>()).string();
                c.clips.push_back(AnimationClip::FromJson(ReadJsonFile(path), path));
            } else {
                c.clips.push_back(AnimationClip::FromJson(e, source));
            }
            const std::string& name = c.clips.back().name;
            // The clip is already in the list, so its name must find its own index. A smaller
            // index means an earlier clip has the same name.
            if (c.ClipIndex(name) != static_cast<int>(c.clips.size()) - 1)
                Fail(source, "two clips are named \"" + name + "\"");
        }

        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            Fail(source, "needs a non-empty \"states\" list");
        for (const nlohmann::json& s : j["states"]) {
            State st;
            st.name = s.at("name").get<std::string>();
            const std::string where = source + ": state \"" + st.name + "\"";
            if (c.StateIndex(st.name) >= 0) Fail(where, "is declared twice");
            st.speed = s.value("speed", 1.f);
            if (s.contains("clip")) {
                const std::string clip = s["clip"].get<std::string>();
                const int ci = c.ClipIndex(clip);
                if (ci < 0) Fail(where, "plays unknown clip \"" + clip + "\"");
                st.motions.push_back({ci, 0});
            } else if (s.contains("blend")) {
                const nlohmann::json& b = s["blend"];
                const std::string par = b.at("parameter").get<std::string>();
                st.blendParameter = c.ParameterIndex(par);
                // The -1 check comes first because it guards the indexing of `parameters` in the
                // second half.
                if (st.blendParameter < 0 ||
                    c.parameters[st.blendParameter].type != AnimatorParameterType::Float)
                    Fail(where, "blends by \"" + par + "\", which is not a float parameter");
                // Each motion is a [clip, threshold] pair. A short or mistyped entry makes the
                // library throw, and the handler at the end reports it as malformed.
                for (const nlohmann::json& m : b.at("motions")) {
                    const std::string clip = m.at(0).get<std::string>();
                    const int ci = c.ClipIndex(clip);
                    if (ci < 0) Fail(where, "blends unknown clip \"" + clip + "\"");
                    st.motions.push_back({ci, m.at(1).get<float>()});
                }
                if (st.motions.empty()) Fail(where, "blends no clips");
                // ActiveMotions walks the thresholds upwards, so the file may list them in any
                // order but they must be stored ascending.
                std::stable_sort(st.motions.begin(), st.motions.end(),
                                 [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
            } else {
                Fail(where, "needs a \"clip\" or a \"blend\"");
            }
            c.states.push_back(std::move(st));
        }

        // Without a defaultState the first state listed is used; the check above guarantees there
        // is one.
        const std::string def = j.value("defaultState", c.states.front().name);
        c.defaultState = c.StateIndex(def);
        if (c.defaultState < 0) Fail(source, "default state \"" + def + "\" does not exist");

        // Collected apart so that any-state transitions can go ahead of the others, however the
        // file mixes them.
        std::vector<Transition> anyState, fromState;
        size_t index = 0;
        for (const nlohmann::json& t : j.value("transitions", nlohmann::json::array())) {
            const std::string where = source + ": transition " + std::to_string(index++);
            Transition base;
            const std::string to = t.at("to").get<std::string>();
            base.to = c.StateIndex(to);
            if (base.to < 0) Fail(where, "leads to unknown state \"" + to + "\"");
            base.duration = t.value("duration", 0.1f);
            // Written as a negated comparison so that NaN is refused as well.
            if (!(base.duration >= 0)) Fail(where, "has a negative duration");
            if (t.contains("exitTime")) {
                base.hasExitTime = true;
                base.exitTime = t["exitTime"].get<float>();
            }
            base.canTransitionToSelf = t.value("canTransitionToSelf", false);
            // Each condition is [parameter, mode] with an optional threshold as third element. The
            // parameter's type is needed to parse the mode, hence the lookup first.
            for (const nlohmann::json& cond : t.value("when", nlohmann::json::array())) {
                Condition k;
                const std::string par = cond.at(0).get<std::string>();
                k.parameter = c.ParameterIndex(par);
                if (k.parameter < 0) Fail(where, "tests unknown parameter \"" + par + "\"");
                k.mode = ParseMode(cond.at(1).get<std::string>(), c.parameters[k.parameter].type, where);
                if (cond.size() > 2) k.threshold = cond.at(2).get<float>();
                base.conditions.push_back(k);
            }
            if (base.conditions.empty() && !base.hasExitTime)
                Fail(where, "has neither conditions nor an exit time, so it would fire every frame");
            std::vector<std::string> from;
            // "from" may be one name or a list. Each name gets its own copy of the transition, and
            // all copies share the entry number used in error messages.
            const nlohmann::json& f = t.at("from");
            if (f.is_array())
                from = f.get<std::vector<std::string>>();
            else
                from.push_back(f.get<std::string>());
            for (const std::string& name : from) {
                Transition tr = base;
                // "Any" is matched before state names, so a state called that cannot be named as a
                // source. The -1 stored here is what Prepare recognises as any-state.
                if (name == "Any") {
                    tr.from = -1;
                    if (tr.hasExitTime) Fail(where, "an any-state transition cannot have an exit time");
                    anyState.push_back(tr);
                } else {
                    tr.from = c.StateIndex(name);
                    if (tr.from < 0) Fail(where, "starts at unknown state \"" + name + "\"");
                    fromState.push_back(tr);
                }
            }
        }
        c.transitions = std::move(anyState);
        // This order carries over into the per-state lists, since Prepare fills them by walking
        // `transitions` from the front.
        c.transitions.insert(c.transitions.end(), fromState.begin(), fromState.end());
    } catch (const nlohmann::json::exception& e) {
        // Catches what the library throws for absent keys and wrong types, so those need no checks
        // of their own above.
        Fail(source, std::string("malformed controller: ") + e.what());
    }
    c.Prepare();
    return c;
}

// Rebuilds the derived tables from clips, states and transitions. It stores indices into those
// lists, so it has to run again after any of them changes; clearing first makes that possible.
void AnimatorController::Prepare() {
    bones.clear();
    bonePositions.clear();
    for (const AnimationClip& clip : clips) {
        for (const AnimationClip::Track& t : clip.tracks) {
            auto it = std::find(bones.begin(), bones.end(), t.bone);
            // For a new bone this is the old size, which is the index the push below fills. Bones
            // are therefore numbered by first appearance across the clips, and bonePositions stays
            // parallel to them.
            size_t i = it - bones.begin();
            if (it == bones.end()) {
                bones.push_back(t.bone);
                bonePositions.push_back(false);
            }
            // One track with positions in any clip is enough; Animator writes local positions only
            // for bones marked here.
            if (t.hasPosition) bonePositions[i] = true;
        }
    }
    // A separate pass, because the bone list is complete only after every clip has been scanned.
    for (AnimationClip& clip : clips)
        clip.Bind(bones);
    stateTransitions.assign(states.size(), {});
    for (size_t i = 0; i < transitions.size(); ++i) {
        Transition& t = transitions[i];
        for (Condition& k : t.conditions)
            if (k.parameter >= 0 && k.parameter < static_cast<int>(parameters.size()))
                k.type = parameters[k.parameter].type;
        for (size_t s = 0; s < states.size(); ++s) {
            // An any-state transition is listed under each state except its target, unless
            // canTransitionToSelf is set: with states A, B and C, Any to B lands in the lists of A
            // and C. A transition with a named source is listed under that source alone, even when
            // it leads back to itself.
            const bool leaves = t.from >= 0 ? t.from == static_cast<int>(s)
                                            : t.to != static_cast<int>(s) || t.canTransitionToSelf;
            if (leaves) stateTransitions[s].push_back(static_cast<int>(i));
        }
    }
}

// Keyed by the path text as given, so two spellings of one file load twice. Entries are never
// dropped: later calls return the same shared asset, and edits to the file go unnoticed until the
// program restarts.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // A failed load throws before anything is cached, so the next call for that path tries the
    // file again.
    auto c = std::make_shared<const AnimatorController>(FromJson(ReadJsonFile(path), path, dir));
    cache.emplace(path, c);
    return c;
}

} // namespace engine
