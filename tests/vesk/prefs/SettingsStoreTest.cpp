/*
 * Checks the settings store at three levels: the static calls by key, the tables of key and value
 * lists behind them, and the enciphered file they are saved to. Each table keeps its keys and
 * values in two parallel lists, where equal positions belong together. The tests that use the
 * store run in a fresh data directory, so they start with empty tables. The table test needs no
 * file and uses a table of its own.
 */
#include "vesk/prefs/SettingsStore.h"

#include "vesk/file/FileTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vesk;

namespace {

class SettingsStoreTest : public savetest::FileTest {};

TEST_F(SettingsStoreTest, AGetCreatesTheKeyWithItsDefaultAndLaterGetsKeepIt) {
    // Asking for a missing key stores the default, so the first default wins: the 9 given below is
    // ignored and 5 comes back.
    EXPECT_EQ(SettingsStore::GetInt("a", 5), 5);
    EXPECT_EQ(SettingsStore::instance().Int.Keys, std::vector<std::string>{"a"});
    EXPECT_EQ(SettingsStore::instance().Int.Values, std::vector<std::int32_t>{5});
    EXPECT_EQ(SettingsStore::GetInt("a", 9), 5);
    // Setting a missing key creates it as well.
    SettingsStore::SetInt("b", 3);
    EXPECT_EQ(SettingsStore::GetInt("b", 7), 3);
    // Two gets of "a" log one creation, as only the first one made the key.
    EXPECT_EQ(log.Count("[SettingsStore]Created key [a]"), 1);

    SettingsStore::SetFloat("f", 0.25f);
    SettingsStore::SetBool("on", true);
    SettingsStore::SetString("s", "text");
    EXPECT_EQ(SettingsStore::GetFloat("f", 1), 0.25f);
    EXPECT_TRUE(SettingsStore::GetBool("on"));
    EXPECT_EQ(SettingsStore::GetString("s", "other"), "text");
    // Without a default, a missing string reads as empty.
    EXPECT_EQ(SettingsStore::GetString("none"), "");
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllVisitEveryTableButQuaternion) {
    SettingsStore& s = SettingsStore::instance();
    // Puts the same key in all ten tables, so one delete by name shows which tables it reaches.
    auto fill = [&] {
        s.Int.InitKey("k", 1);
        s.Float.InitKey("k", 1);
        s.String.InitKey("k", "v");
        s.Bool.InitKey("k", true);
        s.Vector2.InitKey("k", {1, 2});
        s.Vector3.InitKey("k", {1, 2, 3});
        s.Sprite.InitKey("k", nullptr);
        s.Color.InitKey("k", engine::Color::Red());
        s.Color32.InitKey("k", {1, 2, 3, 4});
        s.Quaternion.InitKey("k", engine::Quat(1, 0, 0, 0));
    };
    fill();
    SettingsStore::DeleteKey("k");
    EXPECT_FALSE(SettingsStore::HasKey("k")); // the Quaternion table is not asked
    EXPECT_TRUE(s.Quaternion.HasKey("k"));
    for (std::size_t n : {s.Int.Keys.size(), s.Float.Keys.size(), s.String.Keys.size(), s.Bool.Keys.size(),
                          s.Vector2.Keys.size(), s.Vector3.Keys.size(), s.Sprite.Keys.size(),
                          s.Color.Keys.size(), s.Color32.Keys.size()})
        EXPECT_EQ(n, 0u);
    fill();
    // This key is in the Color32 table alone, so HasKey finds it only if it looks there too.
    s.Color32.InitKey("only32");
    EXPECT_TRUE(SettingsStore::HasKey("only32"));
    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey("k"));
    EXPECT_FALSE(SettingsStore::HasKey("only32"));
    // The second fill added no duplicate: InitKey left the "k" that had survived the delete as it
    // was.
    EXPECT_EQ(s.Quaternion.Keys.size(), 1u);
}

