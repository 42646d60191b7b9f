#pragma once

#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varo::test {

// The shipped data folder and the tests' own fixtures folder.
std::filesystem::path ShippedDataDir();
std::filesystem::path TestDataDir();

// A fresh headless engine per test, with an empty active scene "Test", a log capture, and
// helpers to build objects, load small JSON scenes and step frames.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Override to change the engine's configuration (data folder, frame time).
    virtual EngineConfig MakeConfig();

    Engine& GetEngine() { return *m_engine; }
    Scene& TestScene() { return *m_scene; }
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr);
    // Builds a scene from JSON text ({"objects": [...]}) next to the test scene and makes it
    // active; loader problems land in `problems` (and are also logged as errors).
    Scene& LoadSceneJson(const std::string& json, const std::string& name = "Fixture");
    void Step(int frames = 1);
    std::size_t Errors() const { return log.CountLevel(LogLevel::Error); }
    // The per-user data folder of this test (saves, preferences), removed afterwards.
    const std::filesystem::path& DataFolderPath() const { return m_dataFolder; }

    LogCapture log;
    std::vector<LoadProblem> problems;

private:
    std::unique_ptr<Engine> m_engine;
    std::filesystem::path m_dataFolder;
    Scene* m_scene = nullptr;
};

// The same on the tests' own data folder (tests/data: build list, scenes, templates).
class TestDataEngineTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.dataDir = TestDataDir();
        return config;
    }
};

} // namespace varo::test
