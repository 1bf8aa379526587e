// Every test program starts with a fresh temporary data directory as the launch setting, so that a
// test that opens a save file without choosing a directory writes there, never into the folder the
// tests run from. Removed when the program ends.
#include "engine/core/Application.h"
#include "support/TempDir.h"

namespace {

struct TestDataDirectory {
    testing_support::TempDir dir;
    TestDataDirectory() { engine::Application::SetPersistentDataPath(dir.str() + "/"); }
};

const TestDataDirectory testDataDirectory;

} // namespace
