// Owning holders for COM references and variants: each reference is released exactly once.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <utility>

namespace typehost {

template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already owns (no AddRef).
    explicit ComRef(Interface* adopted) noexcept : pointer_(adopted) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    ~ComRef() { Reset(); }

    void Reset() noexcept {
        if (pointer_ != nullptr) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }

    // For out-parameters of COM calls; any reference held before is released first.
    Interface** Receive() noexcept {
        Reset();
        return &pointer_;
    }
    void** ReceiveVoid() noexcept { return reinterpret_cast<void**>(Receive()); }

    [[nodiscard]] Interface* Get() const noexcept { return pointer_; }
    Interface* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// A VARIANT cleared (and whatever it owns released) when it goes out of scope.
class OwnedVariant {
public:
    OwnedVariant() noexcept { VariantInit(&value_); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    OwnedVariant(OwnedVariant&&) = delete;
    OwnedVariant& operator=(OwnedVariant&&) = delete;
    ~OwnedVariant() { VariantClear(&value_); }

    [[nodiscard]] VARIANT* Get() noexcept { return &value_; }
    [[nodiscard]] const VARIANT* Get() const noexcept { return &value_; }

private:
    VARIANT value_{};
};

}  // namespace typehost
