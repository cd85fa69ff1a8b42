// What no answer may change, checked after every input of the whole-terminal
// targets: the trader's own blocks and registry keep their bytes, the main
// profile's programs (sections 外部程序 and system) stay as they were, and
// the install folders (ExternDll, ExternExeProgram, XiaDan) gain no file.
// (The profile itself changes: the terminal stores stamps and server lists.)
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Path.h"

namespace fuzz {

class DeliveryInvariants {
public:
    // Plants the trader's files (when missing) and takes the picture.
    void Capture() {
        const std::string app = GetAppDirectory().str();
        for (const char* own : {"Setting\\CurrentUser.reg", "Block\\自选板块.blk", "Block\\条件选股.blk",
                                "Block\\UsrDefblock.def"}) {
            const std::string file = app + own;
            std::string bytes;
            if (!files::ReadAll(file, bytes)) {
                bytes = std::string("[mine]\r\nkept=1\r\n");
                files::CreateFolderTree(path::Folder(file));
                atomicfile::WriteFile(file, bytes);
            }
            m_own[file] = bytes;
        }
        m_listings = Listings();
        m_programs = Programs();
    }
    // True while nothing of the above changed.
    bool Hold() const {
        for (const auto& [file, bytes] : m_own) {
            std::string now;
            if (!files::ReadAll(file, now) || now != bytes) return false;
        }
        return Listings() == m_listings && Programs() == m_programs;
    }

private:
    static std::map<std::string, std::vector<std::string>> Listings() {
        std::map<std::string, std::vector<std::string>> out;
        const std::string app = GetAppDirectory().str();
        for (const char* folder : {"ExternDll\\", "ExternExeProgram\\", "XiaDan\\"}) {
            std::vector<std::string>& names = out[folder];
            for (const files::Entry& entry : files::List(app + folder))
                if (!entry.isFolder) names.push_back(entry.name);
            std::sort(names.begin(), names.end());
        }
        return out;
    }
    static std::string Programs() {
        std::string bytes, out;
        files::ReadAll(GetAppDirectory().str() + "Setting\\CorvelStar.ini", bytes);
        const ini::IniDocument doc = ini::IniDocument::Parse(bytes);
        for (const char* section : {"外部程序", "system"})
            for (const auto& [key, value] : doc.Pairs(section)) out += key + "=" + value + "\n";
        return out;
    }
    std::map<std::string, std::string> m_own;
    std::string m_programs;
    std::map<std::string, std::vector<std::string>> m_listings;
};

}  // namespace fuzz
