// A test device with helpers for the registry tests.
#pragma once

#include "platform/device/TestDevice.h"
#include "platform/kernel/Registry.h"
#include "platform/base/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

// Gives each test its own TestDevice member and short forms of the registry calls. The helpers are
// static and keep no state; whoever receives a key from them must close it.
class RegistryTest : public ::testing::Test {
protected:
    // A failed create is recorded without ending the test, so the caller runs on with whatever was
    // left in key, which starts as null.
    static HKEY create(HKEY parent, LPCWSTR path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        LONG error = RegCreateKeyExW(parent, path, 0, nullptr, 0, 0, nullptr, &key, disposition);
        EXPECT_EQ(error, ERROR_SUCCESS) << wince::toUtf8(path);
        return key;
    }

    static LONG openKey(HKEY parent, LPCWSTR path, HKEY* key) {
        return RegOpenKeyExW(parent, path, 0, 0, key);
    }

    static LONG setDword(HKEY key, LPCWSTR name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                              sizeof value);
    }

    // Stores no terminator: "english.txt" becomes 11 * 2 = 22 bytes.
    static LONG setString(HKEY key, LPCWSTR name, std::u16string_view text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                              DWORD(text.size() * sizeof(char16_t)));
    }

    // Without error, a missing value looks like a stored 0, since value starts at 0.
    static DWORD dword(HKEY key, LPCWSTR name, LONG* error = nullptr) {
        DWORD value = 0, size = sizeof value, type = 0;
        LONG result =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (error)
            *error = result;
        return value;
    }

    // A key of HKEY_LOCAL_MACHINE with the DWORD value "x", then the store closed, so that the
    // next call opens it anew.
    static void storeAndClose(LPCWSTR path, DWORD value) {
        HKEY key = create(HKEY_LOCAL_MACHINE, path);
        // ASSERT_EQ leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // too.
        ASSERT_EQ(setDword(key, u"x", value), ERROR_SUCCESS);
        RegCloseKey(key);
        wince::kernel::closeRegistry();
    }

    wince::test::TestDevice device;
};
