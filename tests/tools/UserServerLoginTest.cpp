// The loopback server as a site whose user server answers on the quote
// link: with the option set, every login answer is followed by a data
// answer of type 258 carrying login kind 2059 and the login's own fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/tools/WireClient.h"
#include "tools/quoteserver/QuoteServer.h"
#include "tools/quoteserver/ServerAnswers.h"

namespace {

uint16_t U16At(const std::string& bytes, size_t at) {
    uint16_t value = 0;
    if (bytes.size() >= at + 2) std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

TEST(UserServerLoginTest, TheUserServersLoginFollowsTheQuoteLoginOnlyWhenAsked) {
    for (const bool asked : {false, true}) {
        QuoteServerOptions options;
        options.login.serverId = 77;
        options.login.text = "配置";
        options.userServerLogin = asked;
        QuoteServer server(options);
        const uint16_t port = server.Start();
        ASSERT_NE(port, 0);
        wireclient::WireClient client;
        ASSERT_TRUE(client.Connect(port));
        std::string login;
        ASSERT_TRUE(client.LogIn(&login));
        EXPECT_EQ(U16At(login, 8), 258) << "the link's own login stays the quote server's";
        std::string data;
        const bool got = client.NextData(data, 500);
        ASSERT_EQ(got, asked);
        if (!asked) continue;
        EXPECT_EQ(U16At(data, 0), 258) << "a login answer on the data path";
        EXPECT_EQ(U16At(data, 8), 2059);
        EXPECT_EQ(data, BuildUserServerLoginAnswer(options.login));
        EXPECT_NE(data.find("配置"), std::string::npos);
    }
}

}  // namespace
