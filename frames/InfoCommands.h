// Information requests over HTTP: a request packet for information items
// (stock news and research texts, columns, formula downloads) becomes one
// download job of the information server's URLs for the download plug-in.
#pragma once

#include "platform/CString.h"

class CDownloadDll;

// The information server's URL for a command: "http://<address>/<path>
// <command>&" with the server's HTTP virtual path, else defaultPath (no
// path: "http://<address>/"; no command: "http://<address>/<path>").
// Without a current server in "资讯站点" of Communication.ini the loopback
// address's "http://127.0.0.1/info/Info.dll?Info&". The port is not part of
// the URL.
CString GetInfoServerUrl(const char* command, const char* defaultPath);

// Sends the packet's items as one job (kind 0x10000, reported with
// "NUV_DOWNLOADDATA_Other_MSG"): each item's URL is the server's
// "NuvInfoCommand" URL followed by the packet as nibble letters. The item
// names come from the packet by its type; a type with no items, or names
// that lie outside the packet, give a job without items. Nothing for a
// null packet or a length of 0 or less. The plug-in's answer, 0 when
// nothing was sent.
int SendInfoCommand(const void* packet, int length, CDownloadDll* wrapper = nullptr);
