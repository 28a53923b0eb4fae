// A library named like the vendor's but without its power-off export.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 0;
}
