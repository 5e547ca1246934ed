// Linked into every test of the sanitizer build (WRENLO_SANITIZE) and only there.
//
// Qt WebEngine's prebuilt library deletes some of Chromium's objects through a base whose
// size differs from the object's (Chromium's own builds do not check sized deallocation).
// AddressSanitizer reports each as new-delete-type-mismatch and ends the test. Its
// suppression files cannot name that check, and turning the check off would turn it off for
// our code as well; so the sized operator delete below hands only the deletes that come from
// that library to the unsized one, and every other delete to AddressSanitizer's check.

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct Range
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

std::atomic<bool> g_looked{false};
Range g_webEngine;

int findWebEngine(dl_phdr_info* info, size_t, void* data)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libQt6WebEngineCore.so"))
        return 0;
    auto* range = static_cast<Range*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = begin + segment.p_memsz;
        if (!range->begin || begin < range->begin)
            range->begin = begin;
        if (end > range->end)
            range->end = end;
    }
    return 1;
}

bool calledFromWebEngine(void* caller)
{
    // The library is a link-time dependency of the tests that use it: loaded before main.
    if (!g_looked.load(std::memory_order_acquire)) {
        Range range;
        dl_iterate_phdr(&findWebEngine, &range);
        g_webEngine = range;
        g_looked.store(true, std::memory_order_release);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    return g_webEngine.begin && address >= g_webEngine.begin && address < g_webEngine.end;
}

using SizedDelete = void (*)(void*, std::size_t) noexcept;

SizedDelete sanitizerSizedDelete()
{
    static const auto next = reinterpret_cast<SizedDelete>(dlsym(RTLD_NEXT, "_ZdlPvm"));
    return next;
}

} // namespace

// Only the sized form is replaced; the unsized one stays AddressSanitizer's own.
#pragma GCC diagnostic ignored "-Wsized-deallocation"
void operator delete(void* pointer, std::size_t size) noexcept
{
    if (calledFromWebEngine(__builtin_return_address(0))) {
        ::operator delete(pointer);
        return;
    }
    if (SizedDelete next = sanitizerSizedDelete())
        next(pointer, size);
    else
        ::operator delete(pointer);
}

// Leaks of the web engine's own threads (caches it keeps for the process) are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig\n";
}
