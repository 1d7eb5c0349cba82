// Sanitizer settings built into every test executable of the sanitizer build, so that a test
// run directly, through CTest or from a debugger reports the same way. The runtime asks for
// these through weak hooks before main() runs; an LSAN_OPTIONS or UBSAN_OPTIONS in the
// environment still overrides them.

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
