# Sourced by test.sh and test-desktops.sh, so that both configure the test builds and run the
# sanitizer suite alike.

# Line tables are all the sanitizers' reports and a profile need; full debug information makes
# the plain build take a fifth more CPU.
test_build_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
sanitize_build_flags=("${test_build_flags[@]}" -DTAVRIO_SANITIZE=ON -DTAVRIO_BUILD_BENCH=OFF)

# The leak checker reads its suppressions when a process ends, also in tests that went on as
# another account, which a checkout private to root keeps out: they get a copy they can read.
lsan_supp=$(mktemp /tmp/tavrio-lsan-XXXXXX) || exit 1
trap 'rm -f "$lsan_supp"' EXIT
cp tests/lsan.supp "$lsan_supp" && chmod 644 "$lsan_supp" || exit 1
# Qt's libraries have no frame pointers, so the suppressions only match stacks taken by the slow
# unwinder; 15 frames reach them, and the suite takes a third less CPU than with the default 30.
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=15
    LSAN_OPTIONS="suppressions=$lsan_supp:print_suppressions=0"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
