/*
 * Checks the saved shop record: what its file holds on a first run, and which writes to the
 * balance reach subscribers. The fixture sets a new data directory before a test touches the
 * record, and removes it afterwards.
 */
#include "game/shop/ShopManager.h"

#include "engine/core/Application.h"
#include "support/WorldFixture.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/SaveFileCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class ShopManagerDataTest : public testing_support::WorldTest {
protected:
    // The variable is cleared so that a value from the surrounding environment cannot affect the
    // cipher settings.
    void SetUp() override {
        ::unsetenv(Vesk::CipherSettings::environmentVariable);
        std::string pattern = (std::filesystem::temp_directory_path() / "brawl-shop-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        dir = ::mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(ShopManagerDataTest, TheFirstRunFileHoldsTheDefaultsInDeclarationOrder) {
    ShopManager::Data& data = ShopManager::Data::instance();
    EXPECT_EQ(data.path(), dir + "/(ShopManager+Data).ea");
    std::ifstream in(data.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The settings must be applied before Decode can read the file's bytes.
    Vesk::CipherSettings::Load(dir + "/cipher.json").Apply();
    EXPECT_EQ(Vesk::SaveFileCodec::Decode(bytes.str()),
              R"({"selectedCharacter":0,"unlockedCharacters":[0],"_currency":0})");
}

TEST_F(ShopManagerDataTest, WritingTheBalanceTellsTheSubscribersOnlyThroughTheProperty) {
    ShopManager::Data& data = ShopManager::Data::instance();
    std::vector<int> shown;
    auto handle = ShopManager::Data::onCurrencyChanged.Add([&](int v) { shown.push_back(v); });
    data.currency(-5); // no bounds
    // Assigning the field notifies nobody; LoadCurrency then reports the 12. If both did, 12 would
    // appear twice.
    data._currency = 12;
    data.LoadCurrency();
    ShopManager::Data::onCurrencyChanged.Remove(handle);
    EXPECT_EQ(shown, (std::vector<int>{-5, 12}));
    EXPECT_EQ(data.currency(), 12);
}

} // namespace
