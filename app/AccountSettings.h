// The information account's settings as the service's account record
// carries them: "|"-separated name=value pairs ("等级=2|到期=20251231").
#pragma once

#include <map>
#include <string>

using AccountSettings = std::map<std::string, std::string>;

// Parses the pairs of text into the record: a later name replaces an
// earlier value, a piece without '=' or with an empty name is skipped, the
// value keeps everything after the first '='. The number of pairs stored;
// 0 when no record (or no text) is given.
int ParseAccountSettings(const char* text, AccountSettings* record);

// The program's record: the settings of the last account record the
// information service sent (GUI thread).
AccountSettings& GetAccountSettings();
