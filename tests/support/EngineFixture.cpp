#include "support/EngineFixture.h"

#include "platform/SceneLoader.h"
#include "platform/files/DataFolder.h"

#include <atomic>
#include <unistd.h>

namespace varo::test {

std::filesystem::path ShippedDataDir() {
    return VARO_SOURCE_DATA_DIR;
}
std::filesystem::path TestDataDir() {
    return VARO_TEST_DATA_DIR;
}

EngineConfig EngineTest::MakeConfig() {
    EngineConfig config;
    config.dataDir = ShippedDataDir();
    config.headless = true;
    return config;
}

void EngineTest::SetUp() {
    Log::SetQuiet(true);
    // Every test writes its saves, preferences and analytics into a fresh folder of its own.
    static std::atomic<int> counter{0};
    m_dataFolder = std::filesystem::temp_directory_path() /
                   ("varo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_dataFolder);
    // A setting of the process: made once, before the engine, which keeps it.
    DataFolder::SetOverride(m_dataFolder);
    m_engine = std::make_unique<Engine>(MakeConfig());
    m_scene = &m_engine->Scenes().CreateScene("Test");
    m_engine->Scenes().SetActiveScene(m_scene);
}

void EngineTest::TearDown() {
    m_engine.reset();
    // The process's settings outlive engines: undo what this test may have set.
    DataFolder::SetOverride({});
    AppFolder::SetDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(m_dataFolder, ec);
}

SceneObject& EngineTest::Make(const std::string& name, SceneObject* parent) {
    return SceneObject::Create(name, parent);
}

Scene& EngineTest::LoadSceneJson(const std::string& json, const std::string& name) {
    Scene& scene = m_engine->Scenes().CreateScene(name);
    m_engine->Scenes().SetActiveScene(&scene);
    const Json doc = Json::parse(json, nullptr, true, true);
    SceneLoader::BuildScene(doc, name + ".json", scene, problems);
    for (const auto& p : problems) {
        Log::Error(p.Text());
    }
    return scene;
}

void EngineTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_engine->Frame();
    }
}

} // namespace varo::test
