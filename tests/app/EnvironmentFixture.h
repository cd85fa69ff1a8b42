// A scratch program folder with a Setting folder, a main profile and a
// registry store of its own, for tests of the environment object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

class EnvironmentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = testsupport::MakeScratchDir("env");
        m_setting = m_home + "Setting/";
        std::filesystem::create_directories(m_setting);
        SetProgramFolder(m_home.c_str());
        registry::SetStoreFolderForTesting(m_home + "registry");
        SetMainProfilePath(SettingPath("CorvelStar.ini").c_str());
    }
    void TearDown() override {
        registry::SetStoreFolderForTesting("");
        ResetDirectoryCachesForTesting();
        SetMainProfilePath("CorvelStar.ini");
    }

    // A file of the Setting folder: its system path, and writing/reading it.
    // Narrow literals of the tests are GBK, as the files are.
    std::string SettingPath(const std::string& name) const { return path::FromNativeToSystem(m_setting + name); }
    void WriteSetting(const std::string& name, const std::string& text) const {
        testsupport::WriteFileBytes(m_setting + name, text);
    }
    std::string ReadSetting(const std::string& name) const { return testsupport::ReadFileBytes(m_setting + name); }
    bool SettingExists(const std::string& name) const { return std::filesystem::exists(m_setting + name); }

    std::string m_home;
    std::string m_setting;
};
