// Sanitizer settings built into every program of a sanitizer build (tests, the demo, the helper
// programs the tests start, the fuzz targets), so that a program run by a test, by hand or from a
// debugger reports the same way, whatever the environment holds. The runtime asks for these
// through weak hooks before main() runs; an LSAN_OPTIONS or UBSAN_OPTIONS in the environment
// still overrides them flag by flag.

extern "C" {

const char* __lsan_default_options();
const char* __ubsan_default_options();

const char* __lsan_default_options()
{
    return "suppressions=" LVEX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}
