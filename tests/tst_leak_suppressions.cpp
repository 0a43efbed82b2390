#include <QTest>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

#ifdef VELMOR_LEAK_CHECK
namespace {

// Kept scrambled, so the leak check cannot reach the block through it.
volatile std::uintptr_t hidden = 0;
constexpr std::uintptr_t scramble = 0x5a5a5a5a5a5a5a5a;

[[gnu::noinline]] void formatAndLose(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    if (vasprintf(&text, format, args) > 0)
        hidden = reinterpret_cast<std::uintptr_t>(text) ^ scramble;
    va_end(args);
}

[[gnu::noinline]] void allocateThroughGlibAndLose(std::size_t size)
{
    // Looked up at run time: the tests do not link GLib themselves, Qt does.
    using Allocator = void* (*)(std::size_t);
    const auto allocate = reinterpret_cast<Allocator>(dlsym(RTLD_DEFAULT, "g_malloc"));
    QVERIFY(allocate);
    hidden = reinterpret_cast<std::uintptr_t>(allocate(size)) ^ scramble;
}

} // namespace
#endif

// The sanitized run passes over leaks of third-party libraries named in scripts/lsan.supp. Fast
// unwinding ends a stack inside glibc's formatting, so a line naming vasprintf would pass over
// every leak the project makes through it too.
class TstLeakSuppressions : public QObject {
    Q_OBJECT

private slots:
    void leakMadeThroughVasprintfIsReported()
    {
#ifndef VELMOR_LEAK_CHECK
        QSKIP("only the sanitized build checks for leaks");
#else
        QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
        formatAndLose("lost %d", 28);
        QVERIFY(hidden != 0);
        qInfo("a report of one leak under vasprintf follows; it is the one this test makes");
        const int reported = __lsan_do_recoverable_leak_check();
        std::free(reinterpret_cast<void*>(hidden ^ scramble));
        hidden = 0;
        QCOMPARE(reported, 1);
#endif
    }

    // GLib's allocator is no suppression: what the project loses through it is reported, its stack
    // keeping the project's frame by which scripts/glib-own-leaks tells it from GLib's own.
    void leakMadeThroughGlibIsReported()
    {
#ifndef VELMOR_LEAK_CHECK
        QSKIP("only the sanitized build checks for leaks");
#else
        QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
        allocateThroughGlibAndLose(100);
        QVERIFY(hidden != 0);
        qInfo("a report of one leak under g_malloc follows; it is the one this test makes");
        const int reported = __lsan_do_recoverable_leak_check();
        void (*release)(void*) = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "g_free"));
        release(reinterpret_cast<void*>(hidden ^ scramble));
        hidden = 0;
        QCOMPARE(reported, 1);
#endif
    }
};

QTEST_GUILESS_MAIN(TstLeakSuppressions)
#include "tst_leak_suppressions.moc"
