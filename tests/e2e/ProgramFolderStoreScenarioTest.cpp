// Two program folders of one user keep their own places through the real
// window: the floating ticker dragged to one place on folder A and to
// another on folder B comes back to each folder's own place after both are
// started again on the same paths, and the user's configuration folder,
// which both runs share, holds no store that one folder writes and the
// other reads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFloating = 0x4000;

class ProgramFolderStoreScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        char pattern[] = "/tmp/corvel-e2e-config.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        config = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!config.empty() && !HasFailure()) fs::remove_all(config, ignored);
    }

    // Both folders' runs share one configuration folder, as one user's do;
    // home, when given, is a folder an earlier session left, run in place.
    e2e::SessionOptions Options(const std::string& home = {}) const {
        e2e::SessionOptions options;
        options.home = home;
        options.environment.emplace_back("XDG_CONFIG_HOME", config);
        return options;
    }

    static int Flags(const e2e::Session& session) {
        return static_cast<int>(std::strtol(session.ProbeField("ticker.flags").c_str(), nullptr, 16));
    }

    // Floats the ticker through its menu (数据追踪, 多行模式, 浮动显示) and
    // drags it by its grip by (dx, dy); the ticker's rectangle after.
    static std::string FloatAndDrag(e2e::Session& session, int dx, int dy) {
        int l = 0, t = 0, r = 0, b = 0;
        const auto rect = [&] { return e2e::Session::ParseRect(session.ProbeField("ticker.rect"), l, t, r, b); };
        EXPECT_TRUE(session.WaitUntil(rect)) << session.Log();
        bool floating = false;
        for (int i = 0; i < 3 && !floating; ++i) {
            if (!rect()) break;
            session.Click((l + r) / 2, (t + b) / 2, 3);
            for (int d = 0; d < 3; ++d) session.Key("Down");
            session.Key("Return");
            floating = session.WaitUntil([&] { return (Flags(session) & kFloating) != 0; },
                                         std::chrono::milliseconds(3000));
            if (!floating) session.Key("Escape");
        }
        EXPECT_TRUE(floating) << session.ProbeField("ticker.flags");
        EXPECT_TRUE(session.WaitUntil([&] { return rect() && r - l == 400; })) << session.ProbeField("ticker.rect");
        const int left = l, top = t;
        session.Drag(l + 6, t + 6, l + 6 + dx, t + 6 + dy);
        EXPECT_TRUE(session.WaitUntil([&] { return rect() && l == left + dx && t == top + dy; }))
            << session.ProbeField("ticker.rect") << " from " << left << "," << top;
        return session.ProbeField("ticker.rect");
    }

    // The files of the configuration folder, relative names.
    std::vector<std::string> ConfigFiles() const {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : e2e::FolderBytes(config)) names.push_back(name);
        return names;
    }

    std::string config;
};

TEST_F(ProgramFolderStoreScenario, TwoProgramFoldersKeepTheirOwnPlaces) {
    e2e::Session firstA;
    ASSERT_TRUE(firstA.Start(Options())) << firstA.Error();
    const std::string placeA = FloatAndDrag(firstA, 123, 77);
    firstA.Screenshot("folder-a");
    EXPECT_EQ(0, firstA.Stop()) << firstA.Log();

    e2e::Session firstB;
    ASSERT_TRUE(firstB.Start(Options())) << firstB.Error();
    const std::string placeB = FloatAndDrag(firstB, -211, -143);
    firstB.Screenshot("folder-b");
    EXPECT_EQ(0, firstB.Stop()) << firstB.Log();
    ASSERT_NE(placeA, placeB);

    // Each folder again, on its own path: its own place, not the other's.
    e2e::Session againA;
    ASSERT_TRUE(againA.Start(Options(firstA.Home()))) << againA.Error();
    EXPECT_TRUE(againA.WaitForField("ticker.rect", placeA)) << againA.ProbeField("ticker.rect") << " wanted " << placeA;
    EXPECT_EQ(kFloating, Flags(againA) & kFloating);
    againA.Screenshot("folder-a-again");
    EXPECT_EQ(0, againA.Stop()) << againA.Log();

    e2e::Session againB;
    ASSERT_TRUE(againB.Start(Options(firstB.Home()))) << againB.Error();
    EXPECT_TRUE(againB.WaitForField("ticker.rect", placeB)) << againB.ProbeField("ticker.rect") << " wanted " << placeB;
    againB.Screenshot("folder-b-again");
    EXPECT_EQ(0, againB.Stop()) << againB.Log();

    // The shared configuration folder: no store common to every program
    // folder was written, and each folder has a store of its own.
    const std::vector<std::string> files = ConfigFiles();
    int ownStores = 0;
    for (const std::string& name : files) {
        EXPECT_NE(name, "CorvelStar/CurrentUser.reg") << "a store every program folder reads";
        if (name.rfind("CorvelStar/CurrentUser.", 0) == 0) ++ownStores;
    }
    EXPECT_EQ(ownStores, 2) << testing::PrintToString(files);
}

}  // namespace
