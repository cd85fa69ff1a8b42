// The shell's folder name space, here the file system: the top level holds
// the home folder and then the root "/"; a folder's children are its
// sub-folders, dot-folders left out as the shell leaves hidden ones. Folders
// are named by their native paths; names shown are GBK texts, and a path
// that GBK cannot hold has no system path (it stands for a virtual folder).
#pragma once

#include <string>
#include <vector>

namespace shellfolders {

struct FolderEntry {
    std::string nativePath;
    std::string displayName;  // GBK; characters GBK cannot hold become '?'
    bool hasSubFolders = false;
};

// The home folder (HOME), then "/".
std::vector<FolderEntry> TopFolders();

// The sub-folders of the folder, in case-insensitive order of their names.
// False when the folder cannot be read ("bound"); it then has none.
bool ListSubFolders(const std::string& nativePath, std::vector<FolderEntry>& out);

// Whether the folder is still there to be read.
bool CanBind(const std::string& nativePath);

// The folder's GBK system path; false when GBK cannot hold it.
bool SystemPathOf(const std::string& nativePath, std::string& systemPath);

}  // namespace shellfolders
