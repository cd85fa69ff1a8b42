// What no answer may change, checked after every input of the whole-terminal
// targets: the trader's own blocks and registry keep their bytes, the main
// profile's programs (sections 外部程序 and system) stay as they were, the
// install folders (ExternDll, ExternExeProgram, XiaDan) gain no file, the
// formula library keeps its bytes, and every file that appeared or changed
// in the folders a file answer reaches is one the delivery table names (or
// one of the few the program keeps there itself).
// (The profile itself changes: the terminal stores stamps and server lists.)
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <cctype>
#include <cstdio>

#include "app/DeliveryGate.h"
#include "app/DeliveryTable.h"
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
                                "Block\\UsrDefblock.def", "Setting\\CompileFile.exp"}) {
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
        m_reached = Reached();
    }
    // True while nothing of the above changed.
    bool Hold() const {
        for (const auto& [file, bytes] : m_own) {
            std::string now;
            if (!files::ReadAll(file, now) || now != bytes) return false;
        }
        return Listings() == m_listings && Programs() == m_programs && OnlyNamedFilesChanged();
    }

private:
    struct Stamp {
        uint64_t size = 0;
        int64_t mtime = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The folders file answers write into, below the program folder.
    static constexpr const char* kReachedFolders[] = {
        "Setting\\", "Block\\", "HQBlock\\", "DownloadDataTemp\\", "InfoData\\", "FinancialData\\", "SelfMenu\\",
        "html\\", "Face\\", "Sound\\", "Default\\", "RSSItemData\\", "TempData\\", "SelfTemp\\",
        "Exchange\\JySetting\\", "SelfDir\\", "板块指数\\"};
    // Files the program itself keeps in those folders, whatever answer
    // made it write them.
    static bool IsProgramOwn(const std::string& relative) {
        static constexpr const char* kOwn[] = {"runlog.dat", "DownLoadCfg.cfg", "CorvelStar.ini", "curfinance.fin",
                                               "default.PWR", "exright.dat", "InfoTree.ini", "block.dat"};
        std::string name = path::FileName(relative);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* own : kOwn) {
            std::string lower(own);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == lower) return true;
        }
        return name.rfind(".", 0) == 0 && name.find(".tmp-") != std::string::npos;  // an atomic replace under way
    }
    static void Walk(const std::string& app, const std::string& relative, std::map<std::string, Stamp>& out) {
        for (const files::Entry& entry : files::List(app + relative)) {
            if (entry.isLink) continue;
            if (entry.isFolder) Walk(app, relative + entry.name + "\\", out);
            else out[relative + entry.name] = Stamp{entry.size, entry.mtime};
        }
    }
    static std::map<std::string, Stamp> Reached() {
        std::map<std::string, Stamp> out;
        const std::string app = GetAppDirectory().str();
        for (const char* folder : kReachedFolders) Walk(app, folder, out);
        return out;
    }
    bool OnlyNamedFilesChanged() const {
        for (const auto& [relative, stamp] : Reached()) {
            const auto was = m_reached.find(relative);
            if (was != m_reached.end() && was->second == stamp) continue;
            if (IsProgramOwn(relative)) continue;
            std::vector<std::string> parts;
            std::string reason;
            const bool named = delivery::NormaliseName(relative, &parts) && !delivery::IsNeverDelivered(parts, &reason) &&
                               !delivery::IsTraderFile(relative) && delivery::IsNamedByTable(relative);
            if (!named) {
                std::fprintf(stderr, "written outside the delivery table: %s\n", relative.c_str());
                return false;
            }
        }
        return true;
    }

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
    std::map<std::string, Stamp> m_reached;
};

}  // namespace fuzz
