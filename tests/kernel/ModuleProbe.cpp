// A library for the module tests to load from the device.
#include <windows.h>

extern "C" int probe_add(int a, int b) {
    return a + b;
}