TEST(KeyValuePairTest, TheIndexerReadsTheFirstMatchWritesEveryMatchAndDeleteRemovesTheLast) {
    PrefsType::IntPrefs t;
    // The lists are filled directly, which allows a duplicate key. The expected results depend on
    // "a" being at positions 0 and 2.
    t.Keys = {"a", "b", "a"};
    t.Values = {1, 2, 3};
    EXPECT_EQ(int(t["a"]), 1);
    EXPECT_THROW((void)int(t["missing"]), std::out_of_range);
    t["missing"] = 5; // adds nothing
    EXPECT_EQ(t.Keys.size(), 3u);
    t["a"] = 9;
    EXPECT_EQ(t.Values, (std::vector<std::int32_t>{9, 2, 9}));
    // The last "a", at position 2, goes together with the value at the same position, so the two
    // lists stay aligned.
    t.Delete("a");
    EXPECT_EQ(t.Keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.Values, (std::vector<std::int32_t>{9, 2}));
}

TEST_F(SettingsStoreTest, TheStoreIsSavedAsOneRecordWithSpritesByAssetName) {
    SettingsStore& s = SettingsStore::instance();
    // The file is there before the first call of Save, with all ten tables empty.
    EXPECT_EQ(
        Decode(s.path()),
        R"({"Int":{"Keys":[],"Values":[]},"String":{"Keys":[],"Values":[]},"Float":{"Keys":[],"Values":[]},)"
        R"("Bool":{"Keys":[],"Values":[]},"Quaternion":{"Keys":[],"Values":[]},"Vector2":{"Keys":[],"Values":[]},)"
        R"("Vector3":{"Keys":[],"Values":[]},"Sprite":{"Keys":[],"Values":[]},"Color":{"Keys":[],"Values":[]},)"
        R"("Color32":{"Keys":[],"Values":[]}})");
    auto coinAsset = std::make_unique<engine::Sprite>();
    coinAsset->name = "coin";
    // Assets takes over ownership, so the table holds a plain pointer that it must not delete.
    engine::Sprite* coin = engine::Assets::Add(std::move(coinAsset));
    s.Sprite.InitKey("icon", coin);
    s.Sprite.InitKey("none", nullptr);
    s.Quaternion.InitKey("q", engine::Quat(0.5f, 0.5f, -0.5f, 0.5f));
    s.Vector2.InitKey("v", {0.1f, -2});
    s.Color32.InitKey("c", {10, 20, 30, 40});
    ASSERT_TRUE(SettingsStore::Save());
    const std::string text = Decode(s.path());
    // The constructor takes w first, while the record writes x, y, z, w: Quat(0.5, 0.5, -0.5, 0.5)
    // has y = -0.5.
    EXPECT_NE(text.find(R"("Quaternion":{"Keys":["q"],"Values":[{"x":0.5,"y":-0.5,"z":0.5,"w":0.5}]})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("Sprite":{"Keys":["icon","none"],"Values":["coin",null]})"), std::string::npos)
        << text;

    auto read = File::Open<SettingsStore>();
    // The name "coin" leads back to the same sprite object, and null stays null.
    EXPECT_EQ(read->Sprite.Values, (std::vector<engine::Sprite*>{coin, nullptr}));
    EXPECT_EQ(read->Quaternion.Values[0], engine::Quat(0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_EQ(read->Vector2.Values[0], engine::Vec2(0.1f, -2));
    EXPECT_EQ(read->Color32.Values[0], (engine::Color32{10, 20, 30, 40}));
    EXPECT_EQ(RecordJson::Write(*read), text);
}

TEST_F(SettingsStoreTest, AnUnknownSpriteNameSurvivesAReadAndAWrite) {
    File::Open<SettingsStore>();
    const std::string path = File::PathOf<SettingsStore>();
    // No sprite named "gone" is added in this test, so the name cannot be resolved.
    savetest::WriteAll(path, Encode(R"({"Sprite":{"Keys":["icon"],"Values":["gone"]}})"));
    auto read = File::Open<SettingsStore>();
    // An unresolved name gives a sprite object that carries only the name, not null. Null would be
    // written as null, and the name would be lost on the next save.
    ASSERT_NE(read->Sprite.Values.at(0), nullptr);
    EXPECT_EQ(read->Sprite.Values[0]->name, "gone");
    EXPECT_NE(RecordJson::Write(*read).find(R"("Values":["gone"])"), std::string::npos);
}

} // namespace
