#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillon {

// Names a class and its parent, so that an object can be recognised by name where addresses cannot be compared.
struct TClass {
  std::u16string_view Name;
  const TClass* Parent;
};

// An object that counts its owners, and that a Variant can therefore refer to. It is held by a Ref.
class TObject {
 public:
  static constexpr TClass kClass{u"TObject", nullptr};

  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  virtual const TClass& ClassType() const { return kClass; }
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  TObject() = default;
  virtual ~TObject() = default;
};

// Owns one reference to a TObject, or nothing.
template <typename T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(other.Detach()) {}
  template <typename U>
  Ref(Ref<U> other) noexcept requires std::is_convertible_v<U*, T*> : object_(other.Detach()) {}
  ~Ref() {
    if (object_) object_->Release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  // Takes over a reference that the caller holds, such as the one in a record's slot.
  static Ref Adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }

  // Hands the reference to the caller.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

// Stands for "some class derived from Base": calling it makes an object of that class.
template <typename Base, typename... Args>
using Factory = std::unique_ptr<Base> (*)(Args...);

// `Construct<Derived>` converts to every Factory that Derived can serve.
template <typename Derived, typename Base, typename... Args>
std::unique_ptr<Base> Construct(Args... args) {
  return std::make_unique<Derived>(std::forward<Args>(args)...);
}

}  // namespace quillon
