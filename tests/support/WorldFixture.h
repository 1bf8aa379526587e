#pragma once
// A fresh World per test, registered components, and a log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TempDir.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::SetSink([this](engine::LogLevel l, std::string_view m) {
            lines.push_back({l, std::string(m)});
        });
    }
    ~LogCapture() { engine::Log::SetSink(std::move(previous_)); }
    bool Contains(const std::string& needle) const {
        for (auto& l : lines)
            if (l.text.find(needle) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& needle) const {
        int n = 0;
        for (auto& l : lines)
            n += l.text.find(needle) != std::string::npos;
        return n;
    }
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

private:
    engine::Log::Sink previous_;
};

/// Points the save files of a test at a fresh folder (never the player's own data).
class DataDirScope {
public:
    DataDirScope() : previous_(engine::Application::PersistentDataPath()) {
        engine::Application::SetPersistentDataPath(dir_.str() + "/");
    }
    ~DataDirScope() { engine::Application::SetPersistentDataPath(previous_); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string previous_;
};

class WorldTest : public ::testing::Test {
protected:
    DataDirScope dataDir;
    engine::World world;
    /// Frames of 1/60 s unless told otherwise.
    void Step(int frames = 1, float dt = 1.f / 60.f) { world.RunFrames(frames, dt); }
};

} // namespace testing_support
