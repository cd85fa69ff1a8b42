// Setting\HqVersion.dat: the module versions of the program folder as the
// upgrade configuration wants them. After a commented header come section
// "version" (file name = version without its edition prefix), "HTTP" (file
// name = the upgrade folder URL + file name) and "TCP" (file name = file
// name), one key per module that carries a version record, in the order
// ScanModuleVersions lists them. The file is replaced whole, so two runs
// give the same bytes and a failed write leaves the old file.
#pragma once

#include <string>
#include <vector>

#include "app/ModuleVersions.h"
#include "platform/CString.h"

// The file's text for these modules under that version name.
std::string BuildVersionFileText(const std::vector<ModuleVersionRecord>& modules, const CString& versionName);

// Writes the file for the modules of programFolder; false when it could not
// be written.
bool GenerateVersionFile(const CString& programFolder, const CString& filePath, const CString& versionName);
