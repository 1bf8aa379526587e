#pragma once
// A World with a fresh data directory and loud file settings, for the tests of opening and saving.
#include "engine/core/Application.h"
#include "support/WorldFixture.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/Device.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/file/Serializable.h"

#include "vesk/file/SaveTestSupport.h"

#include <cstdlib>

namespace savetest {

/// A record of the tests: a number, a text and a list.
struct Record : Vesk::Serializable<Record> {
    static const char* FullTypeName() { return "Tests+Record"; }
    std::int32_t count = 0;
    std::string name = "none";
    std::vector<std::int32_t> list{0};
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("name", name);
        v("list", list);
    }
};

class FileTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        ::unsetenv(Vesk::CipherSettings::environmentVariable);
        engine::Application::SetPersistentDataPath(dir.path());
        Vesk::Device* device = Vesk::Device::instance();
        ASSERT_NE(device, nullptr) << "resources/Device.json is missing";
        device->logType = Vesk::LogType::Info | Vesk::LogType::Error;
        device->saveEvent = Vesk::SaveEvent::OnPause;
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }

    /// The JSON text of a save file, read with this directory's cipher settings.
    std::string Decode(const std::string& path) {
        Vesk::CipherSettings::Load(dir / "cipher.json").Apply();
        return Vesk::SaveFileCodec::Decode(ReadAll(path));
    }
    /// A save file holding `json`, enciphered with this directory's settings.
    std::string Encode(const std::string& json) {
        Vesk::CipherSettings::Load(dir / "cipher.json").Apply();
        return Vesk::SaveFileCodec::Encode(json);
    }

    TempDir dir;
    testing_support::LogCapture log;
};

} // namespace savetest
