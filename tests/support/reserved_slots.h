/*
 * Gives each listed host interface a base class that overrides its reserved slots, so that a test
 * double derived from it has only the named operations left to write. Every specialization has the
 * same shape: a constructor that stores one optional hook, a macro line for each reserved slot,
 * and the hook itself. A call to any of these slots runs that hook, which takes no argument and so
 * cannot tell which slot was called.
 */
#pragma once
// Test doubles of the host write only the operations their tests play: every reserved slot of an
// interface lands in the one hook a double hands over (none: the call is ignored).

#include <functional>
#include <utility>

#include "sdk/interfaces.h"

namespace korax::test {

// Declared but not defined, so using it with an interface that has no specialization below fails
// to compile.
template <class Interface>
class ReservedSlotsOf;

// Pastes the number into the method name: 13 gives Reserved13(). Because of override, a number the
// interface does not declare is a compile error. The hook is tested first, since calling an empty
// std::function throws std::bad_function_call.
#define KORAX_TEST_RESERVED_SLOT(n) \
    void Reserved##n() override {   \
        if (reserved_) reserved_(); \
    }

template <>
class ReservedSlotsOf<IAppReserved0> : public IAppReserved0 {
  public:
    // Without an argument the hook is empty and the slots do nothing. A callable that captures by
    // reference needs those objects to live as long as the double.
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)

  private:
    std::function<void()> reserved_;
};

template <>
class ReservedSlotsOf<IAppReserved3> : public IAppReserved3 {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)

  private:
    std::function<void()> reserved_;
};

template <>
class ReservedSlotsOf<IAppReserved8> : public IAppReserved8 {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)

  private:
    std::function<void()> reserved_;
};

template <>
class ReservedSlotsOf<IAppReserved9> : public IAppReserved9 {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)

  private:
    std::function<void()> reserved_;
};

// The numbers have gaps: 1, 4 and 7 get no override here. A number is part of a method's name, so
// the list must follow the interface's declarations and cannot be renumbered to close the gaps.
template <>
class ReservedSlotsOf<IModelTreeService> : public IModelTreeService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)
    KORAX_TEST_RESERVED_SLOT(2)
    KORAX_TEST_RESERVED_SLOT(3)
    KORAX_TEST_RESERVED_SLOT(5)
    KORAX_TEST_RESERVED_SLOT(6)
    KORAX_TEST_RESERVED_SLOT(8)
    KORAX_TEST_RESERVED_SLOT(9)

  private:
    std::function<void()> reserved_;
};

template <>
class ReservedSlotsOf<IViewService> : public IViewService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)

  private:
    std::function<void()> reserved_;
};

// Six slots, the numbers from 13 on being odd only; the others up to 19 are not overridden here.
template <>
class ReservedSlotsOf<IScreenObjectService> : public IScreenObjectService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)
    KORAX_TEST_RESERVED_SLOT(2)
    KORAX_TEST_RESERVED_SLOT(13)
    KORAX_TEST_RESERVED_SLOT(15)
    KORAX_TEST_RESERVED_SLOT(17)
    KORAX_TEST_RESERVED_SLOT(19)

  private:
    std::function<void()> reserved_;
};

// Twenty slots: eight scattered ones up to 19, then an unbroken run from 21 to 32.
template <>
class ReservedSlotsOf<ISceneObjectService> : public ISceneObjectService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)
    KORAX_TEST_RESERVED_SLOT(5)
    KORAX_TEST_RESERVED_SLOT(7)
    KORAX_TEST_RESERVED_SLOT(9)
    KORAX_TEST_RESERVED_SLOT(11)
    KORAX_TEST_RESERVED_SLOT(14)
    KORAX_TEST_RESERVED_SLOT(17)
    KORAX_TEST_RESERVED_SLOT(19)
    KORAX_TEST_RESERVED_SLOT(21)
    KORAX_TEST_RESERVED_SLOT(22)
    KORAX_TEST_RESERVED_SLOT(23)
    KORAX_TEST_RESERVED_SLOT(24)
    KORAX_TEST_RESERVED_SLOT(25)
    KORAX_TEST_RESERVED_SLOT(26)
    KORAX_TEST_RESERVED_SLOT(27)
    KORAX_TEST_RESERVED_SLOT(28)
    KORAX_TEST_RESERVED_SLOT(29)
    KORAX_TEST_RESERVED_SLOT(30)
    KORAX_TEST_RESERVED_SLOT(31)
    KORAX_TEST_RESERVED_SLOT(32)

  private:
    std::function<void()> reserved_;
};

template <>
class ReservedSlotsOf<IMessageService> : public IMessageService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)
    KORAX_TEST_RESERVED_SLOT(1)
    KORAX_TEST_RESERVED_SLOT(2)

  private:
    std::function<void()> reserved_;
};

// Slots 0 to 17 without 8, which a double has to deal with itself if the interface declares an
// operation in that place.
template <>
class ReservedSlotsOf<IViewportService> : public IViewportService {
  public:
    explicit ReservedSlotsOf(std::function<void()> reserved = {}) : reserved_(std::move(reserved)) {}
    KORAX_TEST_RESERVED_SLOT(0)
    KORAX_TEST_RESERVED_SLOT(1)
    KORAX_TEST_RESERVED_SLOT(2)
    KORAX_TEST_RESERVED_SLOT(3)
    KORAX_TEST_RESERVED_SLOT(4)
    KORAX_TEST_RESERVED_SLOT(5)
    KORAX_TEST_RESERVED_SLOT(6)
    KORAX_TEST_RESERVED_SLOT(7)
    KORAX_TEST_RESERVED_SLOT(9)
    KORAX_TEST_RESERVED_SLOT(10)
    KORAX_TEST_RESERVED_SLOT(11)
    KORAX_TEST_RESERVED_SLOT(12)
    KORAX_TEST_RESERVED_SLOT(13)
    KORAX_TEST_RESERVED_SLOT(14)
    KORAX_TEST_RESERVED_SLOT(15)
    KORAX_TEST_RESERVED_SLOT(16)
    KORAX_TEST_RESERVED_SLOT(17)

  private:
    std::function<void()> reserved_;
};

#undef KORAX_TEST_RESERVED_SLOT

}  // namespace korax::test
