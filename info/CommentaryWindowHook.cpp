/*
 * Keeps the one hook object, made on first call, that installer and callers share.
 */
#include "info/CommentaryWindowHook.h"

CommentaryWindowHook& CommentaryWindowHooks() {
    static CommentaryWindowHook hook;
    return hook;
}
