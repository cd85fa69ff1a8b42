// The information plug-in: the special information page hands it its
// commands through GetOutData. It shows no window of its own here and
// answers every command with 0; the blocks stay the caller's.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

struct OutDataBlock;

PLUGIN_EXPORT int GetOutData(OutDataBlock*, OutDataBlock**, int) { return 0; }
