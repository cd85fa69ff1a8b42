// The company-information entries of Setting\InfoTree.ini: the sections
// whose name holds "网上个股资料" and their keys.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Appends the section names holding "网上个股资料"; the number found.
int GetInfoTreeCompanySections(std::vector<CString>& sections);
// Appends every key of those sections; the number found.
int GetInfoTreeCompanyKeys(const std::vector<CString>& sections, std::vector<CString>& keys);
// TRUE when such sections exist and hold keys.
BOOL HasInfoTreeCompanyItems();
