// Time, threads and critical sections.
#include "Trace.h"
#include "platform/device/Device.h"

#include <windows.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

using wince::device::Device;
using wince::trace::Channel;
using wince::trace::tracedVoid;

namespace {

// getpid is a system call, and every critical section asks for the thread's identifier, so the
// identifier is kept; a forked child forgets its parent's.
std::atomic<pid_t> keptProcessId{0};

void forgetProcessId() {
    keptProcessId.store(0, std::memory_order_relaxed);
}

const int forgottenInForkedChildren = pthread_atfork(nullptr, nullptr, forgetProcessId);

DWORD processId() {
    pid_t id = keptProcessId.load(std::memory_order_relaxed);
    if (id == 0) {
        id = getpid();
        keptProcessId.store(id, std::memory_order_relaxed);
    }
    return static_cast<DWORD>(id);
}

// Device time passes while the program sleeps; in a virtual run it simply moves on.
void sleepFor(DWORD milliseconds) {
    Device* device = Device::current();
    if (device && device->clock().mode() == wince::device::Clock::Mode::Virtual) {
        device->clock().advanceBy(milliseconds);
    } else {
        usleep(useconds_t(milliseconds) * 1000);
    }
}

void initializeCriticalSection(LPCRITICAL_SECTION section) {
    if (section) {
        section->implementation = new std::recursive_mutex;
        section->ownerThread = 0;
        section->recursionCount = 0;
    }
}

void deleteCriticalSection(LPCRITICAL_SECTION section) {
    if (section) {
        delete static_cast<std::recursive_mutex*>(section->implementation);
        section->implementation = nullptr;
    }
}

void enterCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->implementation)->lock();
    section->ownerThread = GetCurrentThreadId();
    ++section->recursionCount;
}

void leaveCriticalSection(LPCRITICAL_SECTION section) {
    if (--section->recursionCount == 0) {
        section->ownerThread = 0;
    }
    static_cast<std::recursive_mutex*>(section->implementation)->unlock();
}

} // namespace

// The clock and the identifiers are asked for all the time and tell nothing of what a program
// does, so they are left out of the trace.
extern "C" {

DWORD WINAPI GetTickCount(void) {
    Device* device = Device::current();
    return device ? device->now() : 0;
}

// The program has one UI thread; its identifier is the process's, never 0, so that a thread
// message addressed to 0 can be told apart and refused.
DWORD WINAPI GetCurrentThreadId(void) {
    return processId();
}

DWORD WINAPI GetCurrentProcessId(void) {
    return processId();
}

void WINAPI Sleep(DWORD milliseconds) {
    sleepFor(milliseconds);
    tracedVoid(Channel::sync, __func__, milliseconds);
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    initializeCriticalSection(section);
    tracedVoid(Channel::sync, __func__, section);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    deleteCriticalSection(section);
    tracedVoid(Channel::sync, __func__, section);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    enterCriticalSection(section);
    tracedVoid(Channel::sync, __func__, section);
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    leaveCriticalSection(section);
    tracedVoid(Channel::sync, __func__, section);
}

} // extern "C"
