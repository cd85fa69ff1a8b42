// A user library for the external-function tests: f returns its argument
// plus the value the library was built with.
extern "C" __attribute__((visibility("default"))) int f(int x) { return x + SAMPLE_VALUE; }
