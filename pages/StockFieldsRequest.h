// The stock-fields request 0x0A0F: the server's chosen fields of a list of
// stocks. The head is the usual request head with the two field masks in
// place of its code record (bytes 8-15); the stocks' code records follow.
// The trading bar asks for its two stock lists with options 5 and 7.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

struct StockInfo;

// The packet for the list (a null entry leaves its code record zero), its
// size in length; empty for an empty list, length then unchanged.
std::vector<BYTE> BuildStockFieldsRequest(const std::vector<const StockInfo*>& stocks, int* length, int option);
