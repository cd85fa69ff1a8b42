// The quote server's program folder and the requests it answers from it.
// Over a small folder (one market of five stocks, a configuration file, a
// notice and a named file), any selection file and any request give
// answers of the documented shapes: lists of codes the tables hold with
// their byte length, text lines after the echoed head, the one
// configuration file whole, a download that ends with its end record, an
// initialisation package under type 257; anything else answers nothing.
//
// Input: u16 length, that many bytes of ServerDownload/conditions.ini, then
// the request.
#include <cstring>
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "data/DownloadProtocol.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"
#include "tools/quoteserver/FolderStore.h"

namespace {

const std::string kConfigBody = "<html>welcome</html>";

template <typename T>
T At(const std::string& bytes, size_t at) {
    T value{};
    FUZZ_CHECK(at + sizeof value <= bytes.size());
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::string Native(const CString& path) { return path::ToNative(path.GetString()); }

const std::string& ConditionsFile() {
    static const std::string file = [] {
        FUZZ_CHECK(fuzz::InstallMarket());
        const std::string home = fuzz::ScratchFolder();
        const std::string download = Native(GetAppDirectory() + "ServerDownload\\");
        std::filesystem::create_directories(download + "config");
        std::filesystem::create_directories(download + "files");
        fuzz::WriteFile(download + "config/welcome_ABC.htm", kConfigBody);
        fuzz::WriteFile(download + "files/readme.txt", "read me");
        fuzz::WriteFile(download + "notice.txt", "notice");
        std::string error;
        FUZZ_CHECK(quoteserver::LoadFolderStore(home, error));
        return download + "conditions.ini";
    }();
    return file;
}

void CheckConditionStocks(const std::string& request) {
    const std::string answer = quoteserver::AnswerConditionStocks(request);
    if (request.size() < 64 || At<uint16_t>(request, 0) != quoteserver::kConditionStocksType) {
        FUZZ_CHECK(answer.empty());
        return;
    }
    FUZZ_CHECK(answer.size() >= 56 && (answer.size() - 56) % sizeof(StockCode) == 0);
    FUZZ_CHECK(answer.compare(0, 8, request, 0, 8) == 0);
    FUZZ_CHECK(At<uint32_t>(answer, 48) == 4 + answer.size() - 56);
    for (size_t at = 56; at < answer.size(); at += sizeof(StockCode)) {
        const uint16_t market = At<uint16_t>(answer, at);
        FUZZ_CHECK(market == 0x1101 || market == 0x1102);
    }
}

void CheckSelectionText(const std::string& request) {
    const std::string answer = quoteserver::AnswerSelectionText(request);
    if (request.size() < 28 || At<uint16_t>(request, 0) != quoteserver::kSelectionTextType ||
        At<int32_t>(request, 24) < 0) {
        FUZZ_CHECK(answer.empty());
        return;
    }
    FUZZ_CHECK(answer.size() >= 281 && answer.back() == '\0');
    FUZZ_CHECK(answer.compare(0, 20, request, 0, 20) == 0);
    const std::string lines = answer.substr(280, answer.size() - 281);
    FUZZ_CHECK(lines.find('\0') == std::string::npos);
    for (size_t at = 0; at < lines.size();) {
        FUZZ_CHECK(lines.compare(at, 2, "1,") == 0);
        const size_t end = lines.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos);
        at = end + 2;
    }
}

void CheckConfigFile(const std::string& request) {
    const std::string answer = quoteserver::AnswerConfigFile(request);
    if (answer.empty()) return;
    FUZZ_CHECK(request.size() >= 436 && At<uint16_t>(request, 0) == quoteserver::kConfigFileType);
    FUZZ_CHECK(answer.size() == 420 + kConfigBody.size());
    FUZZ_CHECK(At<int32_t>(answer, 416) == static_cast<int32_t>(kConfigBody.size()));
    FUZZ_CHECK(answer.compare(420, std::string::npos, kConfigBody) == 0);
}

void CheckDownload(const std::string& request) {
    const std::vector<std::string> answers = quoteserver::AnswerFolderDownload(request);
    if (request.size() < kDownloadRequestBase || At<uint16_t>(request, 0) != kDownloadType) {
        FUZZ_CHECK(answers.empty());
        return;
    }
    FUZZ_CHECK(!answers.empty());
    // At most the notice, one answer per stock of each named record (a
    // market stands for its five), the named file and the end.
    const size_t records = request.size() >= 46 ? (request.size() - 46) / 8 : 0;
    FUZZ_CHECK(answers.size() <= records * 5 + 3);
    for (const std::string& answer : answers) FUZZ_CHECK(!answer.empty());
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string& conditions = ConditionsFile();
    size_t length = size >= 2 ? (data[0] | data[1] << 8) : 0;
    const size_t skip = size >= 2 ? 2 : size;
    length = std::min(length, size - skip);
    fuzz::WriteFile(conditions, fuzz::Text(data + skip, length));
    const std::string request(reinterpret_cast<const char*>(data) + skip + length, size - skip - length);

    CheckConditionStocks(request);
    CheckSelectionText(request);
    CheckConfigFile(request);
    CheckDownload(request);

    const std::string content = quoteserver::AsContentRequest(request);
    FUZZ_CHECK(content.empty() || (content.size() == request.size() && At<uint16_t>(content, 0) == 0x0503));

    const std::string package = quoteserver::BuildFolderMarketPackage(request);
    FUZZ_CHECK(package.empty() == (request.size() < sizeof(RequestHeader)));
    if (!package.empty()) FUZZ_CHECK(At<uint16_t>(package, 0) == 257);

    static quoteserver::StoreAnswerer store;
    for (const std::string& answer : store.Answer(request)) FUZZ_CHECK(!answer.empty());
    return 0;
}
