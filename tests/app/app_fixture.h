// A private settings store and a fresh application state for each test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/settings.h"
#include "base/state.h"

namespace velkaro::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = L"Software\\VelkaroTest\\" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                std::to_wstring(++counter_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        SetSettingsRootForTesting(root_);
        App() = AppState{};
    }
    void TearDown() override {
        SetSettingsRootForTesting(L"");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        App() = AppState{};
    }
    // True when the store holds the entry at all.
    static bool Stored(const std::wstring& section, const std::wstring& key) {
        return GetSetting(section, key, L"\x01missing") != L"\x01missing";
    }

    std::wstring root_;
    static inline int counter_ = 0;
};

}  // namespace velkaro::test
