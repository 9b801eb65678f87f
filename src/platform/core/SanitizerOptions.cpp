// Built into every executable of a sanitizer build, and only there.
//
// The leak check at exit scans each thread's blocks of dynamic thread-local storage by the record the
// sanitizer keeps of them. With this glibc, a library loaded late (the GL driver) can leave a stale
// entry in that record: the scan then reads a bogus range, and the check itself crashes after every
// test has passed. Not tracking those blocks keeps the leak check; only memory held from nowhere but
// such a block would go unseen.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
