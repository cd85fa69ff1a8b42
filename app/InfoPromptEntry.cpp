/*
 * Keeps the one finder function of the program; lookups return null until a finder is installed.
 */
#include "app/InfoPromptEntry.h"

namespace {
InfoPromptFinder g_finder = nullptr;
}  // namespace

InfoPromptFinder SetInfoPromptFinder(InfoPromptFinder finder) {
    const InfoPromptFinder previous = g_finder;
    g_finder = finder;
    return previous;
}

IInfoPrompt* FindOrCreateInfoPrompt(bool create) { return g_finder ? g_finder(create) : nullptr; }
