// COM basics: initialisation per thread, object creation and its errors, task memory.
#include <imaging.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Pins down what the COM runtime answers for initialisation, object creation and task memory.
// Initialisation is counted per thread and the tests run on one thread, so each successful
// CoInitializeEx is paired with a CoUninitialize; a count left over would change later results,
// such as the expected CO_E_NOTINITIALIZED. Created objects are released before the thread is
// uninitialised.
TEST(CoInitializeEx, CountsCallsAndKeepsTheFirstModel) {
    struct Step {
        DWORD flags;
        HRESULT expected;
    } steps[] = {
        {COINIT_MULTITHREADED, S_OK},
        {COINIT_MULTITHREADED, S_FALSE},
        {COINIT_APARTMENTTHREADED, RPC_E_CHANGED_MODE},
        {0x80, E_INVALIDARG},
    };
    // The steps share state. The first two count as one each; the refused model and the refused
    // flag add nothing, so the count is 2 after the loop.
    for (const auto& step : steps) {
        EXPECT_EQ(CoInitializeEx(nullptr, step.flags), step.expected) << "flags " << step.flags;
    }
    // Two successful calls need two CoUninitialize before the thread starts afresh.
    CoUninitialize();
    // One count is left, so the thread is still multithreaded. The refused call needs no
    // CoUninitialize of its own.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
}

TEST(CoInitializeEx, RefusesAReservedArgument) {
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
}

TEST(CoInitializeEx, IsPerThread) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    HRESULT other = E_FAIL;
    // The new thread gets S_OK for the other model, not RPC_E_CHANGED_MODE, and undoes it itself.
    // join must come before `other` is read.
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
}

HRESULT createFactory(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                      void** object) {
    return CoCreateInstance(clsid, outer, context, iid, object);
}

TEST(CoCreateInstance, NeedsCoInitializeEx) {
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(createFactory(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IImagingFactory, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    // A balanced pair takes the thread back to the uninitialised state, so creation fails as
    // before.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
    EXPECT_EQ(createFactory(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IImagingFactory, &object),
              CO_E_NOTINITIALIZED);
}

TEST(CoCreateInstance, ReportsWhatCannotBeMade) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    int notAnObject = 0; // never used: aggregation is refused first
    auto* outer = reinterpret_cast<IUnknown*>(&notAnObject);
    struct Case {
        const char* name;
        // CLSID and IID are both GUIDs, so an interface's id can serve as a class that is not
        // registered.
        const CLSID& clsid;
        IUnknown* outer;
        DWORD context;
        const IID& iid;
        HRESULT expected;
    } cases[] = {
        {"another class", IID_IImage, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"out of process", CLSID_ImagingFactory, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"aggregated", CLSID_ImagingFactory, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
         CLASS_E_NOAGGREGATION},
        {"an interface it lacks", CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImage,
         E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        // Set again for each case, so that a null afterwards comes from this call.
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(createFactory(c.clsid, c.outer, c.context, c.iid, &object), c.expected) << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
    }
    CoUninitialize();
}

TEST(CoCreateInstance, GivesAFactoryThatAnswersForItsInterfaces) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(createFactory(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&unknown)),
              S_OK);
    IImagingFactory* factory = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IImagingFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(factory), unknown);
    // QueryInterface added a second reference to the same object, so the counts run 1, then 0.
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
    CoUninitialize();
}

TEST(CoTaskMem, ReallocKeepsTheContentsAndZeroFrees) {
    auto* bytes = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(bytes, nullptr);
    memcpy(bytes, "abc", 4);
    // Growing from 4 bytes to 1 MiB may move the block, so only the returned pointer is valid from
    // here on.
    bytes = static_cast<char*>(CoTaskMemRealloc(bytes, 1 << 20));
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "abc");
    // Size 0 frees the block, so the null result needs no CoTaskMemFree and `bytes` must not be
    // used again.
    EXPECT_EQ(CoTaskMemRealloc(bytes, 0), nullptr);
    void* fresh = CoTaskMemRealloc(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    CoTaskMemFree(fresh);
    CoTaskMemFree(nullptr);
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr) << "a zero-byte block is still a block";
    CoTaskMemFree(empty);
}

} // namespace
