// Helpers of the install job (CVqDisk::RunInstallJob, InstallJob.cpp):
// zip archives are unpacked into a fixed folder of the program's temporary
// area, emptied before each archive and after each job.
#pragma once

#include <vector>

#include "platform/CString.h"

// SelfTemp\$&Temp^\ of the program folder.
CString GetInstallUnzipFolder();
// 1 when the file starts with the zip local-file signature.
int IsZipFile(const char* path);
// The archive plug-in's UnZip of the archive into the existing folder; 0
// for an empty or unreadable archive, a missing folder or a failure.
int UnzipFile(const char* archive, const char* folder);
// Unpacks the archive into the unzip folder (emptied first) and adds every
// file of its top level to the list; the list's size.
int ExtractZipToTemp(std::vector<CString>& list, const char* archive);
