// Information-service answers: the checks before a window parses one, and
// the catalogue's "Action=" texts. A payload is dropped, taken, a message
// read inside it, or a table whose head and length lie inside it; the same
// bytes as a catalogue text split into as many keys as values, and the
// grade and service maps built from them hold no more entries than records,
// each placed inside its map.
//
// Input: the payload behind the answer prefix, read also as a catalogue text.
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "info/service/GradeCatalogue.h"
#include "info/service/InfoServiceAnswer.h"

namespace {

void CheckPayload(const uint8_t* data, size_t size) {
    const InfoAnswer answer = CheckInfoPayload(data, static_cast<int>(size));
    FUZZ_CHECK(answer.message.size() <= size);
    switch (answer.verdict) {
        case InfoAnswer::Drop:
        case InfoAnswer::Done:
            FUZZ_CHECK(answer.message.empty());
            FUZZ_CHECK(!answer.head);
            break;
        case InfoAnswer::Message:
            FUZZ_CHECK(!answer.head);
            FUZZ_CHECK(answer.message.find('\0') == std::string::npos);
            break;
        case InfoAnswer::Parse:
            // The head and everything after it up to the payload's end.
            FUZZ_CHECK(answer.head >= data && answer.head + answer.length == data + size);
            FUZZ_CHECK(answer.length >= 19);
            break;
    }
    const InfoAnswer again = CheckInfoPayload(data, static_cast<int>(size));
    FUZZ_CHECK(again.verdict == answer.verdict && again.message == answer.message && again.head == answer.head);
}

void CheckIndexes(const GradeMap& map) {
    for (const auto& [key, record] : map) {
        (void)key;
        FUZZ_CHECK(record.m_index >= 0 && static_cast<size_t>(record.m_index) < map.size());
    }
}

void CheckCatalogue(std::string_view bytes) {
    const std::string text(bytes);
    std::string action;
    std::vector<std::string> keys, values;
    const int parsed = ParseActionText(text, action, keys, values);
    FUZZ_CHECK(keys.size() == values.size());
    FUZZ_CHECK(parsed == (values.empty() ? 0 : 1));
    if (!parsed) return;
    FUZZ_CHECK(action.size() <= text.size() + 9);
    for (size_t i = 0; i < keys.size(); ++i) FUZZ_CHECK(keys[i].size() + values[i].size() <= text.size());

    GradeMap grades;
    CatalogueTable criteria, fees;
    if (BuildGradeTables(grades, criteria, fees, keys, values)) {
        FUZZ_CHECK(criteria.size() == values.size() + 1 && fees.size() == values.size() + 1);
    }
    FUZZ_CHECK(grades.size() <= values.size());
    CheckIndexes(grades);

    std::map<int32_t, int32_t> serviceCategory;
    GradeMap services, categories;
    BuildServiceMaps(serviceCategory, services, categories, keys, values);
    FUZZ_CHECK(services.size() <= values.size() && categories.size() <= values.size());
    FUZZ_CHECK(serviceCategory.size() == services.size());
    for (const auto& [service, category] : serviceCategory) {
        FUZZ_CHECK(services.count(static_cast<uint32_t>(service)) == 1);
        FUZZ_CHECK(categories.count(static_cast<uint32_t>(category)) == 1);
    }
    CheckIndexes(services);
    CheckIndexes(categories);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    CheckPayload(data, size);
    CheckCatalogue(fuzz::Text(data, size));
    return 0;
}
