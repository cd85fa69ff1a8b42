// corvel-quoteserver: the loopback quote server as a program. Listens on
// 127.0.0.1 (the port given with --port, else a free one), prints the port
// and serves until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/quoteserver/QuoteServer.h"

int main(int argc, char** argv) {
    uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) port = static_cast<uint16_t>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: corvel-quoteserver [--port N]\n");
            return 2;
        }
    }
    QuoteServerOptions options;
    options.compressEvery = 10;
    QuoteServer server(options);
    const uint16_t listening = server.Start(port);
    if (!listening) {
        std::fprintf(stderr, "corvel-quoteserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", listening);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    server.Stop();
    return 0;
}
